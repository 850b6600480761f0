#pragma once
// The two bar charts of the workforce console: the hours chart of
// "Statistiche" (cost, pay or whole hours of the operator hours per
// operator, work type, month or place, with a subtitle stating the filters,
// the vine surface of the places and the total per hectare), and the
// presence chart of "Timbrature" (operators or places with app clock events
// in a range of days). Bars are numbered 1, 2, 3 ... in their order at every
// build.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv::workforce {

enum class ChartGroup { Operators, WorkTypes, Months, Places };   // "Operatori", "Tipo Lavoro", "Mese", "Luoghi"
enum class ChartMeasure { Cost, Pay, Hours };                      // "Costo", "Retribuzione", "Ore"

struct HoursChartFilter {
    QDate from, to;
    ChartGroup group = ChartGroup::Operators;
    ChartMeasure measure = ChartMeasure::Cost;
    qint64 azienda = 0;
    bool aziendaDove = false;   // the company where worked; else the one that did the work
    QString aziendaName;
    qint64 luogo = 0;
    QString luogoName;
    qint64 operatore = 0;
    QString operatoreName;
    qint64 tipoLavo = 0;
    QString tipoLavoName;
};

struct ChartBar {
    int prog = 0;
    QString label;
    Decimal value;
};

struct HoursChart {
    QList<ChartBar> bars;
    Decimal total;       // the sum of the bars
    Decimal surfaceM2;   // vine surface of the places worked, square metres
    QString subtitle;
};

inline constexpr const char* kHoursChartTitle = "RISORSE UMANE STATISTICHE";
inline constexpr int kBarsPerPage = 12;

// The bars of the filter, summed over every person of a row; hours are
// summed in minutes and a bar shows the whole hours of its total.
HoursChart buildHoursChart(const HoursChartFilter& f);
// The subtitle's filter part and its surface and total part.
QString hoursChartFilterText(const HoursChartFilter& f);
QString hoursChartTotalsText(ChartMeasure m, const Decimal& total, const Decimal& surfaceM2);

enum class PresenceBy { Operators, Places };   // "Presenze", "Presenze nei LUOGHI"

struct PresenceBar {
    int prog = 0;
    QString label;
    std::optional<int> value;   // no value, no bar
};

// One bar per active operator (by first name) or per place (by name): over
// one day the number of live clock events, over a longer range 10 for any
// presence.
QList<PresenceBar> presenceBars(PresenceBy by, const QDate& from, const QDate& to, const QDate& today);
// The values are written above the bars only for operators over one day.
inline bool presenceShowsValues(PresenceBy by, const QDate& from, const QDate& to) {
    return by == PresenceBy::Operators && from == to;
}

} // namespace orv::workforce
