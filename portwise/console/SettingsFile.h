#pragma once
// Portwise.ini: the console's choices from one run to the next, a list of lines in a fixed order
// (the position of a line says what it holds), then the two send texts:
//
//   1 port-list entry text      5 "1"/"0" HEX Show        9  "1"/"0" Chinese Mode
//   2 serial settings text      6 interval (ms)           10 "1"/"0" DTR
//   3 IP address                7 save folder             11 "1"/"0" RTS
//   4 "1"/"0" HEX Send          8 "1"/"0" Send NewLine    12 "1"/"0" page area shown
//   13 "SendData_ASC", the ASCII send text's lines, "SendData_HEX", the HEX send text's lines
//
// and after them the values older versions do not know: "SendData_END", then one "Name=value"
// line each (written only when a value differs from its default, so a file with none is what
// older versions write). Older versions read those lines into the HEX send text; everything
// they know keeps its place.
//
// Written with LF line ends in UTF-8; read with LF or CR LF. Qt Core and POSIX.
//
// The folder may be shared by every member of a group (the package's /var/lib/portwise, 2775
// root:dialout), so the file is written as another user would want it: a new file in the folder,
// complete and flushed, renamed over the name. A link or a file someone else planted under the
// name is replaced, never written through; a write that is not complete leaves the old file as
// it was. In a group-writable folder the file is made group-writable for the folder's group, so
// the next member can replace it too. Only a link this user made is followed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

struct SettingsFileContent {
    QStringList lines;        // lines 1 to 12 as far as the file has them
    bool hasSendData = false; // line 13 was "SendData_ASC"
    QString asciiSendData;    // the text as written: its lines in the file, joined by line feeds
    QString hexSendData;
    std::map<QString, QString> values; // after "SendData_END"
};

constexpr int kSettingsHeadLines = 12;
// The largest file read; anything larger is not a settings file.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The file for lines 1 to 12 (exactly twelve expected), the two send texts and the newer values.
QByteArray FormatSettingsFile(const QStringList& head, const QString& asciiSendData,
                              const QString& hexSendData,
                              const std::map<QString, QString>& values = {});
SettingsFileContent ParseSettingsFile(const QByteArray& content);

// The folder: PORTWISE_SETTINGS_DIR when set; else /var/lib/portwise when it exists and this
// user may write there; else $XDG_CONFIG_HOME/Portwise. Created when missing (but never the
// shared one). Empty when none can be used. Worked out afresh at each call.
QString SettingsFolder();
QString SettingsFilePath(); // SettingsFolder() + "/Portwise.ini", or empty

// Reads the file; false when it is missing, unreadable, empty, larger than any settings file,
// or a link someone else planted (then the defaults hold).
bool ReadSettingsFile(SettingsFileContent& out);

struct SettingsWriteResult {
    bool ok = false;
    QString path;  // the file (empty when there is no folder for it)
    QString error; // why it was not written (the system's words)
};
// Replaces the file as a whole, as described above.
SettingsWriteResult WriteSettingsFile(const QByteArray& content);
