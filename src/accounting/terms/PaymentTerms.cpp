/*
 * Inserts, reads and deletes rows of PAGAMENTI. An insert passes the composer's own checks, then a
 * duplicate count in the database, and only then is the row filled and saved inside one runInUnit.
 * A delete passes an account check, a usage count and a question before its own unit. Both catch
 * DbError and show it, so their callers see just a null id or false; paymentTermRow lets the error
 * through.
 */
#include "PaymentTerms.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::accounting {

namespace {

// Position i belongs to slot i of the composer: fillFrom pairs the two by index, so order and
// length must follow PaymentTermComposer::kSlots.
const char* const kPercColumns[] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};

void tellError(const DbError& e) {
    Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
}

} // namespace

int masterAccount() {
    // Without a current installation there is no setting to read, so the default account applies.
    if (!Installation::hasCurrent())
        return kMasterAccountDefault;
    return Installation::current().number(QString::fromLatin1(kMasterAccountKey), kMasterAccountDefault);
}

PaymentTermLogic::PaymentTermLogic() : TableEditorLogic(QStringLiteral("PAGAMENTI"), QStringLiteral("GEN_PAGAMENTI_ID")) {
    addField(QStringLiteral("DESCRIZIONE"), FieldType::Text, QStringLiteral("Descrizione"));
    addField(QStringLiteral("NRATE"), FieldType::Integer);
    addField(QStringLiteral("FINE_MESE"), FieldType::Text);
    for (const char* c : kPercColumns)
        addField(QString::fromLatin1(c), FieldType::Decimal);
    addField(QStringLiteral("GG_MESE"), FieldType::Text);
}

// Fills one of two exclusive forms: days of the month, or month end with percentages. The columns
// of the other form are set to null explicitly, so a row never carries both.
void PaymentTermLogic::fillFrom(const PaymentTermComposer& c) {
    setValue(QStringLiteral("DESCRIZIONE"), c.description().trimmed());
    bool ok = false;
    const int n = c.nRate().toInt(&ok);
    // Text that is no whole number, empty text included, is stored as 0 instalments.
    setValue(QStringLiteral("NRATE"), ok ? n : 0);
    const QString gg = c.ggMese();
    if (!gg.isEmpty()) {
        setValue(QStringLiteral("GG_MESE"), gg);
        setValue(QStringLiteral("FINE_MESE"), QVariant());
        for (const char* col : kPercColumns)
            setValue(QString::fromLatin1(col), QVariant());
        return;
    }
    setValue(QStringLiteral("GG_MESE"), QVariant());
    setValue(QStringLiteral("FINE_MESE"), c.fineMese());
    for (int i = 0; i < PaymentTermComposer::kSlots; ++i)
        setValue(QString::fromLatin1(kPercColumns[i]), c.storedPercent(i));
}

QVariant insertPaymentTerm(const PaymentTermComposer& c) {
    Prompter& p = Prompter::instance();
    // A share that is no figure is refused naming its field, before the sum.
    if (const QString notAFigure = c.figureProblem(); !notAFigure.isEmpty()) {
        p.message(notAFigure, Prompter::Kind::Warning);
        return {};
    }
    // Gathered here but told only after the sum check: when both fail, the user sees the
    // percentage message.
    const QString missing = c.missingItems();
    const QString sumProblem = c.percentageProblem();
    if (!sumProblem.isEmpty()) {
        p.message(sumProblem, Prompter::Kind::Warning);
        return {};
    }
    if (!missing.isEmpty()) {
        p.message(missingInfoTitle() + missing, Prompter::Kind::Error);
        return {};
    }
    try {
        const QString descr = c.description().trimmed();
        // Compares the trimmed description, the same form fillFrom stores, so spaces around a name
        // do not make it a new term.
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("PAGAMENTI"),
                                Where().eq(QStringLiteral("DESCRIZIONE"), descr)) > Decimal()) {
            p.message(duplicateTermText(), Prompter::Kind::Warning);
            return {};
        }
        PaymentTermLogic logic;
        logic.load();
        logic.fillFrom(c);
        QVariant id;
        runInUnit([&] { id = logic.save(); });
        // Reached only when the unit ended without an error; a throwing save goes to the catch and
        // saved() is not called.
        logic.saved(id);
        return id;
    } catch (const DbError& e) {
        tellError(e);
        return {};
    }
}

QVariantMap paymentTermRow(qint64 id) {
    // The account is part of the condition, so an id belonging to another account gives an empty
    // map.
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT * FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

bool deletePaymentTerm(qint64 id, const QString& descrizione) {
    Prompter& p = Prompter::instance();
    // For accounts other than the master, id 999 is refused and id 1000 goes on.
    if (accountUtente() != masterAccount() && id <= kLastSystemTerm) {
        p.message(notEditableText(), Prompter::Kind::Warning);
        return false;
    }
    try {
        // Counted before the question, so nobody confirms a delete that documents using the term
        // would stop.
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DOCUMENTI_GEST"),
                                Where().eq(QStringLiteral("PAGAMENTO"), id)) > Decimal()) {
            p.message(usedIdText(), Prompter::Kind::Warning);
            return false;
        }
        if (!p.question(askDeleteTermText(descrizione)))
            return false;
        runInUnit([&] { deleteKeyed(QStringLiteral("PAGAMENTI"), id); });
        return true;
    } catch (const DbError& e) {
        tellError(e);
        return false;
    }
}

} // namespace orv::accounting
