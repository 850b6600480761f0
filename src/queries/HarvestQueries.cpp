// Named queries of the harvest: harvest rows and their per-document
// summary, nursery plants and the harvest quantities reported from the app.
// The regulations and consortia are the harvest area's own family.
#include "QueryKit.h"

namespace orv::queries {

void registerHarvest(DBData& data) {
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLRaccolta"),
                  QStringLiteral("SELECT * FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT "
                                 "ORDER BY DATA_DOC DESC, NUMERO_DOC DESC"),
                  QStringLiteral("RACCOLTA"), QStringLiteral("GEN_RACCOLTA_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")),
         QueryAggregate::avg(QStringLiteral("AVG_GRADI_BABO"), QStringLiteral("GRADI_BABO"))}));

    // Harvest summed per delivery document.
    add(data, withAggregates(
        mainQuery(
            QStringLiteral("SQLRaccoltaSINT"),
            QStringLiteral(
                "SELECT R.ACCOUNT, R.ID_DOCUMENTO, R.RAGGRUPPAMENTO, R.AZIENDA_PROPRIETARIA, R.AZIENDA_CHE_ESEGUE, "
                "R.AZIENDA_CHE_TRASPORTA, R.DESTINATARIO_PRODOTTO, R.DISCIPLINARE, R.ANNO_DISCIPLINARE, "
                "R.DATA_RACCOLTO, R.NUMERO_DOC, R.DATA_DOC, R.ORA_DOC, R.GRADI_BABO, R.NOTE, R.TIPO_RACCOLTA, "
                "R.TIPO_COLTURA, R.VARIETA_COLTURA, R.NOME_FILE_DOC, R.RESA_LT, R.RESA_PERC, "
                "(SELECT MAX(DI.NOME) FROM DISCIPLINARE DI WHERE DI.ACCOUNT = R.ACCOUNT "
                "AND DI.ID_RAGGRUPPAMENTO = R.DISCIPLINARE) AS NOME_DISCIPLINARE, "
                "AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZ_PROP, ES.NOME_BREVE AS NOME_AZ_ESEG, "
                "(SELECT TR.NOME_BREVE FROM ANACLIFOR TR WHERE TR.ID = R.AZIENDA_CHE_TRASPORTA "
                "AND TR.ACCOUNT = :ACCOUNT) AS NOME_AZ_TRASP, "
                "DP.NOME_BREVE AS NOME_AZ_DESTIN, VC.NOME_VARIETA AS NOME_VARIETA, "
                "CAST(SUM(R.SUPERFICIE) AS DECIMAL(8,2)) AS SUPERFICIE, "
                "CAST(SUM(R.QLI_CONSEGNATI) AS DECIMAL(8,2)) AS QLI_CONSEGNATI, "
                "COUNT(DISTINCT R.PODERE) AS N_POD, COUNT(DISTINCT R.APPEZZAMENTO) AS N_APZ, "
                "SUM(CASE WHEN R.TIPO_RACCOLTA = 'MANUALE' THEN R.QLI_CONSEGNATI ELSE 0 END) AS QLI_MANUALE, "
                "SUM(CASE WHEN R.TIPO_RACCOLTA = 'MECCANICA' THEN R.QLI_CONSEGNATI ELSE 0 END) AS QLI_MECCANICA, "
                "R.UM_CONTENITORI, SUM(R.QTA_CONTENITORI) AS QTA_CONTENITORI "
                "FROM RACCOLTA R "
                "LEFT JOIN ANACLIFOR ES ON ES.ID = R.AZIENDA_CHE_ESEGUE AND ES.ACCOUNT = :ACCOUNT "
                "LEFT JOIN ANACLIFOR DP ON DP.ID = R.DESTINATARIO_PRODOTTO AND DP.ACCOUNT = :ACCOUNT "
                "LEFT JOIN AZIENDA AZ ON AZ.ID = R.AZIENDA_PROPRIETARIA AND AZ.ACCOUNT = :ACCOUNT "
                "LEFT JOIN VARIETA_COLTURA VC ON VC.ID = R.VARIETA_COLTURA AND VC.ACCOUNT = :ACCOUNT "
                "WHERE R.ACCOUNT = :ACCOUNT AND R.APPEZZAMENTO IS NOT NULL "
                "GROUP BY R.ACCOUNT, R.ID_DOCUMENTO, R.RAGGRUPPAMENTO, R.AZIENDA_PROPRIETARIA, R.AZIENDA_CHE_ESEGUE, "
                "R.AZIENDA_CHE_TRASPORTA, R.DESTINATARIO_PRODOTTO, R.DISCIPLINARE, R.ANNO_DISCIPLINARE, "
                "R.DATA_RACCOLTO, R.NUMERO_DOC, R.DATA_DOC, R.ORA_DOC, R.GRADI_BABO, R.NOTE, R.TIPO_RACCOLTA, "
                "R.TIPO_COLTURA, R.VARIETA_COLTURA, R.NOME_FILE_DOC, R.RESA_LT, R.RESA_PERC, "
                "AZ.COLORE, AZ.NOME_BREVE, ES.NOME_BREVE, DP.NOME_BREVE, VC.NOME_VARIETA, R.UM_CONTENITORI "
                "ORDER BY R.DATA_DOC DESC, R.NUMERO_DOC DESC")),
        {QueryAggregate::sum(QStringLiteral("SUM_QLI_CONSEGNATI"), QStringLiteral("QLI_CONSEGNATI")),
         QueryAggregate::avg(QStringLiteral("AVG_GRADI_BABO"), QStringLiteral("GRADI_BABO")),
         QueryAggregate::sum(QStringLiteral("SUM_QLI_MANUALE"), QStringLiteral("QLI_MANUALE")),
         QueryAggregate::sum(QStringLiteral("SUM_QLI_MECCANICA"), QStringLiteral("QLI_MECCANICA"))}));

    add(data, mainQuery(QStringLiteral("SQLBarbatelle"),
                                 QStringLiteral("SELECT B.*, V.NOME_VARIETA AS NOME_VARIETA FROM BARBATELLE B "
                                                "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
                                                "WHERE B.ACCOUNT = :ACCOUNT ORDER BY V.NOME_VARIETA"),
                                 QStringLiteral("BARBATELLE"), QStringLiteral("GEN_BARBATELLE_ID")));

    // Harvest quantities (kg) reported from the app, with quintals.
    add(data, mainQuery(
        QStringLiteral("SQLQtaDaEventi"),
        QStringLiteral("SELECT E.ID, CAST(E.DATA_EVENTO AS DATE) AS DATA, "
                       "SUBSTRING(CAST(CAST(E.DATA_EVENTO AS TIME) AS VARCHAR(24)) FROM 1 FOR 5) AS ORA, "
                       "E.TIPO_EVENTO, E.UTENTE, "
                       "TRIM(COALESCE(O.NOME, '')) || ' ' || SUBSTRING(COALESCE(O.COGNOME, '') FROM 1 FOR 3) AS NOME, "
                       "E.LUOGO, L.NOME_BREVE AS NOME_LUOGO, E.NOTE, E.QUANTITA, E.QUANTITA / 100 AS QUANTITA_QLI, "
                       "E.DATA_ELIMINAZIONE "
                       "FROM EVENTO E "
                       "LEFT JOIN OPERATORI O ON O.ID_UTENTE_ACC_APP = E.UTENTE AND O.ACCOUNT = E.ACCOUNT "
                       "LEFT JOIN LUOGO L ON L.ID = E.LUOGO AND L.ACCOUNT = :ACCOUNT "
                       "WHERE E.ACCOUNT = :ACCOUNT AND E.TIPO_EVENTO = 905 AND E.TIPO_LAVORAZIONE = 105 "
                       "AND E.QUANTITA > 0 ORDER BY E.DATA_EVENTO DESC"),
        QStringLiteral("EVENTO")));
}

} // namespace orv::queries
