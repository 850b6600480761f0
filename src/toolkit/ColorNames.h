#pragma once
#include <QColor>
#include <QString>

// Colour texts as the COLORE columns store them: a colour name "cl" + name
// ("clRed", "clWindowText", compared without case) or "$" and hexadecimal
// digits in blue-green-red order ("$13458B" is brown); a plain decimal number
// is read in the same blue-green-red order.
namespace orv {

// The colour of a stored text; an invalid QColor (and ok false) when the
// text is no colour.
QColor colorFromName(const QString& text, bool* ok = nullptr);

// The text to store for a colour: the colour's name when it has one of the
// standard names ("clRed", "clSkyBlue" ...), otherwise "$BBGGRR".
QString colorToName(const QColor& color);

} // namespace orv
