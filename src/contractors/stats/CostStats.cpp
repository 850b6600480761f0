/*
 * Turns a selection of companies, crops, farms and cost types into cost or hour statistics, and
 * writes them to CSV, to a printed report or as detail lines. A selection first becomes a Working:
 * its area, the companies' whole surface, its places and the titles. The synthetic and per-place
 * views build on that, run grouped statements, and match places and sum figures in memory before
 * rounding and sorting. CostStatsLogic holds no data of its own, so selections and rows travel as
 * arguments, and the export and print methods work from finished rows without reading the figures
 * again. The helpers for periods, rents and titles are free functions that need no database.
 */
#include "contractors/stats/CostStats.h"
#include "base/Decimal.h"
#include "base/LineMoney.h"

#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/ListColumns.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/window/Progress.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace orv::contractors {

// The position in this list matters as well as the code: costTypesForMode pairs its states with
// these entries by index, so 100 and 101 have to stay in the first two places.
QStringList costTypeItems() {
    return {QStringLiteral("100-OPERATORI"),         QStringLiteral("101-TERZISTI"),
            QStringLiteral("102-FITOFARMACI"),       QStringLiteral("103-FERTILIZZANTI"),
            QStringLiteral("104-BENZINE AGRICOLE"),  QStringLiteral("105-MATERIALE USO"),
            QStringLiteral("106-MANUTENZIONI MEZZI"), QStringLiteral("107-AFFITTI")};
}

// Types outside the switch, such as 100 or 107, give an empty list, which adds nothing when
// detail() appends it. The item texts in kBarWords repeat these numbers by hand, so a change here
// has to be made there too.
QList<int> costItemsOf(int costType) {
    switch (costType) {
    case kCostBenzine: return {910, 911, 912};
    case kCostMateriale: return {902};
    case kCostManutenzioni: return {904, 905, 913};
    default: return {};
    }
}

QList<ItemState> costTypesForMode(bool hoursMode) {
    QList<ItemState> out;
    for (int i = 0; i < costTypeItems().size(); ++i) {
        // Indexes 0 and 1 are the entries 100 and 101. In hours mode the other six come out both
        // disabled and unchecked, so no hidden choice stays behind.
        const bool on = !hoursMode || i < 2;
        out << ItemState{on, on};
    }
    return out;
}

Period statsPeriod(int year, int month, bool farmYear) {
    // A valid month wins over farmYear and is taken in the calendar year given: year 2024 and
    // month 2 give 1 to 29 February 2024, the length coming from daysInMonth. Any other month
    // value falls through to a whole year.
    if (month >= 1 && month <= 12) {
        const QDate first(year, month, 1);
        return {first, QDate(year, month, first.daysInMonth())};
    }
    // For 2024 this is 1 November 2023 to 31 October 2024, which agrees with statsYear: 15
    // November 2023 counts in 2024.
    if (farmYear)
        return {QDate(year - 1, 11, 1), QDate(year, 10, 31)};
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

int statsYear(const QDate& day, bool farmYear) {
    return farmYear && day.month() >= 11 ? day.year() + 1 : day.year();
}

// Counts with daysTo, the difference between the two dates, so 1 to 31 January is 30 days and a
// yearly rent of 3650 gives 3650 * 30 / 365 = 300. The divisor stays 365 in leap years too. An
// invalid date at either end makes the days, and so the rent, zero.
Decimal proratedRent(const Decimal& yearly, const Period& p) {
    const qint64 days = p.from.isValid() && p.to.isValid() ? p.from.daysTo(p.to) : 0;
    return (yearly * Decimal(days)) / Decimal(365);
}

QStringList missingLines(const CostSelection& s, bool workTypesShown) {
    QStringList out;
    if (s.companies.isEmpty())
        out << QStringLiteral("- Quali Aziende");
    if (s.crops.isEmpty())
        out << QStringLiteral("- Quali Colture");
    if (s.farms.isEmpty())
        out << QStringLiteral("- Quali Poderi");
    // Work types are asked for only when their group is visible and operators or contractors are
    // among the costs; a selection of, say, rents alone passes without them.
    if (workTypesShown && (s.has(kCostOperatori) || s.has(kCostTerzisti)) && s.workTypes.isEmpty())
        out << QStringLiteral("- Quale Tipo di Lavorazione");
    if (s.costTypes.isEmpty())
        out << QStringLiteral("- Quali Costi");
    return out;
}

QString missingMessage(const QStringList& lines) {
    QString text = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n");
    for (const QString& l : lines)
        text += l + QLatin1Char('\n');
    return text;
}

// Surfaces are in square metres, 10000 to the hectare: 300 on 15000 m² is 300 / 1.5 = 200 per
// hectare.
Decimal PlaceRow::perHa(const Decimal& v) const { return v / (superficie / Decimal(10000)); }

// Multiplies first and divides once at the end: 900 of invoices for 2000 m² out of 6000 m² is
// 1800000 / 6000 = 300.
Decimal Working::scaled(const Decimal& v) const { return (v * area) / companySurface; }

QString statsTitle(const Period& p, bool hoursMode) {
    return (hoursMode ? QStringLiteral("RIEPILOGO ORE DA DATA ") : QStringLiteral("RIEPILOGO COSTI DA DATA ")) +
           dtos(p.from) + QStringLiteral("  A DATA ") + dtos(p.to);
}

// Builds one line of text from the area, the total and the two production figures. The total is
// hours or euros according to hoursMode, and the same total feeds the per-hectare and per-kilogram
// figures. perPlace changes some spacing and wording, and the rounding of the per-kilogram figure.
QString statsSubtitle(const Decimal& area, const Decimal& total, bool hoursMode, const Production& q, bool perPlace) {
    const Decimal ha = area / Decimal(10000);
    QString t = QStringLiteral("Superficie Tot mq  ") + ftosNdec(area, 0) + QStringLiteral("   (Ha ") + ftos(ha) +
                QStringLiteral(")");
    if (hoursMode)
        t += QStringLiteral("     -     Ore Totali   ") + ftos(total) +
             (perPlace ? QStringLiteral("     -     Ore a HA   ") : QStringLiteral("     -     Ore a Ettaro (HA) ")) +
             ftos(total / ha);
    else
        t += QStringLiteral("     -     Costi Tot €  ") + ftos(total) + QStringLiteral("     -     Costo a HA €  ") +
             ftos(total / ha);
    t += QStringLiteral("     -  al Kg ");
    // Cost per kilogram: four decimals (the per-place view rounds to three).
    auto perKg = [&](const Decimal& quintals) {
        // A quintal is 100 kg: a total of 1200 over 40 quintals is 1200 / 4000 = 0.3 per kilogram.
        // In the per-place view 0.12345 is first rounded to 0.123 and then written with four
        // decimals.
        const Decimal v = total / (quintals * Decimal(100));
        return ftosNdec(perPlace ? v.rounded(3) : v, 4);
    };
    // The test keeps perKg from dividing by zero quintals; without a delivered quantity a fixed
    // text takes the place of the figure. The allowed quantity below is handled in the same way.
    if (q.delivered > Decimal())
        t += QStringLiteral("     sul Prodotto (Qli ") + ftosNdec(q.delivered, 0) +
             (perPlace ? QStringLiteral(")   ") : QStringLiteral(")  ")) + perKg(q.delivered);
    else
        t += QStringLiteral("     sul Prodotto (No Raccolto) ");
    if (q.allowed > Decimal())
        t += QStringLiteral("     -  sul Producibile  (Qli ") + ftosNdec(q.allowed, 0) +
             (perPlace ? QStringLiteral(")  ") : QStringLiteral(")   ")) + perKg(q.allowed);
    else
        t += QStringLiteral("     -  sul Producibile (No Disciplinare) ");
    return t;
}

namespace {

using Items = QList<QPair<qint64, QString>>;

// Expects the id in the first column and the text in the second, and keeps the order in which the
// statement returns the rows.
Items readItems(const land::SqlText& s) {
    Items out;
    QSqlQuery q = s.run();
    while (q.next())
        out << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// Reads the first column of the first row; a statement that returns no row counts as zero.
Decimal readDecimal(const land::SqlText& s) {
    QSqlQuery q = s.run();
    return q.next() ? db::figureFor(q, 0) : Decimal();
}

} // namespace

Items CostStatsLogic::companies() const {
    land::SqlText s;
    stats_sql::companies(s);
    return readItems(s);
}

Items CostStatsLogic::cropsOf(const QList<qint64>& companies, const QDate& to) const {
    // An empty choice gives an empty list before a statement is built, so the SQL is not given an
    // empty id list. The other list queries below have the same guard.
    if (companies.isEmpty())
        return {};
    land::SqlText s;
    stats_sql::crops(s, companies, to);
    return readItems(s);
}

Items CostStatsLogic::farmsOf(const QList<qint64>& companies, const QList<qint64>& crops, const QDate& to,
                              bool onlyDisadvantaged) const {
    if (companies.isEmpty() || crops.isEmpty())
        return {};
    land::SqlText s;
    stats_sql::farms(s, companies, crops, to, onlyDisadvantaged);
    return readItems(s);
}

Decimal CostStatsLogic::areaOf(const QList<qint64>& farms, const QList<qint64>& crops, const QDate& to) const {
    if (farms.isEmpty() || crops.isEmpty())
        return {};
    land::SqlText s;
    stats_sql::area(s, farms, crops, to);
    return readDecimal(s);
}

// Works in two steps, because the work types are looked up by place and not by farm: the farms are
// first turned into their place ids, which then narrow the work types together with the companies
// and the period.
Items CostStatsLogic::workTypesOf(const QList<qint64>& companies, const QList<qint64>& farms, const Period& p) const {
    if (companies.isEmpty() || farms.isEmpty())
        return {};
    land::SqlText pl;
    stats_sql::places(pl, farms);
    QList<qint64> places;
    for (const auto& i : readItems(pl))
        places << i.first;
    land::SqlText s;
    stats_sql::workTypes(s, companies, places, p);
    return readItems(s);
}

// Gathers what both views need before they read any cost. Surfaces are taken as of the last day of
// the period. Without companies, companySurface keeps its default, and without farms the place
// list stays empty, which makes perPlace return no rows.
Working CostStatsLogic::working(const CostSelection& sel) const {
    progressStep(QStringLiteral("Superfici della selezione"));
    Working w;
    w.area = areaOf(sel.farms, sel.crops, sel.period.to);
    if (!sel.companies.isEmpty()) {
        land::SqlText c;
        stats_sql::companySurface(c, sel.companies, sel.period.to);
        w.companySurface = readDecimal(c);
    }
    if (!sel.farms.isEmpty()) {
        land::SqlText pl;
        stats_sql::places(pl, sel.farms);
        QSqlQuery q = pl.run();
        while (q.next())
            w.places << q.value(0).toLongLong();
    }
    w.titolo = statsTitle(sel.period, sel.hoursMode);
    w.titoloUm = sel.hoursMode ? QStringLiteral("ORE") : QStringLiteral("EURO");
    return w;
}

namespace {

// Texts ordered as the engine orders them: a null first, the shorter text
// padded with blanks.
int engineCompare(const QString& a, bool aNull, const QString& b, bool bNull) {
    // Two nulls are equal and a single null sorts ahead of any text, an empty one included.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // Compares up to the longer length, reading blanks past the end of the shorter text, so "AB"
    // and "AB  " are equal. Characters are compared by their code, without regard to language
    // rules.
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = i < a.size() ? a.at(i) : QLatin1Char(' ');
        const QChar y = i < b.size() ? b.at(i) : QLatin1Char(' ');
        if (x != y)
            return x.unicode() < y.unicode() ? -1 : 1;
    }
    return 0;
}

// The places of a selection as the rows' place lists name them: a row of
// one place whose id is among them (a list of several places never matches).
QHash<QString, qint64> placeTexts(const QList<qint64>& places) {
    QHash<QString, qint64> out;
    // The key is the plain decimal text of the id, so a row is matched by one exact hash lookup,
    // with no splitting of its place list.
    for (qint64 id : places)
        out.insert(QString::number(id), id);
    return out;
}

// Summed hours as the whole number the bars show: the hours, one more when
// the minutes are 50 or more (h.mm rounded).
Decimal roundedHours(qint64 minutes) { return Decimal(minutes / 60 + (minutes % 60 >= 50 ? 1 : 0)); }

} // namespace

QList<CostRow> CostStatsLogic::synthetic(const CostSelection& sel, Working* out) const {
    // The working values are handed to the caller before the costs are read, so the caller has
    // area and titles even when no row comes out. A caller that already holds them can use the
    // other overload and spare these reads.
    const Working w = working(sel);
    if (out)
        *out = w;
    return synthetic(sel, w);
}

// Collects bars from three sources: work rows, treatment rows and general costs. The first two are
// summed by key in grouped, since one bar can draw on many places; the general rows become one bar
// each. All go through add, then are sorted by name and stripped to their CostRow.
QList<CostRow> CostStatsLogic::synthetic(const CostSelection& sel, const Working& w) const {
    QList<CostRow> rows;
    if (sel.costTypes.isEmpty())
        return rows;
    progressStep(QStringLiteral("Costi per voce"));
    // Carries what a CostRow has no room for: whether the name was null, needed for sorting, and
    // the minutes and hourly rate, from which the figure can be worked out once the sums are
    // complete.
    struct Bar {
        CostRow row;
        bool nullName = false;
        qint64 minutes = 0;
        Decimal rate;
    };
    QList<Bar> bars;
    // Titles and rounding to two decimals are applied here, after summing and scaling, so that the
    // rounding of single rows does not add up. Call it once for a finished bar.
    auto add = [&](Bar b) {
        b.row.titolo = w.titolo;
        b.row.titoloUm = w.titoloUm;
        b.row.costo = b.row.costo.rounded(2);
        bars << b;
    };
    // Work and treatments: the grouped rows of the places of the selection,
    // summed per bar (work type or treatment kind, and year).
    const QHash<QString, qint64> places = placeTexts(w.places);
    QHash<QString, int> index;
    QList<Bar> grouped;
    // Finds the bar of a source, type, name and year, or creates it on first sight. The index
    // holds positions and not pointers, because grouped may move its elements as it grows. For the
    // same reason the returned reference is good only until the next call that adds a bar.
    auto barOf = [&](const QString& fonte, qint64 type, const QVariant& name, const QString& anno) -> Bar& {
        const QString key = fonte + QLatin1Char('|') + QString::number(type) + QLatin1Char('|') + name.toString() +
                            QLatin1Char('|') + anno;
        auto it = index.find(key);
        if (it == index.end()) {
            Bar b;
            b.row.tipoLavo = type;
            b.row.fonte = fonte;
            b.nullName = name.isNull();
            // Visible names carry the year, and operators' bars also " OP", which tells them apart
            // from contractors' bars of the same work type and year. A null name stays empty,
            // without a year, and nullName sorts it first.
            if (!b.nullName)
                b.row.nomeLavo = name.toString() + QStringLiteral("  ") + anno +
                                 (fonte == QLatin1String("OPERATORI") ? QStringLiteral(" OP") : QString());
            it = index.insert(key, int(grouped.size()));
            grouped << b;
        }
        return grouped[*it];
    };
    if (sel.has(kCostOperatori) || sel.has(kCostTerzisti)) {
        land::SqlText s;
        stats_sql::syntheticByPlace(s, sel);
        QSqlQuery q = s.run();
        while (q.next()) {
            // The statement is not narrowed to the selected places, so the rows of other places,
            // or of several places at once, are dropped here. Without this test they would be
            // added to the bars.
            if (!places.contains(db::listText(q.value(4), q.value(5)).toString()))
                continue;
            Bar& b = barOf(q.value(8).toString(), q.value(0).toLongLong(), q.value(1), q.value(3).toString());
            // The rate is overwritten and not summed: it belongs to the work type, while minutes
            // and cost accumulate over the rows.
            b.rate = db::figureFor(q, 2);
            b.minutes += q.value(6).toLongLong();
            b.row.costo += db::figureFor(q, 7);
        }
    }
    if (sel.has(kCostFitofarmaci) || sel.has(kCostFertilizzanti)) {
        land::SqlText s;
        stats_sql::syntheticTreatments(s, sel);
        QSqlQuery q = s.run();
        const QString fonte = QStringLiteral("TRATTAMENTI");
        while (q.next()) {
            if (!places.contains(db::listText(q.value(1), q.value(2)).toString()))
                continue;
            const QString anno = q.value(0).toString();
            // One row can feed both bars, since it carries a count and a cost for each kind. The
            // count test keeps a year without such treatments from getting an empty bar. The blank
            // that starts these names puts them ahead of names starting with a letter or digit.
            if (sel.has(kCostFitofarmaci) && q.value(3).toLongLong() > 0)
                barOf(fonte, 101, QStringLiteral(" FITOFARMACI"), anno).row.costo += db::figureFor(q, 4);
            if (sel.has(kCostFertilizzanti) && q.value(5).toLongLong() > 0)
                barOf(fonte, 101, QStringLiteral(" FERTILIZZANTI"), anno).row.costo += db::figureFor(q, 6);
        }
    }
    for (Bar& b : grouped) {
        if (b.row.fonte != QLatin1String("TRATTAMENTI")) {
            // Minutes are rounded after summing: two rows of 100 minutes make 200, or 3 h 20,
            // hence 3, whereas rounding each 1 h 40 by itself would give 2.
            if (sel.hoursMode)
                b.row.costo = roundedHours(b.minutes);
            else if (b.row.fonte == QLatin1String("OPERATORI") && sel.valueByWorkType)
                b.row.costo = roundedHours(b.minutes) * b.rate;
        }
        add(b);
    }
    // The general costs: invoices scaled by the surface share, rents
    // prorated over the period.
    if (sel.anyGeneralDocs() || sel.has(kCostAffitti)) {
        land::SqlText s;
        stats_sql::syntheticGeneral(s, sel, w);
        QSqlQuery q = s.run();
        while (q.next()) {
            Bar b;
            b.row.tipoLavo = q.value(0).toLongLong();
            b.nullName = q.value(1).isNull();
            b.row.nomeLavo = q.value(1).toString();
            b.row.costo = db::figureFor(q, 4);
            b.row.fonte = q.value(5).toString();
            // The source decides the treatment: invoices cover the companies' whole surface and
            // are cut to the selection's share, while rents are yearly sums cut to the period. A
            // row from another source would pass unchanged.
            if (b.row.fonte == QLatin1String("DOCUMENTI"))
                b.row.costo = w.scaled(b.row.costo);
            else if (b.row.fonte == QLatin1String("APPEZZAMENTI"))
                b.row.costo = proratedRent(b.row.costo, sel.period);
            add(b);
        }
    }
    // Stable, so bars with equal names keep the order in which they were added: work and
    // treatments first, then general costs.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& x, const Bar& y) {
        return engineCompare(x.row.nomeLavo, x.nullName, y.row.nomeLavo, y.nullName) < 0;
    });
    for (const Bar& b : bars)
        rows << b.row;
    return rows;
}

// Builds one row per place and year from the work and treatments, plus one row per place under
// year "9999" for general costs. Figures are summed in Sums, sorted, and only then turned into
// numbered PlaceRows. As in synthetic, the working values reach the caller even when the result is
// empty.
QList<PlaceRow> CostStatsLogic::perPlace(const CostSelection& sel, Working* out) const {
    const Working w = working(sel);
    if (out)
        *out = w;
    QList<PlaceRow> rows;
    // Invoices of the checked general-cost items, in full: each place takes
    // them in proportion to its surface among the companies' surface.
    Decimal documents, rents;
    if (sel.anyGeneralDocs() && !sel.companies.isEmpty()) {
        land::SqlText d;
        stats_sql::documentsTotal(d, sel);
        documents = readDecimal(d);
    }
    // This total only helps to decide whether there are general costs at all. The rents that end
    // up in the rows are read again by place further down.
    if (sel.has(kCostAffitti) && !w.places.isEmpty()) {
        land::SqlText r;
        stats_sql::rentsTotal(r, sel, w.places);
        rents = proratedRent(readDecimal(r), sel.period);
    }
    // When scaled invoices and rents together are not above zero, the "9999" rows are left out
    // altogether, so places do not get a general row full of zeros.
    const bool withGeneral = w.scaled(documents) + rents > Decimal();
    const bool anyBranch = sel.has(kCostOperatori) || sel.has(kCostTerzisti) || sel.has(kCostFitofarmaci) ||
                           sel.has(kCostFertilizzanti);
    if ((!anyBranch && !withGeneral) || w.places.isEmpty())
        return rows;
    progressStep(QStringLiteral("Costi per luogo"));
    // The places of the selection that have surface, named and measured.
    struct Place {
        QString name;
        bool nullName = false;
        Decimal surface;
    };
    // Serves as both name table and filter: a place absent from it gets no row. perHa later
    // divides by the surface kept here.
    QHash<qint64, Place> known;
    {
        land::SqlText s;
        stats_sql::placesOfSelection(s, sel, w.places);
        QSqlQuery q = s.run();
        while (q.next())
            known.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(1).isNull(), db::figureFor(q, 2)});
    }
    // One row per place and year (ANNO_RIF "9999": the place's general costs).
    struct Sums {
        qint64 place = 0;
        QString anno;
        // In the order of the statement's columns 3 to 6: operators, contractors, treatments,
        // other costs.
        Decimal parts[4];
    };
    QHash<QString, int> index;
    QList<Sums> sums;
    // Same scheme as the bars of the synthetic view: the key is place and year, such as "12|2024",
    // and the index keeps positions. Use the returned reference before asking for another one,
    // since an append may move the list.
    auto sumsOf = [&](qint64 place, const QString& anno) -> Sums& {
        const QString key = QString::number(place) + QLatin1Char('|') + anno;
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, int(sums.size()));
            sums << Sums{place, anno, {}};
        }
        return sums[*it];
    };
    if (anyBranch) {
        const QHash<QString, qint64> places = placeTexts(w.places);
        land::SqlText s;
        stats_sql::perPlaceByPlace(s, sel);
        QSqlQuery q = s.run();
        while (q.next()) {
            const auto p = places.constFind(db::listText(q.value(0), q.value(1)).toString());
            // The row's place list has to be exactly one selected place, and that place has to
            // have surface; otherwise the row is skipped.
            if (p == places.cend() || !known.contains(*p))
                continue;
            Sums& x = sumsOf(*p, q.value(2).toString());
            for (int i = 0; i < 4; ++i)
                x.parts[i] += db::figureFor(q, 3 + i);
        }
    }
    if (withGeneral) {
        // The place's yearly rents; the invoices are allotted by surface below.
        QHash<qint64, Decimal> placeRents;
        if (sel.has(kCostAffitti)) {
            land::SqlText s;
            stats_sql::rentsByPlace(s, sel, w.places);
            QSqlQuery q = s.run();
            while (q.next())
                placeRents.insert(q.value(0).toLongLong(), db::figureFor(q, 1));
        }
        // Gives a row to every known place, rented or not, since each has to bear its part of the
        // invoices. A place without rent adds value()'s default. The sum held here is still the
        // yearly rent.
        for (qint64 place : w.places)
            if (known.contains(place))
                sumsOf(place, QStringLiteral("9999")).parts[3] += placeRents.value(place);
    }
    // Safe to use the non-const lookup here: sums holds known places only, so operator[] finds its
    // entry and does not insert a blank one.
    auto nameOf = [&](const Sums& x) {
        const Place& p = known[x.place];
        return p.name + QStringLiteral("  ") +
               (x.anno == QLatin1String("9999") ? QStringLiteral("Costi Diversi Totali") : x.anno);
    };
    // In the order of the name, the year and the place.
    std::sort(sums.begin(), sums.end(), [&](const Sums& a, const Sums& b) {
        const bool an = known[a.place].nullName, bn = known[b.place].nullName;
        if (const int c = engineCompare(nameOf(a), an, nameOf(b), bn))
            return c < 0;
        if (const int c = engineCompare(a.anno, false, b.anno, false))
            return c < 0;
        return a.place < b.place;
    });
    for (const Sums& x : sums) {
        const Place& p = known[x.place];
        PlaceRow r;
        // Numbered after the sort, so the numbers follow the displayed order.
        r.prog = int(rows.size()) + 1;
        r.luogo = x.place;
        if (!p.nullName)
            r.nomeLuogo = nameOf(x);
        r.annoRif = x.anno;
        r.titolo = w.titolo;
        r.titoloUm = w.titoloUm;
        r.superficie = p.surface;
        r.operatori = x.parts[0].rounded(2);
        r.terzisti = x.parts[1].rounded(2);
        r.trattamenti = x.parts[2].rounded(2);
        r.diversi = x.parts[3];
        // For a general row diversi still holds the yearly rent, which is prorated here and joined
        // by the place's part of the invoices: 1000 of invoices, 5000 m² of 20000 m² give 250. The
        // two are added before the rounding.
        if (r.annoRif == QLatin1String("9999"))
            r.diversi = (proratedRent(r.diversi, sel.period) + (documents * r.superficie) / w.companySurface).rounded(2);
        rows << r;
    }
    return rows;
}

// Without farms, crops or a result row both quantities stay zero, which statsSubtitle shows as its
// "No Raccolto" and "No Disciplinare" texts.
Production CostStatsLogic::production(const CostSelection& sel) const {
    Production p;
    if (sel.farms.isEmpty() || sel.crops.isEmpty())
        return p;
    land::SqlText s;
    stats_sql::production(s, sel);
    QSqlQuery q = s.run();
    if (q.next()) {
        p.delivered = db::figureFor(q, 0);
        p.allowed = db::figureFor(q, 1);
    }
    return p;
}

namespace {

// Ties a phrase found in a bar's label to the cost type whose items are queried and to the line
// shown under the heading. The search finds the phrase anywhere in the label and is
// case-sensitive, so a change to the labels has to be matched here.
struct BarWord {
    const char* word;
    int costType;
    const char* itemLine;
};
const BarWord kBarWords[] = {
    {"MANUTENZIONE MEZZI", kCostManutenzioni, "Art. 904 Pz Ricambio, 905 Manodopera, 913 Man.Mezzi"},
    {"MATERIALI USO", kCostMateriale, "Art. 902 Materiale d'Uso"},
    {"BENZINE AGRICOLE", kCostBenzine, "Art. 910,911,912 Benzine Agricole"},
};

} // namespace

bool CostStatsLogic::isGeneralCostBar(const QString& mark) {
    for (const BarWord& b : kBarWords)
        if (mark.contains(QLatin1String(b.word)))
            return true;
    return false;
}

// Lists the invoice lines behind one bar, under headings for supplier and document. The label
// alone selects the items, through kBarWords. Changes of supplier or document are noticed by
// comparing with the row before, so the rows of one supplier have to arrive together.
QList<DetailLine> CostStatsLogic::detail(const QString& mark, const CostSelection& sel) const {
    QList<int> items;
    QList<DetailLine> head{{DetailLine::Kind::Heading, mark}};
    for (const BarWord& b : kBarWords)
        if (mark.contains(QLatin1String(b.word))) {
            items << costItemsOf(b.costType);
            head << DetailLine{DetailLine::Kind::Item, QString::fromUtf8(b.itemLine)};
        }
    if (items.isEmpty() || sel.companies.isEmpty())
        return {};
    land::SqlText s;
    stats_sql::detail(s, items, sel);
    QSqlQuery q = s.run();
    QList<DetailLine> out = head;
    out << DetailLine{DetailLine::Kind::Blank, QStringLiteral(" ")};
    bool first = true;
    qint64 supplier = 0;
    QString document;
    Decimal sum;
    // Closes a supplier with a blank line and its total, or with nothing when the sum is not above
    // zero. It leaves sum alone, so the caller resets it when the next supplier starts.
    auto total = [&] {
        if (sum > Decimal()) {
            out << DetailLine{DetailLine::Kind::Blank, QString()}
                << DetailLine{DetailLine::Kind::Total, QStringLiteral("Totale Fornitore € ") + ftos(sum)};
        }
    };
    while (q.next()) {
        const qint64 id = q.value(4).toLongLong();
        const QString name = q.value(5).toString();
        const QString number = q.value(1).toString();
        if (first) {
            out << DetailLine{DetailLine::Kind::Supplier, name};
            supplier = id;
        } else if (id != supplier) {
            if (sum > Decimal()) {
                total();
                out << DetailLine{DetailLine::Kind::Blank, QString()};
            }
            out << DetailLine{DetailLine::Kind::Supplier, name};
            supplier = id;
            sum = Decimal();
        }
        if (first || number != document) {
            out << DetailLine{DetailLine::Kind::Blank, QString()}
                << DetailLine{DetailLine::Kind::Document,
                              q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Ft.n. ") + number};
            document = number;
        }
        const Decimal amount = db::figureFor(q, 3);
        out << DetailLine{DetailLine::Kind::Item, TMCFP::FormatDx(q.value(2).toString().left(24), 24) +
                                                      QLatin1Char('\t') +
                                                      TMCFP::FormatSx(ftos(amount) + QStringLiteral(" €"), 15)};
        sum += amount;
        first = false;
    }
    // Without invoice lines the result is empty, and not a heading with nothing beneath it.
    if (first)
        return {};
    // The loop writes a supplier's total when the next one begins, so the last supplier still
    // needs its own here.
    total();
    return out;
}

namespace {

// A number as its plain text: no thousands separator, a comma, no trailing
// zeros ("15000", "1234,5").
QString csvNumber(const Decimal& d) {
    // Trailing zeros go while the text still has its point: 1234.5 becomes "1234.5000", then
    // "1234.5", then "1234,5". Figures keep at most four decimals.
    return Decimal::withoutTrailingZeros(d.toString(4)).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Every field followed by ";": the values and one empty field.
QString fields(QStringList values) {
    values << QString();
    return CsvLine(values);
}

} // namespace

// The three lines ahead of the rows are a fixed number that writeCsv counts on: it writes those as
// they stand and splits the later ones into fields. perPlaceCsv keeps to the same layout.
QStringList CostStatsLogic::syntheticCsv(const QList<CostRow>& rows, const Period& p, bool hoursMode) {
    QStringList out{QStringLiteral("STATISTICHE COSTI"),
                    QStringLiteral("Periodo dal ") + dtos(p.from) + QStringLiteral(" al ") + dtos(p.to),
                    hoursMode ? QStringLiteral("Descrizione;Fonte;Ore") : QStringLiteral("Descrizione;Fonte;Euro")};
    for (const CostRow& r : rows)
        out << fields({r.nomeLavo, r.fonte, csvNumber(r.costo)});
    return out;
}

QStringList CostStatsLogic::perPlaceCsv(const QList<PlaceRow>& rows, const Period& p, bool hoursMode) {
    QStringList out{QStringLiteral("STATISTICHE COSTI PER LUOGO"),
                    QStringLiteral("Periodo dal ") + dtos(p.from) + QStringLiteral(" al ") + dtos(p.to),
                    (hoursMode ? QStringLiteral("Luogo;Superficie mq;ORE Totali") : QStringLiteral("Luogo;Superficie mq;EURO Totale")) +
                        QStringLiteral(";Operatori; Operatori HA;Terzisti;Terzisti HA;Trattamenti;Trattamenti HA; "
                                       "Costi Diversi;Costi Diversi HA")};
    // Euros in money's form; hours, a quantity, to the cent without money's
    // padding or thousands points ("8,33", "1250", "0").
    const auto figure = [hoursMode](const Decimal& v) { return hoursMode ? quantityText(v.rounded(2)) : ftos(v); };
    // The values follow the header's order: name, surface, total, then each part followed by its
    // value per hectare. A new column has to be added in both places.
    for (const PlaceRow& r : rows)
        out << fields({r.nomeLuogo, csvNumber(r.superficie), figure(r.totale()), figure(r.operatori),
                       figure(r.perHa(r.operatori)), figure(r.terzisti), figure(r.perHa(r.terzisti)),
                       figure(r.trattamenti), figure(r.perHa(r.trattamenti)), figure(r.diversi),
                       figure(r.perHa(r.diversi))});
    return out;
}

QString CostStatsLogic::syntheticCsvName(const Period& p) {
    return QStringLiteral("Statistiche_Costi") + dtos(p.from) + QLatin1Char('_') + dtos(p.to);
}

QString CostStatsLogic::perPlaceCsvName(const Period& p) {
    return QStringLiteral("Statistiche_Costi_Luoghi") + dtos(p.from) + QLatin1Char('_') + dtos(p.to);
}

namespace {

const QString kNessunRecordPresente = QStringLiteral("Nessun record Presente.");

// The values of a row line, with its last empty field: CsvLine of them gives
// the line again.
QStringList csvValues(const QString& line) {
    QStringList out;
    // Columns are numbered from 1. Fields are added until joining them gives back the line, which
    // finds the number of columns without being told it. The limit ends the loop if no joining
    // ever matches, after 65 fields.
    for (int col = 1;; ++col) {
        const QString v = CsvCol(line, QLatin1Char(';'), col);
        out << v;
        if (out.size() > 1 && CsvLine(out) == line)
            return out;
        if (col > 64)
            return out;
    }
}

// Nothing is written when begin() refuses; otherwise the answer is that of finish(), which the
// export methods pass on to their caller.
bool writeCsv(const QString& name, const QStringList& lines) {
    CsvExport out(name);
    if (!out.begin())
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        if (i < 3)
            out.writeLine(lines[i]);
        else
            out.writeRow(csvValues(lines[i]));
    }
    return out.finish();
}

double num(const Decimal& d) { return d.toDouble(); }

} // namespace

bool CostStatsLogic::exportSynthetic(const QList<CostRow>& rows, const Period& p, bool hoursMode) {
    if (rows.isEmpty()) {
        Prompter::instance().message(kNessunRecordPresente);
        return false;
    }
    return writeCsv(syntheticCsvName(p), syntheticCsv(rows, p, hoursMode));
}

bool CostStatsLogic::exportPerPlace(const QList<PlaceRow>& rows, const Period& p, bool hoursMode) {
    if (rows.isEmpty()) {
        Prompter::instance().message(kNessunRecordPresente);
        return false;
    }
    return writeCsv(perPlaceCsvName(p), perPlaceCsv(rows, p, hoursMode));
}

bool CostStatsLogic::printSynthetic(const QList<CostRow>& rows, QWidget* owner) {
    if (rows.isEmpty()) {
        Prompter::instance().message(kNessunRecordPresente);
        return false;
    }
    // Column names and the values of addRow are paired by position, so the two lists have to keep
    // the same length and order.
    auto mem = std::make_shared<reports::MemoryRows>(QStringList{
        QStringLiteral("TIPOLAVO"), QStringLiteral("NOME_LAVO"), QStringLiteral("TITOLO"), QStringLiteral("TITOLO_UM"),
        QStringLiteral("COSTO"), QStringLiteral("FONTE")});
    for (const CostRow& r : rows)
        mem->addRow(QVariantList{r.tipoLavo, r.nomeLavo, r.titolo, r.titoloUm, num(r.costo), r.fonte});
    reports::ReportModule& m = reports::MDBReport();
    // The rows are attached to the query, and the letterhead and layout to the report, before
    // print is called. The shared pointer lets the query hold the rows along with this method.
    m.query(QStringLiteral("SQLCostiCh")).setRows(mem);
    reports::Report& rep = m.report(QStringLiteral("ppCostiCH"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(QStringLiteral("StatisticheContabilita.rtm"));
    return rep.print(owner);
}

bool CostStatsLogic::printPerPlace(const QList<PlaceRow>& rows, QWidget* owner) {
    if (rows.isEmpty()) {
        Prompter::instance().message(kNessunRecordPresente);
        return false;
    }
    auto mem = std::make_shared<reports::MemoryRows>(QStringList{
        QStringLiteral("PROG"), QStringLiteral("NOME_LUOGO"), QStringLiteral("ANNO_RIF"), QStringLiteral("TITOLO"),
        QStringLiteral("TITOLO_UM"), QStringLiteral("SUPERFICIE"), QStringLiteral("COSTO_TOTALE"),
        QStringLiteral("COSTO_OPERATORI"), QStringLiteral("COSTO_TERZISTI"), QStringLiteral("COSTO_TRATTAMENTI"),
        QStringLiteral("COSTI_DIVERSI"), QStringLiteral("COSTO_TOT_HA"), QStringLiteral("COSTO_OPE_HA"),
        QStringLiteral("COSTO_TERZI_HA"), QStringLiteral("COSTO_TRATTA_HA"), QStringLiteral("COSTO_DIVERSI_HA")});
    // The per-hectare figures are worked out here from the unformatted values, the total's
    // included, and passed as doubles along with the others. The sixteen values match the sixteen
    // names above in order.
    for (const PlaceRow& r : rows)
        mem->addRow(QVariantList{r.prog, r.nomeLuogo, r.annoRif, r.titolo, r.titoloUm, num(r.superficie), num(r.totale()),
                                 num(r.operatori), num(r.terzisti), num(r.trattamenti), num(r.diversi),
                                 num(r.perHa(r.totale())), num(r.perHa(r.operatori)), num(r.perHa(r.terzisti)),
                                 num(r.perHa(r.trattamenti)), num(r.perHa(r.diversi))});
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStatisticheLuoghi")).setRows(mem);
    reports::Report& rep = m.report(QStringLiteral("ppStatisticheLuoghi"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(QStringLiteral("StatisticheContabilitaLuoghi.rtm"));
    return rep.print(owner);
}

} // namespace orv::contractors
