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
// Written with LF line ends in UTF-8; read with LF or CR LF. Qt Core only.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SettingsFileContent {
    QStringList lines;        // lines 1 to 12 as far as the file has them
    bool hasSendData = false; // line 13 was "SendData_ASC"
    QString asciiSendData;    // each line of the file followed by a line feed
    QString hexSendData;
};

constexpr int kSettingsHeadLines = 12;

// The file for lines 1 to 12 (exactly twelve expected) and the two send texts.
QByteArray FormatSettingsFile(const QStringList& head, const QString& asciiSendData,
                              const QString& hexSendData);
SettingsFileContent ParseSettingsFile(const QByteArray& content);

// The folder: PORTWISE_SETTINGS_DIR when set; else /var/lib/portwise when it exists or can be
// created and this user may write there; else $XDG_CONFIG_HOME/Portwise. Created when missing.
// Empty when none can be used. Worked out afresh at each call.
QString SettingsFolder();
QString SettingsFilePath(); // SettingsFolder() + "/Portwise.ini", or empty

// Reads the file; false when it is missing, unreadable or empty (then the defaults hold).
bool ReadSettingsFile(SettingsFileContent& out);
// Replaces the file as a whole (a new file renamed over the old), so a failed write never
// leaves half a file. False when it cannot be written.
bool WriteSettingsFile(const QByteArray& content);
