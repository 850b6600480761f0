#pragma once
// Every line edit of the program shows the beginning of a text the program
// puts into it: installed once by the application for all windows.

namespace orv {

// A text the program puts into a line edit (a subject, a name read from a
// record, a note filled as a row is chosen), before the field shows or while
// it is on screen, is shown from its first letter, however long it is. The
// rule leaves alone what it would harm: the field the user is in, a text the
// user typed, a text selected to be typed over, and a grid's cell editor,
// which opens with its value selected so that typing replaces it.
void installTextStart();

} // namespace orv
