/*
 * Fetches from the main database what a document's print needs: its header, instalments and VAT
 * summary, found by internal number within the signed-in account. documentHead comes first in
 * practice, since the company and customer ids it returns are what the two look-ups at the end
 * take. Amounts are not reckoned in SQL: they pass through dec, which refuses a figure too large
 * to compute with, and then through centInstalments or DocumentMoney. The reads keep nothing
 * between calls.
 */
#include "DocumentReads.h"

#include "accounting/duedates/DueDateEngine.h"
#include "base/LineMoney.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"

#include <QSqlQuery>

namespace orv::accounting {

namespace {

// The two values that the document reads bind. Statements given this map must use exactly the
// names :ACCOUNT and :NDOCINT.
QVariantMap docBinds(const QString& nDocInterno) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("NDOCINT"), nDocInterno}};
}

// A figure the document's money is computed with: one past what the program
// computes with refuses the computation naming it (db::FigureNotRead).
Decimal dec(const QVariant& v, const QString& what) { return db::figureFor(v, what); }

// Names a figure for the refusal message, as in «Imposta» del documento 15. Both values go in
// through one arg call, so a percent sign inside the first is not taken for a placeholder.
QString ofDocument(const char* caption, const QString& nDocInterno) {
    return QStringLiteral("«%1» del documento %2").arg(QString::fromUtf8(caption), nDocInterno.trimmed());
}

} // namespace

std::optional<DocumentHead> documentHead(const QString& nDocInterno) {
    // A blank number is answered without a query. The trim serves this test alone: the number is
    // bound as it was given, spaces included.
    if (nDocInterno.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 TIPO_DOC, AZIENDA, CLI_FOR FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
        docBinds(nDocInterno));
    if (!q.next())
        return std::nullopt;
    DocumentHead h;
    h.tipoDoc = q.value(0).toString().trimmed();
    h.azienda = q.value(1).toLongLong();
    h.cliFor = q.value(2).toLongLong();
    return h;
}

// Works in two passes: the stored amounts are collected first, because rounding needs the whole
// schedule and the document's total before an instalment can be settled.
QList<Instalment> documentInstalments(const QString& nDocInterno) {
    QList<Instalment> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT DATA_SCADENZA, IMPORTO_RATA, DES_RATA, NUMERO_RATA, DATA_PAGAMENTO FROM SCADENZIARIO "
                       "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
        docBinds(nDocInterno));
    while (q.next()) {
        Instalment i;
        i.due = q.value(0).toDate();
        // The instalment's own number is added to the document's, so that a refused amount can be
        // found in a long schedule.
        i.amount = dec(db::value(q, 1), ofDocument("Importo rata", nDocInterno) + QStringLiteral(", rata %1").arg(q.value(3).toString().trimmed()));
        i.description = q.value(2).toString();
        i.number = q.value(3).toString();
        i.paid = q.value(4).toDate();
        out << i;
    }
    // Without instalments there is nothing to round, so the total is not read and cannot refuse
    // the call.
    if (out.isEmpty())
        return out;
    const Decimal total = dec(DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 TOTALE_DOCUMENTO FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
        docBinds(nDocInterno)), ofDocument("Totale documento", nDocInterno));
    QList<Decimal> stored;
    for (const Instalment& i : out)
        stored << i.amount;
    // Three stored shares of 33,3333 with a total of 100 become 33,33 each, and the last is raised
    // to 33,34 because the gap is within a cent per instalment. Stored 50 and 40 with the same
    // total stay as they are: a gap of 10 is no rounding.
    const QList<Decimal> cents = centInstalments(stored, total);
    QList<Instalment> made;
    // The rounded list has the order and length of the stored one, so index k means the same
    // instalment in both. Zeros are dropped after the rounding, which leaves the sum unchanged;
    // the others keep their stored number text.
    for (int k = 0; k < out.size(); ++k) {
        out[k].amount = cents[k];
        // A schedule stored before shares of nothing were carried on may
        // hold an instalment of 0,00: it is no payment.
        if (!cents[k].isZero())
            made << out[k];
    }
    return made;
}

QList<VatSummaryRow> vatSummary(const QString& nDocInterno) {
    QList<VatSummaryRow> out;
    // A supplier's document whose lines all come from its file sums its
    // lines as stored, each rate's VAT the one its lines carry (the file's).
    const bool imported =
        DBData::instance()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT CASE WHEN COUNT(*) > 0 AND COUNT(*) = SUM(CASE WHEN TRIM(NOTE_ARTICOLO) = "
                                   "'DA_XML' THEN 1 ELSE 0 END) THEN 1 ELSE 0 END FROM DOCUMENTI_GEST "
                                   "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT"),
                    docBinds(nDocInterno))
            .toInt() == 1;
    // The sort by type comes first because the loop below compares a line with the last group
    // alone. Were the types mixed, one type would open several groups and its rates would appear
    // more than once.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT TIPO_DOC, TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART, IMPORTO_ART, IMPOSTA_ART "
                       "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT "
                       "ORDER BY TIPO_DOC, TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART, ID"),
        docBinds(nDocInterno));
    // The groups by type, each type's rates from its lines through the one
    // reckoning of a document's money.
    QList<QPair<QString, DocumentMoney>> byType;
    while (q.next()) {
        const QString tipo = q.value(0).toString().trimmed();
        // A new type opens its own DocumentMoney, whose mode is fixed here for all its lines. Rows
        // of types A, A, B make two groups.
        if (byType.isEmpty() || byType.last().first != tipo)
            byType << qMakePair(tipo, DocumentMoney(imported ? DocumentMoney::Lines::AsStored
                                                             : DocumentMoney::Lines::ToTheCent));
        DocumentMoney& m = byType.last().second;
        const Decimal taxable = dec(db::value(q, 3), ofDocument("Importo", nDocInterno));
        const Decimal rate = dec(db::value(q, 2), ofDocument("Aliquota IVA", nDocInterno));
        // The line's own tax is read for imported documents alone. Elsewhere it is left unread, so
        // an oversized stored tax does not refuse the summary.
        if (imported)
            m.add(taxable, rate, q.value(1).toString(), dec(db::value(q, 4), ofDocument("Imposta", nDocInterno)));
        else
            m.add(taxable, rate, q.value(1).toString());
    }
    // Flattens the groups into rows: types in the order of the query, and within a type the order
    // in which rates() gives them.
    for (const auto& [tipo, money] : byType)
        for (const DocumentMoney::Rate& g : money.rates()) {
            VatSummaryRow r;
            r.tipoDoc = tipo;
            r.exemption = g.exemption;
            r.rate = g.rate;
            r.taxable = g.taxable;
            r.tax = g.tax;
            r.total = g.total();
            out << r;
        }
    return out;
}

// Takes the customer's ID, while the price lists hold its CODICE, hence the join through
// ANACLIFOR. The account is tested on both tables, so that an equal code in another account does
// not count.
bool customerHasWorkPriceList(qint64 cliFor) {
    if (cliFor <= 0)
        return false;
    const QVariant found = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 1 FROM ANACLIFOR C JOIN LISTINI_LAVO_CLI L "
                       "ON L.COD_AZI_CLI = C.CODICE AND L.ACCOUNT = :ACCOUNT "
                       "WHERE C.ACCOUNT = :ACCOUNT AND C.ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), cliFor}});
    // The statement selects the constant 1, so a valid, non-null answer means that a row exists;
    // its value is not looked at.
    return found.isValid() && !found.isNull();
}

// A missing company and a null format both end as empty text, so a caller cannot tell them apart.
QString companyPictureFormat(qint64 azienda) {
    if (azienda <= 0)
        return {};
    return DBData::instance()
        .scalar(DbRole::Main, QStringLiteral("SELECT FORMATO_FILE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), azienda}})
        .toString()
        .trimmed();
}

} // namespace orv::accounting
