#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QLatin1String kAsciiMarker("SendData_ASC");
const QLatin1String kHexMarker("SendData_HEX");
const QLatin1String kFileName("Portwise.ini");

bool WritableFolder(const QString& path) {
    return QFileInfo(path).isDir() &&
           ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}
} // namespace

QByteArray FormatSettingsFile(const QStringList& head, const QString& asciiSendData,
                              const QString& hexSendData) {
    QString text;
    for (const QString& line : head)
        text += line + QLatin1Char('\n');
    text += kAsciiMarker + QLatin1Char('\n') + asciiSendData + QLatin1Char('\n');
    text += kHexMarker + QLatin1Char('\n') + hexSendData + QLatin1Char('\n');
    return text.toUtf8();
}

SettingsFileContent ParseSettingsFile(const QByteArray& content) {
    SettingsFileContent out;
    QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line feed that ends the last line
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    int i = 0;
    for (; i < lines.size() && i < kSettingsHeadLines; ++i)
        out.lines.append(lines[i]);
    if (i >= lines.size() || lines[i] != kAsciiMarker)
        return out;
    out.hasSendData = true;
    QString* target = &out.asciiSendData;
    for (++i; i < lines.size(); ++i) {
        if (lines[i] == kHexMarker) {
            target = &out.hexSendData;
            continue;
        }
        *target += lines[i] + QLatin1Char('\n');
    }
    return out;
}

QString SettingsFolder() {
    const QString forced = qEnvironmentVariable("PORTWISE_SETTINGS_DIR");
    if (!forced.isEmpty())
        return QDir().mkpath(forced) ? forced : QString();
    // The shared folder is the package's to create (group-writable for dialout); the program
    // only uses it when it is there and writable.
    const QString shared = QStringLiteral("/var/lib/portwise");
    if (WritableFolder(shared))
        return shared;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    const QString own = config + QStringLiteral("/Portwise");
    return QDir().mkpath(own) ? own : QString();
}

QString SettingsFilePath() {
    const QString folder = SettingsFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kFileName;
}

bool ReadSettingsFile(SettingsFileContent& out) {
    const QString path = SettingsFilePath();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (content.isEmpty())
        return false;
    out = ParseSettingsFile(content);
    return true;
}

bool WriteSettingsFile(const QByteArray& content) {
    const QString path = SettingsFilePath();
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}
