#pragma once
// A one-line text field that shortens a long path in its middle ("/home/…/Rec00.txt") to fit
// its width; the whole text is in its tool tip.

#include <QFrame>

class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
