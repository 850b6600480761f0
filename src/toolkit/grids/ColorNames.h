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

// The contrast ratio of two colours as the accessibility guidelines measure
// it: 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour of a text on a background, readable: the colour itself when it
// keeps at least the ratio with the background, else the same hue made
// lighter (on a dark background) or darker (on a light one) until it does.
QColor readableOn(const QColor& text, const QColor& background, double ratio = 4.5);

} // namespace orv
