/*
 * A read-only text view that shows whole texts given through ShowText. It hands each printable key
 * typed into it on as typed(), and it reports its width in characters as columnsChanged whenever
 * it is resized or its font changes. Right clicks and the context menu are swallowed.
 */
#include "ReceivePaneView.h"

#include "ConsoleFonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>

ReceivePaneView::ReceivePaneView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(ConsoleFixedFont());
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    setPalette(p);
}

void ReceivePaneView::ShowText(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

int ReceivePaneView::Columns() const {
    // The advance of a fixed-pitch glyph is rarely a whole pixel: measure it exactly, so a full
    // line of the model is never wider than the pane.
    const qreal advance =
        std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
    // Subtracts both document margins, the caret's width and one pixel before dividing: a viewport
    // of 400 with margin 4, caret 1 and advance 7.2 gives (400 - 10) / 7.2 = 54 columns. The
    // result is never fewer than 2.
    const qreal margins = document()->documentMargin() * 2 + cursorWidth() + 1;
    return std::max(2, static_cast<int>((viewport()->width() - margins) / advance));
}

void ReceivePaneView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // With Ctrl or Alt held the key goes on to the text edit, so copy and select-all shortcuts
    // keep working. Only a single printable character is taken.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!shortcut && text.size() == 1 && text[0].isPrint()) {
        emit typed(text[0]);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ReceivePaneView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void ReceivePaneView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void ReceivePaneView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // Emitted on every resize, even when the column count stays the same.
    emit columnsChanged(Columns());
}

void ReceivePaneView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        emit columnsChanged(Columns());
}
