// The Firebird client's statement entries, given by the program itself (as
// isc_start_transaction in LockedWrite.cpp): the program exports them (see
// src/data/CMakeLists.txt), so that the dynamic linker binds Qt's Firebird
// driver's calls here; each runs the client's own entry, found next in the
// lookup order, and does around it what the data layer needs.
//
// Qt's driver turns an integer parameter's figure into its units through a
// double (value x 10^scale), which loses the digits past the fifteenth and
// wraps past the integer, and hands a scaled 64-bit figure it reads as a
// double's text. A plain statement runs through isc_dsql_execute and its rows
// come through isc_dsql_fetch; a statement that answers its one row at once
// (INSERT or UPDATE ... RETURNING, EXECUTE PROCEDURE, an EXECUTE BLOCK that
// does not SUSPEND) runs through isc_dsql_execute2 and its row comes with it.
// Both ways take the exact units the data layer counted (BoundFigures.h) and
// keep the engine's integers of the row answered (FetchedFigures.h), which
// are forgotten when the statement's cursor closes or the statement is gone.
#include "ClientEntries.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
Fn clientEntry(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

ISC_STATUS missingEntry(ISC_STATUS* status) {
    status[0] = isc_arg_gds;
    status[1] = isc_random;
    status[2] = isc_arg_end;
    return status[1];
}

// A statement whose exact units cannot be set is not run: the data layer
// tells the refusal naming the field (ExactBinding).
ISC_STATUS refused(ISC_STATUS* status) {
    static const char text[] = "exact figure not applied";
    status[0] = isc_arg_gds;
    status[1] = isc_random;
    status[2] = isc_arg_string;
    status[3] = reinterpret_cast<ISC_STATUS>(text);
    status[4] = isc_arg_end;
    return status[1];
}

using Execute2 = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short, const XSQLDA*,
                                const XSQLDA*);

ISC_STATUS runExecute2(ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* statement,
                       unsigned short dialect, const XSQLDA* in, const XSQLDA* out) {
    static const Execute2 client = clientEntry<Execute2>("isc_dsql_execute2");
    if (!client)
        return missingEntry(status);
    if (statement && !orv::db::client::applyExactUnits(*statement, in))
        return refused(status);
    const ISC_STATUS answer = client(status, transaction, statement, dialect, in, out);
    if (statement && *statement) {
        if (answer == 0 && out)
            orv::db::client::keepRow(*statement, out);
        else
            orv::db::client::forgetRow(*statement);   // a new run: the row read before is no longer its row
    }
    return answer;
}

} // namespace

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction,
                                                  isc_stmt_handle* statement, unsigned short dialect,
                                                  const XSQLDA* in) {
    return runExecute2(status, transaction, statement, dialect, in, nullptr);
}

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS* status, isc_tr_handle* transaction,
                                                   isc_stmt_handle* statement, unsigned short dialect,
                                                   const XSQLDA* in, const XSQLDA* out) {
    return runExecute2(status, transaction, statement, dialect, in, out);
}

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement,
                                                unsigned short dialect, const XSQLDA* out) {
    using Fetch = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*);
    static const Fetch client = clientEntry<Fetch>("isc_dsql_fetch");
    if (!client)
        return missingEntry(status);
    const ISC_STATUS answer = client(status, statement, dialect, out);
    if (statement && *statement) {
        if (answer == 0 && out)
            orv::db::client::keepRow(*statement, out);
        else   // the end of the rows (100) or a failure: no row is current
            orv::db::client::forgetRow(*statement);
    }
    return answer;
}

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement,
                                                         unsigned short option) {
    using Free = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short);
    static const Free client = clientEntry<Free>("isc_dsql_free_statement");
    if (!client)
        return missingEntry(status);
    // Closed (its cursor) or dropped: what was kept of its row goes.
    if (statement && *statement)
        orv::db::client::forgetRow(*statement);
    return client(status, statement, option);
}

namespace orv::db::client {

bool clientEntriesBound() {
    static const bool bound = dlsym(RTLD_DEFAULT, "isc_dsql_execute") == reinterpret_cast<void*>(&isc_dsql_execute) &&
                              dlsym(RTLD_DEFAULT, "isc_dsql_execute2") == reinterpret_cast<void*>(&isc_dsql_execute2) &&
                              dlsym(RTLD_DEFAULT, "isc_dsql_fetch") == reinterpret_cast<void*>(&isc_dsql_fetch) &&
                              dlsym(RTLD_DEFAULT, "isc_dsql_free_statement") ==
                                  reinterpret_cast<void*>(&isc_dsql_free_statement);
    return bound;
}

} // namespace orv::db::client
