#pragma once
// Controls drawn on a ground of their own read in every style the settings
// offer: a fixed ground (a summary's dark panel, a note's pale box) takes a
// text colour readable on it, and a read-only field that shows a figure the
// window works out takes the style's panel ground with the style's text.
#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

namespace orv {

// The style sheet of `selector` on `ground`, with the text colour the
// current style gives its text made readable on that ground, and `more`
// (further declarations, "border: ...;") after them.
QString ownGroundSheet(const QString& selector, const QColor& ground, const QString& more = {});

// Gives `w` its own ground through its style sheet: the selector is the Qt
// class `w` is made from (it reaches the like controls inside it, as a
// combo box's line edit) unless one is given.
void setOwnGround(QWidget* w, const QColor& ground, const QString& more = {}, const QString& selector = {});

// The name of the property the program's style sheet reads to draw a
// computed figure's field on the panel ground of the style.
inline constexpr const char* kComputedFigureProperty = "orvComputedFigure";

// A field that shows what the window works out (a total, a difference):
// read-only, out of the Tab order, drawn on the style's panel ground.
void showAsComputed(QLineEdit* e);

} // namespace orv
