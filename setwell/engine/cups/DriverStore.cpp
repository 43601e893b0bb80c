#include "DriverStore.h"

#include "SetwellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QString kSubFolder = QStringLiteral("model/setwell");
const QString kModelPrefix = QStringLiteral("setwell/");

QStringList PpdFiles(const QDir& dir) {
    return dir.entryList({QStringLiteral("*.ppd")}, QDir::Files, QDir::Name);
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

std::optional<QString> DriverStore::stage(const QString& driverPath) {
    const QString name = QFileInfo(driverPath).fileName();
    const QString target = QDir(folder_).filePath(name);
    if (QFileInfo::exists(target))
        return kModelPrefix + name;
    QFile source(driverPath);
    if (!source.open(QIODevice::ReadOnly)) {
        lastError_ = SetwellTexts::DriverFileUnreadable(driverPath, source.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = source.readAll();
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
    return kModelPrefix + name;
}

std::optional<QStringList> DriverStore::models() const {
    QDir dir(folder_);
    QStringList names;
    if (!dir.exists())
        return names;
    for (const QString& file : PpdFiles(dir)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        names << ModelNameOf(f.read(64 * 1024));
    }
    return names;
}

bool DriverStore::remove(const QString& modelName) {
    QDir dir(folder_);
    bool found = false;
    bool ok = true;
    for (const QString& file : dir.exists() ? PpdFiles(dir) : QStringList()) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly) || ModelNameOf(f.read(64 * 1024)) != modelName)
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
    static const QRegularExpression re(QStringLiteral("^\\*ModelName:\\s*\"([^\"]*)\""),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(ppd));
    return m.hasMatch() ? m.captured(1) : QString();
}
