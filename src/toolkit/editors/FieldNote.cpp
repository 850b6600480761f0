#include "toolkit/editors/FieldNote.h"

#include "base/Prompter.h"
#include "toolkit/editors/FieldLeaving.h"
#include "toolkit/window/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace orv {

namespace {

// The note: a window of the hint's kind (no frame of the window manager, no
// focus, never active), owned by the field's window so that it goes with it.
class FieldNoteLabel : public QLabel {
public:
    FieldNoteLabel(QWidget* field, const QString& text)
        : QLabel(field->window(), Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          m_field(field) {
        setObjectName(QStringLiteral("orvFieldNote"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setPalette(QToolTip::palette());
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(4);
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setText(text);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { dismiss(); });
    }

    void showAtField() {
        QWidget* f = m_field;
        const QScreen* screen = f->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
        // As wide as its text on one line up to a reader's line, then wrapped.
        const int most = std::min(440, room.width());
        const int wide = std::clamp(fontMetrics().horizontalAdvance(text()) + 2 * (margin() + frameWidth()) + 2,
                                    std::min(f->width(), most), most);
        resize(wide, heightForWidth(wide));
        // Under the field, else over it; inside the screen.
        QPoint at = f->mapToGlobal(QPoint(0, f->height() + 2));
        if (at.y() + height() > room.bottom())
            at.setY(f->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::max(at.y(), room.top()));
        move(at);
        show();
        raise();
        qApp->installEventFilter(this);
        // Read at a reader's pace, then gone by itself.
        m_reading = std::clamp(3000 + 60 * int(text().size()), 6000, 15000);
        m_timer.start(m_reading);
    }

    void dismiss() {
        qApp->removeEventFilter(this);
        m_timer.stop();
        hide();
        deleteLater();
    }

    QPointer<QWidget> m_field;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            // The user types on in the field: the note stays there, for a
            // while after the last key.
            if (m_field && (o == m_field || o == m_field->focusProxy() || m_field->isAncestorOf(eventWidget(o))))
                m_timer.start(m_reading);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // (A click in the field itself keeps it.)
            if (!m_field || (o != m_field.data() && !m_field->isAncestorOf(eventWidget(o))))
                dismiss();
            break;
        case QEvent::FocusOut:
            if (o == m_field && leavesField(m_field, static_cast<QFocusEvent*>(e)))
                dismiss();
            break;
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::WindowDeactivate:
            if (m_field && o == m_field->window())
                dismiss();
            break;
        default: break;
        }
        if (!m_field && isVisible())
            dismiss();
        return false;
    }

private:
    QTimer m_timer;
    int m_reading = 6000;
};

QPointer<FieldNoteLabel>& current() {
    static QPointer<FieldNoteLabel> note;
    return note;
}

} // namespace

void tellAtField(QWidget* field, const QString& text) {
    if (text.isEmpty())
        return;
    if (FieldNoteLabel* old = current()) {
        current() = nullptr;
        old->dismiss();
    }
    if (field && field->isVisible() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto* note = new FieldNoteLabel(field, text);
        current() = note;
        note->showAtField();
    }
    Prompter::instance().note(text);
}

QString fieldNoteShown() {
    const FieldNoteLabel* n = current();
    return n && n->isVisible() ? n->text() : QString();
}

QWidget* fieldNoteField() {
    const FieldNoteLabel* n = current();
    return n && n->isVisible() ? n->m_field.data() : nullptr;
}

QWidget* fieldNoteWindow() {
    FieldNoteLabel* n = current();
    return n && n->isVisible() ? n : nullptr;
}

} // namespace orv
