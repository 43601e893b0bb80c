#pragma once
// The receive pane on screen: blue text on white in a fixed-pitch font, showing the lines of the
// console's pane model as they are (the model does the wrapping, so the vertical scroll bar is
// always there and the width in columns never jumps). Typed characters never change it: each is
// handed on as typed(), and no context menu opens. Navigation and copying still work.

#include <QPlainTextEdit>

class ReceivePaneView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ReceivePaneView(QWidget* parent = nullptr);

    // Shows the text with the caret after its last character, scrolled into view.
    void ShowText(const QString& text);
    // How many characters of the font fit on one line.
    int Columns() const;

signals:
    void typed(QChar character);
    void columnsChanged(int columns);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};
