#include "toolkit/window/SafeEnter.h"
#include "toolkit/window/AppFilter.h"
#include "toolkit/window/OpeningField.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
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

QWidget* firstField(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* w = window;
    for (int guard = 0; guard < 5000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            return nullptr;
        // The line edit inside a combo or a spin box stands for its owner.
        if (isEditableField(w) && takesTabFocusIn(w, window) &&
            !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

namespace {

// Set on a window once it has been active.
constexpr const char* kOpened = "orvSafeEnterOpened";
// Set on a line edit whose text was selected before its window showed.
constexpr const char* kSelectedBefore = "orvSafeEnterSelectedBefore";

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
        // A tab's page shown in an open window: the focus that the page
        // took from a control it hid (Qt hands it on as a Tab would) never
        // leaves a date or a choice selected, so a key typed changes no
        // period; it goes to the page's first field that takes typing.
        if (event->type() == QEvent::Show && !w->isWindow() && isTabPage(w)) {
            if (w->window()->property(kOpened).toBool()) {
                const QPointer<QWidget> page(w);
                QTimer::singleShot(0, w, [page] {
                    if (page && page->isVisible())
                        settleTabFocus(page);
                });
            }
            return false;
        }
        // A window opens on the field its user fills first, nothing stored
        // selected (OpeningField).
        if (!w->isWindow() || isQtOwnDialog(w))
            return false;
        // (A window coming back from the task bar is not opening: its focus
        // stays where the user left it.)
        if (event->type() == QEvent::Show && event->spontaneous())
            return false;
        // Its first activation is still its opening: under a window manager
        // it comes once the window has filled itself.
        if (event->type() == QEvent::WindowActivate) {
            if (!w->property(kOpened).toBool()) {
                w->setProperty(kOpened, true);
                QWidget* focus = w->focusWidget();
                if (!focus || qobject_cast<QAbstractButton*>(focus) || !focus->isEnabled() || !focus->isVisibleTo(w))
                    toOpeningField(w);
                unselectAtOpening(w->focusWidget());
                // The field takes the window's focus after this: a date or a
                // spin box selects its value as it does.
                QPointer<QWidget> window(w);
                QTimer::singleShot(0, w, [window] {
                    if (window)
                        unselectAtOpening(window->focusWidget());
                });
            }
            return false;
        }
        // The buttons it holds hidden, not polished yet, lose the auto-default
        // too: Qt picks the default among hidden buttons as well.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->autoDefault())
                b->setAutoDefault(false);
        // A text the program selected to be typed over before the window
        // showed stays selected.
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            e->setProperty(kSelectedBefore, e->hasSelectedText() ? QVariant(true) : QVariant());
        const QPointer<QWidget> openedOn(toOpeningField(w));
        // Once the window has filled itself as it shows (a field filled as
        // it shows is no longer empty; a field switched off by the record
        // read passes the focus on, to a button or a choice as often as
        // not). A field the window or its opener gave the focus meanwhile
        // keeps it.
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, w, [window, openedOn] {
            if (!window || !window->isVisible())
                return;
            QWidget* focus = window->focusWidget();
            const auto off = [&](const QWidget* f) { return !f || !f->isEnabled() || !f->isVisibleTo(window); };
            if (off(focus) || focus == openedOn || qobject_cast<QAbstractButton*>(focus) || (openedOn && off(openedOn)))
                toOpeningField(window);
            // Qt's dialog hands its first field a Tab's focus as it shows,
            // which selects a stored value whole.
            unselectAtOpening(window->focusWidget());
            // The field the user begins in shows its focus at once, as after
            // a Tab: the style draws a choice's or a button's focus frame
            // only once the keyboard has moved the focus in the window.
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget* f = window->focusWidget())
                f->update();
        });
        return false;
    }

private:
    static bool isTabPage(const QWidget* w) {
        const QWidget* stack = w->parentWidget();
        return stack && qobject_cast<const QStackedWidget*>(stack) &&
               qobject_cast<const QTabWidget*>(stack->parentWidget());
    }
    static void settleTabFocus(QWidget* page) {
        QWidget* focus = page->window()->focusWidget();
        if (!focus || !page->isAncestorOf(focus))
            return;
        const QWidget* field = focus;
        if (qobject_cast<const QComboBox*>(field->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(field->parentWidget()))
            field = field->parentWidget();
        if (isDateOrChoice(field)) {
            QWidget* first = openingField(page);
            // A page of choices and dates alone (a list's filters): its list.
            if (!first || isDateOrChoice(first))
                for (QAbstractItemView* v : page->findChildren<QAbstractItemView*>())
                    if (v->isVisible() && v->isEnabled() && (v->focusPolicy() & Qt::TabFocus) &&
                        !qobject_cast<QComboBox*>(v->parentWidget()) && v->window() == page->window()) {
                        first = v;
                        break;
                    }
            // Nor a list: the tab itself, where a key changes nothing.
            if (!first || isDateOrChoice(first))
                if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
                    first = tabs->tabBar();
            if (first && first != field && !isDateOrChoice(first))
                first->setFocus(Qt::OtherFocusReason);
        }
        unselectStoredValue(page->window()->focusWidget());
    }
    static QWidget* toOpeningField(QWidget* w) {
        QWidget* field = openingField(w);
        if (field && w->focusWidget() != field)
            field->setFocus(Qt::OtherFocusReason);
        return field;
    }
    static void unselectAtOpening(QWidget* field) {
        if (!field)
            return;
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit)
            edit = field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (edit && edit->property(kSelectedBefore).toBool())
            return;
        unselectStoredValue(field);
    }
};

} // namespace

void installSafeEnter() { installAppFilterOnce<SafeEnterFilter>(); }

} // namespace orv
