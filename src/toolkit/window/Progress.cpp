#include "toolkit/window/Progress.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>

namespace orv {

namespace {
WorkProgress*& innermost() {
    static WorkProgress* p = nullptr;
    return p;
}
} // namespace

// The progress window steps aside for every question, warning or other
// dialog that opens while the work runs (a message the work raises, a file
// chooser): it hides while one is open and comes back when the last one
// closes, so it never covers a text the user must read or answer.
class ProgressGuard : public QObject {
public:
    explicit ProgressGuard(QProgressDialog& dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~ProgressGuard() override { qApp->removeEventFilter(this); }

    bool blocked() {
        m_blockers.removeAll(nullptr);
        return !m_blockers.isEmpty();
    }
    // The work asks for the window: it shows now or when the dialogs close.
    void want() {
        m_wanted = true;
        if (!blocked() && !m_dialog.isVisible())
            m_dialog.show();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QDialog*>(obj);
        if (!w || !w->isWindow())
            return false;
        if (w == &m_dialog) {
            // Shown by the dialog's own timer while a message is up: away.
            if (e->type() == QEvent::Show && blocked())
                QTimer::singleShot(0, &m_dialog, [this] {
                    if (blocked())
                        m_dialog.hide();
                });
            return false;
        }
        if (e->type() == QEvent::Show) {
            if (!m_blockers.contains(w))
                m_blockers << w;
            if (m_dialog.isVisible()) {
                m_wanted = true;
                m_dialog.hide();
            }
        } else {
            m_blockers.removeAll(w);
            if (!blocked() && m_wanted && !m_dialog.isVisible())
                m_dialog.show();
        }
        return false;
    }

private:
    QProgressDialog& m_dialog;
    QList<QPointer<QDialog>> m_blockers;
    bool m_wanted = false;
};

struct WorkProgress::Window {
    QProgressDialog dialog;
    ProgressGuard guard{dialog};
    QElapsedTimer sinceRepaint, sinceStart;
    Window(QWidget* owner, const QString& title) : dialog(owner) {
        dialog.setObjectName(QStringLiteral("WorkProgressWindow"));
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
        // The window shows only through step(), never by the dialog's own
        // timer while the work waits on a question.
        dialog.reset();
        dialog.hide();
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
    if (m_window->sinceStart.elapsed() >= 700)
        m_window->guard.want();
    else if (d.isVisible() && m_window->guard.blocked())
        d.hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool WorkProgress::windowShown() const { return m_window && m_window->dialog.isVisible(); }

void progressStep(const QString& what, int done, int total) {
    if (WorkProgress* p = innermost())
        p->step(what, done, total);
}

} // namespace orv
