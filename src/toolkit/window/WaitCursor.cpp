#include "toolkit/window/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orv {

WaitUntilShown::WaitUntilShown() {
    if (!qApp)
        return;
    m_waiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

WaitUntilShown::~WaitUntilShown() { done(); }

void WaitUntilShown::done() {
    if (!m_waiting)
        return;
    m_waiting = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool WaitUntilShown::eventFilter(QObject* watched, QEvent* event) {
    if (!m_waiting || !watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
        return false;
    // A window shown since the wait began: once it has painted (and what
    // runs right after its first paint has run), the cursor goes.
    if (event->type() == QEvent::Show)
        m_shown = watched;
    else if (event->type() == QEvent::Paint && watched == m_shown)
        QTimer::singleShot(0, this, [this] { done(); });
    return false;
}

} // namespace orv
