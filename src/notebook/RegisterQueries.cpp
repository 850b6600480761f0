// Named queries of the notebook window's register tab: the summary of the
// register (one row per treatment and company) and the list of products and
// fertilisers together. The detailed list is the catalogue's SQLTrattamenti.
#include "TreatmentRegister.h"

#include "data/Session.h"
#include "queries/QueryKit.h"

#include <QSqlQuery>

namespace orv::notebook {

using namespace orv::queries;

void registerRegisterQueries(DBData& data) {
    // One row per treatment and company; the lists of distinct values are
    // cut as the grid's text boxes take them. The machines' names (NOME_ATR)
    // are made from the group's ATTREZZATURA_IDS by machineNames(): a
    // sub-select per group would read the register once for every group.
    add(data, withAggregates(
        mainQuery(QString::fromLatin1(kSummaryQuery),
                  QStringLiteral(
                      "SELECT S.* FROM ("
                      "SELECT A.ID_TRATTAMENTO, A.NOME AS NOME_TRATTAMENTO, A.DATA, A.DATA_QDC, A.MESE, "
                      "A.TIPO_SUPERFICIE, A.TIPO_COLTURA, A.AZIENDA_ID, AZ.NOME_BREVE AS NOME_AZIENDA, AZ.COLORE, "
                      "TC.NOME AS NOME_COLTURA, A.TIPO_TRATTAMENTO, A.TP_T_RAGGRUPPAMENTO, A.NOTE, A.ACQUA_HA_EROGATA, "
                      "SUM(DISTINCT A.SUPERFICIE) AS SUPERFICIE, SUM(DISTINCT A.LUNGHEZZA_FILARI) AS LUNGHEZZA_FILARI, "
                      "SUM(A.COSTO_TOTALE) AS COSTO_TOTALE, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.OPERATORI_IDS, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS OPERATORI_IDS, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.NOME_OPERATORE, '\n') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_OPERATORE, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.LUOGHI_IDS, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS LUOGHI_IDS, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.NOME_LUOGHI, '\n') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_LUOGHI, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.NOME_APPEZZAMENTI, '\n') FROM 1 FOR 8000) AS VARCHAR(8000)) AS NOME_APZ, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.AVVERSITA, ' \n') FROM 1 FOR 260) AS VARCHAR(260)) AS AVVERSITA, "
                      "CAST(SUBSTRING(LIST(DISTINCT SUBSTRING(A.NOME_PRODOTTO FROM 1 FOR 30), '\n') FROM 1 FOR 480) "
                      "AS VARCHAR(480)) AS PRODOTTI, "
                      "CAST(SUBSTRING(LIST(DISTINCT A.ATTREZZATURA_IDS, ',') FROM 1 FOR 2000) AS VARCHAR(2000)) "
                      "AS ATTREZZATURA_IDS "
                      "FROM TRATTAMENTI A "
                      "JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT "
                      "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                      "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA "
                      "GROUP BY A.ID_TRATTAMENTO, A.NOME, A.DATA, A.DATA_QDC, A.MESE, A.TIPO_SUPERFICIE, A.TIPO_COLTURA, "
                      "A.AZIENDA_ID, AZ.NOME_BREVE, AZ.COLORE, TC.NOME, A.TIPO_TRATTAMENTO, A.TP_T_RAGGRUPPAMENTO, "
                      "A.NOTE, A.ACQUA_HA_EROGATA) S "
                      "ORDER BY S.DATA DESC, S.ID_TRATTAMENTO DESC, S.AZIENDA_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_COSTO_TOTALE"), QStringLiteral("COSTO_TOTALE")),
         QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE"), QStringLiteral("SUPERFICIE"))}));

    add(data, mainQuery(QString::fromLatin1(kProductsQuery),
                        QStringLiteral("SELECT F.ID, F.DESCRIZIONE || ' (FI)' AS NOME, 'FITO' AS TIPO FROM FITOFARMACI F "
                                       "WHERE F.ACCOUNT = :ACCOUNT "
                                       "UNION ALL SELECT E.ID + 10000, E.DESCRIZIONE || ' (FE)', 'FERTI' FROM FERTILIZZANTI E "
                                       "WHERE E.ACCOUNT = :ACCOUNT ORDER BY 2")));
}

QHash<qint64, QString> machinesOfAccount() {
    QHash<qint64, QString> names;
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, UPPER(DESCRIZIONE) FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        names.insert(q.value(0).toLongLong(), q.value(1).toString());
    return names;
}

} // namespace orv::notebook
