#pragma once
// A small button that shows a push pin: the pin head seen from the front when pinned, the pin
// from the side (needle to the left) when not. It only draws; its owner flips pinned() on each
// click and holds the window on top. Always 16 x 15 (device-independent) pixels. A thin frame
// shows keyboard focus.

#include <QAbstractButton>

class CPushPinButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CPushPinButton(QWidget* parent = nullptr);

    bool Pinned() const { return pinned_; }
    void SetPinned(bool pinned); // repaints with the other picture

    QSize sizeHint() const override { return {16, 15}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pinned_ = false;
};
