#pragma once
// Enter never changes a record unasked. Qt makes the first auto-default push
// button of a dialog its default, which Enter presses wherever the focus has
// no use for the key (a button, a plain list, a scroll area): in a form that
// is as often a "−", a "T" or a day's arrow as a "Conferma". In the program's
// windows no push button is auto-default: a window's default is only the one
// it names itself (setDefault), and a window opens with the focus on the
// field its user fills first, not on a button, nothing stored selected
// (OpeningField). Qt's own dialogs (the message boxes, the file and
// print dialogs) keep Qt's ways. Installed by the application object for
// every window.
class QWidget;

namespace orv {

// True for a window of Qt's own (a message box, a file, print or input
// dialog), which keeps Qt's handling of Enter and of its buttons.
bool isQtOwnDialog(const QWidget* window);

// The first field of the window in its tab order that takes the focus (an
// edit, a spin box, a combo box, a text box), or null.
QWidget* firstField(QWidget* window);

// Installs on the application the filter that takes the auto-default off
// every push button of the program's windows as it is polished, and opens
// every window on its opening field with its stored value unselected; later
// calls do nothing.
void installSafeEnter();

} // namespace orv
