/*
 * Turns stored operator hours and app clock events into numbered bars ready to draw. The hours
 * chart reads the filtered rows with their names, adds each row to the group its operator, work
 * type, month or place gives, sorts the groups and then numbers them. A second query, without the
 * company condition, collects the places worked, so that the total can be set against their vine
 * surface. The presence chart counts events per subject first and then walks the list of operators
 * or places, so a subject without events still keeps its numbered slot.
 */
#include "HoursCharts.h"

#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/ListKey.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <tuple>

namespace orv::workforce {

namespace {

QVariantMap accountBinds() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

// The place list of a row of hours (alias a), read, grouped and matched on
// its copy in the row (data/ListMatch.h).
db::TableList hoursPlaces() { return {QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}; }

// The conditions of the filter but the company's, which the surface leaves out.
Where placeOperatorWorkRange(const HoursChartFilter& f) {
    // The range takes in both end days. An id of 0 means the filter is not set and adds no
    // condition.
    Where w;
    if (f.luogo > 0)
        w.listContains(hoursPlaces(), f.luogo);
    if (f.operatore > 0)
        w.eq(QStringLiteral("a.OPERATORE"), f.operatore);
    if (f.tipoLavo > 0)
        w.eq(QStringLiteral("a.TIPOLAVO"), f.tipoLavo);
    w.ge(QStringLiteral("a.DATA"), f.from).le(QStringLiteral("a.DATA"), f.to);
    return w;
}

// Reads a comma list of ids in its own order, dropping blanks, text that is not a number, ids
// below 1 and repeats: "3, 5,,3,x" gives 3 and 5.
QList<qint64> idsOf(const QString& list) {
    QList<qint64> out;
    for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = s.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !out.contains(id))
            out << id;
    }
    return out;
}

struct Group {
    QString label;
    // The order of the bars: text first, then numbers.
    QString orderText;
    // Year and month for the month grouping, 0 in the others, where the text decides the order.
    int orderA = 0, orderB = 0;
    // The operator or work type id, the last tie-break between bars of equal name; it stays 0 for
    // months and places.
    qint64 key = 0;
    Decimal money;
    int minutes = 0;
};

} // namespace

QString hoursChartFilterText(const HoursChartFilter& f) {
    QString s;
    if (f.azienda > 0)
        s += (f.aziendaDove ? QStringLiteral("     - (AZ.DOVE)    ") : QStringLiteral("     - (AZ.CHE ESEGUE)    ")) +
             f.aziendaName.toUpper();
    else
        s += QStringLiteral("     -    TUTTE LE AZIENDE ");
    s += f.luogo > 0 ? QStringLiteral("     -    ") + f.luogoName.toUpper() : QStringLiteral("     -    TUTTI I LUOGHI ");
    s += f.operatore > 0 ? QStringLiteral("     -    ") + f.operatoreName.toUpper()
                         : QStringLiteral("     -    TUTTI GLI OPERATORI ");
    s += f.tipoLavo > 0 ? QStringLiteral("     -    ") + f.tipoLavoName.toUpper() : QStringLiteral("     -    TUTTI I LAVORI ");
    s += QStringLiteral("     ") + dtos(f.from) + QStringLiteral("  <-->  ") + dtos(f.to);
    return s;
}

QString hoursChartTotalsText(ChartMeasure m, const Decimal& total, const Decimal& surfaceM2) {
    QString s;
    const bool surface = surfaceM2.sign() > 0;
    if (surface)
        s += QStringLiteral("     - MQ. ") + surfaceM2.toItalian(0);
    s += (m == ChartMeasure::Hours ? QStringLiteral("     - Tot. Ore  ") : QStringLiteral("     - Tot. €  ")) +
         total.toItalian(2);
    // The total over the hectares: 1000 on 25000 square metres is 1000 / 2.5, so 400,00. The
    // surface test also keeps the division away from zero.
    if (surface)
        s += QStringLiteral("     per HA  ") + (total / (surfaceM2 / Decimal(10000))).toItalian(2);
    return s;
}

HoursChart buildHoursChart(const HoursChartFilter& f) {
    QVariantMap binds = accountBinds();
    Where w = placeOperatorWorkRange(f);
    if (f.azienda > 0)
        w.eq(f.aziendaDove ? QStringLiteral("a.AZIENDA") : QStringLiteral("a.AZIENDA_CHE_ESEGUE"), f.azienda);
    // Left joins keep an hours row whose operator or work type has no match: its name comes out
    // empty, but its money and minutes still count.
    const QString sql =
        QStringLiteral("SELECT a.OPERATORE, op.NOME AS OP_NOME, op.COGNOME AS OP_COGNOME, a.TIPOLAVO, tl.NOME AS TL_NOME, "
                       "a.DATA, ") +
        db::listColumns(hoursPlaces(), QStringLiteral("LUOGHI_IDS")) +
        QStringLiteral(", a.COSTO_GG_ALL_TOT, a.RETRIBUZIONE_GG_ALL_TOT, a.ORE_GIORNO_ALL_TOT_DT "
                       "FROM ORE_OPERATORI a "
                       "LEFT JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = :ACCOUNT "
                       "WHERE a.ACCOUNT = :ACCOUNT") +
        w.sql(binds);
    const QList<QVariantMap> rows = readFirstRows(sql, binds, -1);

    QHash<qint64, QString> placeName;
    if (f.group == ChartGroup::Places)
        for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"),
                                                  accountBinds(), -1))
            placeName.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString());

    QMap<QString, Group> groups;   // by a key of the grouping
    for (const QVariantMap& r : rows) {
        auto v = [&](const char* c) { return r.value(QLatin1String(c)); };
        Group g;
        QString key;
        switch (f.group) {
        case ChartGroup::Operators:
            g.key = v("OPERATORE").toLongLong();
            g.label = v("OP_NOME").toString() + QLatin1Char(' ') + v("OP_COGNOME").toString().left(3);
            g.orderText = v("OP_NOME").toString();
            // Keyed by id, so two operators with the same name and the same first three letters of
            // surname stay two bars.
            key = QString::number(g.key);
            break;
        case ChartGroup::WorkTypes:
            g.key = v("TIPOLAVO").toLongLong();
            g.label = g.orderText = v("TL_NOME").toString();
            key = QString::number(g.key);
            break;
        case ChartGroup::Months: {
            const QDate d = v("DATA").toDate();
            g.label = QStringLiteral("%1 - %2").arg(d.month()).arg(d.year());
            // The order goes by year, then month: as text, "10 - 2024" would come before "9 -
            // 2024".
            g.orderA = d.year();
            g.orderB = d.month();
            key = g.label;
            break;
        }
        case ChartGroup::Places: {
            QStringList names;
            // An id that is not among the account's places is left out of the label; a row with no
            // known place goes under an empty place name.
            for (qint64 id : idsOf(v("LUOGHI_IDS").toString()))
                if (placeName.contains(id))
                    names << placeName.value(id);
            const QString place = names.join(QStringLiteral(", "));
            const QString work = v("TL_NOME").toString();
            g.label = f.tipoLavo > 0 ? place : work.left(20) + QStringLiteral(" - ") + place;
            g.orderText = work;
            // Work name and whole place text make the key, with a control character between them
            // so the two parts cannot run together. A row worked at two places gives a single bar
            // "A, B", apart from the bar of "A" alone.
            key = work + QLatin1Char('\x1f') + place;
            break;
        }
        }
        // The first row of a key stores its group; later ones find it, and their own g is dropped.
        Group& t = groups.contains(key) ? groups[key] : (groups[key] = g);
        // A bar never leaves a day out: one past what the program sums refuses the chart, naming it.
        const auto named = [&](const char* caption) {
            return [&v, caption] {
                return QString::fromUtf8(caption) + QStringLiteral(" delle ore del ") +
                       v("DATA").toDate().toString(QStringLiteral("dd/MM/yyyy"));
            };
        };
        if (f.measure == ChartMeasure::Cost)
            t.money += db::figureFor(v("COSTO_GG_ALL_TOT"), named("«Costo gg»"));
        else if (f.measure == ChartMeasure::Pay)
            t.money += db::figureFor(v("RETRIBUZIONE_GG_ALL_TOT"), named("«Retr. gg»"));
        t.minutes += spanMinutes(v("ORE_GIORNO_ALL_TOT_DT").toString());
    }
    // The map yields the groups in the order of their text keys, where "10" comes before "9". The
    // sort sets the order shown: year and month first, which are 0 except for months, then name,
    // label and id.
    QList<Group> ordered = groups.values();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Group& a, const Group& b) {
        return std::tuple(a.orderA, a.orderB, a.orderText.toUpper(), a.label.toUpper(), a.key) <
               std::tuple(b.orderA, b.orderB, b.orderText.toUpper(), b.label.toUpper(), b.key);
    });

    HoursChart out;
    int prog = 0;
    for (const Group& g : ordered) {
        ChartBar b;
        b.prog = ++prog;
        b.label = g.label;
        // Whole hours by integer division after summing: days of 90 and 100 minutes make 190,
        // shown as 3, where cutting each day first would give 2. The total adds the shown values,
        // so two bars of 90 minutes each total 2.
        b.value = f.measure == ChartMeasure::Hours ? Decimal(g.minutes / 60) : g.money;
        out.total += b.value;
        out.bars << b;
    }

    // The vine surface of the places worked under every filter but the company.
    QVariantMap sb = accountBinds();
    const QString placesSql =
        QStringLiteral("SELECT ") + db::groupList(hoursPlaces(), QStringLiteral("LUOGHI_IDS")) +
        QStringLiteral(" FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT") + placeOperatorWorkRange(f).sql(sb) +
        QStringLiteral(" GROUP BY ") + db::listGroupKey(hoursPlaces());
    QList<qint64> places;
    for (const QVariantMap& r : readFirstRows(placesSql, sb, -1))
        for (qint64 id : idsOf(r.value(QStringLiteral("LUOGHI_IDS")).toString()))
            if (!places.contains(id))
                places << id;
    // Without places the surface stays 0, and the subtitle leaves out both the surface and the
    // figure per hectare.
    if (!places.isEmpty()) {
        QVariantMap pb = accountBinds();
        Where pw;
        pw.inIds(QStringLiteral("p.LUOGO"), places);
        out.surfaceM2 = db::figureFor(DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT COALESCE(SUM(p.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO p WHERE p.ACCOUNT = :ACCOUNT") +
                pw.sql(pb),
            pb), QStringLiteral("La superficie vitata dei luoghi lavorati"));
    }
    out.subtitle = hoursChartFilterText(f) + hoursChartTotalsText(f.measure, out.total, out.surfaceM2);
    return out;
}

// Counts are keyed by app user for operators and by place id for places. The subjects then look up
// their own count, so events of someone outside the list are read but give no bar.
QList<PresenceBar> presenceBars(PresenceBy by, const QDate& from, const QDate& to, const QDate& today) {
    QVariantMap binds = accountBinds();
    Where w;
    // Half-open range: from midnight of the first day up to, not including, midnight after the
    // last. With from and to both on 3 March it covers the whole of that day, whatever the time of
    // an event.
    w.isNull(QStringLiteral("e.DATA_ELIMINAZIONE"))
        .in(QStringLiteral("e.TIPO_EVENTO"), {900, 901})
        .ge(QStringLiteral("e.DATA_EVENTO"), QDateTime(from, QTime(0, 0)))
        .lt(QStringLiteral("e.DATA_EVENTO"), QDateTime(to.addDays(1), QTime(0, 0)));
    const QString column = by == PresenceBy::Operators ? QStringLiteral("e.UTENTE") : QStringLiteral("e.LUOGO");
    QHash<qint64, int> counts;
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT ") + column + QStringLiteral(" AS CHI, COUNT(*) AS N "
                                                             "FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT") +
                                                  w.sql(binds) + QStringLiteral(" GROUP BY ") + column,
                                              binds, -1))
        counts.insert(r.value(QStringLiteral("CHI")).toLongLong(), r.value(QStringLiteral("N")).toInt());

    QList<QVariantMap> subjects;
    if (by == PresenceBy::Operators) {
        QVariantMap ob = accountBinds();
        // Active while the employment has not ended before today.
        Where ow;
        // The test is on today, not on the chart's range: an employment ending today still counts,
        // one that ended yesterday is left out even when an earlier period is shown.
        ow.nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), today.addDays(-1));
        subjects = readFirstRows(QStringLiteral("SELECT ID_UTENTE_ACC_APP AS CHI, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT") +
                                     ow.sql(ob) + QStringLiteral(" ORDER BY NOME, ID"),
                                 ob, -1);
    } else {
        subjects = readFirstRows(QStringLiteral("SELECT ID AS CHI, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME, ID"),
                                 accountBinds(), -1);
    }
    const bool oneDay = from == to;
    QList<PresenceBar> out;
    int prog = 0;
    for (const QVariantMap& s : subjects) {
        PresenceBar b;
        b.prog = ++prog;
        b.label = s.value(QStringLiteral("NOME")).toString();
        const qint64 who = s.value(QStringLiteral("CHI")).toLongLong();
        // A subject without an id has nothing to look up; the test keeps events with a null user
        // or place, counted under 0, from landing on its bar.
        const int n = who > 0 ? counts.value(who) : 0;
        if (n > 0)
            b.value = oneDay ? n : 10;
        out << b;
    }
    return out;
}

} // namespace orv::workforce
