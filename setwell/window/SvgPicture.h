#pragma once
// Setwell's own artwork: SVG pictures drawn sharp at any scale, keeping their proportions.

#include <QIcon>
#include <QSvgRenderer>
#include <QWidget>

class SvgPicture : public QWidget {
    Q_OBJECT
public:
    // resource: a Qt resource path of an SVG; its own size is the size hint. The whole picture
    // is drawn, centred across.
    explicit SvgPicture(const QString& resource, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool IsValid() const { return renderer_.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
};

// The program's icon at the sizes desktops ask for.
QIcon SetwellIcon();
