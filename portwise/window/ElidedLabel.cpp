/*
 * Draws a framed text over one or more lines, eliding whatever does not fit in the way mode_ says,
 * and keeps the full text, plus an optional detail line, as tool tip and accessible description.
 * SetText and SetLines repaint, and SetLines also has the layout recompute the height. ShownLines
 * decides the lines at the current width, and paintEvent draws them as one block centred
 * vertically.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int kMarginPx = 3; // between the frame and the text
} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QFrame(parent), mode_(mode) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    UpdateTip();
    update();
}

void ElidedLabel::SetDetail(const QString& detail) {
    if (detail == detail_)
        return;
    detail_ = detail;
    UpdateTip();
}

void ElidedLabel::SetLines(int lines) {
    // Fewer than one line counts as one, so the (lines_ - 1) of sizeHint is never negative.
    lines_ = std::max(1, lines);
    updateGeometry();
    update();
}

void ElidedLabel::UpdateTip() {
    const QString tip = detail_.isEmpty() ? text_ : text_ + QLatin1Char('\n') + detail_;
    setToolTip(tip);
    setAccessibleDescription(tip);
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // Thirty 'x' wide. The height is one line, plus a line spacing for each further line, the
    // frame on both sides and 4 px: with height 15, spacing 17, two lines and frame 1, that is 15
    // + 17 + 2 + 4 = 38.
    return {fm.horizontalAdvance(QLatin1Char('x')) * 30,
            fm.height() + (lines_ - 1) * fm.lineSpacing() + 2 * frameWidth() + 4};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8, sizeHint().height()};
}

QStringList ElidedLabel::ShownLines() const {
    const QFontMetrics fm = fontMetrics();
    const int width = contentsRect().width() - 2 * kMarginPx;
    // A single line, or a text that already fits, is elided as one line; a fitting text comes back
    // unchanged.
    if (lines_ == 1 || fm.horizontalAdvance(text_) <= width)
        return {fm.elidedText(text_, mode_, width)};
    // Wrapped at its words; the last line takes the rest, shortened when it must be.
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (int n = 0; n < lines_; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Each line before the last takes exactly the layout's wrap, trimmed of the blank at the
        // break. The last takes everything from its start and is elided to the width. When the
        // text runs out first, fewer lines than lines_ come back.
        shown << (n == lines_ - 1 ? fm.elidedText(text_.mid(line.textStart()), mode_, width)
                                  : text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return shown;
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(kMarginPx, 0, -kMarginPx, 0);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const QStringList shown = ShownLines();
    const int height = static_cast<int>(shown.size() - 1) * fm.lineSpacing() + fm.height();
    // Centres the block of shown lines in the contents rectangle; y is the baseline of the first
    // line.
    int y = r.top() + (r.height() - height) / 2 + fm.ascent();
    for (const QString& line : shown) {
        p.drawText(r.left(), y, line);
        y += fm.lineSpacing();
    }
}
