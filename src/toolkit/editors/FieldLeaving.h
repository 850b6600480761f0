#pragma once
// A field is left only when the user leaves it within its window: Tab,
// Enter, a click on another field or button, the window's own save or close
// (the focus moved by the program, the window hidden). Another window taking the activation
// (another program's, a question or message the program opens, a note or a
// hint) and a menu opened over the field are not leaving: the field, its
// window's filters and its signals hear nothing of them (no editingFinished,
// no focus lost, and no focus gained again when it comes back), so no leave
// handler, question, recomputation or copy runs on what was half typed, and
// what a window compares a field with is what it held when the user entered
// it. Should the focus come back elsewhere (the program moved it meanwhile),
// the field is left then. One filter on the application holds this for
// every window; a filter of the toolkit's own asks leavesField.
class QFocusEvent;
class QWidget;

namespace orv {

// Whether a focus lost leaves the field: not when another window took the
// activation or a menu opened over it, unless the field's window is going.
bool leavesField(const QWidget* field, const QFocusEvent* e);
// Whether a focus gained enters the field: not when it only comes back from
// another window or a menu opened over it.
bool entersField(const QFocusEvent* e);

// Installs the rule for the whole run (Application does).
void installFieldLeaving();

} // namespace orv
