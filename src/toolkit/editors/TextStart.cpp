#include "toolkit/editors/TextStart.h"
#include "toolkit/window/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace orv {

namespace {

// QLineEdit::setText leaves the cursor after the last letter, which scrolls
// a long text to its end.
void showTextStart(QLineEdit* edit) {
    // The field the user is in: the line edit, or the spin box or combo it belongs to.
    const QWidget* focus = QApplication::focusWidget();
    const bool usersField = edit->hasFocus() || (focus && (focus == edit || focus == edit->parentWidget()));
    if (!usersField && edit->cursorPosition() != 0)
        edit->setCursorPosition(0);
}

class TextStartFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        // The text the program put in before the field shows.
        showTextStart(edit);
        return false;
    }
};

} // namespace

void installTextStart() { installAppFilterOnce<TextStartFilter>(); }

} // namespace orv
