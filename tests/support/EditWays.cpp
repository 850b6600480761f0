/*
 * Puts text into an input control the way a user would, by typing, shortcut, context menu or drag
 * and drop, and reads or sets its content directly for comparison. editBy() first works out two
 * targets, the widget that receives keys and the one that receives mouse events, then sends real
 * Qt events to them and lets the event loop run. Line edits, combo boxes and both kinds of text
 * edit are handled. Combo boxes must be editable, because the work is done on their inner line
 * edit.
 */
#include "EditWays.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace orv::test {

namespace {

// The widget that takes the keys of a control, and the one its mouse
// events (menu, drop) go to.
QWidget* keysOf(QWidget* c) {
    // lineEdit() is null for a combo box that is not editable, so callers must pass an editable
    // one.
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->lineEdit();
    return c;
}

// The text edits are scroll areas: their context menu and drop events arrive at the viewport, and
// their cursor rectangle is in viewport coordinates too.
QWidget* mouseOf(QWidget* c) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->viewport();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->viewport();
    return keysOf(c);
}

// The paste of a standard context menu, by what it says.
QAction* pasteAction(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        // The shortcut after the tab and the mnemonic mark are stripped before comparing:
        // "&Paste\tCtrl+V" becomes "Paste".
        const QString text = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        if (text == QLatin1String("Incolla") || text == QLatin1String("Paste"))
            return a;
    }
    return nullptr;
}

QPoint cursorPoint(QWidget* c) {
    if (auto* e = qobject_cast<QLineEdit*>(keysOf(c)))   // its right end: the end of its text
        return QPoint(std::max(1, e->width() - 3), e->height() / 2);
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->cursorRect().center();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->cursorRect().center();
    return {};
}

} // namespace

const char* editWayName(EditWay way) {
    switch (way) {
    case EditWay::Keys: return "tasti";
    case EditWay::CtrlV: return "Ctrl+V";
    case EditWay::ContextMenu: return "menu Incolla";
    case EditWay::Drop: return "trascinamento";
    }
    return "";
}

// The result tells whether the way could be carried out, not whether the text was accepted;
// compare controlText() for that. The two clipboard ways overwrite the clipboard and do not
// restore it.
bool editBy(EditWay way, QWidget* control, const QString& text) {
    QWidget* keys = keysOf(control);
    QWidget* mouse = mouseOf(control);
    switch (way) {
    case EditWay::Keys:
        QTest::keyClicks(keys, text);
        QApplication::processEvents();   // a refusal is told once the field took the change back
        return true;
    case EditWay::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        return true;
    case EditWay::ContextMenu: {
        QApplication::clipboard()->setText(text);
        const QPoint at = cursorPoint(control);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, mouse->mapToGlobal(at));
        QApplication::sendEvent(mouse, &ev);
        // The standard menu is opened without blocking, so it is the active popup once sendEvent()
        // returns.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction* paste = pasteAction(menu);
        // A disabled paste action is not triggered, yet the function still returns true; false
        // means that no menu or no paste entry appeared.
        if (paste && paste->isEnabled())
            paste->trigger();
        menu->close();
        QApplication::processEvents();
        return paste != nullptr;
    }
    // The three events go in the order of a real drag. sendEvent() delivers at once, so the mime
    // data can live on the stack.
    case EditWay::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF at = cursorPoint(control);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mouse, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mouse, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mouse, &drop);
        QApplication::processEvents();
        return true;
    }
    }
    return false;
}

QString controlText(const QWidget* c) {
    if (auto* cb = qobject_cast<const QComboBox*>(c))
        return cb->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(c))
        return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(c))
        return t->toPlainText();
    return {};
}

// The cursor is left at the end, so that a following editBy() continues after this text. Other
// kinds of widget are left unchanged.
void setControlText(QWidget* c, const QString& text) {
    if (auto* cb = qobject_cast<QComboBox*>(c)) {
        cb->setEditText(text);
        cb->lineEdit()->end(false);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setText(text);
        e->end(false);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
        p->setPlainText(text);
        p->moveCursor(QTextCursor::End);
    } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
        t->setPlainText(text);
        t->moveCursor(QTextCursor::End);
    }
}

QString deleteDecimalsAndLeave(QLineEdit* e) {
    const QString before = e->text();
    if (QWidget* w = e->window())
        w->activateWindow();
    e->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(e, Qt::Key_End);
    const qsizetype comma = before.indexOf(QLatin1Char(','));
    // With a comma, it and all that follows are removed: "12,50" takes 3 backspaces and leaves
    // "12". Without one, the last character is deleted and typed again, so the field has been
    // edited but "125" stays "125".
    for (qsizetype i = comma < 0 ? 1 : before.size() - comma; i > 0; --i)
        QTest::keyClick(e, Qt::Key_Backspace);
    if (comma < 0)
        QTest::keyClicks(e, before.right(1));
    if (e->hasFocus()) {
        QTest::keyClick(e, Qt::Key_Tab);
    } else {
        // (A window that cannot take the focus: the field is left all the same.)
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &left);
    }
    QApplication::processEvents();
    return before;
}

// Builds the expected Italian form: 1234567 with 2 decimals gives "1.234.567,00". With no decimals
// the digits stay ungrouped, "1234567". Dots are inserted from the right, so the positions still
// to come do not shift.
QString groupedFigure(qint64 whole, int decimals) {
    if (decimals <= 0)
        return QString::number(whole);
    QString digits = QString::number(whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits + QLatin1Char(',') + QString(decimals, QLatin1Char('0'));
}

} // namespace orv::test
