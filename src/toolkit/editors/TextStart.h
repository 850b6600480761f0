#pragma once
// Every line edit of the program opens showing the beginning of its text:
// installed once by the application for all windows.

namespace orv {

// A text the program puts into a line edit before it shows (a subject, a
// name read from a record) is shown from its first letter, however long it
// is; the field the user is in keeps its cursor where it is.
void installTextStart();

} // namespace orv
