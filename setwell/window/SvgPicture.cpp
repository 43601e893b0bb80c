/*
 * Draws the program's SVG artwork. SvgPicture scales its picture to fit the widget with its aspect
 * kept, centred across and aligned to the top. SetwellIcon renders the program's SVG into
 * transparent square pixmaps at eight sizes.
 */
#include "SvgPicture.h"

#include <QPainter>
#include <QPixmap>

SvgPicture::SvgPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), renderer_(resource) {}

QSize SvgPicture::sizeHint() const {
    return renderer_.defaultSize();
}

void SvgPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF size = renderer_.defaultSize();
    // A 48x40 picture in a 100x60 widget scales to 72x60 and starts 14 px from the left.
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, 0, size.width(), size.height());
    p.setClipRect(rect());
    renderer_.render(&p, target);
}

QIcon SetwellIcon() {
    QSvgRenderer renderer(QStringLiteral(":/setwell/art/setwell.svg"));
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Rendering with no target rectangle fills the whole pixmap.
        renderer.render(&p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
