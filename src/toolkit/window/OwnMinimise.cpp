#include "toolkit/window/OwnMinimise.h"
#include "toolkit/window/AppFilter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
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

void noMinimiseAtAll(QWidget* box) {
    QWindow* handle = box ? box->windowHandle() : nullptr;
    if (!handle || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Asked of the window manager by the window's kind: some window managers
    // (Openbox) give a dialog a minimise button whatever its hints say, and
    // minimise the whole program from it; a bar of tools gets none. The
    // kind stays a dialog for those that do not know the first one. Qt
    // gives its window the kinds anew when its flags change.
    constexpr int kToolbarKind = 0x8;
    if (handle->property("_q_xcb_wm_window_type").toInt() == kToolbarKind)
        return;
    handle->setProperty("_q_xcb_wm_window_type", kToolbarKind);
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags ^ Qt::WindowContextHelpButtonHint);
    handle->setFlags(flags);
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

QList<QWidget*> modalChain() {
    QList<QWidget*> chain;
    for (QWidget* w = QApplication::activeModalWidget(); w; w = w->parentWidget())
        if (!chain.contains(w->window()))
            chain << w->window();
    return chain;
}

void minimiseChain() {
    for (QWidget* w : modalChain())
        if (w->isVisible() && !(w->windowState() & Qt::WindowMinimized))
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
}

void restoreChain() {
    const QList<QWidget*> chain = modalChain();
    // The owners first, the modal window last: it comes back on top.
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        if ((*it)->isVisible() && ((*it)->windowState() & Qt::WindowMinimized)) {
            (*it)->setWindowState((*it)->windowState() & ~Qt::WindowMinimized);
            (*it)->show();
        }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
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
        if (event->type() == QEvent::Show) {
            standAlone(w);
            // A message box or a prompt: shown before the window manager sees it.
            if (w->isWindow() && (w->inherits("QMessageBox") || w->inherits("QInputDialog")) &&
                !event->spontaneous())
                noMinimiseAtAll(w);
        }
        if (event->type() == QEvent::WindowStateChange && w->isWindow() && holdsModal(w))
            stateChanged(w);
        return false;
    }

private:
    // The program minimises whole: a window that holds a modal one (the main
    // window under a console) minimised takes the whole chain down with it,
    // and the chain stays down until any of its windows is restored, when it
    // comes back whole, the modal window on top. A modal window minimised
    // alone (it asks for no minimise button, but some window managers give
    // it one all the same, and minimise its owners with it) comes back at
    // once with them: minimised, it would leave them deaf to every click.
    // A window of the chain the window manager shows again this soon after
    // the chain went down is no one's restore: an activation asked for
    // before (the modal window's, as the chain came back last time) reaching
    // it late. The chain stays down.
    static constexpr int kSettlingMs = 500;
    // How long after a modal window went down alone its owners, taken down
    // by the window manager with it, come back with it.
    static constexpr int kComingBackMs = 1500;

    void stateChanged(QWidget* w) {
        const bool down = w->windowState() & Qt::WindowMinimized;
        QWidget* modal = QApplication::activeModalWidget();
        if (m_chainDown && m_chainDown != modal)
            m_chainDown = nullptr;
        if (down) {
            if (m_chainDown) {
                m_downAt.start();
                return;   // the rest of the chain following its first window
            }
            if (w == modal || comingBack(modal)) {
                // The owners the window manager takes down after the modal
                // window come back with it, for a while from its first going
                // down. The while is that window's own: one that went down
                // before it (closed since) never ends it.
                if (!comingBack(modal)) {
                    m_comingBack = modal;
                    m_comingBackAt.start();
                }
                QTimer::singleShot(0, w, [w] { comeBack(w); });
                return;
            }
            m_chainDown = modal;
            m_downAt.start();
            QTimer::singleShot(0, this, [] { minimiseChain(); });
            return;
        }
        if (!m_chainDown)
            return;
        if (m_downAt.isValid() && m_downAt.elapsed() < kSettlingMs) {
            QTimer::singleShot(0, this, [] { minimiseChain(); });
            return;
        }
        m_chainDown = nullptr;
        QTimer::singleShot(0, this, [] { restoreChain(); });
    }

    bool comingBack(const QWidget* modal) const {
        return m_comingBack && m_comingBack == modal && m_comingBackAt.isValid() &&
               m_comingBackAt.elapsed() < kComingBackMs;
    }

    QPointer<QWidget> m_chainDown;
    QPointer<QWidget> m_comingBack;
    QElapsedTimer m_comingBackAt;
    QElapsedTimer m_downAt;
};

} // namespace

void installOwnMinimise() { installAppFilterOnce<OwnMinimiseFilter>(); }

} // namespace orv
