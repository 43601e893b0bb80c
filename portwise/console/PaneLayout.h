#pragma once
// The lines a receive pane shows when it wraps its text at a given number of columns of a
// fixed-pitch font, the way a word-wrapping edit control does: a word that does not fit moves
// to the next line whole, a word longer than a line is cut, and a blank at the end of a full
// line hangs past the edge. The view shows these lines as they are, so the count of displayed
// lines is exact.
//
// Line breaks: LF starts a new line; CR shows nothing (so CR LF is one break); TAB moves to the
// next multiple of eight columns; other control characters show nothing. East Asian wide
// characters take two columns.

#include <QString>
#include <QStringList>

class PaneLayout {
public:
    explicit PaneLayout(int columns = 80);

    // Empties the layout (one empty line) and sets the width; at least 2 columns.
    void Reset(int columns);
    void Clear() { Reset(columns_); }
    int Columns() const { return columns_; }

    void Append(const QString& text);
    void AppendLatin1(char c);
    void AppendChar(char32_t c);

    // Lines as displayed, wrapped ones included; an empty pane has one line.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const QStringList& Lines() const { return lines_; }
    QString Text() const { return lines_.join(QLatin1Char('\n')); }

    static int CharColumns(char32_t c);

private:
    void NewLine();

    int columns_;
    QStringList lines_;
    int col_ = 0; // columns used by the last line
};
