#pragma once
// The yield check (ReseSuDisciplinare): for each place, farm or plot the
// quintals delivered under a regulation group against what the regulation
// allows, in quintals and euro, with the differences and percentages. One
// statement of bound values reads the lines with their sums; the figures, the bar numbers, the labels and the
// totals are computed here, exactly. A second grouped statement reads the
// delivered quintals once for all lines. The same lines feed the printed check
// ("STAMPA", "STAMPA APZ") and the statistics chart ("CHART").
#include "base/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace orv::harvest {

inline const QString kYieldPrint = QStringLiteral("STAMPA");
inline const QString kYieldPrintByPlot = QStringLiteral("STAMPA APZ");
inline const QString kYieldChart = QStringLiteral("CHART");

// What the check reads of the regulation tab (print modes) or of the
// statistics tab ("CHART"); 0 or no year means not set.
struct YieldCheckFilter {
    std::optional<int> fromYear;   // the print modes' year
    std::optional<int> toYear;     // "CHART" only
    qint64 company = 0, place = 0, crop = 0, variety = 0, group = 0;
    bool byPlot = false;           // "CHART": "MOSTRA APPEZZAMENTI"
    bool orderByPlace = false;     // "CHART": "ORDINA PER LUOGO"
};

// What a line is: a regulation at a place, at a farm (a company is chosen:
// it wins over the plots) or at a plot.
enum class YieldGrouping { Place, Farm, Plot };
YieldGrouping yieldGrouping(const QString& mode, const YieldCheckFilter& f);

// The statement of the lines: one row per line with its sums and LINK_ID
// (its place, farm or plot), in the order of the mode; the account and
// every filter value go into params.
QString yieldCheckSql(const QString& mode, const YieldCheckFilter& f, QVariantMap& params);
// The statement of the delivered quintals by group and LINK_ID (of the
// groups of the filter's group or years): a line takes those of its own
// group and place (farm, plot) only, 0 without any.
QString yieldDeliveredSql(const QString& mode, const YieldCheckFilter& f, QVariantMap& params);

// A line of the statement with its figures: ID (its bar number, from 1),
// NOME_LUOGO (the label with its percentage), QLI_PRODUCIBILI, DELTA_QLI,
// EURO_PRODUCIBILI_ANNO, EURO_PRODOTTI_ANNO, DELTA_EURO, PRODOTTO_PERC,
// NON_PRODOTTO_PERC, RESA_QLI_HA, SUPERFICIE_2 and the averages. A line
// whose allowed quantity is 0 shows 0 for both percentages and in its label.
QVariantMap yieldLine(const QVariantMap& raw, YieldGrouping g, int id);
// Runs the two statements and computes the lines. Throws DbError.
QList<QVariantMap> yieldCheckRows(const QString& mode, const YieldCheckFilter& f);

// The six running totals of the chart.
struct YieldTotals {
    Decimal qliProducibili, qliProdotti, deltaQli, euroProducibili, euroProdotti, deltaEuro;
};
YieldTotals yieldTotals(const QList<QVariantMap>& lines);
// The chart's subtitle: the totals and the percentage of the label rule
// over them (0 when nothing is allowed).
QString yieldSubtitle(const YieldTotals& t);

inline QString yieldNoDataText() { return QStringLiteral("Nessun Dato rilevato"); }
// The layout of a print mode: "ReseVerificaApz.rtm" when it names the
// plots, else "ReseVerifica.rtm".
QString yieldTemplate(const QString& mode);

// The printed check: "Nessun Dato rilevato" without lines, else the print
// of ppRese. True when something was printed.
bool ReseSuDisciplinare(const QString& mode, const YieldCheckFilter& f, QWidget* parent = nullptr);

} // namespace orv::harvest
