#pragma once
// Lines of text laid out on the paper's width in the printer's fonts: broken at blanks (and
// beside double-byte characters, which may break anywhere), a word longer than the line cut
// where the line ends, tabs to the next of every eight character cells. Widths are in one
// unit per series (dots on the thermal series, character columns on the impact series).

#include "TextEncoding.h"

#include <functional>
#include <vector>

struct TextCell {
    char32_t code = U' ';
    PrinterChar ch;
    int width = 0;
    bool Wide() const { return ch.kind == PrinterChar::DoubleByte; }
    bool Blank() const { return code == U' '; }
};

class TextLayout {
public:
    using LineSink = std::function<void(const std::vector<TextCell>&)>;

    // lineWidth: the printed width; narrow: the width of a single-byte cell.
    TextLayout(int lineWidth, int narrow, LineSink sink);

    void Put(const TextCell& cell);
    void Tab();
    // A line break of the text: the line goes out as it is (an empty one too).
    void EndLine();
    // Whether a line is being gathered.
    bool Open() const { return !line_.empty(); }

private:
    // Sends line_[0, at) and keeps the rest, blanks at the break dropped.
    void Wrap(std::size_t at);
    // Where line_ may break before the next cell; 0 when nowhere.
    std::size_t BreakPoint(const TextCell& next) const;

    int lineWidth_;
    int narrow_;
    LineSink sink_;
    std::vector<TextCell> line_;
    int width_ = 0;
    bool afterWrap_ = false; // blanks that follow a wrap are dropped
};
