// Named queries of the field notebook (treatments done and planned,
// treatment models, sprayer calibrations, nozzles, the needs table), the
// pests of the account and the purchase documents.
#include "QueryKit.h"

namespace orv::queries {

namespace {

// Coverage days of a product's authorisation for a crop: the longest one
// among its authorisations (one per pest) for that crop.
QString coverageJoin(const QString& alias) {
    return QStringLiteral("LEFT JOIN (SELECT FI.ID AS FITO_ID, FC.TIPO_COLTURA AS TC_ID, "
                          "MAX(FC.TEMPO_DI_COPERTURA) AS GG FROM FITOFARMACI FI "
                          "JOIN FITO_COLTURA FC ON FC.FITO_NREG = FI.NUMERO_REGISTRAZIONE AND FC.ACCOUNT = FI.ACCOUNT "
                          "WHERE FI.ACCOUNT = :ACCOUNT GROUP BY FI.ID, FC.TIPO_COLTURA) COP "
                          "ON COP.FITO_ID = %1.FITOFARMACO AND COP.TC_ID = %1.TIPO_COLTURA ")
        .arg(alias);
}

} // namespace

void registerNotebook(DBData& data) {
    add(data, mainQuery(
        QStringLiteral("SQLAvversita"),
        QStringLiteral("SELECT AV.*, TC.NOME AS NOME_COLTURA FROM AVVERSITA AV "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = AV.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE AV.ACCOUNT = :ACCOUNT ORDER BY AV.TIPO_COLTURA, AV.NOME"),
        QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID")));
    add(data, mainQuery(
        QStringLiteral("SQLAvversitaANA"),
        QStringLiteral("SELECT AV.*, TC.NOME AS NOME_COLTURA FROM AVVERSITA AV "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = AV.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE AV.ACCOUNT = :ACCOUNT AND AV.TIPO_COLTURA = :TIPOCOLTURAID ORDER BY AV.NOME"),
        QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID")));

    // Document rows of one type (:TIPODOC). A row without counterpart,
    // payment term or cause is listed too.
    add(data, mainQuery(
        QStringLiteral("SQLGestDoc"),
        QStringLiteral("SELECT D.*, AZ.COLORE AS COLORE, AZ.NOME AS NOME, AZ.NOME AS NOME_AZ, "
                       "AZ.NOME_BREVE AS NOME_BREVE_AZ, AZ.EMAIL AS EMAIL_AZI, C.DENOMINAZIONE AS NOME_CLIFOR, "
                       "C.EMAIL AS EMAIL_CLIFOR, PG.DESCRIZIONE AS NOME_PAG, CA.DESCRIZIONE AS NOME_CAUSALE, "
                       "COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE) AS NOME_PRODOTTO "
                       "FROM DOCUMENTI_GEST D "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN PAGAMENTI PG ON PG.ID = D.PAGAMENTO AND PG.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN CAUSALI CA ON CA.ID = D.CAUSALE AND CA.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = :ACCOUNT "
                       "WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC = :TIPODOC ORDER BY D.AZIENDA, D.NUMERO_DOC"),
        QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("GEN_DOCUMENTI_GEST_ID")));

    // Field notebook: treatments done between :DADATA and :ADATA, newest
    // first. Only the keys are sorted: K, the stream that drives the joins,
    // is the first stream of outer joins, so the engine sorts its narrow rows
    // before the joins (an inner join would have it sort the whole wide rows
    // of ten years, a second before the first screen). Its order columns come
    // out as K_DATA and K_ID, so that a list resumes after its last row.
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLTrattamenti"),
                  QStringLiteral("SELECT A.*, K.K_DATA, K.K_ID, AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZIENDA, "
                                 "TC.NOME AS NOME_COLTURA, COP.GG AS TEMPO_DI_COPERTURA "
                                 "FROM (SELECT T.ID AS K_ID, T.DATA AS K_DATA FROM TRATTAMENTI T "
                                 "WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DADATA AND :ADATA) K "
                                 "LEFT JOIN TRATTAMENTI A ON A.ID = K.K_ID AND A.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT ") +
                      coverageJoin(QStringLiteral("A")) +
                      QStringLiteral("ORDER BY K.K_DATA DESC, K.K_ID DESC"),
                  QStringLiteral("TRATTAMENTI"), QStringLiteral("GEN_TRATTAMENTI_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_COSTO_TOTALE"), QStringLiteral("COSTO_TOTALE")),
         QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE"), QStringLiteral("SUPERFICIE"))}));

    add(data, mainQuery(
        QStringLiteral("SQLTrattamenti_Program"),
        QStringLiteral("SELECT A.*, K.K_DATA, K.K_NOME, K.K_ID, AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZIENDA, "
                       "COP.GG AS TEMPO_DI_COPERTURA, TC.NOME AS NOME_COLTURA "
                       "FROM (SELECT T.ID AS K_ID, T.DATA AS K_DATA, T.NOME AS K_NOME FROM TRATTAMENTI_PROG T "
                       "WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DADATA AND :ADATA) K "
                       "LEFT JOIN TRATTAMENTI_PROG A ON A.ID = K.K_ID AND A.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT ") +
            coverageJoin(QStringLiteral("A")) +
            QStringLiteral("ORDER BY K.K_DATA DESC, K.K_NOME, K.K_ID DESC"),
        QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("GEN_TRATTAMENTI_PROG_ID")));

    add(data, mainQuery(QStringLiteral("SQLTipoTratta"),
                                 QStringLiteral("SELECT T.*, TC.NOME AS NOME_COLTURA FROM TIPO_TRATTAMENTO T "
                                                "LEFT JOIN TIPO_COLTURA TC ON TC.ID = T.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                                                "WHERE T.ACCOUNT = :ACCOUNT ORDER BY T.ID"),
                                 QStringLiteral("TIPO_TRATTAMENTO"), QStringLiteral("GEN_TIPO_TRATTA_ID")));

    add(data, mainQuery(QStringLiteral("SQLTaraturaATR"),
                                 QStringLiteral("SELECT TA.*, ATR.DESCRIZIONE AS NOME_ATR FROM TARATURA_ATR TA "
                                                "LEFT JOIN ATTREZZATURE ATR ON ATR.ID = TA.ID_ATR AND ATR.ACCOUNT = :ACCOUNT "
                                                "WHERE TA.ACCOUNT = :ACCOUNT ORDER BY ATR.DESCRIZIONE"),
                                 QStringLiteral("TARATURA_ATR"), QStringLiteral("GEN_TARATURA_ATR_ID")));

    add(data, mainQuery(QStringLiteral("SQLUgelli"),
                                 QStringLiteral("SELECT * FROM UGELLI WHERE ACCOUNT = :ACCOUNT"),
                                 QStringLiteral("UGELLI"), QStringLiteral("GEN_UGELLI_ID")));

    add(data, withRowset(
        mainQuery(QStringLiteral("SQLFitoAppoAPP"),
                  QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NOME"),
                  QStringLiteral("FITO_APPO"), QStringLiteral("GEN_FITO_APPO_ID")),
        10));
}

} // namespace orv::queries
