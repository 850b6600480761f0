#pragma once
// A walk's hand on the windows a step shows: `onShown` runs as soon as a
// window has shown (a dialog's exec, a message box) and the events it posted
// as it showed have run, in the loop that shows it, instead of at a timer's
// next tick; a slow timer calls it too, for a window that was up before the
// watch began.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace orv::test {

class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void()> onShown, int fallbackMs = 250) : m_onShown(std::move(onShown)) {
        m_fallback.setInterval(fallbackMs);
        QObject::connect(&m_fallback, &QTimer::timeout, this, [this] { run(); });
    }
    ~WhenShown() override { stop(); }
    void start() {
        m_running = true;
        qApp->installEventFilter(this);
        m_fallback.start();
    }
    void stop() {
        m_running = false;
        qApp->removeEventFilter(this);
        m_fallback.stop();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            queue();
        return false;
    }

private:
    void queue() {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_running || m_busy) {
                    m_queued = false;
                    m_again = m_running;
                    return;
                }
                // What the window posted as it showed (its first read, its
                // layout) runs first: the window is taken settled.
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                m_queued = false;
                run();
            },
            Qt::QueuedConnection);
    }
    // Never inside itself, as a timer's slot is not: a window shown while
    // `onShown` runs (the walk inside it opening its own) is taken after.
    void run() {
        if (!m_running)
            return;
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        m_onShown();
        m_busy = false;
        if (m_again) {
            m_again = false;
            queue();
        }
    }

    std::function<void()> m_onShown;
    QTimer m_fallback;
    bool m_queued = false;
    bool m_running = false;
    bool m_busy = false;
    bool m_again = false;
};

} // namespace orv::test
