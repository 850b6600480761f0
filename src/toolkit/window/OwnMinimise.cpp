#include "toolkit/window/OwnMinimise.h"
#include "toolkit/window/AppFilter.h"

#include <QApplication>
#include <QEvent>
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
        const Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowMinimizeButtonHint;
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

namespace {

class OwnMinimiseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window reaches the screen, and
        // Qt gives the link back whenever the window is made again.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            standAlone(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void installOwnMinimise() { installAppFilterOnce<OwnMinimiseFilter>(); }

} // namespace orv
