/*
 * Turns the engine's groups into named rows of the register and sorts them. Each group passes
 * through add, which finds its place from the list, drops it if a name it needs is missing, and
 * otherwise adds its cost and minutes to the row sharing its key. appendRows then writes the rows
 * out under the column names, and sortWorks orders such maps by ranks looked up again from the
 * names. The names are held by reference and rows point into them, so they must outlive the groups
 * object and stay unchanged while it is in use.
 */
#include "WorksRows.h"

#include "WorksRegister.h"

#include <algorithm>
#include <numeric>

namespace orv::workforce::ops {

namespace {

const QString kAllPlaces = QStringLiteral("TUTTI I LUOGHI");

bool digits(QStringView t, qsizetype most) {
    if (t.isEmpty() || t.size() > most)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A figure as the engine hands a scaled one: machine form without the zeros
// that end its decimals ("12.5", "8", "0").
QVariant figure(const Decimal& d) { return Decimal::withoutTrailingZeros(d.toString(2)); }

} // namespace

std::optional<qint64> placeOfList(const QString& list) {
    qsizetype from = 0, to = list.size();
    while (from < to && list.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && list.at(to - 1) == QLatin1Char(' '))
        --to;
    QStringView t = QStringView(list).mid(from, to - from);
    // Zero is taken here because the test for a leading zero below would refuse it; "-0" does fall
    // to that test and names no place.
    if (t == QLatin1String("0"))
        return 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    const QStringView number = negative ? t.mid(1) : t;
    // Ten digits always fit a qint64, so the conversion below can't overflow. An empty list, a
    // lone "-" and "12,15" all fail here.
    if (!digits(number, 10) || number.front() == QLatin1Char('0'))
        return std::nullopt;
    const qint64 v = number.toLongLong();
    return negative ? -v : v;
}

size_t qHash(const WorksGroups::Key& k, size_t seed) {
    return qHashMulti(seed, k.company, k.executing, k.workType, k.day, k.source, k.place);
}

void WorksGroups::add(const WorksGroup& g) {
    const std::optional<qint64> placeId = placeOfList(g.list);
    if (!placeId)
        return;
    const auto place = m_names.places.constFind(*placeId);
    if (place == m_names.places.cend())
        return;
    const qint64 company = g.company.toLongLong(), executing = g.executing.toLongLong(), type = g.workType.toLongLong();
    const auto t = m_names.types.constFind(type);
    // A null id converts to 0 above, so the nulls are tested apart, or they would pass for an id
    // 0. The test against cend() must come before t->kept is read.
    if (g.company.isNull() || g.executing.isNull() || g.workType.isNull() || t == m_names.types.cend() || !t->kept ||
        !m_names.companies.contains(company) || !m_names.companies.contains(executing))
        return;
    // The place enters by its rank, so two places of the same name share a row. With places hidden
    // it is 0 for all, and groups differing only in place are added together.
    const Key key{company, executing, type, g.day.toDate(), g.source.toString(), m_placesShown ? place->rank : 0};
    auto it = m_index.constFind(key);
    // The index keeps positions, not pointers, because the vector may move its rows as it grows.
    // The first group of a key also supplies the row's ids, day and source.
    if (it == m_index.cend()) {
        it = m_index.insert(key, int(m_rows.size()));
        m_rows.push_back(Row{g, &*place, {}, 0});
    }
    Row& r = m_rows[size_t(*it)];
    // A null cost adds nothing, but the group's minutes still count.
    if (g.cost)
        r.cost += *g.cost;
    r.minutes += g.minutes;
}

// Hours don't wrap at a day: 125 minutes give "2:05", 1500 give "25:00".
QString worksHoursText(qint64 minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Multiplying before dividing keeps the fraction: 100 minutes become 1.6666, then 1.67.
Decimal worksHundredths(qint64 minutes) { return Decimal::fromRaw(minutes * Decimal::kFactor / 60).rounded(2); }

void WorksGroups::appendRows(QList<QVariantMap>& out, const QString& title) const {
    // Every row copies one map of the names and fills it in the map's order.
    const QStringList& columns = worksColumns();
    QVariantMap shape;
    for (const QString& c : columns)
        shape.insert(c, QVariant());
    // The map runs by key while the values follow the columns, so this holds the column of each
    // key in map order. If columnOf[2] is 9, the third key receives values[9], the day.
    std::vector<int> columnOf;
    for (auto it = shape.cbegin(); it != shape.cend(); ++it)
        columnOf.push_back(int(columns.indexOf(it.key())));
    out.reserve(out.size() + qsizetype(m_rows.size()));
    for (const Row& r : m_rows) {
        const WorksGroup& g = r.first;
        const WorksCompany& where = m_names.companies[g.company.toLongLong()];
        const WorksCompany& who = m_names.companies[g.executing.toLongLong()];
        const WorksType& type = m_names.types[g.workType.toLongLong()];
        // In the order of worksColumns().
        const QVariant values[] = {g.account,
                                   g.company,
                                   where.name,
                                   where.colour,
                                   g.executing,
                                   who.name,
                                   who.colour,
                                   g.workType,
                                   type.name,
                                   g.day,
                                   m_placesShown ? r.place->name : QVariant(kAllPlaces),
                                   g.source,
                                   type.kind,
                                   type.grouping,
                                   figure(r.cost.rounded(2)),
                                   worksHoursText(r.minutes),
                                   figure(worksHundredths(r.minutes)),
                                   title};
        // This guards only the number of values here; a change to worksColumns() needs the same
        // change, in the same position, in this array.
        static_assert(std::size(values) == 18);
        QVariantMap m = shape;
        size_t k = 0;
        for (auto it = m.begin(); it != m.end(); ++it)
            *it = values[columnOf[k++]];
        out << m;
    }
}

namespace {

// What the orders compare of a row: the names by their ranks.
struct SortKey {
    int company = 0, typeName = 0, grouping = 0, place = 0;
    QDate day;   // a missing day is the least
    qint64 workType = 0;
};

} // namespace

void sortWorks(QList<QVariantMap>& rows, WorksOrder order, const WorksNames& names, bool placesShown) {
    std::vector<SortKey> keys;
    keys.reserve(size_t(rows.size()));
    for (const QVariantMap& r : std::as_const(rows)) {
        SortKey k;
        // A company or work type absent from the names gets a default entry, hence rank 0.
        k.company = names.companies.value(r.value(QStringLiteral("AZIENDA")).toLongLong()).rank;
        k.workType = r.value(QStringLiteral("TIPOLAVO")).toLongLong();
        const WorksType t = names.types.value(k.workType);
        k.typeName = t.nameRank;
        k.grouping = t.groupingRank;
        k.day = r.value(QStringLiteral("DATA")).toDate();
        if (placesShown) {
            const QVariant place = r.value(QStringLiteral("NOME_LUOGHI"));
            k.place = place.isNull() ? names.unnamedPlaceRank : names.placeRanks.value(place.toString());
        }
        keys.push_back(k);
    }
    // Newest first, with missing days last: a valid day precedes a missing one, and a missing one
    // precedes nothing.
    const auto dayAfter = [](const QDate& a, const QDate& b) { return a.isValid() && (!b.isValid() || a > b); };
    const auto less = [&](size_t i, size_t j) {
        const SortKey& a = keys[i];
        const SortKey& b = keys[j];
        switch (order) {
        // The numbers beside the cases are column positions counted from one: 10 is the day, 8 the
        // work type's id.
        case WorksOrder::Grid:   // 10 DESC, 8
            if (a.day != b.day)
                return dayAfter(a.day, b.day);
            return a.workType < b.workType;
        case WorksOrder::Raggruppa:   // 14, 9
            return std::tie(a.grouping, a.typeName) < std::tie(b.grouping, b.typeName);
        case WorksOrder::PerLavorazione:   // 3, 9, 10, 11 DESC
            if (std::tie(a.company, a.typeName) != std::tie(b.company, b.typeName))
                return std::tie(a.company, a.typeName) < std::tie(b.company, b.typeName);
            // Days ascend here, so a missing day comes first, unlike in the orders that use
            // dayAfter.
            if (a.day != b.day)
                return a.day < b.day;
            return a.place > b.place;
        case WorksOrder::Default:   // 3, 11, 9, 10 DESC
            if (std::tie(a.company, a.place, a.typeName) != std::tie(b.company, b.place, b.typeName))
                return std::tie(a.company, a.place, a.typeName) < std::tie(b.company, b.place, b.typeName);
            return dayAfter(a.day, b.day);
        }
        return false;
    };
    // Positions are sorted instead of the maps, so keys and rows stay aligned while comparing, and
    // each row is moved just once afterwards.
    std::vector<size_t> at(keys.size());
    std::iota(at.begin(), at.end(), size_t(0));
    std::stable_sort(at.begin(), at.end(), less);
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (size_t i : at)
        sorted << std::move(rows[qsizetype(i)]);
    rows = std::move(sorted);
}

} // namespace orv::workforce::ops
