#pragma once
// The caption a field shows beside it on screen, which its refusals name:
// used by the binding table of every editor window.
#include <QString>

class QWidget;

namespace orv {

// A label's text as a field's caption: no mnemonic, no "(*)" of a required
// field, no closing colon ("Descrizione(*)" is "Descrizione").
QString cleanCaption(const QString& text);

// The caption the user sees beside a control: the label whose buddy it is,
// the label of its form row (or a label alone on the row above it), the
// label in the grid cell on its left (or above it), the label just before it
// in a row or column, or the title of the group box it stands in alone; a
// control alone in a box of its own (a label above it, a unit beside it) is
// looked for as that box. Empty when none is laid out with it.
QString captionBeside(const QWidget* control);

// A control marked with this property is named in its refusals by the label
// beside it as the label reads at that moment (a label the window rewrites
// as the record changes), when one is laid out with it.
inline constexpr const char* kCaptionFromScreen = "orvCaptionFromScreen";

// The title of the group box a control stands in ("BOLLO"), or empty.
QString groupTitle(const QWidget* control);

} // namespace orv
