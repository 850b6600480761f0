#pragma once
// The works register of the operations window ("Lavorazioni Effettuate"):
// operator hours, contractor works and, on request, the app's clock events
// not yet imported, grouped by company, work type, day and place; the rows
// serve the grid, the summary prints and the CSV export.
#include "WorksRows.h"
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv::workforce::ops {

// The register's three views: by place, without places, by day.
enum class WorksView { Poderi, NoTerreni, Data };

struct WorksFilter {
    QDate from, to;
    QList<qint64> companies;          // "AZIENDE DOVE" checked; empty: no condition
    QList<qint64> farms;              // "PODERI" checked: their places restrict the rows
    QList<qint64> workTypes;          // "LAVORAZIONI" checked
    qint64 executing = 0;             // "Azienda CHE": the executing company, 0 none
    QString executingName;
    QString grouping;                 // the work type's grouping, empty: any
    WorksView view = WorksView::NoTerreni;
    bool registerOnly = false;        // "Registo": only work types kept in the register
    bool appEvents = false;           // "Da Importare APP" on "SI"
    bool contractorOperators = false; // "Terzisti": operators of type TERZISTA only
};

// Result columns, in the order the statement gives them (positions are used
// by the orders of the grid and of the prints).
const QStringList& worksColumns();

// The title every row carries: period, companies where, executing company.
QString worksTitle(const WorksFilter& f);

// Orders of the grid and of the prints.
inline constexpr WorksOrder kGridOrder = WorksOrder::Grid;                     // day, newest first; work type's id
inline constexpr WorksOrder kOrderRaggruppa = WorksOrder::Raggruppa;           // grouping, work type
inline constexpr WorksOrder kOrderPerLavorazione = WorksOrder::PerLavorazione; // company, work type, day, place last first
inline constexpr WorksOrder kOrderDefault = WorksOrder::Default;               // company, place, work type, day newest first

// The rows of the filter in one of the orders above: operator hours and
// contractor works added up from their groups (WorksRows.h), the app's
// clock events not imported, on request, grouped by the engine. Throws
// DbError.
QList<QVariantMap> loadWorks(const WorksFilter& f, WorksOrder order = kGridOrder);

// The totals under the grid: "Costi Sostenuti € ... -  Ore in Centesimi ..."
// when the hours are above zero, else "....".
QString worksTotalsText(const QList<QVariantMap>& rows);

// The places of the checked farms.
QList<qint64> placesOfFarms(const QList<qint64>& farms);

// The period of the chooser: a month (1..12) of the year; no month (0): the
// farm year (1 November of the year before to 31 October) or the calendar
// year.
struct WorksPeriod {
    QDate from, to;
};
WorksPeriod worksPeriod(int year, int month, bool farmYear);

// ---- Check lists -----------------------------------------------------------------

struct IdName {
    qint64 id = 0;
    QString name;
};
// The account's own and customer companies, by short name.
QList<IdName> registerCompanies();
// The crops of plots above 10 m² of the companies active at the end date.
QList<IdName> registerCrops(const QList<qint64>& companies, const QDate& end);
// The farms of those plots of the companies and crops.
QList<IdName> registerFarms(const QList<qint64>& companies, const QList<qint64>& crops, const QDate& end);
// The account's work types, by name.
QList<IdName> registerWorkTypes();
// "mq. <sum>" of the plots above 10 m² of the farms and crops active at the
// end date; "mq. 0" unless both are given.
QString cultivatedAreaText(const QList<qint64>& farms, const QList<qint64>& crops, const QDate& end);

// ---- Export ----------------------------------------------------------------------

// The CSV's name: the executing company's short name made safe and "_", or
// "Lavorazioni_"; the dates, "_" and the view; ".csv".
QString worksCsvName(const WorksFilter& f);
// The fields of one row's line.
QStringList worksCsvFields(const QVariantMap& row, WorksView view);
inline constexpr const char* kWorksCsvHeader =
    "AZIENDA CHE;AZIENDA DOVE;LUOGO;DATA;LAVORAZIONE;TIPOLOGIA;RAGGRUPPAMENTO;FONTE;ORE 60;ORE 100;COSTO";
// The lines of the file: title, header, one line per row.
QStringList worksCsvLines(const QList<QVariantMap>& rows, WorksView view);

} // namespace orv::workforce::ops
