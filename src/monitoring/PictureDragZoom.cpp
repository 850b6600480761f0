/*
 * Lets the user drag and zoom a picture widget with the mouse, through an event filter installed
 * on it. A press stores the grip point, moves shift the widget until the release, and the wheel
 * resizes it around the pointer with zoomedBounds. A double click puts it back into the rectangle
 * that the home function returns.
 */
#include "PictureDragZoom.h"

#include "SegnalazioniLogic.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace orv::monitoring {

PictureDragZoom::PictureDragZoom(QWidget* picture, QWidget* window, std::function<QRect()> home)
    : QObject(picture), m_picture(picture), m_window(window), m_home(std::move(home)) {
    picture->installEventFilter(this);
}

bool PictureDragZoom::eventFilter(QObject* o, QEvent* e) {
    if (o != m_picture)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_from = static_cast<QMouseEvent*>(e)->position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            // The grip is in the picture's own coordinates: with the pointer at x 300 in the
            // window and a grip of 40, the left edge goes to 260.
            m_picture->move(m_window->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()) - m_from);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease: m_dragging = false; return true;
    case QEvent::MouseButtonDblClick:
        m_dragging = false;
        m_picture->setGeometry(m_home());
        return true;
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        const QPoint pointer = m_picture->mapFromGlobal(w->globalPosition().toPoint());
        m_picture->setGeometry(zoomedBounds(m_picture->geometry(), pointer, w->angleDelta().y() > 0, m_window->size()));
        return true;
    }
    default: return false;
    }
}

} // namespace orv::monitoring
