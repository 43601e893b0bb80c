/*
 * Finds and decodes the licence text. ReadLicence takes the first candidate that exists, beside
 * the program and then under ../share/setwell, and reads at most 4 MiB plus one byte.
 * DecodeLicence pairs the bytes little-endian into UTF-16 units, drops a leading byte-order mark
 * and turns every line ending into '\n'. Each failure returns an error naming the path.
 */
#include "LicenceText.h"

#include "SetwellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString LicenceFileName(bool chinese) {
    return chinese ? QStringLiteral("ReadMe_cn.txt") : QStringLiteral("ReadMe_en.txt");
}

QStringList LicenceCandidates(const QString& programDir, bool chinese) {
    const QDir dir(programDir);
    const QString name = LicenceFileName(chinese);
    return {dir.filePath(name),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/setwell/") + name))};
}

bool DecodeLicence(const QByteArray& bytes, QString* text) {
    if (bytes.size() % 2 != 0)
        return false;
    QString t(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < t.size(); ++i)
        t[i] = QChar(static_cast<char16_t>(static_cast<uchar>(bytes[2 * i]) |
                                           (static_cast<uchar>(bytes[2 * i + 1]) << 8)));
    // The byte-order mark is part of the file, not of the text.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone carriage returns are replaced only after CRLF pairs, so a CRLF becomes one break, not
    // two.
    t.replace(u'\r', u'\n');
    *text = t;
    return true;
}

LicenceText ReadLicence(const QString& programDir, bool chinese) {
    const QStringList candidates = LicenceCandidates(programDir, chinese);
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {{}, SetwellTexts::LicenceUnreadable(path, f.errorString())};
        // A licence is a page or two; a huge file is not one.
        const QByteArray bytes = f.read(4 * 1024 * 1024 + 1);
        QString text;
        if (bytes.size() > 4 * 1024 * 1024 || !DecodeLicence(bytes, &text))
            return {{}, SetwellTexts::LicenceNotUtf16(path)};
        return {text, {}};
    }
    // With no file found, the error names the first candidate, the one beside the program.
    return {{}, SetwellTexts::LicenceMissing(candidates.first())};
}
