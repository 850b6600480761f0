#pragma once
// Every line edit of the program shows the beginning of a text the program
// puts into it: installed once by the application for all windows.

class QWidget;

namespace orv {

// A text the program puts into a line edit (a subject, a name read from a
// record, a note filled as a row is chosen), before the field shows or while
// it is on screen, is shown from its first letter, however long it is. The
// rule leaves alone what it would harm: the field the user is in, a text the
// user typed, a text selected to be typed over, and a grid's cell editor,
// which opens with its value selected so that typing replaces it.
void installTextStart();

// Shows from its first letter the text of every line edit of the window that
// the rule would (a window that fills its fields as it shows, an editor
// reading its record): all but the field the focus is in or comes to.
void showTextStarts(QWidget* window);

} // namespace orv
