#pragma once
// A refusal told while the user types: a note at the field, shown as a hint
// is, that takes neither the focus nor a key. It stays while the user types
// on in the field and goes when the field is left, with a click elsewhere,
// when the window is hidden, or some seconds after the last key. The field
// keeps its focus, so nothing a window does when a field is left, nor a
// grid's commit of its cell editor, runs on what was half typed. Every
// guard that refuses a typed key, a paste or a drop into a field tells it
// here, never in a message box. The prompter hears it too
// (Prompter::note): the desktop's shows nothing more, the tests' records it.
#include <QString>

class QWidget;

namespace orv {

// Tells `text` at `field` (named in it by its caption), without taking the
// focus from it.
void tellAtField(QWidget* field, const QString& text);

// The note shown now (empty: none) and the field it stands at.
QString fieldNoteShown();
QWidget* fieldNoteField();
// The note's window while it is shown (nullptr: none).
QWidget* fieldNoteWindow();

} // namespace orv
