// Statement text of the harvest reads; the account and the year are bound.
#include "HarvestDates.h"

#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::harvest {

std::optional<std::pair<QDate, QDate>> harvestDays(int year) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT MIN(R.DATA_RACCOLTO), MAX(R.DATA_RACCOLTO) FROM RACCOLTA R "
                       "WHERE R.ACCOUNT = :ACCOUNT AND R.ANNO_DISCIPLINARE = :ANNO"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ANNO"), year}});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return std::make_pair(q.value(0).toDate(), q.value(1).toDate());
}

} // namespace orv::harvest
