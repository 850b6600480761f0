#include "toolkit/editors/TextStart.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace orv {

namespace {

// Set on a line edit once the rule follows its text changes.
constexpr const char* kFollowed = "orvTextStartFollowed";
// Set on a line edit while a key typed into it is handled (a field that
// reformats what is typed sets its text again in the meantime).
constexpr const char* kTyping = "orvTextStartTyping";

bool insideItemView(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The field the focus is in: the line edit, or the spin box or combo it belongs to.
bool hasFocusIn(const QLineEdit* edit) {
    const QWidget* focus = QApplication::focusWidget();
    return edit->hasFocus() || (focus && (focus == edit || focus == edit->parentWidget()));
}

// Whether the field shows a text the program put in, which the rule shows
// from its start: not a text the user typed (or changed) there, not a text
// selected to be typed over, not a grid's cell editor (which opens with its
// value selected), and not the field the user is in: where the user types,
// or (the text as it was) where the user moves the cursor. A new text in a
// field that takes no typing is the program's, with the focus too.
bool showsProgramsText(const QLineEdit* edit, bool newText) {
    if (edit->isModified() || edit->hasSelectedText() || insideItemView(edit) || edit->property(kTyping).toBool())
        return false;
    return !hasFocusIn(edit) || (newText && edit->isReadOnly());
}

// QLineEdit::setText leaves the cursor after the last letter, which scrolls
// a long text to its end.
void showTextStart(QLineEdit* edit, bool newText) {
    if (edit->cursorPosition() != 0 && showsProgramsText(edit, newText))
        edit->setCursorPosition(0);
}

class TextStartFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::KeyPress && type != QEvent::InputMethod)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        if (type == QEvent::KeyPress || type == QEvent::InputMethod) {
            if (!edit->property(kTyping).toBool()) {
                edit->setProperty(kTyping, true);
                QTimer::singleShot(0, edit, [edit] { edit->setProperty(kTyping, QVariant()); });
            }
            return false;
        }
        // The text the program put in before the field shows.
        showTextStart(edit, false);
        // And every text it puts in while the field is on screen (a row
        // chosen in a list fills a field beside it).
        if (!edit->property(kFollowed).toBool()) {
            edit->setProperty(kFollowed, true);
            // (The field the focus is still to come to, in a window not yet
            // active, once its window is the active one: typing there goes
            // on from the text's end. A window filled as it shows, an
            // editor reading its record, shows its other fields' starts.)
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
                if (edit->isVisible() &&
                    (edit->isReadOnly() || edit->isActiveWindow() || edit->window()->focusWidget() != edit))
                    showTextStart(edit, true);
            });
            // A field that takes no typing (a note shown for the row chosen)
            // given the same text again: the cursor goes to its end without
            // a text change.
            QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int now) {
                if (now != 0 && edit->isReadOnly() && edit->isVisible())
                    showTextStart(edit, false);
            });
        }
        return false;
    }
};

} // namespace

void showTextStarts(QWidget* window) {
    if (!window)
        return;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit != window->focusWidget())
            showTextStart(edit, false);
}

void installTextStart() { installAppFilterOnce<TextStartFilter>(); }

} // namespace orv
