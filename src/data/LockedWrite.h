#pragma once
#include "Db.h"

#include <memory>

namespace orv {

// A short read-committed transaction on a connection's attachment that waits
// for a row held by another transaction (an open editor, of this program or
// another) at most a few seconds, and then fails with lockMessage() instead
// of waiting for ever. For the writes of the second link: options, imports,
// the dashboard's balance rows.
//
// Qt starts its transactions without parameters (wait for ever), so this one
// is started through the Firebird client on the attachment of the Qt
// connection. Statements take ":NAME" parameters bound from a map, never
// values pasted into the text.
class LockedWrite {
public:
    static constexpr int kLockTimeoutSeconds = 3;
    // A held row fails the statement at once.
    static constexpr int kNoWait = 0;

    explicit LockedWrite(const QSqlDatabase& db, int lockTimeoutSeconds = kLockTimeoutSeconds);   // throws DbError
    ~LockedWrite();   // rolls back what was not committed
    LockedWrite(const LockedWrite&) = delete;
    LockedWrite& operator=(const LockedWrite&) = delete;

    // Runs one statement; returns the rows it inserted, changed or deleted.
    // Throws DbError (lockMessage() when a row stayed held).
    int exec(const QString& sql, const QVariantMap& binds = {});
    void commit();
    void rollback();

    // "Record in uso da un'altra operazione: riprovare."
    static QString lockMessage();

    // Starts the explicit transaction of a Qt connection (the one its
    // QSqlQuery statements then run in) as Qt would start it (snapshot,
    // read-write, waiting for a held row) but waiting at most
    // lockTimeoutSeconds, after which the statement fails with a
    // RowConflict. Qt's own QSqlDatabase::transaction() starts it; the
    // parameters reach the Firebird client through its own entry
    // isc_start_transaction, which this library gives (LockedWrite.cpp).
    // Qt's QSqlDatabase::commit() and rollback() end it. False (nothing
    // started) when the connection is not a Firebird one; the caller then
    // starts it the plain way. Throws DbError when the database refuses it.
    static bool startWithLockTimeout(const QSqlDatabase& db, int lockTimeoutSeconds = kLockTimeoutSeconds);
    // True when a DbError from exec() was a duplicate of a unique key.
    static bool isDuplicateKey(const DbError& e);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
