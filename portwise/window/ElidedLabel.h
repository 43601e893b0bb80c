#pragma once
// A one-line text field that shortens a long text to fit its width, a path in its middle
// ("/home/…/Rec00.txt"), a message at its end; the whole text is in its tool tip, with an
// optional detail line under it.

#include <QFrame>

class ElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void SetText(const QString& text);
    void SetDetail(const QString& detail);
    QString Text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTip();

    Qt::TextElideMode mode_;
    QString text_;
    QString detail_;
};
