#include "Reasons.h"

#include "accounting/terms/PaymentTerms.h"

#include "toolkit/sql/SqlHelpers.h"

namespace orv::accounting {

ReasonLogic::ReasonLogic() : TableEditorLogic(QStringLiteral("CAUSALI"), QStringLiteral("GEN_CAUSALI_ID")) {
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
}

QString reasonChangeRefusal(qint64 id) {
    // Documents, prints and the schema's own steps name the system reasons:
    // no account changes them, the master one included.
    if (id > 0 && id <= kLastSystemReason)
        return reasonNotEditableText();
    return {};
}

QString reasonDeleteRefusal(qint64 id) {
    const QString refusal = reasonChangeRefusal(id);
    if (!refusal.isEmpty())
        return refusal;
    if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DOCUMENTI_GEST"),
                            Where().eq(QStringLiteral("CAUSALE"), id)) > Decimal())
        return usedIdText();
    return {};
}

} // namespace orv::accounting
