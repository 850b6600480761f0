#pragma once
// The pictures of the program's image buttons, every window's: each has a
// normal and a selected look, "ProgramImages/IconeProgramma/" + name + the
// style letter of the options (StileIcone, or StileIconeSEL while the
// pointer is over it) + ".png".
#include <QString>

class QAbstractButton;

namespace orv {

// The picture file of name in the normal or the selected style.
QString buttonPicture(const QString& name, bool hover);

// Makes the button an image button: the picture of name alone (its caption
// becomes its hint when it has none), switched to the selected style while
// the pointer is over it.
void hoverPicture(QAbstractButton* button, const QString& name);

// The same with two whole file names of the icon folder: the picture and
// the one shown while the pointer is over it.
void hoverPictureFiles(QAbstractButton* button, const QString& file, const QString& hoverFile);

// A refresh button's stale mark: while on, the button shows the alert
// picture "118_G.png" whatever the pointer does; off, its own picture again.
void alertPicture(QAbstractButton* button, bool on);

// The file of the icon folder by its whole name ("HL.png").
QString iconFolderFile(const QString& fileName);

// The picture name a button was given (the name, or the file of
// hoverPictureFiles), empty for a button without one; the hover file.
QString pictureOf(const QAbstractButton* button);
QString hoverPictureOf(const QAbstractButton* button);

} // namespace orv
