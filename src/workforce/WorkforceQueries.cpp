// The workforce area's named queries: constant statement text, the account
// and today bound.
#include "WorkforceArea.h"

#include "queries/QueryKit.h"

namespace orv::workforce {

void registerWorkforceQueries(DBData& data) {
    using namespace queries;
    // Every operator-hours row of the account.
    add(data, mainQuery(QStringLiteral("SQLOreOPE"),
                        QStringLiteral("SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT"),
                        QStringLiteral("ORE_OPERATORI"), QStringLiteral("GEN_ORE_OPERATORI_ID")));

    // Contractor works with the names of the companies and of the work type.
    add(data, mainQuery(
        QStringLiteral("SQLLavo"),
        QStringLiteral("SELECT LA.*, AD.COLORE AS COLORE, AC.NOME_BREVE AS NOME_AZ_CHE, AD.NOME_BREVE AS NOME_AZ, "
                       "T.NOME AS NOME_LAVO, CASE WHEN LA.TUTTI_APZ STARTING WITH 'TUTTI' "
                       "THEN CAST('TUTTI' AS CHAR(25)) ELSE CAST('PARZIALE' AS CHAR(25)) END AS NOME_TERRENO "
                       "FROM LAVORAZIONI LA "
                       "LEFT JOIN AZIENDA AD ON AD.ID = LA.AZIENDA AND AD.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA AC ON AC.ID = LA.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN TIPOLAVO T ON T.ID = LA.TIPOLAVO AND T.ACCOUNT = :ACCOUNT "
                       "WHERE LA.ACCOUNT = :ACCOUNT ORDER BY LA.DATA_LAVORAZIONE DESC"),
        QStringLiteral("LAVORAZIONI"), QStringLiteral("GEN_LAVORAZIONI_ID")));

    // The operator selector of the hours register: active while the
    // employment has not ended before today.
    add(data, mainQuery(
        QStringLiteral("SQLOperatoriEU"),
        QStringLiteral("SELECT O.ID, TRIM(COALESCE(O.COGNOME, '') || ' ' || COALESCE(O.NOME, '')) AS NOME_COGNOME, "
                       "CASE WHEN O.DATA_FINE_RAPPORTO IS NULL OR O.DATA_FINE_RAPPORTO >= :OGGI "
                       "THEN CAST('TRUE' AS VARCHAR(5)) ELSE 'FALSE' END AS ATTIVO "
                       "FROM OPERATORI O WHERE O.ACCOUNT = :ACCOUNT ORDER BY O.COGNOME")));

    // Places with at least one farm, by short name.
    add(data, mainQuery(
        QStringLiteral("SQLLuoghiAzDove"),
        QStringLiteral("SELECT L.ID, L.NOME_BREVE FROM LUOGO L WHERE L.ACCOUNT = :ACCOUNT AND EXISTS "
                       "(SELECT 1 FROM PODERE P WHERE P.LUOGO = L.ID AND P.ACCOUNT = :ACCOUNT) "
                       "ORDER BY L.NOME_BREVE")));
}

} // namespace orv::workforce
