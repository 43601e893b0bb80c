#include "QueueName.h"

namespace {
bool ShellSafe(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u'+';
}
} // namespace

QString QueueName(const QString& printerName) {
    QString queue;
    bool gap = false;
    for (const QChar c : printerName) {
        // A leading '-' would read as an option: it goes the way of the others.
        if (!ShellSafe(c) || (queue.isEmpty() && c == u'-')) {
            gap = true;
            continue;
        }
        if (gap)
            queue += u'_';
        gap = false;
        queue += c;
    }
    // A name of nothing but such characters still names a queue.
    if (queue.isEmpty() && gap)
        queue = QStringLiteral("_");
    return queue;
}

QString LegacyQueueName(const QString& printerName) {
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
