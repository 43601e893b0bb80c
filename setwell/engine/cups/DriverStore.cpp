/*
 * Keeps PPD files in a folder under CUPS's data folder and stages new drivers so they can be
 * backed out. Stage writes the new file through QSaveFile after hard-linking, or copying, any file
 * it replaces to a hidden aside name. Discard renames that aside back, or removes the new file
 * when there is no aside, while Keep deletes the aside. Models and Remove recognise files by the
 * *ModelName in their first 64 KiB, not by file name. Failures leave their text in lastError_.
 */
#include "DriverStore.h"

#include "SetwellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVersionNumber>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Joined to the data folder to form the store. kModelPrefix plus a file name forms the model
// argument, for example "setwell/x.ppd".
const QString kSubFolder = QStringLiteral("model/setwell");
const QString kModelPrefix = QStringLiteral("setwell/");
// Only this much of each PPD is searched for keywords; a ModelName or FileVersion further in is
// not found.
constexpr qint64 kHeaderBytes = 64 * 1024;

QStringList PpdFiles(const QDir& dir) {
    return dir.entryList({QStringLiteral("*.ppd")}, QDir::Files, QDir::Name);
}

QByteArray HeaderOfFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kHeaderBytes) : QByteArray();
}

// MultilineOption lets ^ match at the start of every line, so the keyword counts only at a line
// start. The first match's quoted value is returned. Latin-1 decoding accepts any byte.
QString Keyword(const QByteArray& ppd, const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(ppd));
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

// The folder comes from the argument, then CUPS_DATADIR, then /usr/share/cups. For example,
// CUPS_DATADIR=/opt/cups gives /opt/cups/model/setwell.
DriverStore::DriverStore(const QString& dataDir) {
    QString data = dataDir;
    if (data.isEmpty())
        data = qEnvironmentVariable("CUPS_DATADIR");
    if (data.isEmpty())
        data = QStringLiteral("/usr/share/cups");
    folder_ = QDir(data).filePath(kSubFolder);
}

// Only the file name of driverPath counts, so /tmp/a/x.ppd and /home/b/x.ppd map to the same store
// file.
QString DriverStore::PathOf(const QString& driverPath) const {
    return QDir(folder_).filePath(QFileInfo(driverPath).fileName());
}

// For example, x.ppd is set aside as .x.ppd.replaced. The name does not end in .ppd, so PpdFiles
// never lists it.
QString DriverStore::AsidePathOf(const QString& driverPath) const {
    return QDir(folder_).filePath(u'.' + QFileInfo(driverPath).fileName() +
                                  QStringLiteral(".replaced"));
}

std::optional<StagedDriver> DriverStore::Stage(const QString& driverPath) {
    const QString name = QFileInfo(driverPath).fileName();
    const QString target = PathOf(driverPath);
    QFile source(driverPath);
    if (!source.open(QIODevice::ReadOnly)) {
        lastError_ = SetwellTexts::DriverFileUnreadable(driverPath, source.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = source.readAll();
    const bool exists = QFileInfo::exists(target);
    // The stored file is kept when it has the same ModelName and a FileVersion at least as high.
    // For example, stored 1.2 against new 1.1 returns without writing, with both flags false.
    if (exists) {
        const QByteArray stored = HeaderOfFile(target);
        // An older version of our driver (an earlier Setwell's) is renewed.
        if (ModelNameOf(stored) == ModelNameOf(bytes) &&
            QVersionNumber::fromString(FileVersionOf(stored)) >=
                QVersionNumber::fromString(FileVersionOf(bytes)))
            return StagedDriver{kModelPrefix + name, false, false};
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder_)) {
        lastError_ = SetwellTexts::DriverStoreUnwritable(folder_, QString());
        return std::nullopt;
    }
    // The file there stays whole under a second name until the new one is known good. One left
    // by an earlier run that never ended belongs to no installation any more.
    const QString aside = AsidePathOf(driverPath);
    // An aside left by an earlier run would make link() fail, so it is removed first.
    QFile::remove(aside);
    if (exists) {
        const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(aside);
        // A hard link keeps the old file's contents under the aside name without copying.
        // QSaveFile replaces the target by rename, so the link still holds the old data. A copy is
        // the fallback where linking fails.
        if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(target, aside)) {
            lastError_ =
                SetwellTexts::DriverStoreUnwritable(aside, QString::fromLocal8Bit(strerror(errno)));
            return std::nullopt;
        }
    }
    QSaveFile out(target);
    // On any failure QSaveFile leaves the target as it was, so only the aside made just now has to
    // go.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        lastError_ = SetwellTexts::DriverStoreUnwritable(target, out.errorString());
        if (exists)
            QFile::remove(aside);
        return std::nullopt;
    }
    // cupsd's helper runs as an unprivileged user and must read the file.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
    return StagedDriver{kModelPrefix + name, true, exists};
}

bool DriverStore::Discard(const QString& driverPath) {
    const QString target = PathOf(driverPath);
    const QString aside = AsidePathOf(driverPath);
    // An aside means Stage replaced a file, so that file is renamed back; otherwise there was no
    // earlier file and the new one is removed.
    if (QFileInfo::exists(aside)) {
        // rename() puts the old file back in one step, over the new one.
        if (::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData()) ==
            0)
            return true;
        lastError_ =
            SetwellTexts::DriverStoreUnwritable(target, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    QFile f(target);
    if (f.remove())
        return true;
    lastError_ = SetwellTexts::DriverStoreUnwritable(f.fileName(), f.errorString());
    return false;
}

bool DriverStore::Keep(const QString& driverPath) {
    QFile aside(AsidePathOf(driverPath));
    // True when there is no aside to let go, or when it was removed.
    if (!aside.exists() || aside.remove())
        return true;
    lastError_ = SetwellTexts::DriverStoreUnwritable(aside.fileName(), aside.errorString());
    return false;
}

DriverStoreAccess DriverStore::Access() const {
    // The store, or the nearest folder above it that exists (where it would be created).
    QFileInfo at(folder_);
    // Climbs to the nearest existing folder, stopping at the root or where a path is its own
    // parent. For example, if only /usr/share/cups exists, that folder is checked.
    while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    DriverStoreAccess access;
    // Creating entries in a folder needs both write and search rights on it.
    if (::access(QFile::encodeName(at.absoluteFilePath()).constData(), W_OK | X_OK) == 0) {
        access.writable = true;
        return access;
    }
    const int error = errno;
    // Only a refusal to this very user is a matter of rights; root refused, or a read-only
    // file system, is not, and restarting with rights would change nothing.
    access.needsRights = (error == EACCES || error == EPERM) && ::geteuid() != 0;
    access.reason = SetwellTexts::DriverStoreNotWritable(folder_, at.absoluteFilePath(),
                                                         QString::fromLocal8Bit(strerror(error)));
    return access;
}

// A missing folder gives an empty list, not nullopt. Files that cannot be opened are skipped, and
// a PPD with no ModelName adds an empty name.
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
    // Every file with that ModelName is removed, and the loop goes on after a failed removal;
    // lastError_ keeps the last failure.
    for (const QString& file : dir.exists() ? PpdFiles(dir) : QStringList()) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly) || ModelNameOf(f.read(kHeaderBytes)) != modelName)
            continue;
        // The file is closed before removal because it was opened to read its header.
        f.close();
        found = true;
        if (!f.remove()) {
            lastError_ = SetwellTexts::DriverStoreUnwritable(f.fileName(), f.errorString());
            ok = false;
        }
    }
    // This message is set only when nothing matched, so it never hides a removal error.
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
