#include "ElidedLabel.h"

#include <QPainter>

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

void ElidedLabel::UpdateTip() {
    const QString tip = detail_.isEmpty() ? text_ : text_ + QLatin1Char('\n') + detail_;
    setToolTip(tip);
    setAccessibleDescription(tip);
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(QLatin1Char('x')) * 30, fm.height() + 2 * frameWidth() + 4};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(QLatin1Char('x')) * 8, fm.height() + 2 * frameWidth() + 4};
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(3, 0, -3, 0);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text_, mode_, r.width()));
}
