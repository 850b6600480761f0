#include "toolkit/editors/FieldLeaving.h"

#include "toolkit/window/AppFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QList>
#include <QPointer>
#include <QTextEdit>

namespace orv {

bool leavesField(const QWidget* field, const QFocusEvent* e) {
    if (!e)
        return false;
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        return true;
    // (A window closing is left with its field.)
    const QWidget* window = field ? field->window() : nullptr;
    return window && (window->isHidden() || !window->isVisible());
}

bool entersField(const QFocusEvent* e) {
    return e && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

namespace {

// A control the user types into.
bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

class FieldLeavingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() != QEvent::FocusOut && e->type() != QEvent::FocusIn) || m_sending)
            return false;
        QWidget* w = eventWidget(o);
        if (!w)
            return false;
        auto* f = static_cast<QFocusEvent*>(e);
        m_kept.removeAll(QPointer<QWidget>());
        if (e->type() == QEvent::FocusOut) {
            if (leavesField(w, f) || !isField(w)) {
                m_kept.removeAll(QPointer<QWidget>(w));
                return false;
            }
            // Not left: the field keeps what it knows of its focus.
            if (!m_kept.contains(w))
                m_kept.append(w);
            return true;
        }
        if (leavesField(w, f))
            return false;
        // The focus back in a window: to the field it never left, or
        // elsewhere (the program moved it meanwhile), which leaves the field.
        bool back = false;
        const QList<QPointer<QWidget>> kept = m_kept;
        for (const QPointer<QWidget>& k : kept) {
            if (!k || k->window() != w->window())
                continue;
            m_kept.removeAll(k);
            if (k == w) {
                back = true;
                continue;
            }
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            m_sending = true;
            QCoreApplication::sendEvent(k, &out);
            m_sending = false;
        }
        return back;
    }

private:
    QList<QPointer<QWidget>> m_kept;
    bool m_sending = false;
};

} // namespace

void installFieldLeaving() { installAppFilterOnce<FieldLeavingFilter>(); }

} // namespace orv
