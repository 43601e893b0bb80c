#pragma once
// A text field that shortens a long text to fit its width, a path in its middle
// ("/home/…/Rec00.txt"), a message at its end; the whole text is in its tool tip, with an
// optional detail line under it. One line by default; with more lines a message wraps at its
// words first, and only what is left for its last line is shortened.

#include <QFrame>
#include <QStringList>

class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void SetText(const QString& text);
    void SetDetail(const QString& detail);
    void SetLines(int lines);
    QString Text() const { return text_; }
    // The lines it shows at its width now (shortened where they must be).
    QStringList ShownLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTip();

    Qt::TextElideMode mode_;
    int lines_ = 1;
    QString text_;
    QString detail_;
};
