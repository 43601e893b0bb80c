#include "ReceiveSaver.h"

#include <QDir>
#include <QFile>

namespace {
// More than any folder of saves will hold; only a folder that keeps refusing ends the search.
constexpr int kMaxRecordNumber = 1000000;
} // namespace

QString RecordFileName(int number) {
    return QStringLiteral("Rec%1.txt").arg(number, 2, 10, QLatin1Char('0'));
}

SaveResult SaveReceivedData(const QString& folder, const std::string& transcript,
                            const QDateTime& when) {
    SaveResult result;
    QDir dir(folder);
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure shows as a file that cannot be created
    for (int i = 0; i < kMaxRecordNumber; ++i) {
        const QString name = RecordFileName(i);
        QFile file(dir.filePath(name));
        if (file.exists())
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue; // taken a moment ago by someone else
            return result;
        }
        const QByteArray header =
            when.toString(QStringLiteral("yyyy-MM-dd..HH:mm:ss")).toLatin1() + "\r\n";
        const bool written =
            file.write(header) == header.size() &&
            file.write(transcript.data(), static_cast<qint64>(transcript.size())) ==
                static_cast<qint64>(transcript.size()) &&
            file.flush();
        file.close();
        if (!written) {
            file.remove(); // no half file left behind under a number
            return result;
        }
        result.ok = true;
        result.fileName = name;
        return result;
    }
    return result;
}
