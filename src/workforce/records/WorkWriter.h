#pragma once
// Writes work records of the current account through their row contracts:
// one row of operator hours or of contractor work, or many in one unit of
// work, each checked before anything is stored. Used by every window that
// records hours or contractor works.
#include "WorkRows.h"

#include "data/Db.h"

#include <QList>

#include <map>
#include <memory>

namespace orv::workforce {

// A row refused by its contract; text() names the column.
class WorkRowRefused : public DbError {
public:
    using DbError::DbError;
};

// Inserts the row and returns its id (from the table's generator). Throws
// WorkRowRefused for a row its contract refuses, or whose id list (places,
// farms, plots, machines) its column cannot hold whole (nothing stored), DbError
// when the database refuses it.
qint64 insertHours(const HoursRow& row);
qint64 insertContractorWork(const ContractorWorkRow& row);

// All rows or none, in one unit of work (under a savepoint of a running
// one); every row is checked before the first is written.
QList<qint64> insertHours(const QList<HoursRow>& rows);
QList<qint64> insertContractorWorks(const QList<ContractorWorkRow>& rows);

// Inserts many rows, one by one, through one statement per table prepared
// once for each set of columns its rows name (a contract's rows name the
// same ones): for a
// pass that writes thousands inside the caller's unit of work. Each row is
// checked by its contract first, as insertHours does; the ids come from the
// table's generator. Throws WorkRowRefused or DbError as insertHours; a
// refused row leaves nothing and the next row goes on.
class RowInserter {
public:
    RowInserter();
    ~RowInserter();
    void hours(const HoursRow& row);
    void contractorWork(const ContractorWorkRow& row);

private:
    void insert(const QString& table, QVariantMap columns);
    std::map<QString, std::unique_ptr<db::Prepared>> m_statements;   // by table and columns
};

// Whether the account already holds a row with the row's duplicate key.
bool hoursRowExists(const HoursRow& row);

} // namespace orv::workforce
