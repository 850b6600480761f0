#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace orv::schema {

// The tables that exist before the first upgrade step, per database. Each
// entry is one command, or a script written with SET TERM for triggers and
// procedures. ":ACCOUNT" in a seed row is bound to the account number.
QStringList accountDbSchema();     // the installation's account database
QStringList referenceDbSchema();   // the shared reference database
// Fills the municipalities' region where it is empty, from the province's
// (rerun, it changes nothing more).
QString comuniRegionsSql();
QStringList storageDbSchema();     // an account's storage database
QStringList mainBaseSchema();      // an account's main database, before step 0

// One OPZIONI row per account, name and computer. A main database made
// before the key existed gets it at start; rows doubled by older versions are
// merged first (one with a value before one without, then the first
// written). False when it could not be made now (the next start tries again).
bool ensureOptionsUniqueKey(const QSqlDatabase& mainDb);

// One ANACLIFOR row per account and code (CODICE): two programs creating
// the customer record of the same client at once cannot make two. A
// database that already holds doubled codes keeps every row (documents and
// due dates point at each) and the key waits until they are gone: the
// answer then names them ("100/C2 (2), ..."), and each start tries again.
// Empty when the key is there or was made now, or the table has no such
// columns.
QString ensureCustomerCodeKey(const QSqlDatabase& mainDb);

// Runs the commands in order, all in one transaction per command.
void applySchema(const QSqlDatabase& db, const QStringList& commands, int account = 0);

} // namespace orv::schema
