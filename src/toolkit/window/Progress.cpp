#include "toolkit/window/Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>

namespace orv {

namespace {
WorkProgress*& innermost() {
    static WorkProgress* p = nullptr;
    return p;
}
} // namespace

struct WorkProgress::Window {
    QProgressDialog dialog;
    QElapsedTimer sinceRepaint, sinceStart;
    Window(QWidget* owner, const QString& title) : dialog(owner) {
        dialog.setWindowTitle(title);
        dialog.setLabelText(title);
        dialog.setCancelButton(nullptr);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(700);
        dialog.setMinimumWidth(420);
        dialog.setRange(0, 0);
        dialog.setValue(0);
        sinceRepaint.start();
        sinceStart.start();
    }
};

WorkProgress::WorkProgress(QWidget* owner, const QString& title)
    : m_window(qApp ? std::make_unique<Window>(owner, title) : nullptr), m_outer(innermost()) {
    innermost() = this;
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

WorkProgress::~WorkProgress() {
    innermost() = m_outer;
    if (qApp)
        QApplication::restoreOverrideCursor();
}

void WorkProgress::step(const QString& what, int done, int total) {
    const bool newStep = what != m_last;
    m_last = what;
    if (!m_window)
        return;
    // Rows come by the thousand: the window is brought up to date a few
    // times a second, and at every new step.
    if (!newStep && m_window->sinceRepaint.elapsed() < 150)
        return;
    m_window->sinceRepaint.restart();
    QProgressDialog& d = m_window->dialog;
    if (total > 0) {
        d.setRange(0, total);
        d.setLabelText(QStringLiteral("%1 (%2 di %3)").arg(what).arg(std::max(done, 0)).arg(total));
        d.setValue(std::clamp(done, 0, total));
    } else {
        d.setRange(0, 0);
        d.setLabelText(what);
        d.setValue(0);
    }
    // Quick work shows no window; longer work does, whatever its counts.
    if (!d.isVisible() && m_window->sinceStart.elapsed() >= 700)
        d.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void progressStep(const QString& what, int done, int total) {
    if (WorkProgress* p = innermost())
        p->step(what, done, total);
}

} // namespace orv
