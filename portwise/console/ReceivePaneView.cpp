/*
 * A read-only, non-wrapping text view of the receive pane. ShowText replaces the whole text and
 * scrolls to its end. Printable keystrokes leave through typed instead of editing the text, and
 * right-clicks and the context menu are swallowed. Resizes and font changes report a new column
 * count through columnsChanged.
 */
#include "ReceivePaneView.h"

#include "ConsoleFonts.h"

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
    const int advance = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int margin = static_cast<int>(document()->documentMargin()) * 2;
    // Fits '0' widths into the viewport minus both document margins and 2 pixels, with at least 2
    // columns. A 650-pixel viewport with a margin of 4 and 8-pixel digits gives (650-8-2)/8 = 80.
    return std::max(2, (viewport()->width() - margin - 2) / advance);
}

void ReceivePaneView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Ctrl or Alt chords and non-printing keys such as arrows still reach QPlainTextEdit, so
    // selection and copy keys keep working.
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
    emit columnsChanged(Columns());
}

void ReceivePaneView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        emit columnsChanged(Columns());
}
