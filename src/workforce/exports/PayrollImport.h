#pragma once
// The import of the monthly ordinary hours from the payroll consultant's
// file: ";"-separated lines (a .csv, or the first sheet of a spreadsheet),
// one line per operator and kind of hours, one column per day. The whole
// file is read and checked before anything is written; the rows are then
// written in one unit of work, leaving out those already present, so the
// same file imported twice adds nothing.
#include "workforce/records/WorkRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv::workforce {

// The fixed values the rows carry: ids of the account's own company, place,
// farm and plot and the work type. Installation settings, with these
// defaults.
struct PayrollDefaults {
    qint64 azienda = 1003, luogo = 1035, podere = 1034, appezzamento = 1050;
    int tipoLavo = 100;
    // From orvantia.ini (section RisorseUmane), the defaults where unset.
    static PayrollDefaults fromInstallation();
    // The refusal when a value is not a row of the current account (its
    // company, place, farm, plot, work type), naming the setting; empty
    // when every one is the account's own.
    QString foreignSetting() const;
};

// The largest consultant's file read; a larger one is refused unread.
inline constexpr qint64 kMaxPayrollFileBytes = 32 * 1024 * 1024;

// A cell of hours: nullopt when it writes nothing (empty, or holding "*" or
// "F"); else its minutes, or -1 when it does not read as a time (after ","
// became ":") or would run past midnight from 13:00.
std::optional<int> payrollCellMinutes(const QString& cell);

// The rows of one day's hours: over 4 hours 08:00-12:00 and 13:00 onwards
// for the rest; else one row from 08:00.
QList<QPair<QTime, QTime>> payrollDayTimes(int minutes);

struct PayrollPlan {
    QList<HoursRow> rows;
    QString error;              // the message when nothing may be written
    QStringList missingCodes;   // "code\tname", sorted
    int operators = 0;
};

// The check and the rows of the file's lines, with the account's operators
// by external code. A first pass checks every line (codes, month, every
// cell of the ordinary hours) without building anything; the second builds
// each row once, leaving out a row already planned. Nothing is read from or
// written to the database.
PayrollPlan planPayroll(const QStringList& lines, const QHash<QString, qint64>& operatorByCode,
                        const PayrollDefaults& defaults);

// The file's lines: a ".csv" as text (UTF-16 when it starts with its byte
// order mark, else UTF-8 or Windows-1252), any other file through the
// spreadsheet reader; a file above kMaxPayrollFileBytes is refused. On
// failure *error holds the reason.
QStringList readPayrollFile(const QString& path, QString* error);

struct PayrollOutcome {
    int written = 0, skipped = 0;   // skipped: already present
    QString message;                // "Importazione conclusa." or why nothing was written
    bool ok = false;
};
// The whole import of a file for the current account.
PayrollOutcome importPayrollFile(const QString& path);

// The question before the import.
QString payrollQuestion(const QString& fileName);

} // namespace orv::workforce
