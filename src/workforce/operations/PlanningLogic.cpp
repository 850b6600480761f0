/*
 * Reads the planned works of a period as chart bars and numbers the chart's rows. planningBars
 * picks the catalogue query by the filter's kind, runs it for the two dates and drops the rows
 * that miss a chosen company or resource. The resulting bars go to planRows, which gives each
 * resource its row. The remaining functions supply the texts of a kind and the default dates.
 */
#include "PlanningLogic.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/sql/ListHelpers.h"

#include <QSqlRecord>

namespace orv::workforce::ops {

// The end date is not part of the mark: a bar from 5 March 2024 labelled "12-X" reads "05/03/2024
// 12-X".
QString PlanBar::mark() const { return start.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + label; }

QString planQueryName(PlanKind k) {
    switch (k) {
    case PlanKind::Operators: return QStringLiteral("SQLOpeCh");
    case PlanKind::Equipment: return QStringLiteral("SQLAtrCh");
    case PlanKind::Tractors: return QStringLiteral("SQLTrattCh");
    }
    return {};
}

QString planEmptyText(PlanKind k) {
    switch (k) {
    case PlanKind::Operators: return QStringLiteral("OPERATORI NON IMPIEGATI");
    case PlanKind::Equipment: return QStringLiteral("ATR NON IMPIEGATE");
    case PlanKind::Tractors: return QStringLiteral("TRATTRICI NON IMPIEGATE");
    }
    return {};
}

QString planDetailKind(PlanKind k) {
    switch (k) {
    case PlanKind::Operators: return QStringLiteral("OPERATORI");
    case PlanKind::Equipment: return QStringLiteral("ATTREZZATURE");
    case PlanKind::Tractors: return QStringLiteral("TRATTRICI");
    }
    return {};
}

QList<PlanBar> planningBars(const PlanFilter& f) {
    std::unique_ptr<NamedQuery> q = DBData::instance().create(planQueryName(f.kind));
    q->setParam(QStringLiteral("DADATA"), f.from);
    q->setParam(QStringLiteral("ADATA"), f.to);
    q->open();
    q->fetchAll();
    auto listHolds = [](const QSqlRecord& r, const char* column, qint64 id) {
        return idListContains(r.value(QLatin1String(column)).toString(), QString::number(id));
    };
    QList<PlanBar> bars;
    for (int i = 0; i < q->count(); ++i) {
        const QSqlRecord& r = q->record(i);
        // Zero means no choice, and the chosen filters add up whatever the kind: the operators'
        // chart with tractor 7 keeps just the works whose TRATTRICE_IDS holds 7.
        if (f.company > 0 && r.value(QStringLiteral("AZIENDA_CHE_ESEGUE")).toLongLong() != f.company)
            continue;
        if (f.operatore > 0 && !listHolds(r, "OPERATORE_IDS", f.operatore))
            continue;
        if (f.tractor > 0 && !listHolds(r, "TRATTRICE_IDS", f.tractor))
            continue;
        if (f.equipment > 0 && !listHolds(r, "ATTREZZATURA_IDS", f.equipment))
            continue;
        PlanBar b;
        b.resource = r.value(QStringLiteral("LEVEL_CH")).toLongLong();
        b.start = r.value(QStringLiteral("DATA_INI")).toDate();
        b.end = r.value(QStringLiteral("DATA_FINE")).toDate();
        b.label = r.value(QStringLiteral("LABEL")).toString();
        bars << b;
    }
    return bars;
}

// The map sorts by id and holds a resource once, so one pass collects the ids and a second numbers
// them: bars of resources 7, 3, 7 put 3 on row 1 and 7 on row 2.
QMap<qint64, int> planRows(const QList<PlanBar>& bars) {
    QMap<qint64, int> rows;
    for (const PlanBar& b : bars)
        rows.insert(b.resource, 0);
    int n = 0;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        it.value() = ++n;
    return rows;
}

QDate planFrom(const QDate& today) { return today.addDays(-3); }
QDate planTo(const QDate& today) { return today.addDays(15); }

} // namespace orv::workforce::ops
