/*
 * Turns mouse and wheel events, caught by an event filter before the widgets handle them, into
 * moves and resizes of the picture. A press on the picture starts a drag, and moves reported by
 * the picture or by the area carry it on until a release on either. Events from the area count
 * only while the picture is visible.
 */
#include "monitoring/board/PictureDragZoom.h"

#include "monitoring/reports/SegnalazioniLogic.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace orv::monitoring {

PictureDragZoom::PictureDragZoom(QWidget* picture, QWidget* window, std::function<QRect()> home)
    : QObject(picture), m_picture(picture), m_window(window), m_home(std::move(home)) {
    picture->installEventFilter(this);
}

void PictureDragZoom::alsoOver(QWidget* area) {
    m_area = area;
    area->installEventFilter(this);
}

bool PictureDragZoom::eventFilter(QObject* o, QEvent* e) {
    const bool onPicture = o == m_picture;
    if (!onPicture && (o != m_area || !m_picture->isVisible()))
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (!onPicture)
            return false;
        m_dragging = true;
        m_from = static_cast<QMouseEvent*>(e)->position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        // m_from is the grabbed point inside the picture, so subtracting it keeps that point under
        // the pointer: grabbed at (30, 20), with the pointer at (200, 150) in the parent, the
        // picture moves to (170, 130).
        m_picture->move(m_picture->parentWidget()->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()) -
                        m_from);
        return true;
    case QEvent::MouseButtonRelease: m_dragging = false; return onPicture;
    case QEvent::MouseButtonDblClick:
        if (!onPicture)
            return false;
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
