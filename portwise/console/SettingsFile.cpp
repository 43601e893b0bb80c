/*
 * Stores the console's settings as one text file. FormatSettingsFile and ParseSettingsFile convert
 * between the line layout and its parts, and SettingsFolder picks the folder afresh at each call.
 * ReadSettingsFile and WriteSettingsFile pass the name through Resolve, so only a link owned by
 * the effective user is followed. WriteInFolder works relative to an open folder descriptor: it
 * fills and flushes a fresh hidden file and then renames it over the name.
 */
#include "SettingsFile.h"

#include "PortFailureReasons.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String kAsciiMarker("SendData_ASC");
const QLatin1String kHexMarker("SendData_HEX");
const QLatin1String kEndMarker("SendData_END");
const char* const kFileName = "Portwise.ini";
constexpr mode_t kSharedFileMode = 0664; // the folder's group may replace it

bool WritableFolder(const QString& path) {
    return QFileInfo(path).isDir() &&
           ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// The name in folder as a file to use: itself, or the target of a link this user made.
// Nothing for a link someone else made (it is not followed).
struct Place {
    QString folder;
    QString name;
};
// lstat looks at the name itself, so a missing name or any non-link is used as it stands; a link's
// target is made absolute by QFileInfo and split into folder and name.
std::optional<Place> Resolve(const QString& folder, const QString& name) {
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return Place{folder, name};
    if (st.st_uid != ::geteuid())
        return std::nullopt;
    const QFileInfo target(QFileInfo(QFile::decodeName(path)).symLinkTarget());
    return Place{target.absolutePath(), target.fileName()};
}

QString TempName() {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    QString name = QStringLiteral(".Portwise.ini.");
    for (int i = 0; i < 10; ++i)
        name += QLatin1Char(chars[random() % (sizeof chars - 1)]);
    return name;
}

// Writes content to a new file in the open folder and renames it over name.
SettingsWriteResult WriteInFolder(int dir, const QString& path, const QString& name,
                                  const QByteArray& content) {
    SettingsWriteResult result;
    result.path = path;
    struct stat folder {};
    if (::fstat(dir, &folder) != 0) {
        result.error = ErrnoText(errno);
        return result;
    }
    const bool shared = (folder.st_mode & S_IWGRP) != 0;
    QByteArray temp;
    UniqueFd fd;
    // O_EXCL with O_NOFOLLOW makes each attempt create a new file, never opening or following
    // anything already under that name; only EEXIST leads to another random name.
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temp = QFile::encodeName(TempName());
        fd.reset(::openat(dir, temp.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          shared ? kSharedFileMode : 0666));
        if (!fd.valid() && errno != EEXIST) {
            result.error = ErrnoText(errno);
            return result;
        }
    }
    if (!fd.valid()) {
        result.error = ErrnoText(EEXIST);
        return result;
    }
    int err = 0;
    // The mode given to openat is reduced by the umask, so fchmod sets 0664 again on the open
    // file.
    if (shared) {
        // The folder's group, whatever this user's umask and own group are.
        if (::fchmod(fd.get(), kSharedFileMode) != 0)
            err = errno;
        struct stat mine {};
        if (!err && ::fstat(fd.get(), &mine) == 0 && mine.st_gid != folder.st_gid &&
            ::fchown(fd.get(), static_cast<uid_t>(-1), folder.st_gid) != 0) {
            // Not a member of the folder's group: the file keeps this user's group.
        }
    }
    // Short writes continue from done, and EINTR retries; a write returning 0 counts as ENOSPC so
    // the loop cannot spin. For example, 10000 bytes written as 4096, 4096 and 1808 end with done
    // at 10000.
    for (qsizetype done = 0; !err && done < content.size();) {
        const ssize_t n = ::write(fd.get(), content.constData() + done,
                                  static_cast<std::size_t>(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            err = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    // The data reaches the disk before the rename makes it visible under the name, and a close
    // error still counts as a failed write.
    if (!err && ::fsync(fd.get()) != 0)
        err = errno;
    if (fd.close() != 0 && !err)
        err = errno;
    if (!err && ::renameat(dir, temp.constData(), dir, QFile::encodeName(name).constData()) != 0)
        err = errno;
    // Any failure removes the temporary file; because the rename is the last step, the old file
    // under the name is untouched.
    if (err) {
        ::unlinkat(dir, temp.constData(), 0);
        result.error = ErrnoText(err);
        return result;
    }
    ::fsync(dir);
    result.ok = true;
    return result;
}

} // namespace

// The END section is written only when there are values; std::map orders the names, so {B=2, A=1}
// is written as A=1 then B=2.
QByteArray FormatSettingsFile(const QStringList& head, const QString& asciiSendData,
                              const QString& hexSendData,
                              const std::map<QString, QString>& values) {
    QString text;
    for (const QString& line : head)
        text += line + QLatin1Char('\n');
    text += kAsciiMarker + QLatin1Char('\n') + asciiSendData + QLatin1Char('\n');
    text += kHexMarker + QLatin1Char('\n') + hexSendData + QLatin1Char('\n');
    if (!values.empty()) {
        text += kEndMarker + QLatin1Char('\n');
        for (const auto& [name, value] : values)
            text += name + QLatin1Char('=') + value + QLatin1Char('\n');
    }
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
    // A file that stops within the twelve head lines, or whose next line is not the ASCII marker,
    // yields only the head lines with hasSendData false.
    if (i >= lines.size() || lines[i] != kAsciiMarker)
        return out;
    out.hasSendData = true;
    // A text is written with one line feed after it, so its lines are joined by line feeds and
    // it comes back exactly as it was (one more at each start would pile up).
    QStringList ascii, hex;
    QStringList* target = &ascii;
    // Lines go to the ASCII text until the HEX marker, then to the HEX text, until the END marker
    // or the end of the file.
    for (++i; i < lines.size(); ++i) {
        if (lines[i] == kHexMarker) {
            target = &hex;
            continue;
        }
        if (lines[i] == kEndMarker)
            break;
        target->append(lines[i]);
    }
    out.asciiSendData = ascii.join(QLatin1Char('\n'));
    out.hexSendData = hex.join(QLatin1Char('\n'));
    // After a break at the END marker, ++i starts at the next line; after running out of lines,
    // nothing is read. Each line splits at its first '=', so a value may hold '='; a line with no
    // name is dropped, and a later duplicate name wins.
    for (++i; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        if (equals > 0)
            out.values[lines[i].left(equals)] = lines[i].mid(equals + 1);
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
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kFileName);
}

bool ReadSettingsFile(SettingsFileContent& out) {
    const QString folder = SettingsFolder();
    if (folder.isEmpty())
        return false;
    const auto place = Resolve(folder, QLatin1String(kFileName));
    if (!place)
        return false;
    const QByteArray path = QFile::encodeName(place->folder + QLatin1Char('/') + place->name);
    // O_NOFOLLOW refuses a link as the last component, and O_NONBLOCK keeps a FIFO under the name
    // from blocking the open; fstat then accepts only a regular file of 1 to kMaxSettingsFileBytes
    // bytes.
    UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kMaxSettingsFileBytes)
        return false;
    QFile file;
    // A QFile opened on a descriptor does not close it by default, so fd closes it on return; the
    // read is capped again in case the file grew after fstat.
    if (!file.open(fd.get(), QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.read(kMaxSettingsFileBytes);
    if (content.isEmpty())
        return false;
    out = ParseSettingsFile(content);
    return true;
}

SettingsWriteResult WriteSettingsFile(const QByteArray& content) {
    SettingsWriteResult result;
    const QString folder = SettingsFolder();
    if (folder.isEmpty()) {
        result.error = ErrnoText(ENOENT);
        return result;
    }
    // The reported path is the name in the settings folder, even when a link of this user's sends
    // the write to its target.
    result.path = folder + QLatin1Char('/') + QLatin1String(kFileName);
    const auto place = Resolve(folder, QLatin1String(kFileName));
    // Someone else's link is not followed: it is replaced like any file.
    const Place where = place ? *place : Place{folder, QLatin1String(kFileName)};
    UniqueFd dir(
        ::open(QFile::encodeName(where.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        result.error = ErrnoText(errno);
        return result;
    }
    return WriteInFolder(dir.get(), where.folder + QLatin1Char('/') + where.name, where.name,
                         content);
}
