#pragma once
// The line in a printer's print buffer: characters take cells side by side in the print modes
// in force, until a line feed (or a full line) puts the line onto the paper, aligned as it was
// when it began. Its characters stand in the receipt's text from start() on.

#include "Receipt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The print modes in force; what ESC @ resets.
struct PrintModes {
    int justification = 0; // 0 left, 1 centre, 2 right
    bool bold = false;
    int underline = 0; // 0, 1 or 2 dots
    int font = 0;      // 0 Font A (12 x 24), 1 Font B (9 x 17)
    int scaleX = 1;    // 1-8
    int scaleY = 1;    // 1-8
    bool reverse = false;
    bool chinese = false; // FS &: bytes 0x81-0xFE start a GBK character
    int chineseUnderline = 0;
    bool chineseDoubleWidth = false;
    bool chineseDoubleHeight = false;
    int codeTable = 0;        // ESC t
    int internationalSet = 0; // ESC R
    int lineSpacing = 30;     // dots
    int rightSpacing = 0;     // ESC SP, dots
    int chineseLeftSpacing = 0;
    int chineseRightSpacing = 0;
    int leftMargin = 0;      // GS L, dots
    int areaWidth = 0;       // GS W, dots; 0: the whole paper
    int barcodeHeight = 162; // GS h, dots
    int barcodeModule = 3;   // GS w, dots a narrow module
    int hriPosition = 0;     // GS H: 0 none, 1 above, 2 below, 3 both
    int hriFont = 0;         // GS f: 0 Font A, 1 Font B
};

class LineLayout {
public:
    // modes must outlive the layout.
    LineLayout(const PrintModes& modes, int paperDots);

    // The modes changed: the cells are worked out again before the next character.
    void ModesChanged() { cellsDirty_ = true; }

    // Something was placed, or the position moved, since the last line.
    bool Started() const { return started_; }
    // Characters or images wait to print.
    bool HasMarks() const { return !runs_.empty() || !images_.empty(); }
    // The print area: its left edge and width in dots.
    int AreaLeft() const;
    int AreaWidth() const;
    // Where something width dots wide starts in an area, justified (ESC a: 0 left, 1 centre,
    // 2 right); at the left edge when it is wider than the area.
    static int Justified(int areaLeft, int areaWidth, int width, int justification) {
        const int room = std::max(0, areaWidth - width);
        return areaLeft + (justification == 1 ? room / 2 : justification == 2 ? room : 0);
    }

    // Places printable ASCII as far as the line has room and returns how much it took; less
    // than size only when the line is full (print it, then place the rest). Characters wider
    // than the whole area are taken and print nothing.
    std::size_t PlaceAscii(const uint8_t* text, std::size_t size);
    // Places one character; false when the line is full (print it, then place again).
    bool PlaceChar(char32_t code, bool wide);
    // Places a bit image (ESC *) of width dots, as much of it as the rest of the line has room
    // for; false when it has room for none of it.
    bool PlaceImage(RasterMark image, int width);
    // HT: to the next tab stop (columns) that fits; past the last one it is ignored.
    void Tab(const std::vector<int>& stops);
    // ESC $, ESC \: the next character goes to x (dots from the area's left edge), if in the area.
    void MoveTo(int x);
    void MoveBy(int dx) { MoveTo(x_ + dx); }

    // Puts the line onto the receipt's paper with its top at y: its cells and images, and its
    // text with the horizontal positions kept as spaces, ended by a line feed. Starts the next
    // line and returns this one's height (0 when nothing was placed).
    int Print(int y, Receipt& receipt) {
        if (!HasMarks()) { // a line feed that only feeds paper, the most common line of all
            receipt.text += '\n';
            ++receipt.lines;
            Empty();
            return 0;
        }
        return PrintMarks(y, receipt);
    }
    // Drops the line (ESC @).
    void Clear();
    // The characters waiting, left to right, as UTF-8.
    std::string PendingText() const;

private:
    // The cell a character gets in the modes now, narrow and wide; worked out again after a
    // command, since most commands change nothing of it.
    struct Cell {
        uint16_t width = 0, height = 0;
        uint8_t font = 0, flags = 0, underline = 0, scaleX = 1, scaleY = 1;
        uint64_t key = 0; // all of the above
    };
    // A run of the line: x from the area's left edge, y not yet set, first indexes text_.
    struct PendingRun {
        TextRun run;
        uint64_t key = 0;
        int end = 0; // where the next cell of this run would go
    };
    struct PendingImage {
        RasterMark mark; // x from the area's left edge
        int width = 0;
    };

    void RefreshCells();
    PendingRun& RunFor(const Cell& cell); // the run the next cell joins, or a new one
    void Begin() {
        if (!started_) {
            started_ = true;
            justification_ = modes_.justification;
        }
    }
    // Takes away whatever was placed on [from, to): what prints there next replaces it.
    void Overprint(int from, int to) {
        if (from < reach_) // else nothing stands there yet: the usual case
            RemoveMarks(from, to);
    }
    void RemoveMarks(int from, int to);
    int PrintMarks(int y, Receipt& receipt); // Print() of a line with something on it
    void Empty() {                           // the next line begins
        runs_.clear();
        images_.clear();
        text_.clear();
        x_ = 0;
        reach_ = 0;
        started_ = false;
    }

    // What Print() lays out left to right (kept, so that no line allocates).
    struct Mark {
        int x;
        std::size_t index; // in runs_ or images_
        bool image;
    };
    std::vector<Mark> marks_;

    const PrintModes& modes_;
    const int paperDots_;
    Cell cells_[2];
    bool cellsDirty_ = true;
    int areaLeft_ = 0, areaWidth_ = 0;
    std::vector<PendingRun> runs_;
    std::vector<PendingImage> images_;
    std::string text_; // the characters of runs_
    int x_ = 0;        // next character's position, from the area's left edge
    int reach_ = 0;    // right end of what was placed: left of it a new mark may overprint
    bool started_ = false;
    int justification_ = 0;
};
