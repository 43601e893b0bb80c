#pragma once
// Setwell's own artwork: SVG pictures drawn sharp at any scale, keeping their proportions.

#include <QIcon>
#include <QSvgRenderer>
#include <QWidget>

class SvgPicture : public QWidget {
    Q_OBJECT
public:
    // Contain: the whole picture, centred. Cover: the widget filled, the picture's sides cut
    // off evenly when the widget is taller than the picture (the banner beside a tall page).
    enum class Fit { Contain, Cover };

    // resource: a Qt resource path of an SVG; its own size is the size hint.
    explicit SvgPicture(const QString& resource, Fit fit = Fit::Contain, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool IsValid() const { return renderer_.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
    Fit fit_;
};

// The program's icon at the sizes desktops ask for.
QIcon SetwellIcon();
