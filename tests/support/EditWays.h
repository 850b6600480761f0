#pragma once
// The ways a user changes the text of a field, driven as the user does them:
// typing, Ctrl+V, the context menu's paste, a drop. The tests of the field
// guard run each over the fields they check.
#include <QString>

class QLineEdit;
class QWidget;

namespace orv::test {

enum class EditWay { Keys, CtrlV, ContextMenu, Drop };
inline constexpr EditWay kEditWays[] = {EditWay::Keys, EditWay::CtrlV, EditWay::ContextMenu, EditWay::Drop};

const char* editWayName(EditWay way);

// Brings text into the control (a line edit, an editable list, a plain or
// rich text box) at its cursor, the way given. False when the way could not
// be taken (no context menu, or no paste in it).
bool editBy(EditWay way, QWidget* control, const QString& text);

// The text a control shows, and sets it (with the cursor at its end).
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);

// A figure the field shows, edited as a user edits it: the decimals the
// field shows (after its comma) deleted by keys, with their comma, or a
// whole number's last digit typed again; then the field is left with Tab.
// Gives the text the field showed before. (Give it the figure first as the
// window shows it, e.g. groupedFigure.)
QString deleteDecimalsAndLeave(QLineEdit* field);
// A figure as the program shows a stored one in a field of `decimals`
// decimals: grouped, its decimals written ("1.250,00"); a whole number as
// it is ("1250").
QString groupedFigure(qint64 whole, int decimals);

} // namespace orv::test
