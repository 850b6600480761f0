#pragma once
// What the console's print and export images and its utility menu start:
// the hours prints of the print menus, the attendance file and the hours
// files of the export menu, and the payroll consultant's import, with their
// questions.
#include "Attendance.h"
#include "HoursPrints.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace orv::workforce {

using StatusSink = std::function<void(const QString&)>;

// The export menu pmExcel: the attendance file (horizontal and vertical
// groups) and the group "ESPORTAZIONI EXCEL" (day totals, detail, detail
// with equipment). selection is asked for when an entry is chosen;
// hoursOrigin tells whether the detail file carries the origin columns.
QMenu* attendanceMenu(QWidget* parent, std::function<HoursSelection()> selection,
                      std::function<bool()> hoursOrigin = {}, StatusSink status = {});
// Writes the file of the mode and offers to open it; tells why when none.
// The attendance file of the mode; the status says "Nessun record Trovato."
// when there was nothing to write, "..." otherwise.
void runAttendanceExport(const HoursSelection& s, const QString& mode, const StatusSink& status = {});

// The print menus of the hours: pmStampa of tab "Operatori" and
// pmStampaInOut of tab "Entrate Uscite" differ in a few entries.
enum class PrintMenuTab { Operators, InOut };
// Adds the hours prints in their two groups, "ORE DIPENDENTI" (inserted
// before `before`, at the end when null) and "LAVORAZIONI C/ TERZI" (at the end).
void addHoursPrintEntries(QMenu* menu, PrintMenuTab tab, std::function<HoursSelection()> selection,
                          StatusSink status = {}, QAction* before = nullptr);
// The print menu pmStampaInOut of tab "Entrate Uscite".
QMenu* hoursPrintMenu(QWidget* parent, std::function<HoursSelection()> selection, StatusSink status = {});

// Runs a print or a file of the hours menus under a wait cursor, or under a
// progress window when given its title (the files): tells why
// nothing came out, offers to open a file written, sets the status.
void runHoursOutput(const std::function<HoursPrintOutcome()>& work, const StatusSink& status,
                    const QString& progressTitle = QString());

// The import: the file chooser in the desktop folder, the question, the
// import with a wait cursor and its closing message.
void runPayrollImport(QWidget* parent);

} // namespace orv::workforce
