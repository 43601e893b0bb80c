/*
 * Starts from the system fixed font and tries two named faces before that font's own family.
 */
#include "ConsoleFonts.h"

#include <QFontDatabase>
#include <QStringList>

QFont ConsoleFixedFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                   f.family()});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}
