/*
 * Prepares the figures behind the notebook's charts, from rows that the chartq queries return. For
 * one treatment it walks all current places or operators and marks each as done or not by looking
 * it up in the treatment's lists or app events; showTreatmentChart then turns those marks into two
 * sets of bars in a modal popup. For the yearly statistics it adds up costs and surfaces row by
 * row and composes the subtitle. Nothing is kept between calls.
 */
#include "notebook/window/TreatmentCharts.h"
#include "base/Latin1.h"
#include "notebook/window/ChartsQueries.h"

#include "data/StoredFigure.h"
#include "events/Events.h"
#include "toolkit/Conversions.h"

#include <QLabel>

namespace orv::notebook {

namespace {

// Both sets hold a bar for every row under the same running number, with an empty value where the
// row belongs to the other set, so the two series line up. With A done and B not, barsDone gives A
// 10 and B empty, barsNotDone gives A empty and B 10.
QList<ChartBar> bars(const QList<ChartRow>& rows, bool doneValued) {
    QList<ChartBar> out;
    int prog = 0;
    for (const ChartRow& r : rows)
        out << ChartBar{r.descrizione, ++prog, r.done == doneValued ? QVariant(10) : QVariant()};
    return out;
}

// Whether any of the lists holds id as a whole element.
bool anyListHolds(const QList<QVariantMap>& lists, const char* column, qint64 id) {
    for (const QVariantMap& m : lists)
        if (events::listContains(m.value(latin1(column)), id))
            return true;
    return false;
}

} // namespace

QList<ChartBar> barsDone(const QList<ChartRow>& rows) { return bars(rows, true); }
QList<ChartBar> barsNotDone(const QList<ChartRow>& rows) { return bars(rows, false); }

// The lists are read once and then searched for each place, so a place that no list names still
// gets its row, marked not done.
QList<ChartRow> placesOfTreatment(bool planned, qint64 treatment, const QDate& today) {
    const QList<QVariantMap> lists = chartq::treatmentLists(planned, treatment);
    QList<ChartRow> out;
    for (const QVariantMap& p : chartq::plantedPlaces(today)) {
        const qint64 id = p.value(latin1("ID")).toLongLong();
        out << ChartRow{id, p.value(latin1("NOME")).toString().trimmed(), anyListHolds(lists, "LUOGHI_IDS", id)};
    }
    return out;
}

// The false asks for the register's rows: operators have no variant for planned treatments.
QList<ChartRow> operatorsOfTreatment(qint64 treatment, const QDate& today) {
    const QList<QVariantMap> lists = chartq::treatmentLists(false, treatment);
    QList<ChartRow> out;
    for (const QVariantMap& o : chartq::operatorsInService(today)) {
        const qint64 id = o.value(latin1("ID")).toLongLong();
        out << ChartRow{id, o.value(latin1("NOME")).toString().trimmed(), anyListHolds(lists, "OPERATORI_IDS", id)};
    }
    return out;
}

// App events carry a single place id each, so ids are compared directly instead of searching a
// list.
QList<ChartRow> placesOfAppTreatment(qint64 plan, const QString& docNumber, const QDate& today) {
    const QList<QVariantMap> events = chartq::appClockEvents(plan, docNumber);
    QList<ChartRow> out;
    for (const QVariantMap& p : chartq::plantedPlaces(today)) {
        const qint64 id = p.value(latin1("ID")).toLongLong();
        bool done = false;
        for (const QVariantMap& e : events)
            done = done || e.value(latin1("LUOGO")).toLongLong() == id;
        out << ChartRow{id, p.value(latin1("NOME")).toString().trimmed(), done};
    }
    return out;
}

// Events name the app user, not the operator, so the match goes through ID_UTENTE_ACC_APP while
// the row keeps the operator's own id.
QList<ChartRow> operatorsOfAppTreatment(qint64 plan, const QString& docNumber, const QDate& today) {
    const QList<QVariantMap> events = chartq::appClockEvents(plan, docNumber);
    QList<ChartRow> out;
    for (const QVariantMap& o : chartq::operatorsInService(today)) {
        const QVariant user = o.value(latin1("ID_UTENTE_ACC_APP"));
        bool done = false;
        // An operator without an app user is never done. Without the null test the missing user
        // would read as 0 and match an event whose user is missing too.
        for (const QVariantMap& e : events)
            done = done || (!user.isNull() && e.value(latin1("UTENTE")).toLongLong() == user.toLongLong());
        out << ChartRow{o.value(latin1("ID")).toLongLong(), o.value(latin1("NOME")).toString().trimmed(), done};
    }
    return out;
}

// "A\r\nB" becomes "A - B": the carriage return gives the separator and the line feed is dropped.
QString productsInTitle(const QVariant& prodotti) {
    return prodotti.toString().replace(QLatin1Char('\r'), QStringLiteral(" - ")).remove(QLatin1Char('\n'));
}

bool showTreatmentChart(QWidget* owner, bool selected, const QList<ChartRow>& rows, const QString& title, QLabel* label) {
    if (!selected) {
        if (label)
            label->setText(latin1(kNoTreatmentSelected));
        return false;
    }
    bool any = false;
    for (const ChartRow& r : rows)
        any = any || r.done;
    // With rows of which none is done the popup keeps its own heading, and the notice goes to the
    // caller's label. When something is done the label is left alone.
    TfrmGrafico popup(owner);
    if (any)
        popup.lbGRA->setText(title);
    else if (label)
        label->setText(latin1(kNoTreatmentSelected));
    popup.setBars(barsDone(rows), barsNotDone(rows));
    if (owner)
        popup.move(owner->window()->mapToGlobal(QPoint(0, 0)));
    // Blocks until the popup is closed, so the bars and the position have to be set before.
    popup.exec();
    return true;
}

// ---- Statistics ------------------------------------------------------------------

Statistics statistics(const StatFilter& f) {
    // The sums are gathered from the unrounded costs and surfaces of the rows; rounding to cents
    // is done only on the per-hectare figures.
    Statistics s;
    int prog = 0;
    for (const QVariantMap& m : chartq::statisticsRows(f.year, f.company, f.place, f.crop)) {
        StatRow r;
        r.prog = ++prog;
        r.nomeLuogo = m.value(latin1("NOME_LUOGO")).toString().trimmed();
        r.nomeColtura = m.value(latin1("NOME_COLTURA")).toString().trimmed();
        // The crop is cut to five letters to keep the label short: place "Nord" with crop
        // "Pomodoro" reads "Nord Pomod". It is set before the figures are read because their error
        // text uses it.
        r.nomeLuogoColtura = r.nomeLuogo + QLatin1Char(' ') + r.nomeColtura.left(5);
        // A figure the program cannot compute with stops the statistics
        // naming it and its place, never drawn as 0.
        const auto figure = [&](const char* column, const char* caption) {
            return db::figureFor(m.value(latin1(column)),
                                 QStringLiteral("«%1» di %2").arg(QString::fromUtf8(caption), r.nomeLuogoColtura));
        };
        r.superficie = figure("SUPERFICIE_LUOGO", "Superficie");
        r.costoFito = figure("COSTO_FITO", "Costo Fito");
        r.costoFerti = figure("COSTO_FERTI", "Costo Ferti");
        r.totale = r.costoFito + r.costoFerti;
        // Surfaces are in square metres: 25000 are 2.5 hectares, so a cost of 500 gives 200.00 per
        // hectare. There is no zero check here; a row without surface depends on how Decimal
        // divides.
        const Decimal ha = r.superficie / Decimal(10000);
        r.fitoHa = (r.costoFito / ha).rounded(2);
        r.fertiHa = (r.costoFerti / ha).rounded(2);
        // Adding the rounded parts keeps the total bar equal to the sum of the other two. Costs of
        // 10 and 10 on 3 hectares give 3.33 + 3.33 = 6.66, where dividing 20 directly would give
        // 6.67.
        r.totaleHa = r.fitoHa + r.fertiHa;
        s.fito += r.costoFito;
        s.ferti += r.costoFerti;
        s.totale += r.totale;
        s.superficie += r.superficie;
        // A row counts as treated when it has any cost; this surface is the divisor of the
        // per-hectare mean below.
        if (r.totale.sign() > 0)
            s.superficieTrattata += r.superficie;
        s.rows << r;
    }
    const QString gap = QStringLiteral("     ");
    const Decimal ha = s.superficie / Decimal(10000), treatedHa = s.superficieTrattata / Decimal(10000);
    Decimal fito = s.fito, ferti = s.ferti;
    if (f.perHectare) {
        // Only the treated surface divides: places without costs do not lower the mean.
        fito = (s.fito / treatedHa).rounded(2);
        ferti = (s.ferti / treatedHa).rounded(2);
        s.subTitle = QStringLiteral("* MEDIA ETTARO * ") + gap + QStringLiteral("Totale € ") + ftos(fito + ferti);
    } else {
        // In totals mode the mean divides by the whole surface. With two places of one hectare and
        // a cost of 300 on one of them, it reads 150 here and 300 in per-hectare mode.
        s.subTitle = QStringLiteral("Totale € ") + ftos(s.totale) + QStringLiteral("   Media € Ha ") +
                     ftos((s.totale / ha).rounded(2));
    }
    s.subTitle += gap + QStringLiteral("Fito € ") + ftos(fito) + gap + QStringLiteral("Ferti € ") + ftos(ferti) + gap +
                  gap + QStringLiteral("  Area Mq ") + s.superficie.toItalian(0) + gap + QStringLiteral(" (Ha ") +
                  ftos(ha.rounded(2)) + QStringLiteral(")");
    // The treated hectares are told only when some surface had no cost; otherwise they would
    // repeat the figure before them.
    if (s.superficieTrattata != s.superficie)
        s.subTitle += QStringLiteral(" (Trattati Ha ") + ftos(treatedHa.rounded(2)) + QStringLiteral(")");
    return s;
}

QStringList statisticsSeries(bool perHectare) {
    return perHectare ? QStringList{QStringLiteral("TOTALE €  HA"), QStringLiteral("FITO €  HA"), QStringLiteral("FERTI €  HA")}
                      : QStringList{QStringLiteral("TOTALE €"), QStringLiteral("FITO €"), QStringLiteral("FERTI €")};
}

// The cases follow the order of the names in statisticsSeries and must change together with it. An
// index outside 0 to 2 gives a default Decimal.
Decimal statisticsValue(const StatRow& r, int series, bool perHectare) {
    switch (series) {
    case 0: return perHectare ? r.totaleHa : r.totale;
    case 1: return perHectare ? r.fitoHa : r.costoFito;
    case 2: return perHectare ? r.fertiHa : r.costoFerti;
    }
    return {};
}

QString statisticsTip(const StatRow& r, int series, bool perHectare) {
    return r.nomeLuogoColtura + QStringLiteral(" - ") + statisticsSeries(perHectare).value(series) +
           QStringLiteral(": ") + ftos(statisticsValue(r, series, perHectare));
}

} // namespace orv::notebook
