#pragma once
// No label widens its window, whatever text the program gives it. A label
// whose text changes once its window is on screen (a user's name, a count, a
// path: a value, not a caption) keeps to the room it has in its window: its
// own width and the spare room of a stretch or a field right beside it in its
// row; a longer text shows what fits, each line's end "…", with the whole
// text in its hint. Its neighbours and the window stay as they were. Captions
// (a field's buddy, a text that never changes) are left as they are laid out,
// and so are texts that wrap within their room. Installed by the application
// object for every label of the program, a StatusLine's too (which paints and
// hints what fits of itself).
#include <QString>

class QLabel;
class QWidget;
class QLayout;

namespace orv {

// True for a field's caption: a label that is a field's buddy, or the label
// of a row of a form.
bool isFieldCaption(const QLabel* label);

// True for a label the rule looks after: plain text on lines of its own, not
// a field's caption, not a picture, not inside a list or a grid.
bool keepsToItsRoom(const QLabel* label);

// True when a line of the label's text is wider than the label's room.
bool isCut(const QLabel* label);

// What the label shows of its text at its present width.
QString shownLabelText(const QLabel* label);

// The hint the label gives: its whole text where it shows only part of it
// (a StatusLine's too), else its own tool tip.
QString labelHint(const QLabel* label);

// Holds, before their layout is worked out again, the labels of `parent`
// whose text changed since they were last looked at; done by the rule
// whenever a widget's layout is asked again.
void holdChangedLabels(QWidget* parent);

// Installs on the application the filter that does it for every label;
// later calls do nothing.
void installLabelRoom();

// The box of `layout` (or of a layout inside it) that holds the widget.
QLayout* layoutHolding(QLayout* layout, const QWidget* w);

} // namespace orv
