#pragma once
// Where and by whom one treatment was done: the places (or operators) of the
// account, each done or not, shown by the bar-chart popup; and the cost
// statistics of a year per place and crop.
#include "notebook/window/Grafico.h"

#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class QLabel;

namespace orv::notebook {

inline constexpr const char* kNoTreatmentSelected = "NO TRATTA SEL";

// One place or operator of a treatment chart.
struct ChartRow {
    qint64 id = 0;
    QString descrizione;
    bool done = false;
};

// The bars of the two charts: done rows valued 10 in "PRESENTI", the others
// in "NON PRESENTI"; running numbers from 1.
QList<ChartBar> barsDone(const QList<ChartRow>& rows);
QList<ChartBar> barsNotDone(const QList<ChartRow>& rows);

// Places with a planted plot active today, by name; done when a row of the
// treatment (register or planned rows) names the place in LUOGHI_IDS.
QList<ChartRow> placesOfTreatment(bool planned, qint64 treatment, const QDate& today);
// Operators in service today, by name; done when a register row of the
// treatment names the operator in OPERATORI_IDS (whole ids).
QList<ChartRow> operatorsOfTreatment(qint64 treatment, const QDate& today);
// The same for a planned treatment executed with the app: live clock events
// of the plan with its document number (none: events without one) at the
// place, or of the operator's app user.
QList<ChartRow> placesOfAppTreatment(qint64 plan, const QString& docNumber, const QDate& today);
QList<ChartRow> operatorsOfAppTreatment(qint64 plan, const QString& docNumber, const QDate& today);

// Shows the popup for the rows under title, or writes "NO TRATTA SEL" into
// the label when no treatment is selected (then nothing opens) or nothing
// was done (then the popup opens all the same). Answers whether it opened.
bool showTreatmentChart(QWidget* owner, bool selected, const QList<ChartRow>& rows, const QString& title, QLabel* label);

// A title's product list: carriage returns become " - ".
QString productsInTitle(const QVariant& prodotti);

// ---- Statistics ----------------------------------------------------------------

struct StatFilter {
    int year = 0;
    qint64 company = 0, place = 0, crop = 0;
    bool perHectare = false;
};

struct StatRow {
    QString nomeLuogo, nomeColtura, nomeLuogoColtura;
    int prog = 0;
    Decimal superficie, costoFito, costoFerti, totale, fitoHa, fertiHa, totaleHa;
};

struct Statistics {
    QList<StatRow> rows;
    Decimal fito, ferti, totale, superficie, superficieTrattata;
    QString subTitle;
};

// The cost per place and crop of the year: plots planted (over 10 m2) of
// the place and crop not sold before the year and activated by its end;
// costs of the register rows of that single place and crop dated in the
// year; per hectare by the surface (0 without one).
Statistics statistics(const StatFilter& f);

// The chart's three series: total, products, fertilisers (per hectare or not),
// their names and a row's value in each.
QStringList statisticsSeries(bool perHectare);
Decimal statisticsValue(const StatRow& r, int series, bool perHectare);
// The tip of a bar under the mouse: its label, series and value.
QString statisticsTip(const StatRow& r, int series, bool perHectare);

} // namespace orv::notebook
