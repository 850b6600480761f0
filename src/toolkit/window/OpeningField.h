#pragma once
// Where the first key goes as a window opens: the field its user fills first,
// with nothing stored selected. Applied to every window of the program by the
// application object's opening rule (SafeEnter).
class QWidget;

namespace orv {

// The field a window opens on: the one the window names (setOpeningField),
// else its first empty field: a line that takes typing (a name, a code; an
// empty figure is the quantity or price of what is chosen first, a note of
// many lines comes last) or a choice with nothing chosen in it (a filter's
// blank "all" is a choice made), else the first field that takes typing, else the first field of any kind
// (a date, a time, a choice); null when the window has no field that can
// take the focus. A date, a time or a choice is never preferred to a field
// that takes typing, so that a time typed at once never lands in a date.
QWidget* openingField(QWidget* window);

// Names the field `window` opens on (the hours dialog: its operator or its
// first time, never its day). A field hidden or switched off at opening is
// passed over for the general rule; null gives the general rule back.
void setOpeningField(QWidget* window, QWidget* field);

// Marks a search that narrows a chooser beside it (an optional equipment
// search): never the field a window opens on while it has another.
void setSearchField(QWidget* field);

// Shows a stored value of the field unselected, the cursor after it, so that
// a key typed at once adds to it and never replaces it: a name takes the key
// after its last letter, a date or a year refuses a digit past its end.
// Leaves alone a field the user has typed into and a choice, which takes
// only what its kind means (a letter picks an item).
void unselectStoredValue(QWidget* field);

// True for a date or time field and for a choice (a combo box, one that
// takes typing too): fields whose keys mean a day, a time or an item.
bool isDateOrChoice(const QWidget* field);

// True for a field the user can change: a line, a spin box or date, a text
// box not read-only, a choice.
bool isEditableField(const QWidget* w);

// True when `w` is one of `window`'s own controls that Tab can reach now.
bool takesTabFocusIn(const QWidget* w, const QWidget* window);

} // namespace orv
