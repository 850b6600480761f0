#pragma once
// What the program's own entries of the Firebird client (ClientEntries.cpp)
// do for the data layer: the exact units of the figures bound to the
// statement about to run (BoundFigures.cpp), the scaled 64-bit figures of the
// row a statement answered (FetchedFigures.cpp), forgotten with the statement.
#include <ibase.h>

namespace orv::db::client {

// Sets the integer parameters of `statement` to the exact units the data
// layer counted for it on this thread, when it is the statement counted for.
// False, with nothing run, when a parameter counted for cannot take them (the
// statement is refused: ExactBinding names the field).
bool applyExactUnits(isc_stmt_handle statement, const XSQLDA* in);
// Keeps the scaled 64-bit figures of the row the statement just answered.
void keepRow(isc_stmt_handle statement, const XSQLDA* out);
// Forgets what was kept for a statement whose cursor closed or which is gone.
void forgetRow(isc_stmt_handle statement);
// Whether the dynamic linker binds the client's entries to the program's own
// (the program exports them, see CMakeLists.txt): else the driver's figures
// would pass through doubles unseen.
bool clientEntriesBound();

} // namespace orv::db::client
