#pragma once
// What the console's export image and utility menu start: the attendance
// file's menu and the payroll consultant's import, with their questions.
#include "Attendance.h"

#include <functional>

class QMenu;
class QWidget;

namespace orv::workforce {

// The export menu of the attendance file (horizontal and vertical groups);
// selection is asked for when an entry is chosen.
QMenu* attendanceMenu(QWidget* parent, std::function<HoursSelection()> selection);
// Writes the file of the mode and offers to open it; tells why when none.
void runAttendanceExport(const HoursSelection& s, const QString& mode);

// The import: the file chooser in the desktop folder, the question, the
// import with a wait cursor and its closing message.
void runPayrollImport(QWidget* parent);

} // namespace orv::workforce
