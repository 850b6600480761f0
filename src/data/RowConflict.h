#pragma once
#include "Db.h"

// A statement that met a row another transaction holds (an editor left open
// by another program), or a row another program changed and committed since
// this transaction began. Its text is the user's message: what to do, not
// the engine's words. Thrown by every way a statement reaches a database.
namespace orv {

class RowConflict : public DbError {
public:
    enum class Kind { Busy, Changed };
    explicit RowConflict(Kind kind) : DbError(kind == Kind::Busy ? busyText() : changedText()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // "Record in uso da un'altra operazione: riprovare."
    static QString busyText();
    // The record was changed by another operation: close and reopen it.
    static QString changedText();

private:
    Kind m_kind;
};

namespace db {
// The error of a failed statement that ran waitedMs: a RowConflict for a
// held or changed row, otherwise a DbError with the driver's text. Firebird
// tells a wait for a held row that ran out of time with the same words as a
// conflicting change, so a conflict that came after the whole lock timeout
// is a held row.
[[noreturn]] void throwStatementError(const QSqlError& e, qint64 waitedMs = 0);
} // namespace db

} // namespace orv
