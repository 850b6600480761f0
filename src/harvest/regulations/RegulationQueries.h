#pragma once
// The statements of the production regulations (DISCIPLINARE groups) and of
// the consortia, used by the group editor, the regulation tab and the
// harvest window. Every statement is restricted to the current account
// (CONSORZIO belongs to none) and every value is bound.
#include "base/Decimal.h"
#include "data/NamedQuery.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace orv::harvest {

// The columns the group editor writes on every row of a group.
const QStringList& regulationRowColumns();
// The columns the yearly copy carries over value for value (the editor's
// and the older ones), ID_RAGGRUPPAMENTO and ANNO_DISCIPLINARE included.
const QStringList& regulationCopyColumns();

// The first row of a group of the account, nullopt when there is none.
std::optional<QVariantMap> regulationGroupHeader(qint64 group);
// The distinct farm and plot ids of a group, comma separated.
QString regulationGroupFarms(qint64 group);
QString regulationGroupPlots(qint64 group);

// Writes one row of DISCIPLINARE of the account with the given columns
// (names out of the two lists above); the id comes from the table's
// generator. Throws DbError.
void insertRegulationRow(const QStringList& columns, const QVariantMap& values);
// Deletes every row of a group of the account; the rows deleted (0 when the
// account has no such group: gone, or another account's).
int deleteRegulationGroup(qint64 group);
// The harvest deliveries that name a group.
int regulationDeliveries(qint64 group);

// A plot as a regulation row needs it.
struct RegulationPlot {
    qint64 id = 0, place = 0, farm = 0;
    std::optional<int> planted;
    Decimal surface;   // SUPERFICIE_VITATA, square metres
};
// The plots of the account with these ids, in one read.
QList<RegulationPlot> regulationPlots(const QList<qint64>& ids);

// The filters of the regulation list; 0 (or no year) means not set.
struct RegulationFilter {
    std::optional<int> year;
    qint64 crop = 0, variety = 0, consortium = 0, group = 0, company = 0;
};
// The list of groups (one line per group): the statement for the filters,
// with their values put into params.
QString regulationListSql(const RegulationFilter& f, QVariantMap& params);
// The list's query, read whole (one line per group), keyed by group id,
// with the totals SUM_SUPERFICIE, SUM_QLI_TOT and SUM_EURO_TOT.
NamedQueryDef regulationListDef();

// The rows a yearly copy takes: every row of the selected group (group > 0)
// or, with group 0, the rows of the filters (a year is required), ordered
// by group; each row with the columns of regulationCopyColumns().
QList<QVariantMap> regulationCopySources(const RegulationFilter& f, qint64 group);
// The plots already regulated in a year: one key per row (see
// regulationKey) of the account's rows of that year.
QSet<QString> regulatedKeys(int year);
// Crop type, variety, base consortium and plot of a row, as one text.
QString regulationKey(const QVariantMap& row);

// The groups of the account for a filter combo: id and "NOME ANNO", newest
// year first, then by name.
QList<QPair<qint64, QString>> regulationGroupChoices();
// The places that have farms (of one company when company > 0), by name.
QList<QPair<qint64, QString>> harvestPlaces(qint64 company);

// Consortia (CONSORZIO, no account): a new one (its id from the table's
// generator), a change, a delete by id, and how many regulation rows of the
// account name one as base or overrun consortium.
qint64 insertConsortium(const QString& description, const QVariant& note);
void updateConsortium(qint64 id, const QString& description, const QVariant& note);
void deleteConsortium(qint64 id);
int consortiumUses(qint64 id);

// The regulation queries of the harvest area: SQLDisciplinare and
// SQLConsorzi.
void registerHarvestQueries(DBData& data);

} // namespace orv::harvest
