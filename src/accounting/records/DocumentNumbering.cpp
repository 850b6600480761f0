#include "DocumentNumbering.h"

#include "data/RowConflict.h"
#include "data/Session.h"

#include <algorithm>

namespace orv::accounting {

int nextDocumentNumber(DbRole role, const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                       const QDate& dataDocumento, qint64 exceptInterno) {
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("TIPO"), tipoDocumento},
                  {QStringLiteral("SES"), sessionale},
                  {QStringLiteral("ANNO"), dataDocumento.year()}};
    // Empty and NULL are one series; a company of 0 or less counts every
    // company of the account.
    QString sql = QStringLiteral("SELECT MAX(NUMERO_DOC) AS MAXVALUE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT "
                                 "AND TIPO_DOC = :TIPO AND ANNO = :ANNO AND NUMERO_DOC > 0 ");
    sql += sessionale.isEmpty() ? QStringLiteral("AND (SESSIONALE = '' OR SESSIONALE IS NULL) ")
                                : QStringLiteral("AND SESSIONALE = :SES ");
    if (idAzienda > 0) {
        sql += QStringLiteral("AND AZIENDA = :AZ");
        b.insert(QStringLiteral("AZ"), idAzienda);
    }
    if (exceptInterno > 0) {
        // The document being confirmed carries its proposed number on its
        // lines already; it does not count against itself.
        sql += QStringLiteral(" AND NUMERO_DOC_INTERNO <> :SELF");
        b.insert(QStringLiteral("SELF"), exceptInterno);
    }
    if (sessionale.isEmpty())
        b.remove(QStringLiteral("SES"));
    const QVariant top = MDBData().scalar(role, sql, b);
    return (top.isNull() ? 0 : top.toInt()) + 1;
}

int lockNextDocumentNumber(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                           const QDate& dataDocumento, DbRole role, qint64 exceptInterno) {
    if (!MDBData().inTransaction(role))
        throw ProgrammingError(QStringLiteral("La numerazione si blocca solo dentro l'unità di lavoro della conferma."));
    // The row is written (created or touched) first: from here to the end of
    // the unit no other transaction can write it.
    const QVariantMap key{{QStringLiteral("ACCOUNT"), accountUtente()},
                          {QStringLiteral("TIPO"), tipoDocumento},
                          {QStringLiteral("SES"), sequenceSeries(sessionale)},
                          {QStringLiteral("AZ"), std::max<qint64>(idAzienda, 0)},
                          {QStringLiteral("ANNO"), dataDocumento.year()}};
    try {
        MDBData().write(role,
                        QStringLiteral("UPDATE OR INSERT INTO DOCUMENTI_NUMERAZIONE (ACCOUNT, TIPO_DOC, SESSIONALE, "
                                       "AZIENDA, ANNO, BLOCCATO_IL) VALUES (:ACCOUNT, :TIPO, :SES, :AZ, :ANNO, "
                                       "CURRENT_TIMESTAMP) MATCHING (ACCOUNT, TIPO_DOC, SESSIONALE, AZIENDA, ANNO)"),
                        key);
    } catch (const RowConflict&) {
        throw;
    } catch (const DbError& e) {
        // Another confirmation created this very sequence after this unit
        // began: this unit cannot see that row, so trying again in it cannot
        // succeed; only a fresh unit can.
        if (e.engineText().contains(QLatin1String("PRIMARY or UNIQUE KEY")))
            throw RowConflict(RowConflict::Kind::Changed);
        throw;
    }
    const int n = nextDocumentNumber(role, tipoDocumento, sessionale, idAzienda, dataDocumento, exceptInterno);
    QVariantMap upd = key;
    upd.insert(QStringLiteral("N"), n);
    MDBData().write(role,
                    QStringLiteral("UPDATE DOCUMENTI_NUMERAZIONE SET ULTIMO_NUMERO = :N WHERE ACCOUNT = :ACCOUNT "
                                   "AND TIPO_DOC = :TIPO AND SESSIONALE = :SES AND AZIENDA = :AZ AND ANNO = :ANNO"),
                    upd);
    return n;
}

} // namespace orv::accounting
