#pragma once
// A window timed as the user waits for it: built, shown, and settled (every
// event it posted on the way, and every event those posted in turn, run:
// its layouts, its charts laid out, its first paint). A window benchmark
// ends here, not when its constructor returns.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>

namespace orv::benchestate {

// Counts the events the application delivers while it is installed.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // A repeating timer (a caret's blink) is no work the window owes.
        if (e->type() != QEvent::Timer)
            ++count;
        return false;
    }
};

// Runs the posted events until a pass delivers none (at most `passes`
// passes): what the window posted, and what that posted in turn. The passes
// run, or -1 when it did not settle (told on stderr).
inline int settle(int passes = 200) {
    EventCounter counter;
    for (int i = 1; i <= passes; ++i) {
        counter.count = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.count == 0)
            return i;
    }
    std::fprintf(stderr, "la finestra non si assesta in %d passate\n", passes);
    return -1;
}

// Shows the window and settles it.
inline int showAndSettle(QWidget& w) {
    w.show();
    return settle();
}

} // namespace orv::benchestate
