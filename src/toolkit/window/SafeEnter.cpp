#include "toolkit/window/SafeEnter.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTextEdit>
#include <QWidget>

namespace orv {

bool isQtOwnDialog(const QWidget* window) {
    if (!window)
        return false;
    for (const char* kind : {"QMessageBox", "QInputDialog", "QFileDialog", "QPrintDialog", "QPageSetupDialog",
                             "QPrintPreviewDialog", "QColorDialog", "QFontDialog", "QProgressDialog", "QErrorMessage",
                             "QWizard"})
        if (window->inherits(kind))
            return true;
    return false;
}

namespace {

bool isField(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return !s->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    return qobject_cast<const QComboBox*>(w);
}

bool takesFocus(const QWidget* w, const QWidget* window) {
    return w->window() == window && w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

} // namespace

QWidget* firstField(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* w = window;
    for (int guard = 0; guard < 5000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            return nullptr;
        // The line edit inside a combo or a spin box stands for its owner.
        if (isField(w) && takesFocus(w, window) &&
            !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

namespace {

// Set on a window once it has been active.
constexpr const char* kOpened = "orvSafeEnterOpened";

class SafeEnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show &&
            event->type() != QEvent::WindowActivate)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            // Before the window shows: Qt picks its default as it shows.
            if (auto* b = qobject_cast<QPushButton*>(w); b && b->autoDefault() && !isQtOwnDialog(b->window()))
                b->setAutoDefault(false);
            return false;
        }
        // A window about to show with the focus on a button, or nowhere (Qt
        // would give it the first control of its tab order, a button as
        // often as not), opens on its first field.
        if (!w->isWindow() || isQtOwnDialog(w))
            return false;
        // Its first activation is still its opening.
        if (event->type() == QEvent::WindowActivate) {
            if (!w->property(kOpened).toBool()) {
                w->setProperty(kOpened, true);
                toFirstField(w);
            }
            return false;
        }
        // The buttons it holds hidden, not polished yet, lose the auto-default
        // too: Qt picks the default among hidden buttons as well.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->autoDefault())
                b->setAutoDefault(false);
        toFirstField(w);
        // Once the window has filled itself as it shows (a field switched
        // off by the record read passes the focus on, to a button as often
        // as not).
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, w, [window] {
            if (window && window->isVisible())
                toFirstField(window);
        });
        return false;
    }

private:
    static void toFirstField(QWidget* w) {
        // A field the window's own filling hid or switched off keeps the
        // window's focus to itself: as the window activates Qt passes it on
        // to the next control of the chain, a button as often as not.
        QWidget* focus = w->focusWidget();
        if (focus && !qobject_cast<QAbstractButton*>(focus) && focus->isEnabled() && focus->isVisibleTo(w))
            return;
        if (QWidget* field = firstField(w))
            field->setFocus(Qt::TabFocusReason);
    }
};

} // namespace

void installSafeEnter() { installAppFilterOnce<SafeEnterFilter>(); }

} // namespace orv
