/*
 * Each paint renders one of two SVG pictures, picked by the pinned flag, over the whole button,
 * then a focus frame.
 */
#include "CPushPinButton.h"

#include <QPainter>
#include <QSvgRenderer>

CPushPinButton::CPushPinButton(QWidget* parent) : QAbstractButton(parent) {
    // Fixed to sizeHint, so layouts never stretch the picture.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CPushPinButton::SetPinned(bool pinned) {
    if (pinned_ == pinned)
        return;
    pinned_ = pinned;
    update();
}

void CPushPinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer picture(pinned_ ? QStringLiteral(":/portwise/pin_pinned.svg")
                                 : QStringLiteral(":/portwise/pin_unpinned.svg"));
    picture.render(&p, QRectF(rect()));
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidthF(1.0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inset by half a pixel so the one-pixel line falls inside the widget's edge.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
