#include "DriverStore.h"

#include "SetwellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVersionNumber>
#include <unistd.h>

namespace {
const QString kSubFolder = QStringLiteral("model/setwell");
const QString kModelPrefix = QStringLiteral("setwell/");
constexpr qint64 kHeaderBytes = 64 * 1024;

QStringList PpdFiles(const QDir& dir) {
    return dir.entryList({QStringLiteral("*.ppd")}, QDir::Files, QDir::Name);
}

QByteArray HeaderOfFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kHeaderBytes) : QByteArray();
}

QString Keyword(const QByteArray& ppd, const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(ppd));
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

DriverStore::DriverStore(const QString& dataDir) {
    QString data = dataDir;
    if (data.isEmpty())
        data = qEnvironmentVariable("CUPS_DATADIR");
    if (data.isEmpty())
        data = QStringLiteral("/usr/share/cups");
    folder_ = QDir(data).filePath(kSubFolder);
}

std::optional<StagedDriver> DriverStore::Stage(const QString& driverPath) {
    const QString name = QFileInfo(driverPath).fileName();
    const QString target = QDir(folder_).filePath(name);
    QFile source(driverPath);
    if (!source.open(QIODevice::ReadOnly)) {
        lastError_ = SetwellTexts::DriverFileUnreadable(driverPath, source.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = source.readAll();
    if (QFileInfo::exists(target)) {
        const QByteArray stored = HeaderOfFile(target);
        // An older version of our driver (an earlier Setwell's) is renewed.
        if (ModelNameOf(stored) == ModelNameOf(bytes) &&
            QVersionNumber::fromString(FileVersionOf(stored)) >=
                QVersionNumber::fromString(FileVersionOf(bytes)))
            return StagedDriver{kModelPrefix + name, false};
    }
    if (!QDir().mkpath(folder_)) {
        lastError_ = SetwellTexts::DriverStoreUnwritable(folder_, QString());
        return std::nullopt;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        lastError_ = SetwellTexts::DriverStoreUnwritable(target, out.errorString());
        return std::nullopt;
    }
    // cupsd's helper runs as an unprivileged user and must read the file.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
    return StagedDriver{kModelPrefix + name, true};
}

bool DriverStore::Discard(const QString& driverPath) {
    QFile f(QDir(folder_).filePath(QFileInfo(driverPath).fileName()));
    if (f.remove())
        return true;
    lastError_ = SetwellTexts::DriverStoreUnwritable(f.fileName(), f.errorString());
    return false;
}

bool DriverStore::Writable() const {
    // The store, or the nearest folder above it that exists (where it would be created).
    QFileInfo at(folder_);
    while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    return ::access(QFile::encodeName(at.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

std::optional<QStringList> DriverStore::Models() const {
    QDir dir(folder_);
    QStringList names;
    if (!dir.exists())
        return names;
    for (const QString& file : PpdFiles(dir)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        names << ModelNameOf(f.read(kHeaderBytes));
    }
    return names;
}

bool DriverStore::Remove(const QString& modelName) {
    QDir dir(folder_);
    bool found = false;
    bool ok = true;
    for (const QString& file : dir.exists() ? PpdFiles(dir) : QStringList()) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly) || ModelNameOf(f.read(kHeaderBytes)) != modelName)
            continue;
        f.close();
        found = true;
        if (!f.remove()) {
            lastError_ = SetwellTexts::DriverStoreUnwritable(f.fileName(), f.errorString());
            ok = false;
        }
    }
    if (!found)
        lastError_ = SetwellTexts::NoSuchDriver(modelName);
    return found && ok;
}

QString DriverStore::ModelNameOf(const QByteArray& ppd) {
    return Keyword(ppd, "^\\*ModelName:\\s*\"([^\"]*)\"");
}

QString DriverStore::FileVersionOf(const QByteArray& ppd) {
    return Keyword(ppd, "^\\*FileVersion:\\s*\"([^\"]*)\"");
}
