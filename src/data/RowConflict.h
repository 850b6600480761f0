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

} // namespace orv
