/*
 * Runs work at once for a visible widget, else parks it in a child object that filters the
 * widget's events until its first Show.
 */
#include "toolkit/window/FirstShown.h"

#include <QEvent>
#include <QWidget>

namespace orv {

namespace {

// Runs the work at the part's first Show event, then goes.
class FirstShow : public QObject {
public:
    FirstShow(QWidget* part, std::function<void()> work) : QObject(part), m_work(std::move(work)) {
        part->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == parent() && m_work) {
            o->removeEventFilter(this);
            // A local keeps the callable alive even if the work deletes the part, and this child
            // with it.
            const std::function<void()> work = std::move(m_work);
            m_work = nullptr;
            deleteLater();
            work();
        }
        // False lets the part handle its own Show too.
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void whenFirstShown(QWidget* part, std::function<void()> work) {
    if (part->isVisible())
        work();
    else
        new FirstShow(part, std::move(work));
}

} // namespace orv
