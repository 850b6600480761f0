#pragma once
// The document reasons (CAUSALI) of the "Causali" tab of the accounting
// window: the record, the guard that keeps system reasons (ids below 999)
// away from every account, and the delete that refuses a reason documents
// use.
#include "toolkit/editors/EditorLogic.h"

#include <QString>

namespace orv::accounting {

class ReasonLogic : public TableEditorLogic {
public:
    ReasonLogic();
};

// System reasons are the ids up to this.
inline constexpr int kLastSystemReason = 998;
inline QString reasonNotEditableText() { return QStringLiteral("Record non Modificabile"); }

// The refusal of an edit or delete of the reason, or empty when allowed.
QString reasonChangeRefusal(qint64 id);
// The refusal of a delete: a system reason, or one documents use.
QString reasonDeleteRefusal(qint64 id);

} // namespace orv::accounting
