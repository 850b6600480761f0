#pragma once
// The statements of the field-report browser: the analytic list and its
// totals, the summaries, the map tab's counts, the prints, the chart and the
// report types. Each builder gives the statement text (code constants only)
// and the values it binds; the account is always a bound :ACCOUNT.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv::monitoring {

// "Risolte", "NON Risolte", "Tutte".
enum class ReportState { Closed, Open, All };

struct Statement {
    QString sql;
    QVariantMap binds;
};

// The filters of the analytic tab.
struct AnalyticFilter {
    bool byDate = false;
    QDate from, to;
    std::optional<qint64> user, place, plot, type, company;
    ReportState state = ReportState::Open;
    QString tag;
    // The combos' texts, for the filter description.
    QString placeText, userText, typeText;
};

// The filters of the summary tab.
struct SummaryFilter {
    bool byDate = false;
    QDate from, to;
    std::optional<qint64> place, type;
    ReportState state = ReportState::Open;
    QString typeText;
};

// The map tab's choice.
struct MapFilter {
    std::optional<qint64> place, type;
    ReportState state = ReportState::Open;
};

// The chart tab's choice (the period always applies).
struct ChartFilter {
    QDate from, to;
    std::optional<qint64> place, type;
    ReportState state = ReportState::Open;
    bool byPlace = false;   // "Mostra nei Luoghi"
    QString typeText, placeText;
};

// What the print menu prints: the tab's dates, place, type (by name), state,
// the analytic tab's plot (only from there) and company.
struct PrintFilter {
    bool byDate = false;
    QDate from, to;
    std::optional<qint64> place, plot, company;
    QString typeName;
    ReportState state = ReportState::Open;
};

enum class PrintMode { Luogo, Filare, Segnalazione, Sintetico, RapportoAzienda, Varieta };

namespace sql {

// SQLSegnalazioni: the reports of the analytic tab, newest first. The list
// joins the user, the place and the type, so a report without them is not
// listed. The plots' names and the place's company are added by the program.
Statement reportList(const AnalyticFilter& f);
// The ids of the reports the list shows; retypeable: without the captures.
Statement reportIds(const AnalyticFilter& f, bool retypeable);
// SQLRiepilogoTotES: the list's totals by type (no user or place needed).
Statement reportTotals(const AnalyticFilter& f);

// The summaries: by place and type, by type, by type and year, with the
// number of report rows (N_RIGHE); surfaces, stocks and incidence are added
// by the program.
Statement summaryByPlace(const SummaryFilter& f);
Statement summaryTotals(const SummaryFilter& f);
Statement summaryByYear(const SummaryFilter& f);

// The reports of a state (captures included) by type id and year, in one
// grouped read: N_EVENTI and N_RIGHE of the year, and of all the type's
// years N_TIPO, N_RIGHE_TIPO and N_POSIZIONE_TIPO (the count of those with a
// position, NULL when none has). Without further conditions these are the
// figures of the list's totals, the summary's totals and by year and the
// map tab's counts, each summed by the engine as their own statements sum.
Statement reportsByTypeAndYear(ReportState state);

// SQLSegnalaSintP: the reports with a position of the map tab, by type.
// The one count of a place's reports, which the board's station panel and
// the empty map's reason (emptyMapCounts) share: live reports without the
// captures, each counting its quantity (1 without one).
Statement mapCounts(const MapFilter& f);

// Why a map of a place's reports has nothing to show: the place's and the
// type's names, and the counted reports of the place in all, in the state,
// of the type too, and of those the ones with a position.
Statement emptyMapCounts(qint64 place, const std::optional<qint64>& type, ReportState state);

// SQLStampaES by mode.
Statement printRows(PrintMode mode, const PrintFilter& f);

// SQLStatistiche without its positions.
Statement chartRows(const ChartFilter& f);
// The cultivated surface of the account's plots active on a day (of one place).
Statement cultivatedSurface(const QDate& today, const std::optional<qint64>& place);

// SQLTipoEvento (followUps: SQLEventoSuccessivo, the captures included).
Statement reportTypes(bool followUps);
// The types a report can be retyped to: the account's types above 990, not
// the captures and not its own.
Statement retypeChoices(qint64 currentType);
// The places of the account that have events (any kind).
Statement placesWithEvents();
// The account's places, by short name: id, name, short name, map path.
Statement places();
// App users with their operator's name: id, NOME_GNOME.
Statement users();
// The account's own and customer companies: id, short name.
Statement companies();
// The account's plots: id, name.
Statement plots();
// Another type of the account with this name (its id), and the live reports
// of a type (their count).
Statement typeByName(const QString& name, qint64 exceptId);
Statement reportsOfType(qint64 type);
// What the lists add to their rows: the account's plot names, the company
// of the first farm of each place (place, company, short name, by place and
// farm), the cultivated surface and the vine stocks above 1 of the plots not
// sold, by place.
Statement plotNames();
Statement placeCompanies();
Statement placeStocks();

} // namespace sql

} // namespace orv::monitoring
