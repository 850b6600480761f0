// The field-report browser's opening: the lists of its choices, and the
// totals and counts of three tabs from one grouped read of the reports.
#include "monitoring/reports/SegnalazioniLogic.h"

#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/NamedQuery.h"
#include "events/Events.h"

#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>

namespace orv::monitoring {

namespace {

// The query shows rows read elsewhere as those of its statement (set as the
// window sets it, so that a refresh runs it).
void showRows(NamedQuery& q, const Statement& st, const QSqlRecord& layout, const QVector<QSqlRecord>& rows) {
    q.setStatement(st.sql, st.binds);
    q.openRows(layout, rows);
}

// Texts in the engine's order: NULL first, then by their characters, the
// trailing blanks aside.
int textOrder(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    auto bare = [](QString s) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    return QString::compare(bare(a.toString()), bare(b.toString()));
}

// A key of a text or number, NULL apart from every value.
QString keyOf(const QVariant& v) { return v.isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + v.toString(); }

struct Group {
    QVariant name, colour, type, year, count, rows;
};

QSqlRecord layoutOf(const QList<QPair<QString, QMetaType>>& columns) {
    QSqlRecord r;
    for (const auto& [name, type] : columns)
        r.append(QSqlField(name, type));
    return r;
}

} // namespace

void SegnalazioniLogic::loadLists() {
    QSet<qint64> withEvents;
    {
        QSqlQuery q = readStatement(sql::placesWithEvents());
        while (q.next())
            withEvents.insert(q.value(0).toLongLong());
    }
    places.clear();
    trapPlaces.clear();
    QSqlQuery q = readStatement(sql::places());
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (withEvents.contains(id))
            trapPlaces.append({id, q.value(2).toString()});
        if (withEvents.isEmpty() || withEvents.contains(id))
            places << PlaceChoice{id, q.value(1).toString(), q.value(2).toString(), q.value(3)};
    }
    users = choicesOf(sql::users());
    companies = choicesOf(sql::companies());
    plots = choicesOf(sql::plots());
    // The types, captures included, read once: the follow-ups' and the list
    // filter's choices, and the names and colours of the summaries.
    followUps.clear();
    typesWithCaptures.clear();
    m_typeLooks.clear();
    QSqlQuery t = readStatement(sql::reportTypes(true));
    while (t.next()) {
        const qint64 id = t.value(0).toLongLong();
        followUps << PickItem{id, t.value(3).toString()};
        typesWithCaptures << PickItem{id, t.value(3).toString()};
        m_typeLooks.insert(id, {t.value(3), t.value(4)});
    }
    reloadTypes();
}

void SegnalazioniLogic::show(const QDate& today) {
    oldCambioEvento().clear();
    loadLists();
    es.from = sintFilter.from = QDate(today.year(), 1, 1);
    es.to = sintFilter.to = today;
    setChartMonth(today.month(), today.year());
    // What the lists add to their rows, read once for the list and the
    // summaries; the totals and counts of three tabs in one read.
    loadLookups();
    {
        const Statement st = sql::reportList(es);
        m_list->setStatement(st.sql, st.binds);
        m_list->open();
    }
    if (!openSummariesTogether()) {
        FiltraRiepilogoTotSINT();
        refreshMapCounts();
        FiltraRiepilogoTotES();
    }
}

namespace {
// The summary tab's filter chooses no dates, place or type.
bool summaryPlain(const SummaryFilter& sint) {
    return !sint.byDate && !(sint.place && *sint.place > 0) && !sint.type;
}
} // namespace

bool SegnalazioniLogic::summariesTogether(const AnalyticFilter& es, const SummaryFilter& sint, const MapFilter& ls) {
    const bool analyticPlain = !es.byDate && !es.user && !(es.place && *es.place > 0) && !(es.plot && *es.plot > 0) &&
                               !es.type && es.tag.isEmpty() && !(es.company && *es.company > 0);
    const bool mapPlain = !ls.place && !ls.type;
    return analyticPlain && summaryPlain(sint) && mapPlain && es.state == sint.state && sint.state == ls.state;
}

bool SegnalazioniLogic::openSummariesTogether(bool summaryOnly) {
    if (summaryOnly ? !summaryPlain(sintFilter) : !summariesTogether(es, sintFilter, ls))
        return false;
    // Type and year groups, each with its type's figures of all years summed
    // by the engine; the list's totals are the types' (captures too), the
    // summary's by year the groups', its totals and the map tab's counts the
    // types' by name and colour (the reports with a position for the map).
    // Types that share a name and colour would be added up here: then each
    // summary is read by its own statement.
    QVector<Group> byType, byName, byYear, withPosition;
    QHash<QString, qint64> typeOfName;
    QMetaType countType(QMetaType::QString), rowsType(QMetaType::LongLong), typeType(QMetaType::Int),
        yearType(QMetaType::Int);
    QSet<qint64> seen;
    QSqlQuery q = readStatement(sql::reportsByTypeAndYear(summaryOnly ? sintFilter.state : es.state));
    bool first = true;
    while (q.next()) {
        const QVariant type = db::value(q, 0), year = db::value(q, 1), count = db::value(q, 2), rows = db::value(q, 3);
        if (first) {
            typeType = type.metaType();
            yearType = year.metaType();
            countType = count.metaType();
            rowsType = rows.metaType();
            first = false;
        }
        const auto look = m_typeLooks.constFind(type.toLongLong());
        if (look == m_typeLooks.cend())
            continue;   // a report whose type is not the account's is counted nowhere
        const QVariant name = look->first, colour = look->second;
        const bool typeFirstSeen = !seen.contains(type.toLongLong());
        seen.insert(type.toLongLong());
        const QVariant typeCount = db::value(q, 4), typeRows = db::value(q, 5), typePlaced = db::value(q, 6);
        if (typeFirstSeen)
            byType << Group{name, colour, type, QVariant(), typeCount, typeRows};
        if (type.toLongLong() == events::code::kCapture)
            continue;
        const QString nameKey = keyOf(name) + QLatin1Char('\x1f') + keyOf(colour);
        const auto other = typeOfName.constFind(nameKey);
        if (other != typeOfName.cend() && *other != type.toLongLong())
            return false;
        typeOfName.insert(nameKey, type.toLongLong());
        byYear << Group{name, colour, type, year, count, rows};
        if (typeFirstSeen) {
            byName << Group{name, colour, type, QVariant(), typeCount, typeRows};
            if (!typePlaced.isNull())
                withPosition << Group{name, colour, type, QVariant(), typePlaced, typeRows};
        }
    }

    auto ordered = [](QVector<Group> v, bool yearsToo) {
        std::stable_sort(v.begin(), v.end(), [yearsToo](const Group& a, const Group& b) {
            if (const int c = textOrder(a.name, b.name))
                return c < 0;
            if (!yearsToo)
                return false;
            // Newest year first, a missing one last.
            if (a.year.isNull() || b.year.isNull())
                return !a.year.isNull() && b.year.isNull();
            return a.year.toInt() > b.year.toInt();
        });
        return v;
    };
    const QMetaType text(QMetaType::QString);
    auto rowsOf = [](const QSqlRecord& layout, const QVector<Group>& groups) {
        QVector<QSqlRecord> out;
        for (const Group& g : groups) {
            QSqlRecord r = layout;
            for (int i = 0; i < r.count(); ++i) {
                const QString f = r.fieldName(i);
                r.setValue(i, f == QLatin1String("EVENTO_DESC")   ? g.name
                              : f == QLatin1String("COLORE")      ? g.colour
                              : f == QLatin1String("N_EVENTI")    ? g.count
                              : f == QLatin1String("N_RIGHE")     ? g.rows
                              : f == QLatin1String("ANNO")        ? g.year
                              : f == QLatin1String("TIPO_EVENTO") ? g.type
                                                                  : QVariant());
            }
            out << r;
        }
        return out;
    };

    const QSqlRecord totalsLayout =
        layoutOf({{QStringLiteral("EVENTO_DESC"), text}, {QStringLiteral("COLORE"), text},
                  {QStringLiteral("N_EVENTI"), countType}, {QStringLiteral("TIPO_EVENTO"), typeType}});
    const QSqlRecord sintLayout =
        layoutOf({{QStringLiteral("EVENTO_DESC"), text}, {QStringLiteral("COLORE"), text},
                  {QStringLiteral("N_EVENTI"), countType}, {QStringLiteral("N_RIGHE"), rowsType}});
    const QSqlRecord yearLayout =
        layoutOf({{QStringLiteral("EVENTO_DESC"), text}, {QStringLiteral("ANNO"), yearType},
                  {QStringLiteral("COLORE"), text}, {QStringLiteral("N_EVENTI"), countType},
                  {QStringLiteral("N_RIGHE"), rowsType}});
    const QSqlRecord mapLayout = layoutOf({{QStringLiteral("EVENTO_DESC"), text}, {QStringLiteral("COLORE"), text},
                                           {QStringLiteral("N_EVENTI"), countType}});
    showRows(*m_sintTot, sql::summaryTotals(sintFilter), sintLayout, rowsOf(sintLayout, ordered(byName, false)));
    showRows(*m_sintYear, sql::summaryByYear(sintFilter), yearLayout, rowsOf(yearLayout, ordered(byYear, true)));
    if (summaryOnly)
        return true;
    showRows(*m_mapCounts, sql::mapCounts(ls), mapLayout, rowsOf(mapLayout, ordered(withPosition, false)));
    showRows(*m_totals, sql::reportTotals(es), totalsLayout, rowsOf(totalsLayout, ordered(byType, false)));
    return true;
}

} // namespace orv::monitoring
