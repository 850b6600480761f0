#pragma once
// What the hours dialog's list and the hours register do to one stored row:
// correct one of its clock times (the row's own rates, persons and price),
// delete it, and refuse both on a row billed by a document. Each is one unit
// of work of its own, committed before it answers.
#include "base/Decimal.h"

#include <QDate>
#include <QString>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace orv::workforce {

inline constexpr const char* kBilledRow = "Record già FATTURATO.";
inline constexpr const char* kNoRecord = "Nessun Record Presente.";

// The two tables of hourly rows.
enum class HoursTable { Operator, Contractor };   // ORE_OPERATORI, LAVORAZIONI
QString tableName(HoursTable t);

// The time columns a correction may change.
enum class TimeColumn { In, Out, In2, Out2 };
// "IN", "OUT", "IN 2", "OUT 2" -> the column; nullopt for any other title.
std::optional<TimeColumn> timeColumnOfTitle(const QString& title);

// The answer of a correction; message is what the user is told (empty when
// nothing needs to be said, as after a cancelled box).
struct CorrectionResult {
    bool stored = false;
    QString message;
};

// Corrects one time of the account's row id with the answer typed in the
// box: points become colons and the time is completed; a time that is not
// one ("Valore non Valido " + it), an entry after its exit (the pair rule)
// or a billed row is refused and nothing changes. Otherwise the day's
// hours, the totals of all persons, the money from the row's own rates
// (or price) and, when it carries "XXX", the origin code are rewritten.
CorrectionResult correctTime(HoursTable table, qint64 id, TimeColumn column, const QString& answer);

// Deletes the account's row id; a billed row is refused ("Record già
// FATTURATO.") and false is answered.
bool deleteHoursRow(HoursTable table, qint64 id, QString* message = nullptr);

// Whether the account's row id is billed (NDOC_INT_TER set).
bool isBilled(HoursTable table, qint64 id);

// The rows of a list's statement, at most maxRows of them (all when
// maxRows < 0): a list shows its first screen without reading the rest.
inline constexpr int kFirstScreenRows = 300;
QList<QVariantMap> readFirstRows(const QString& sql, const QVariantMap& binds, int maxRows);

// The first maxRows rows of a list whose order begins with its day, newest
// first, without the engine sorting the whole period to give them: the
// period's last week is read first, then its last five weeks, then the whole
// period (each window running to the period's end from before the clock's
// today at the latest), and the first window holding maxRows rows gives them (each of its
// days is whole, and every row of a later day comes before any row of an
// earlier one, so they are the period's first rows). statementFrom makes the
// list's statement for the period cut to begin on a day. All rows (maxRows
// < 0), or a list whose order does not begin with the day (no `to` given),
// are read in one statement.
using StatementFrom = std::function<QString(const QDate& from, QVariantMap& binds)>;
QList<QVariantMap> readNewestDaysFirst(const StatementFrom& statementFrom, const QDate& from, const QDate& to,
                                       int maxRows);
// The first days of the windows tried before the whole period.
QList<QDate> newestDaysWindows(const QDate& from, const QDate& to, int maxRows);
// The same windows, each statement's rows read by `read` (its statement,
// binds and maxRows) as the list keeps them.
template <class Row>
using RowsReader = std::function<QList<Row>(const QString& sql, const QVariantMap& binds, int maxRows)>;
template <class Row>
QList<Row> readNewestDaysFirst(const StatementFrom& statementFrom, const QDate& from, const QDate& to, int maxRows,
                               const RowsReader<Row>& read) {
    for (const QDate& start : newestDaysWindows(from, to, maxRows)) {
        QVariantMap binds;
        const QString sql = statementFrom(start, binds);
        QList<Row> rows = read(sql, binds, maxRows);
        if (rows.size() >= maxRows)
            return rows;
    }
    QVariantMap binds;
    const QString sql = statementFrom(from, binds);
    return read(sql, binds, maxRows);
}
// The values of a statement's rows in its columns' order, at most maxRows
// rows (all when maxRows < 0); its columns are plain values (no list read
// in two parts).
QList<QVariantList> readFirstValues(const QString& sql, const QVariantMap& binds, int maxRows);

// The rows of a statement over an id list, bound as :IDS in pieces that
// the database procedure GetIntegerList takes (the statement joins it);
// the pieces' rows are put together.
QList<QVariantMap> readByIdList(const QString& sql, const QList<qint64>& ids);

// A stored span "d.hh:mm:ss" or "hh:mm:ss" as minutes (0 when empty).
int spanMinutes(const QString& span);
// Hours of a total: whole hours (days x 24 + hours), ":" and two-digit minutes.
QString totalHoursText(int minutes);

} // namespace orv::workforce
