#pragma once
// Small helpers shared by the catalogue files of the named queries.
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/StoredFigure.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace orv::queries {

// Registers a definition into the data module.
inline void add(DBData& data, const NamedQueryDef& def) { data.registerQuery(def); }

// A definition on the main database: name, statement, posting table and
// generator (either may be empty).
inline NamedQueryDef mainQuery(const QString& name, const QString& sql, const QString& table = {},
                               const QString& generator = {}) {
    NamedQueryDef d;
    d.name = name;
    d.role = DbRole::Main;
    d.sql = sql;
    d.table = table;
    d.generator = generator;
    return d;
}

inline NamedQueryDef onRole(DbRole role, NamedQueryDef d) {
    d.role = role;
    return d;
}

inline NamedQueryDef withRefresh(NamedQueryDef d) {
    d.refreshAll = true;
    return d;
}

inline NamedQueryDef withRowset(NamedQueryDef d, int rowset) {
    d.rowset = rowset;
    return d;
}

inline NamedQueryDef withAggregates(NamedQueryDef d, std::initializer_list<QueryAggregate> aggs) {
    for (const QueryAggregate& a : aggs)
        d.aggregates << a;
    return d;
}

// The engine's SUM of a scaled 64-bit figure stops at its own integer when a
// figure near its column's top meets another row. splitSum takes such a sum
// in two parts, the billions and what is left of each figure, as NAME__HI
// and NAME__LO; joinedSum joins the two whole (a null when both are). The
// parts of one figure, for a sum of a subquery's own: billionsOf, restOf.
inline QString billionsOf(const QString& expr) { return QStringLiteral("TRUNC((%1) / 1000000000)").arg(expr); }
inline QString restOf(const QString& expr) {
    return QStringLiteral("(%1) - TRUNC((%1) / 1000000000) * 1000000000").arg(expr);
}
inline QString splitSum(const QString& expr, const QString& name) {
    return QStringLiteral("SUM(%1) AS %3__HI, SUM(%2) AS %3__LO").arg(billionsOf(expr), restOf(expr), name);
}

// A figure on the first row of each of its values within a group (those
// of `group`, by `order`), null on the others: what the group sums of it is
// the engine's SUM(DISTINCT ...), and splitSum takes that sum in parts. The
// engine allows such a mark only in a derived table under the grouping.
inline QString onceInGroup(const QString& expr, const QString& group, const QString& order) {
    return QStringLiteral("CASE WHEN ROW_NUMBER() OVER (PARTITION BY %2, %1 ORDER BY %3) = 1 THEN %1 END")
        .arg(expr, group, order);
}

inline QVariant joinedSum(const QVariant& billions, const QVariant& rest) {
    const db::StoredFigure high = db::figure(billions), low = db::figure(rest);
    if (high.isNull() && low.isNull())
        return {};
    db::FigureTotal total;
    if (!high.isNull())
        total.add(db::figure(QVariant(high.machine() + QStringLiteral("000000000"))));
    total.add(low);
    return total.figure().machine();
}

// The same on a row read as a map: each of `names` joined from its parts,
// which leave the row.
inline void joinSums(QVariantMap& row, const QStringList& names) {
    for (const QString& name : names)
        row.insert(name, joinedSum(row.take(name + QStringLiteral("__HI")), row.take(name + QStringLiteral("__LO"))));
}

// The fields `names` of a definition whose statement gives them in two parts
// (splitSum), joined when its rows are read; a sum of nothing is 0 when
// nullAsZero.
inline NamedQueryDef withJoinedSums(NamedQueryDef d, const QStringList& names, bool nullAsZero) {
    d.computedFields = names + d.computedFields;
    const auto next = d.compute;
    d.compute = [names, nullAsZero, next](QSqlRecord& rec) {
        for (const QString& name : names) {
            const QVariant v = joinedSum(rec.value(name + QStringLiteral("__HI")), rec.value(name + QStringLiteral("__LO")));
            rec.setValue(name, v.isNull() && nullAsZero ? QVariant(QStringLiteral("0")) : v);
        }
        if (next)
            next(rec);
    };
    return d;
}

// A plot (alias a) is active on a date (an expression such as ":DATARIF" or
// ":OGGI") when it is not sold by then and already active by then. A plot
// without an activation date counts as active since ever.
inline QString plotActiveOn(const QString& a, const QString& date) {
    return QStringLiteral("(%1.DATA_VENDITA IS NULL OR %1.DATA_VENDITA > %2) AND "
                          "(%1.DATA_ATTIVAZIONE IS NULL OR %1.DATA_ATTIVAZIONE <= %2)")
        .arg(a, date);
}

// A plot that adds to totals on a date: activated on or before it and not
// sold on or before it (a plot without activation never counts).
inline QString plotCountsOn(const QString& a, const QString& date) {
    return QStringLiteral("(%1.DATA_ATTIVAZIONE <= %2 AND (%1.DATA_VENDITA IS NULL OR %1.DATA_VENDITA > %2))")
        .arg(a, date);
}

// Minutes of a text column that holds a time written "h:mm", "h.mm" or whole
// hours "h" (blanks around it are ignored); anything else, and NULL, counts
// as 0. The column is a code constant; the result is an integer expression
// that sums as minutes.
inline QString minutesOfHoursText(const QString& column) {
    const QString t = QStringLiteral("REPLACE(TRIM(COALESCE(%1, '')), '.', ':')").arg(column);
    return QStringLiteral(
               "(CASE WHEN %1 SIMILAR TO '[0-9]{1,6}:[0-9]{1,2}' "
               "THEN CAST(LEFT(%1, POSITION(':' IN %1) - 1) AS INTEGER) * 60 "
               "+ CAST(SUBSTRING(%1 FROM POSITION(':' IN %1) + 1) AS INTEGER) "
               "WHEN %1 SIMILAR TO '[0-9]{1,6}' THEN CAST(%1 AS INTEGER) * 60 ELSE 0 END)")
        .arg(t);
}

// The families of queries kept here (see registerQueryFamilies).
void registerCore(DBData& data);
void registerDocuments(DBData& data);
void registerOtherDatabases(DBData& data);
void registerRegistries(DBData& data);
void registerNotebook(DBData& data);
void registerMonitoring(DBData& data);
void registerHarvest(DBData& data);
void registerWork(DBData& data);
void registerAccounting(DBData& data);

} // namespace orv::queries
