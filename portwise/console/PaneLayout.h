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

#include <string>

class PaneLayout {
public:
    explicit PaneLayout(int columns = 80);

    // Empties the layout (one empty line) and sets the width; at least 2 columns.
    void Reset(int columns);
    void Clear() { Reset(columns_); }
    int Columns() const { return columns_; }

    void Append(const QString& text);
    void AppendLatin1(char c) {
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII is by far the most common case: no call, no temporary string.
        if (u > 0x20 && u < 0x7F && col_ < columns_) {
            line_.push_back(u);
            ++col_;
            return;
        }
        AppendChar(u);
    }
    void AppendChar(char32_t c);
    // A byte's HEX display form: two digits and a blank.
    void AppendHex(const char form[3]) {
        if (col_ + 2 <= columns_) { // both digits fit; the blank may hang past the edge
            line_.append({static_cast<char16_t>(form[0]), static_cast<char16_t>(form[1]), u' '});
            col_ += 3;
            return;
        }
        for (int i = 0; i < 3; ++i)
            AppendLatin1(form[i]);
    }

    // Lines as displayed, wrapped ones included; an empty pane has one line.
    int LineCount() const { return static_cast<int>(done_.size()) + 1; }
    QStringList Lines() const { return done_ + QStringList{Line()}; }
    QString Text() const;

    static int CharColumns(char32_t c);

private:
    void NewLine();
    void Wrap(int width); // the next character does not fit: a new line, the word with it
    QString Line() const {
        return QString::fromUtf16(line_.data(), static_cast<qsizetype>(line_.size()));
    }

    int columns_;
    QStringList done_;    // the lines before the last one
    std::u16string line_; // the last line, the one being written (cheap to add to, per byte)
    int col_ = 0;         // columns it uses
};
