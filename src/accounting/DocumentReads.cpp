#include "DocumentReads.h"

#include "accounting/duedates/DueDateEngine.h"
#include "base/LineMoney.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::accounting {

namespace {

QVariantMap docBinds(const QString& nDocInterno) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("NDOCINT"), nDocInterno}};
}

Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); }

} // namespace

std::optional<DocumentHead> documentHead(const QString& nDocInterno) {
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
        i.amount = dec(q.value(1));
        i.description = q.value(2).toString();
        i.number = q.value(3).toString();
        i.paid = q.value(4).toDate();
        out << i;
    }
    if (out.isEmpty())
        return out;
    const Decimal total = dec(DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 TOTALE_DOCUMENTO FROM DOCUMENTI_GEST "
                       "WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT ORDER BY ID"),
        docBinds(nDocInterno)));
    QList<Decimal> stored;
    for (const Instalment& i : out)
        stored << i.amount;
    const QList<Decimal> cents = centInstalments(stored, total);
    for (int k = 0; k < out.size(); ++k)
        out[k].amount = cents[k];
    return out;
}

QList<VatSummaryRow> vatSummary(const QString& nDocInterno) {
    QList<VatSummaryRow> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT TIPO_DOC, TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART, SUM(IMPORTO_ART) AS IMPONIBILE_IVA "
                       "FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDOCINT "
                       "GROUP BY TIPO_DOC, TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART "
                       "ORDER BY TIPO_DOC, TIPO_ESENZIONE_IVA, ALIQUOTA_IVA_ART"),
        docBinds(nDocInterno));
    while (q.next()) {
        VatSummaryRow r;
        r.tipoDoc = q.value(0).toString().trimmed();
        r.exemption = q.value(1).toString().trimmed();
        r.rate = dec(q.value(2));
        r.taxable = dec(q.value(3));
        // The group's tax from its taxable sum, as the document's totals
        // and its e-invoice take it.
        r.tax = DocumentMoney::rateTax(r.taxable, r.rate);
        r.total = r.taxable + r.tax;
        out << r;
    }
    return out;
}

bool customerHasWorkPriceList(qint64 cliFor) {
    if (cliFor <= 0)
        return false;
    const QVariant found = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 1 FROM ANACLIFOR C JOIN LISTINI_LAVO_CLI L "
                       "ON L.COD_AZI_CLI = C.CODICE AND L.ACCOUNT = :ACCOUNT "
                       "WHERE C.ACCOUNT = :ACCOUNT AND C.ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), cliFor}});
    return found.isValid() && !found.isNull();
}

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
