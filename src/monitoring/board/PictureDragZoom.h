#pragma once
// A picture laid over its window that the user moves about: pressing and
// moving drags it, the wheel zooms it about the pointer within the window,
// a double click puts it back where home() says.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace orv::monitoring {

class PictureDragZoom : public QObject {
public:
    // picture is a child of window, or of a page inside it: it moves in its
    // parent and zooms within the window's size. The filter is installed on it.
    PictureDragZoom(QWidget* picture, QWidget* window, std::function<QRect()> home);

    // While the picture shows, the wheel over `area` (the page under it)
    // zooms it as well, and a drag goes on over it.
    void alsoOver(QWidget* area);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_picture;
    QWidget* m_window;
    QWidget* m_area = nullptr;
    std::function<QRect()> m_home;
    bool m_dragging = false;
    QPoint m_from;
};

} // namespace orv::monitoring
