#include "toolkit/window/OwnMinimise.h"
#include "toolkit/window/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orv {

bool blocksOwners(const QWidget* window) {
    return window && window->isWindow() &&
           (window->windowModality() != Qt::NonModal || window->testAttribute(Qt::WA_ShowModal));
}

bool minimisesAlone(const QWidget* window) {
    return window && window->isWindow() && window->parentWidget() &&
           (window->windowFlags() & Qt::WindowMinimizeButtonHint) && !blocksOwners(window);
}

void standAlone(QWidget* window) {
    if (!window || !window->isWindow())
        return;
    if (blocksOwners(window) && (window->windowFlags() & Qt::WindowMinimizeButtonHint)) {
        // Told to the widget and to its window as they are: setting the
        // widget's flags the usual way would make its window anew mid-show.
        Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowMinimizeButtonHint;
        // A plain window left with none of its buttons would be given them
        // all back, the minimise button too: its buttons are then its own.
        if (!(flags & (Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)))
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        window->overrideWindowFlags(flags);
        if (QWindow* handle = window->windowHandle())
            handle->setFlags(flags);
        return;
    }
    if (!minimisesAlone(window))
        return;
    // Qt makes a window with an owner transient for the owner's window, and
    // a window manager iconifies a transient window's whole chain of owners
    // with it. Without the link a modal window is still kept over the
    // program's other windows (it is transient for the program's group).
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(nullptr);
}

bool holdsModal(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!window || !window->isWindow() || !modal)
        return false;
    for (const QWidget* w = modal; w; w = w->parentWidget())
        if (w->window() == window)
            return true;
    return false;
}

void comeBack(QWidget* window) {
    if (!window || !(window->windowState() & Qt::WindowMinimized) || !holdsModal(window))
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    if (window == QApplication::activeModalWidget()) {
        window->raise();
        window->activateWindow();
    }
}

namespace {

class OwnMinimiseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* w = eventWidget(watched);
        if (!w)
            return false;
        // The show event comes before the window reaches the screen, and
        // Qt gives the link back whenever the window is made again.
        if (event->type() == QEvent::Show)
            standAlone(w);
        // A window manager that gives a modal window a minimise button all
        // the same minimises the whole chain of its owners with it: they all
        // come back at once, once the window manager is done.
        if (event->type() == QEvent::WindowStateChange && w->isWindow() && (w->windowState() & Qt::WindowMinimized) &&
            holdsModal(w))
            QTimer::singleShot(0, w, [w] { comeBack(w); });
        return false;
    }
};

} // namespace

void installOwnMinimise() { installAppFilterOnce<OwnMinimiseFilter>(); }

} // namespace orv
