#pragma once
#include "Db.h"

namespace orv::firebird {

// Writes the installation's own Firebird configuration (ServerMode =
// SuperClassic, so that several programs can open one embedded database at
// once) into folder and points this process at it. Call before the first
// database is opened.
void prepareEnvironment(const QString& folder);

// Creates an empty UTF8 database (embedded, or on the server that p names).
// Throws DbError; an existing file is an error.
void createDatabase(const ConnectionParams& p);

// Drops a database made by createDatabase (the undo of a failed set-up).
// Throws DbError.
void dropDatabase(const ConnectionParams& p);

// Whether the engine flushes every page it writes to the disk at once
// (on, the default of a new database) or leaves it to the system (off, for
// the bulk generation of a throw-away estate). Kept in the database; needs
// its owner. Throws DbError.
void setForcedWrites(const ConnectionParams& p, bool on);

} // namespace orv::firebird
