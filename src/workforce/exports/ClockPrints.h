#pragma once
// The prints and the CSV of the clock-event list ("Timbrature"): the
// entries and exits by operator, with or without their notes, and the
// summary "Riepilogo Timbri_<from>_<to>.csv" in the Tmp folder.
#include "workforce/console/ClockEventsLogic.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QMenu;
class QWidget;

namespace orv::workforce {

// The modes of the print menu.
inline constexpr const char* kClockPrintInOut = "IN_OUT";
inline constexpr const char* kClockPrintNotes = "IN_OUTCon_Note";
inline constexpr const char* kClockCsv = "IN_OUTCon_Note_EXCEL";

// The template of a print mode; empty for the CSV or an unknown mode.
QString clockPrintTemplate(const QString& mode);

// The CSV file name for the period, without folder.
QString clockEventsCsvName(const QDate& from, const QDate& to);
// Writes the rows in their order; progress(n, total) after every row. The
// plots column reads the plot names joined by " - ". True when written.
bool writeClockEventsCsv(const QList<QVariantMap>& rows, const QDate& from, const QDate& to,
                         const std::function<void(int, int)>& progress = {}, QString* path = nullptr);

struct ClockPrintOutcome {
    bool done = false;   // printed or written
    QString status;      // the status label afterwards
};
// The list under the filter, ordered for the mode, printed or written.
// Without events: "Nessun record Rilevato" and status "Nessun record Trovato.".
ClockPrintOutcome StampaEventi(ClockEventFilter f, const QString& mode, QWidget* parent = nullptr,
                               const std::function<void(int, int)>& progress = {});

// The print menu pmStampaTimbri; filter is asked for when an entry is chosen.
QMenu* clockPrintMenu(QWidget* parent, std::function<ClockEventFilter()> filter,
                      std::function<void(const QString&)> status);

} // namespace orv::workforce
