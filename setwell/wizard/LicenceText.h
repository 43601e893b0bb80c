#pragma once
// The licence texts that ship beside the program: ReadMe_en.txt and ReadMe_cn.txt, UTF-16
// little-endian, with or without a byte-order mark. Looked for beside the executable, then in
// ../share/setwell/ from it (an installed tree), never in the current directory.

#include <QString>
#include <QStringList>

struct LicenceText {
    QString text;  // the licence, line breaks as '\n'
    QString error; // why it cannot be shown (then text is empty)
};

// The file name of the language.
QString LicenceFileName(bool chinese);
// Where the file is looked for, in order, for a program in programDir.
QStringList LicenceCandidates(const QString& programDir, bool chinese);
// Reads the first candidate that exists; the error names the file when none does or when it
// cannot be read or decoded.
LicenceText ReadLicence(const QString& programDir, bool chinese);
// Decodes the whole content as UTF-16LE; false for an odd number of bytes.
bool DecodeLicence(const QByteArray& bytes, QString* text);
