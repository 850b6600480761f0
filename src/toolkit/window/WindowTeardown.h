#pragma once
// A window deleted while it is shown (by its opener, through its owner's
// deletion, a deleteLater, the program's exit) is hidden only by Qt's own
// destructors, QDialog's and QWidget's, when the window's own class is gone
// already: its members, its logic. Hiding it takes the focus from the field
// that holds it, and the field tells that it was left (editingFinished, a
// cell editor's commit) to the slots of that half-destroyed window.
//
// So every event the program delivers passes through guardTeardown first
// (Application::notify): once a window, or a widget inside it, is in its
// bases' destructors, it and what it holds signal nothing more (the windows
// it owns are still whole and keep theirs until their own turn). A window
// that is closed, hidden or whole is never touched: a close by a button, the
// close box or Escape still reads and checks what was typed.
//
// A C++ object being destroyed takes, in turn, the class of each of its
// bases: the classes of a field's window and of the widgets between the two
// are noted whenever the field takes the focus, and a widget noted as a form
// that now reads as a QDialog or a QWidget is being destroyed (one noted
// while it was being made reads later as a class below: it is whole).
class QEvent;
class QObject;

namespace orv {

// Called by the application object with every event before it is delivered.
void guardTeardown(QObject* receiver, QEvent* event);

} // namespace orv
