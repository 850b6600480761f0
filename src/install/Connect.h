#pragma once

namespace orv {

// Hands the data module the named queries of every area (once per run).
void ensureQueriesRegistered();

// Connects the data module to an account of the current installation as
// start-up does after the login: the account database, the reference
// database, the account's main database (with its second link) and
// storage, and the session's account. Throws DbError.
void connectAccountDatabases(int account);

} // namespace orv
