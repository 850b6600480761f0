#pragma once
// The ways a user changes the text of a field, driven as the user does them:
// typing, Ctrl+V, the context menu's paste, a drop. The tests of the field
// guard run each over the fields they check.
#include <QString>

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

} // namespace orv::test
