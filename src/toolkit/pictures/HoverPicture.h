#pragma once
// The pictures of the program's image buttons: each has a normal and a
// selected look, "ProgramImages/IconeProgramma/" + name + the style letter
// of the options (StileIcone, or StileIconeSEL while the pointer is over
// it) + ".png".
#include <QString>

class QAbstractButton;

namespace orv {

// The picture file of name in the normal or the selected style.
QString buttonPicture(const QString& name, bool hover);

// Gives the button the picture of name and switches it to the selected
// style while the pointer is over it.
void hoverPicture(QAbstractButton* button, const QString& name);

} // namespace orv
