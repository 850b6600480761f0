/*
 * Rebuilds the instalments of one document from its payment term. It reads the document and the
 * term, computes the new rows, compares them by position with the stored ones, and asks before a
 * recorded payment would be lost; then it deletes the old rows and inserts the new ones. The
 * outcome is a text, "TRUE" or the problem, and database errors are turned into such a text too.
 * Since deletes and inserts run in the caller's unit of work, a problem part way through is undone
 * by the caller not committing.
 */
#include "Scadenziario.h"

#include "DueDateEngine.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/StoredFigure.h"

#include <QSqlQuery>
#include <QStringList>

namespace orv::accounting {

namespace {

// What a stored row held before the delete: due date and amount decide whether it is unchanged,
// payment date and note are carried over, and the number is for the question to the user. An
// invalid paid date means unpaid.
struct OldRow {
    QDate due;
    Decimal amount;
    QDate paid;
    QVariant note;
    QString number;
};

} // namespace

// The early returns depend on what was found: a type without due dates counts as success with no
// rows, a missing document or term is a problem. On the normal path nothing is written before the
// old rows have been read and the user has agreed.
QString CaricaScadenziario(const QString& nDocInterno) {
    DBData& db = DBData::instance();
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("NDOCINT"), nDocInterno}};
    try {
        // A document may have several lines; the one with the least id stands for it, the same
        // line from which documentFigures takes the total.
        const QList<QVariantMap> docs = db.readRows(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 AZIENDA, TIPO_DOC, NUMERO_DOC, NR_DOC_FINALE, DATA_DOC, CLI_FOR, PAGAMENTO, "
                           "TOTALE_DOCUMENTO FROM DOCUMENTI_GEST "
                           "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
            binds);
        const QString deleteSql = QStringLiteral(
            "DELETE FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT");
        if (docs.isEmpty()) {
            db.write(DbRole::Main, deleteSql, binds);
            return docNotFoundText(nDocInterno);
        }
        const QVariantMap doc = docs.first();
        const QString tipo = doc.value(QStringLiteral("TIPO_DOC")).toString().trimmed();
        // An earlier type may have left instalments behind, so they are removed even though no new
        // ones follow.
        if (!hasDueDates(tipo)) {
            db.write(DbRole::Main, deleteSql, binds);
            return QStringLiteral("TRUE");
        }
        // The term by its id; a missing one writes nothing.
        const QVariant termId = doc.value(QStringLiteral("PAGAMENTO"));
        // The list stays empty both for a document without a term and for a term id that is not
        // found, so one test below refuses both.
        QList<QVariantMap> terms;
        if (!termId.isNull())
            terms = db.readRows(DbRole::Main,
                                QStringLiteral("SELECT GG_MESE, FINE_MESE, DESCRIZIONE, PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, "
                                               "PERC_60GG, PERC_90GG, PERC_120GG FROM PAGAMENTI "
                                               "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), termId}});
        if (terms.isEmpty())
            return termNotFoundText(nDocInterno);

        const QDate docDate = doc.value(QStringLiteral("DATA_DOC")).toDate();
        // Figures past what the program computes with refuse the schedule
        // naming them before anything is written.
        const Decimal total = db::figureFor(doc.value(QStringLiteral("TOTALE_DOCUMENTO")),
                                            QStringLiteral("«Totale documento» del documento %1").arg(nDocInterno.trimmed()));
        // Computed before the old rows are touched, because the comparison needs the old and the
        // new schedule side by side.
        const QList<DueInstalment> rows = dueInstalments(docDate, total, DueDateTerm::fromRow(terms.first()));

        // What was recorded on the present rows, by position.
        QList<OldRow> old;
        // Must run before the delete. Ordered by id, the rows come back in the order in which the
        // loop below inserts them, so index i is instalment i + 1 in both lists.
        for (const QVariantMap& r : db.readRows(DbRole::Main,
                                                QStringLiteral("SELECT DATA_SCADENZA, IMPORTO_RATA, DATA_PAGAMENTO, NOTE, "
                                                               "NUMERO_RATA FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT "
                                                               "AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
                                                binds))
            old << OldRow{r.value(QStringLiteral("DATA_SCADENZA")).toDate(),
                          db::figureFor(r.value(QStringLiteral("IMPORTO_RATA")),
                                        QStringLiteral("«Importo rata» della %1 del documento %2")
                                            .arg(r.value(QStringLiteral("NUMERO_RATA")).toString().trimmed(), nDocInterno.trimmed())),
                          r.value(QStringLiteral("DATA_PAGAMENTO")).toDate(), r.value(QStringLiteral("NOTE")),
                          r.value(QStringLiteral("NUMERO_RATA")).toString()};
        // Tells whether position i is unchanged. If the second of two instalments goes from 100.00
        // to 120.00 on the same date, the first is kept and the second is not. The bounds cover
        // schedules of different length: when three rows become two, the third old one is not
        // kept.
        auto kept = [&](int i) {
            return i < old.size() && i < rows.size() && old[i].due == rows[i].due && old[i].amount == rows[i].amount;
        };
        QStringList changedPaid;
        // Collects paid rows that are about to change or disappear; an unpaid row is replaced
        // without a question.
        for (int i = 0; i < old.size(); ++i)
            if (old[i].paid.isValid() && !kept(i))
                changedPaid << old[i].number + QStringLiteral(" del ") + old[i].due.toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral(" di ") + old[i].amount.toItalian(2) + QStringLiteral(" € pagata il ") +
                                   old[i].paid.toString(QStringLiteral("dd/MM/yyyy"));
        // Asked before the delete, so a No leaves the stored rows as they were.
        if (!changedPaid.isEmpty() && !Prompter::instance().question(paidChangedQuestion(changedPaid.join(QLatin1Char('\n')))))
            return regenerationStoppedText();

        // The old rows go first, kept ones included: those are inserted again with a new id, their
        // payment date and their note.
        db.write(DbRole::Main, deleteSql, binds);
        const QString insertSql = QStringLiteral(
            "INSERT INTO SCADENZIARIO (ID, ACCOUNT, AZIENDA, ANNO, TIPO_DOC, TIPO_SCADENZA, NUMERO_DOC, NR_DOC_FINALE, "
            "NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR, PAGAMENTO, DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, "
            "NUMERO_RATA, NOTE) VALUES (NEXT VALUE FOR GEN_SCADENZIARIO_ID, :ACCOUNT, :AZIENDA, :ANNO, :TIPO_DOC, "
            ":TIPO_SCADENZA, :NUMERO_DOC, :NR_DOC_FINALE, :NDOCINT, :DATA_DOC, :CLI_FOR, :PAGAMENTO, :DES_RATA, "
            ":DATA_SCADENZA, :DATA_PAGAMENTO, :IMPORTO_RATA, :NUMERO_RATA, :NOTE)");
        const int n = int(rows.size());
        for (int i = 0; i < n; ++i) {
            const bool keep = kept(i);
            // Starts from the shared binds, which already hold the account and the internal
            // number.
            QVariantMap b = binds;
            b.insert(QStringLiteral("AZIENDA"), doc.value(QStringLiteral("AZIENDA")));
            b.insert(QStringLiteral("ANNO"), docDate.year());
            b.insert(QStringLiteral("TIPO_DOC"), tipo);
            b.insert(QStringLiteral("TIPO_SCADENZA"), dueKind(tipo));
            b.insert(QStringLiteral("NUMERO_DOC"), doc.value(QStringLiteral("NUMERO_DOC")));
            b.insert(QStringLiteral("NR_DOC_FINALE"), doc.value(QStringLiteral("NR_DOC_FINALE")));
            b.insert(QStringLiteral("DATA_DOC"), docDate);
            b.insert(QStringLiteral("CLI_FOR"), doc.value(QStringLiteral("CLI_FOR")));
            b.insert(QStringLiteral("PAGAMENTO"), termId);
            b.insert(QStringLiteral("DES_RATA"), rows[i].label);
            b.insert(QStringLiteral("DATA_SCADENZA"), rows[i].due);
            // Without a kept payment the date is a typed null, which the list reads as unpaid.
            b.insert(QStringLiteral("DATA_PAGAMENTO"),
                     keep && old[i].paid.isValid() ? QVariant(old[i].paid) : QVariant(QMetaType(QMetaType::QDate)));
            b.insert(QStringLiteral("IMPORTO_RATA"), rows[i].amount.toVariant());
            // The label counts from 1 and names the new total: i = 0 of n = 3 gives "Rata 1/3".
            b.insert(QStringLiteral("NUMERO_RATA"), QStringLiteral("Rata %1/%2").arg(i + 1).arg(n));
            b.insert(QStringLiteral("NOTE"), keep ? old[i].note : QVariant(QMetaType(QMetaType::QString)));
            // A failed insert ends the run with the delete and the earlier inserts already made in
            // the unit, which is why the caller must commit on "TRUE" alone.
            try {
                db.write(DbRole::Main, insertSql, b);
            } catch (const DbError& e) {
                return postFailedText(e.text());
            }
        }
        return QStringLiteral("TRUE");
    } catch (const DbError& e) {
        return postFailedText(e.text());
    }
}

} // namespace orv::accounting
