#pragma once
// The works register's rows added up here from the engine's groups. Each
// source (operator hours, contractor works) is grouped by the engine on its
// ids, the day and the place list (its copy in the row), which gives about a
// row of the register per group; the places, companies and work types are
// read once; here the place of each group is found from its list, the groups
// of one row of the register are added up (cost exactly, hours in minutes)
// and the rows named. The engine would find the place of each group and
// group the groups again, for as many groups as rows.
#include "base/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace orv::workforce::ops {

// The register's orders: the grid's (newest day first, then the work type's
// id) and those of the prints (by grouping and work type; by company, work
// type, day and place; by company, place, work type and day).
enum class WorksOrder { Grid, Raggruppa, PerLavorazione, Default };

// The place a list names when it is exactly one place's id as the id is
// written, blanks around it aside: " 12 ", "-3". A list of several places,
// or an id written otherwise ("007", "+1", "1.0", ten digits and more past
// 9,999,999,999), names none. Only blanks are trimmed, not tabs.
std::optional<qint64> placeOfList(const QString& list);

// A company, a work type or a place as the register's rows name them, with
// the place of its name among the others' in the engine's order (equal names
// share it; a missing name comes first): the prints' orders follow it.
struct WorksCompany {
    QVariant name, colour;
    int rank = 0;
};
struct WorksType {
    QVariant name, kind, grouping;
    int nameRank = 0, groupingRank = 0;
    bool kept = false;   // the filter's conditions on the work type hold
};
struct WorksPlace {
    QVariant name;
    int rank = 0;
};

struct WorksNames {
    QHash<qint64, WorksCompany> companies;
    QHash<qint64, WorksType> types;
    QHash<qint64, WorksPlace> places;
    // A place's name to its rank, for rows that carry the name only.
    QHash<QString, int> placeRanks;
    int unnamedPlaceRank = 0;
};

// One group of the engine: a source's rows of one company, executing
// company, work type, day and place list, with their cost (null when every
// row's is) and minutes.
struct WorksGroup {
    QVariant account, company, executing, workType, day, source;
    QString list;
    std::optional<Decimal> cost;
    qint64 minutes = 0;
};

// The rows of one source: groups whose list names a place of the account
// and whose companies and work type are there (and kept) make rows; groups
// of the same ids, day, source and place (its name, where places are shown)
// are one row.
class WorksGroups {
public:
    WorksGroups(const WorksNames& names, bool placesShown) : m_names(names), m_placesShown(placesShown) {}
    void add(const WorksGroup& g);
    // The rows in the order their first group came, each with the title.
    void appendRows(QList<QVariantMap>& out, const QString& title) const;

private:
    struct Key {
        qint64 company, executing, workType;
        QDate day;
        QString source;
        int place;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed);
    struct Row {
        WorksGroup first;
        const WorksPlace* place = nullptr;
        Decimal cost;
        qint64 minutes = 0;
    };
    const WorksNames& m_names;
    bool m_placesShown;
    QHash<Key, int> m_index;
    std::vector<Row> m_rows;
};

// "h:mm" and hours with two decimals (cut to four, then rounded) of minutes.
QString worksHoursText(qint64 minutes);
Decimal worksHundredths(qint64 minutes);

// Sorts the rows in the order; rows equal under it keep their order.
void sortWorks(QList<QVariantMap>& rows, WorksOrder order, const WorksNames& names, bool placesShown);

} // namespace orv::workforce::ops
