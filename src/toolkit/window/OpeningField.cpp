#include "toolkit/window/OpeningField.h"
#include "toolkit/editors/FigureLimits.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace orv {

bool isEditableField(const QWidget* w) {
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

bool takesTabFocusIn(const QWidget* w, const QWidget* window) {
    return w->window() == window && w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

namespace {

// Set on a window: the field it names to open on.
constexpr const char* kNamedField = "orvOpeningField";
// Set on a search field that narrows a chooser.
constexpr const char* kSearchField = "orvSearchField";

// (A grid shown as a window of its own holds its cell editors too.)
bool insideItemView(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// The window's fields in its tab order: the line edit inside a combo or a
// spin box stands for its owner, a grid's cell editor is the grid's.
QList<QWidget*> fieldsOf(QWidget* window) {
    QList<QWidget*> out;
    QWidget* w = window;
    for (int guard = 0; guard < 5000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
        if (isEditableField(w) && takesTabFocusIn(w, window) && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
            !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) && !insideItemView(w) && !out.contains(w))
            out << w;
    }
    return out;
}

bool isEmptyField(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().isEmpty();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->document()->isEmpty();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->document()->isEmpty();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable() && c->currentText().isEmpty();
    // A figure's spin box always shows a figure.
    return false;
}

} // namespace

bool isDateOrChoice(const QWidget* field) {
    if (qobject_cast<const QDateTimeEdit*>(field))
        return true;
    // (A combo box that takes typing is a choice too: a list with a way
    // to type a value of its own.)
    return qobject_cast<const QComboBox*>(field);
}

QWidget* openingField(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* named = qobject_cast<QWidget*>(window->property(kNamedField).value<QObject*>());
        named && !named->isWindow() && takesTabFocusIn(named, window))
        return named;
    QList<QWidget*> fields = fieldsOf(window);
    // (A search that narrows a chooser is optional: the user begins
    // elsewhere, unless the window has nothing else.)
    const QList<QWidget*> searches = [&fields] {
        QList<QWidget*> out;
        for (QWidget* f : fields)
            if (f->property(kSearchField).toBool())
                out << f;
        return out;
    }();
    if (searches.size() < fields.size())
        for (QWidget* f : searches)
            fields.removeOne(f);
    // (An empty figure is not where a user begins: it is the quantity or
    // the price of what is chosen first, and it takes its zero when left.)
    // (Nor is a note of many lines, which Enter fills with a new line.)
    // A choice counts when nothing is chosen in it at all (the operator of
    // an hour, the contractor of a work): a blank item chosen is a filter's
    // "all", already a choice.
    for (QWidget* f : fields) {
        if (auto* c = qobject_cast<const QComboBox*>(f); c && !c->isEditable()) {
            if (c->currentIndex() < 0 && c->count() > 0)
                return f;
            continue;
        }
        if (!isDateOrChoice(f) && !isFigureHeld(f) && !qobject_cast<QTextEdit*>(f) &&
            !qobject_cast<QPlainTextEdit*>(f) && isEmptyField(f))
            return f;
    }
    for (QWidget* f : fields)
        if (!isDateOrChoice(f))
            return f;
    return fields.value(0);
}

void setSearchField(QWidget* field) {
    if (field)
        field->setProperty(kSearchField, true);
}

void setOpeningField(QWidget* window, QWidget* field) {
    if (window)
        window->setProperty(kNamedField, QVariant::fromValue(static_cast<QObject*>(field)));
}

void unselectStoredValue(QWidget* field) {
    if (!field || insideItemView(field) || (qobject_cast<QComboBox*>(field) && !static_cast<QComboBox*>(field)->isEditable()))
        return;
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    if (!edit) {
        if (auto* c = qobject_cast<QComboBox*>(field))
            edit = c->lineEdit();
        else if (qobject_cast<QAbstractSpinBox*>(field))
            edit = field->findChild<QLineEdit*>();
    }
    if (edit) {
        // (A spin box's or a date's own edit reads as changed once it has
        // shown its value.)
        if (edit->hasSelectedText() && (edit != field || !edit->isModified())) {
            edit->deselect();
            edit->setCursorPosition(int(edit->text().size()));
        }
        return;
    }
    auto toEnd = [](auto* text) {
        QTextCursor c = text->textCursor();
        if (!c.hasSelection() || text->document()->isModified())
            return;
        c.clearSelection();
        c.movePosition(QTextCursor::End);
        text->setTextCursor(c);
    };
    if (auto* t = qobject_cast<QTextEdit*>(field))
        toEnd(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(field))
        toEnd(p);
}

} // namespace orv
