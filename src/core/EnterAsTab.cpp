#include "EnterAsTab.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace orv {

namespace {
bool isQtDialog(const QWidget* window) {
    if (!window)
        return false;
    const char* name = window->metaObject()->className();
    return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z';
}
} // namespace

void EnterAsTab::install() { installAppFilterOnce<EnterAsTab>(); }

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    const bool isEdit = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
    if (!isEdit)
        return false;
    // Qt's own dialogs (print, file, input) keep their Enter.
    if (isQtDialog(w->window()))
        return false;
    // A field that confirms its window (the login's password) lets Enter
    // reach the window's default button.
    if (w->property(kEnterConfirms).toBool())
        return false;
    // Inside an editable combo box the line edit belongs to the combo.
    QWidget* focusOwner = w;
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()))
        focusOwner = combo;
    const bool back = key->modifiers().testFlag(Qt::ShiftModifier);
    if (QWidget* next = back ? focusOwner->previousInFocusChain() : focusOwner->nextInFocusChain()) {
        // Walk to the next widget that takes keyboard focus.
        QWidget* candidate = next;
        for (int guard = 0; candidate && guard < 500; ++guard) {
            if (candidate != focusOwner && candidate->isEnabled() && candidate->isVisible() &&
                (candidate->focusPolicy() & Qt::TabFocus) && candidate->window() == focusOwner->window())
                break;
            candidate = back ? candidate->previousInFocusChain() : candidate->nextInFocusChain();
            if (candidate == focusOwner) {
                candidate = nullptr;
                break;
            }
        }
        if (candidate) {
            candidate->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace orv
