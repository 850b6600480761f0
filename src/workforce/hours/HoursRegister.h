#pragma once
// The hours register of the workforce console ("Entrate Uscite"): the rows
// of operator hours of a period under its filters, with the plot and
// equipment names when asked; the period's totals and the three rows of the
// console's chart; the deletion of one row and of the rows of a filter,
// which for the app's rows also releases the marks of the clock events.
#include "HoursRows.h"
#include "toolkit/grids/ColumnSort.h"
#include "toolkit/sql/ListHelpers.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::workforce {

// Kind of hours of the filters: all, worked hours, or one absence.
enum class HoursKind { All, Worked, WageFund, Sickness, Holidays };
// "Tutte", "LAV", "CAS", "MAL", "FER".
HoursKind hoursKindOf(const QString& text);
// The totals' label: "TOT ORE", "TOT ORE LAV", "TOT ORE CAS", ...
QString totalsLabel(HoursKind k);

struct RegisterFilter {
    QDate from, to;
    qint64 operatore = 0, luogo = 0, tipoLavo = 0, azienda = 0;
    bool aziendaDipendente = true;   // the company employs the operator; else the work was done there
    HoursKind kind = HoursKind::All;
    bool apzAtr = false;             // plot and equipment names computed
};

// The register's statement and its bound values; its NOME_APZ and NOME_ATR
// read "Non Richiesto".
QString registerStatement(const RegisterFilter& f, QVariantMap& binds);
// The rows (at most maxRows); with apzAtr their plot names ("TUTTI APZ" when
// a row holds every plot of its places) and equipment ("NO ATTREZZATURA"
// without any), one per line, read for the rows in three grouped statements.
QList<QVariantMap> loadRegister(const RegisterFilter& f, int maxRows = -1);
void addPlotAndEquipmentNames(QList<QVariantMap>& rows);
// A row's equipment (NOME_ATR) from its ATR_IDS: the distinct names that
// names knows, sorted, one per line, cut to 256 characters; "NO
// ATTREZZATURA" when the row names no machine.
QString equipmentNamesOf(const QVariant& atrIds, const QHash<qint64, QString>& names);

struct RegisterTotals {
    int minutes = 0;
    Decimal cost, pay;
    QString hoursText() const { return totalHoursText(minutes); }
};
// The totals of the filter; with writeChart the account's chart rows are
// rewritten (COSTO, RETRIBUZIONE and ORE, the hours to the nearest whole
// number, a half to the even one) in one unit of work. Their LEVELCH is 1,
// 2, 3; their ids come from the table's generator, since the key is shared
// by every account.
RegisterTotals registerTotals(const RegisterFilter& f, bool writeChart = true);
// The chart's bar of hours: decimal hours rounded half to even.
qint64 chartHours(int minutes);

// The register's company list: the companies that employ (own companies
// and customers) or every company where work may have been done.
ListSource registerCompanies(bool employing);
// The register's operator list: those of the company when one is chosen
// and it employs them, only the active ones (employment not ended before
// today) when asked.
ListSource registerOperators(qint64 company, bool employing, bool activeOnly, const QDate& today);

// The grid's columns, by title, in order.
const QStringList& registerTitles();
// Sorting by a click on a column title: times, dates and amounts by value,
// the total of hours of all persons by its minutes.
QVariant registerSortKey(const QVariantMap& row, int column);
// The rows the list holds sorted: no statement.
void sortRegister(QList<QVariantMap>& rows, const ColumnSort& sort);

// The question before deleting one row.
QString deleteOneQuestion(const QVariantMap& row);

// Deletion by the filter: mode "TUTTE" or "APP". The period ends yesterday
// at the latest; only company (when it employs) and operator apply. "APP"
// deletes only the app's rows and releases the marks of the clock events
// the import took in the window. All in one unit of work; a window holding
// a billed row is refused whole ("Record già FATTURATO.").
struct DeleteByFilter {
    QString question;        // asked before
    QDate lastDay;           // the window's last day
};
DeleteByFilter deleteByFilterPlan(const RegisterFilter& f, const QString& companyName,
                                  const QString& operatorName, const QDate& today);
struct DeleteOutcome {
    int rows = 0, released = 0;
    QString message;         // the refusal, empty when done
};
DeleteOutcome deleteByFilter(const QString& mode, const RegisterFilter& f, const QDate& today);

} // namespace orv::workforce
