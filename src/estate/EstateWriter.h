#pragma once
// How the estate builders write: one row at a time or many rows in one go,
// into the main database of one account, values always bound. Table and
// column names are code constants of the builders.
#include "data/DBData.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace orv::estate {

// The columns of one row and their values.
using Row = QVariantMap;

// base with the columns of more added or replaced.
Row with(Row base, const Row& more);

// A null date for a date column.
QVariant noDate();

class Writer {
public:
    explicit Writer(int account, DbRole role = DbRole::Main);

    int account() const { return m_account; }

    // Inserts one row of a per-account table: ACCOUNT is the writer's. A row
    // without an ID gets the next one of the table's generator (its
    // before-insert trigger); the row's id comes back.
    qint64 insert(const QString& table, Row row);
    // The same for a table shared by every account (no ACCOUNT column).
    qint64 insertShared(const QString& table, Row row);

    // Many rows of a per-account table through one prepared statement in
    // one transaction: values(i) gives row i's values in the order of
    // columns (ACCOUNT is added first). For the large generated estate.
    void insertMany(const QString& table, const QStringList& columns, int count,
                    const std::function<QVariantList(int)>& values);

    // The next value of a generator (GEN_UNIQUE_ID for internal numbers).
    qint64 nextValue(const QString& generator);

    // Writes the given columns of the account's rows that match the key.
    void update(const QString& table, const Row& set, const QString& keyColumn, const QVariant& key);

private:
    qint64 insertRow(const QString& table, const Row& row);
    int m_account;
    DbRole m_role;
};

} // namespace orv::estate
