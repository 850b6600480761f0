/*
 * Turns the contractors' works of a period into a chart: one grouped SQL sum per bar, their total,
 * a surface and a one-line title. buildCostChart drives it: it collects the conditions and their
 * binds, picks the statement of the group, makes a bar of each row read, and then asks
 * costChartSurface and costChartTitle for the rest. The title comes last because it needs the
 * finished total and the surface. costChartPlaces stands apart and gives the texts of a place
 * list.
 */
#include "CostChart.h"

#include "data/StoredFigure.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

namespace orv::contractors {

using workforce::readFirstRows;

namespace {
QString day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace

// Company part, place part and dates, in that order. The "-" before "(AZ.DOVE)" appears when a
// contractor's text precedes it; with neither company chosen the text opens with "TUTTE LE
// AZIENDE".
QString costChartFilterText(const CostChartFilter& f) {
    QString t;
    if (f.contractor > 0)
        t += QStringLiteral("AZ.CHE ESEGUE    ") + f.contractorName.toUpper();
    if (f.dove > 0)
        t += f.contractor > 0 ? QStringLiteral("  -   (AZ.DOVE)    ") + f.doveName.toUpper()
                              : QStringLiteral("AZ.DOVE    ") + f.doveName.toUpper();
    if (f.contractor <= 0 && f.dove <= 0)
        t += QStringLiteral("TUTTE LE AZIENDE ");
    t += f.luogo > 0 ? QStringLiteral("     -    ") + f.luogoName.toUpper() : QStringLiteral("     -    TUTTI I LUOGHI ");
    t += QStringLiteral("     ") + day(f.from) + QStringLiteral("  <-->  ") + day(f.to);
    return t;
}

QString costChartTitle(const CostChartFilter& f, const Decimal& surfaceM2, const Decimal& total) {
    QString t = costChartFilterText(f);
    // The surface is shown and tested as an integer, while the average divides by the unreduced
    // one. 25000 square metres and a total of 5000 make 5000 / 2.5 = 2000 per hectare. Without a
    // positive surface both parts drop out, which also keeps the division away from zero.
    const Decimal whole(surfaceM2.toInteger());
    const bool surface = whole > Decimal();
    if (surface)
        t += QStringLiteral("     - MQ. ") + ftos(whole).section(QLatin1Char(','), 0, 0);
    t += QStringLiteral("     - €  ") + ftos(total);
    if (surface && total > Decimal())
        t += QStringLiteral("     - Media HA €  ") + ftos(total / (surfaceM2 / Decimal(10000)));
    return t;
}

Decimal costChartSurface(const CostChartFilter& f) {
    Where w;
    if (f.contractor > 0)
        w.eq(QStringLiteral("AZIENDA"), f.contractor);
    if (f.luogo > 0)
        w.eq(QStringLiteral("LUOGO"), f.luogo);
    return getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("APPEZZAMENTO"), w);
}

CostChart buildCostChart(const CostChartFilter& f) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Where w;
    // w.sql(binds) below returns the condition text and fills binds too, so the statement has to
    // be built before the rows are read with them.
    if (f.contractor > 0)
        w.eq(QStringLiteral("a.AZIENDA_CHE_ESEGUE"), f.contractor);
    if (f.dove > 0)
        w.eq(QStringLiteral("a.AZIENDA"), f.dove);
    // The place narrows the costs while a company where is set. The title and costChartSurface
    // test luogo alone, so callers keep it at 0 when dove is 0.
    if (f.dove > 0 && f.luogo > 0)
        w.listEquals(db::TableList{QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                     QString::number(f.luogo));
    w.ge(QStringLiteral("a.DATA_LAVORAZIONE"), f.from).le(QStringLiteral("a.DATA_LAVORAZIONE"), f.to);
    QString sql;
    switch (f.group) {
    // Bars are grouped by name, so two work types of the same name share one. The inner join
    // leaves out works without a matching type, from the bars and thus from the total.
    case CostGroup::WorkTypes:
        sql = QStringLiteral("SELECT tl.NOME AS NOME, SUM(a.COSTO_TOTALE) AS COSTO FROM LAVORAZIONI a "
                             "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT") +
              w.sql(binds) + QStringLiteral(" GROUP BY tl.NOME ORDER BY tl.NOME");
        break;
    case CostGroup::Contractors:
        sql = QStringLiteral("SELECT az.NOME_BREVE AS NOME, SUM(a.COSTO_TOTALE) AS COSTO FROM LAVORAZIONI a "
                             "JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE AND az.ACCOUNT = a.ACCOUNT "
                             "WHERE a.ACCOUNT = :ACCOUNT") +
              w.sql(binds) + QStringLiteral(" GROUP BY az.NOME_BREVE ORDER BY az.NOME_BREVE");
        break;
    // Year and month are sorted as numbers, year first; sorted by label, "10 - 2024" would come
    // before "2 - 2024". The same month of two years gives two bars.
    case CostGroup::Months:
        sql = QStringLiteral("SELECT EXTRACT(MONTH FROM a.DATA_LAVORAZIONE) || ' - ' || EXTRACT(YEAR FROM a.DATA_LAVORAZIONE) "
                             "AS NOME, SUM(a.COSTO_TOTALE) AS COSTO FROM LAVORAZIONI a WHERE a.ACCOUNT = :ACCOUNT") +
              w.sql(binds) +
              QStringLiteral(" GROUP BY EXTRACT(MONTH FROM a.DATA_LAVORAZIONE), EXTRACT(YEAR FROM a.DATA_LAVORAZIONE) "
                             "ORDER BY EXTRACT(YEAR FROM a.DATA_LAVORAZIONE), EXTRACT(MONTH FROM a.DATA_LAVORAZIONE)");
        break;
    }
    CostChart c;
    int prog = 0;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1)) {
        const QString name = r.value(QStringLiteral("NOME")).toString();
        // A bar past what the program computes with refuses the chart, naming it.
        CostBar b{++prog, name, db::figureFor(r.value(QStringLiteral("COSTO")), QStringLiteral("Il costo di ") + name.trimmed())};
        c.total += b.value;
        c.bars << b;
    }
    c.surfaceM2 = costChartSurface(f);
    c.title = costChartTitle(f, c.surfaceM2, c.total);
    return c;
}

// DISTINCT keeps a place with several farms of the company to one entry. Id 37 becomes "0037-" and
// the name; ids above 9999 keep all their digits.
QStringList costChartPlaces(qint64 dove) {
    QStringList out;
    if (dove <= 0)
        return out;
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("AZ"), dove}};
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT DISTINCT lu.ID, lu.NOME FROM LUOGO lu JOIN PODERE p "
                                                             "ON p.LUOGO = lu.ID AND p.ACCOUNT = lu.ACCOUNT "
                                                             "WHERE lu.ACCOUNT = :ACCOUNT AND p.AZIENDA = :AZ ORDER BY lu.NOME"),
                                              binds, -1))
        out << QStringLiteral("%1-%2").arg(r.value(QStringLiteral("ID")).toLongLong(), 4, 10, QLatin1Char('0'))
                   .arg(r.value(QStringLiteral("NOME")).toString());
    return out;
}

} // namespace orv::contractors
