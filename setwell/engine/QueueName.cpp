#include "QueueName.h"

QString QueueName(const QString& printerName) {
    QString queue = printerName;
    for (QChar& c : queue) {
        const char16_t u = c.unicode();
        if (u <= u' ' || u == 0x7f || u == u'/' || u == u'\\' || u == u'?' || u == u'#' ||
            u == u'\'' || u == u'"' || u == u'@' || c.isSpace())
            c = u'_';
    }
    return queue;
}

bool QueueNameFits(const QString& queueName) {
    return !queueName.isEmpty() && queueName.toUtf8().size() <= kMaxQueueNameBytes;
}
