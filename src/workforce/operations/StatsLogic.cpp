/*
 * Adds up what the works of a period cost, per work type or per place, with operators' hours and
 * contractors' works as separate bars. costRows builds and runs one SQL text for either view,
 * barOf turns each row into a CostBar, and the two public functions number the bars, the place
 * view after adding surface and cost per hectare. Values enter the SQL through SqlText, whose
 * bind() returns the text to put in the statement. The totals and captions are worked out apart,
 * from the filter, the bars or figures passed in.
 */
#include "StatsLogic.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "toolkit/Conversions.h"

#include <QHash>
#include <algorithm>

namespace orv::workforce::ops {

namespace {

using land::SqlText;

const Decimal kM2PerHa(10000);

QString dotted(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The place list of a work row a of table, compared on its copy in the
// row (data/ListMatch.h): it names one place, the text is.
QString onePlace(const char* table, const QString& text) {
    return db::onList(db::TableList{QLatin1String(table), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                      [&](const QString& e) { return QStringLiteral("%1 = TRIM(%2)").arg(text, e); });
}

// Conditions of a work row of table: company and place when chosen.
QString workFilter(SqlText& s, const StatsFilter& f, const char* table) {
    // The place list is text, so the place id is bound as text too; 20 characters are enough, as a
    // 64-bit id has at most 19 digits. Each arm of costRows calls this and binds the values anew.
    QString w;
    if (f.company > 0)
        w += QStringLiteral(" AND a.AZIENDA = ") + s.bind(f.company);
    if (f.place > 0)
        w += QStringLiteral(" AND ") + onePlace(table, QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(s.bind(QString::number(f.place))));
    return w;
}

// Operator hours and contractor works of the period, grouped by the key
// columns (work type, or place), one row per key and source.
QList<QVariantMap> costRows(const StatsFilter& f, bool byPlace) {
    SqlText s;
    const QString acc = s.bind(accountUtente()), from = s.bind(f.from), to = s.bind(f.to);
    const QString key = byPlace ? QStringLiteral("lu.ID AS ID, CAST(lu.NOME_BREVE AS VARCHAR(64)) AS NOME, ")
                                : QStringLiteral("tl.ID AS ID, CAST(tl.NOME AS VARCHAR(128)) AS NOME, ");
    const QString join = byPlace ? QStringLiteral(", LUOGO lu")
                                 : QString();
    // One SELECT for one source table. Both arms give the same four columns with the same casts,
    // so UNION ALL can stack them and FONTE still tells them apart. The inner join on TIPOLAVO
    // drops works without a type of this account, in the place view too.
    auto arm = [&](const char* table, const char* cost, const char* date, const char* source) {
        const QString joinCond =
            byPlace ? QStringLiteral(" AND lu.ACCOUNT = %1 AND ").arg(acc) +
                          db::listIsId(db::TableList{QLatin1String(table), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                                       QStringLiteral("lu.ID"), true)
                    : QString();
        return QStringLiteral("SELECT ") + key +
               QStringLiteral("CAST(COALESCE(SUM(a.%1), 0) AS NUMERIC(18,2)) AS COSTO, CAST('%2' AS VARCHAR(16)) AS FONTE "
                              "FROM %3 a, TIPOLAVO tl%4 WHERE a.ACCOUNT = %5 AND tl.ACCOUNT = %5 AND a.TIPOLAVO = tl.ID")
                   .arg(QLatin1String(cost), QLatin1String(source), QLatin1String(table), join, acc) +
               joinCond +
               QStringLiteral(" AND NOT (tl.ID IN (950, 951, 952)) AND a.%1 >= %2 AND a.%1 <= %3").arg(QLatin1String(date), from, to) +
               workFilter(s, f, table) + QStringLiteral(" GROUP BY 1, 2");
    };
    // Sorted by name, then source: a type with both kinds of cost gives its OPERATORI row first,
    // then TERZISTI.
    const QString text = arm("ORE_OPERATORI", "COSTO_GG_ALL_TOT", "DATA", "OPERATORI") + QStringLiteral(" UNION ALL ") +
                         arm("LAVORAZIONI", "COSTO_TOTALE", "DATA_LAVORAZIONE", "TERZISTI") +
                         QStringLiteral(" ORDER BY 2, 4");
    return DBData::instance().readRows(DbRole::Main, text, s.binds());
}

CostBar barOf(const QVariantMap& r) {
    CostBar b;
    b.id = r.value(QStringLiteral("ID")).toLongLong();
    b.name = r.value(QStringLiteral("NOME")).toString();
    b.source = r.value(QStringLiteral("FONTE")).toString();
    b.cost = db::figureFor(r.value(QStringLiteral("COSTO")), QStringLiteral("Il costo di ") + b.name.trimmed());
    return b;
}

} // namespace

QList<CostBar> costsByWorkType(const StatsFilter& f) {
    QList<CostBar> bars;
    for (const QVariantMap& r : costRows(f, false))
        bars << barOf(r);
    // The number follows the rows, not the types: a type with both sources takes two numbers.
    for (int i = 0; i < bars.size(); ++i)
        bars[i].prog = i + 1;
    return bars;
}

QList<CostBar> costsByPlace(const StatsFilter& f) {
    // The surfaces of the places at the end date: all plots, and those above 10 m².
    SqlText s;
    // A plot counts when it is active by the end date and not yet sold on it: with an end of 31
    // December, a sale that day leaves it out and one on 1 January keeps it in.
    const QString acc = s.bind(accountUtente()), end = s.bind(f.to);
    const QString text =
        QStringLiteral("SELECT ap.LUOGO, SUM(ap.SUPERFICIE_VITATA) AS SUP, "
                       "SUM(IIF(ap.SUPERFICIE_VITATA > 10, ap.SUPERFICIE_VITATA, 0)) AS SUP10 "
                       "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = %1 AND (ap.DATA_VENDITA IS NULL OR ap.DATA_VENDITA > %2) "
                       "AND ap.DATA_ATTIVAZIONE <= %2 GROUP BY ap.LUOGO")
            .arg(acc, end);
    QHash<qint64, std::pair<Decimal, Decimal>> surfaces;
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, text, s.binds()))
        surfaces.insert(r.value(QStringLiteral("LUOGO")).toLongLong(),
                        {db::figureFor(r.value(QStringLiteral("SUP")), QStringLiteral("La superficie vitata del luogo")),
                         db::figureFor(r.value(QStringLiteral("SUP10")), QStringLiteral("La superficie vitata del luogo"))});
    QList<CostBar> bars;
    for (const QVariantMap& r : costRows(f, true)) {
        CostBar b = barOf(r);
        const auto it = surfaces.constFind(b.id);
        // A place without a plot above 10 m² is skipped together with its costs, which keeps the
        // division below from a zero. totalCost over these bars can therefore be lower than over
        // those by work type.
        if (it == surfaces.constEnd() || !(it->second > Decimal()))
            continue;
        // The surface shown counts all plots, the divisor only those above 10 m²: plots of 25000
        // and 8 m² with a cost of 5000 give a surface of 25008 and 5000 / 2.5 = 2000.00 per
        // hectare.
        b.surface = it->first;
        b.costPerHa = (b.cost / (it->second / kM2PerHa)).rounded(2);
        bars << b;
    }
    // Numbered after the skipping, so the sequence has no gaps.
    for (int i = 0; i < bars.size(); ++i)
        bars[i].prog = i + 1;
    return bars;
}

// Uses the same dates and 10 m² limit as the divisor in costsByPlace, so a plot of exactly 10 m²
// is left out.
Decimal totalSurface(const StatsFilter& f) {
    SqlText s;
    const QString acc = s.bind(accountUtente()), end = s.bind(f.to);
    QString text = QStringLiteral("SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = %1 "
                                  "AND (ap.DATA_VENDITA IS NULL OR ap.DATA_VENDITA > %2) AND ap.DATA_ATTIVAZIONE <= %2 "
                                  "AND ap.SUPERFICIE_VITATA > 10")
                       .arg(acc, end);
    if (f.company > 0)
        text += QStringLiteral(" AND ap.AZIENDA = ") + s.bind(f.company);
    if (f.place > 0)
        text += QStringLiteral(" AND ap.LUOGO = ") + s.bind(f.place);
    const Decimal v =
        db::figureFor(DBData::instance().scalar(DbRole::Main, text, s.binds()), QStringLiteral("La superficie vitata totale"));
    // SUM over no plots is null in SQL; a figure not above zero comes back as plain zero.
    return v > Decimal() ? v : Decimal();
}

// The names are taken from the filter as given, not looked up, so the caller must set them along
// with the ids.
QString statsTitle(const StatsFilter& f, bool byPlace) {
    QString t = byPlace ? QStringLiteral("RIEPILOGO COSTI PODERI * COLTIVATI * DA DATA ") : QStringLiteral("RIEPILOGO COSTI DA DATA ");
    t += dotted(f.from) + QStringLiteral("  A DATA ") + dotted(f.to);
    if (f.company > 0)
        t += QStringLiteral("  ") + f.companyName;
    if (f.place > 0)
        t += QStringLiteral("  ") + f.placeName;
    return t;
}

QString statsSubtitle(const StatsFilter& f, const Decimal& surface, const Decimal& cost) {
    const Decimal ha = surface / kM2PerHa;
    return QStringLiteral("Superficie Totale  ") + (f.company > 0 ? f.companyName : QString()) + QLatin1Char(' ') +
           (f.place > 0 ? f.placeName : QString()) + QStringLiteral(" mq  ") + ftosNdec(surface, 0) +
           QStringLiteral("   (Ha ") + ftosNdec(ha, 2) + QStringLiteral(")") + QStringLiteral("     -     Costi Totali €  ") +
           ftos(cost) + QStringLiteral("     -     Costo a HA €  ") + ftos(cost / ha);
}

Decimal totalCost(const QList<CostBar>& bars) {
    Decimal t;
    for (const CostBar& b : bars)
        t += b.cost;
    return t;
}

} // namespace orv::workforce::ops
