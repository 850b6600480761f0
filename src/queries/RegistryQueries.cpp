// Named queries of the registries: operators and app users, equipment,
// customers and suppliers, payment terms, work types and customer prices.
#include "QueryKit.h"

namespace orv::queries {

namespace {

// Signed amount of an invoice row (credit notes count negative).
const char* const kInvoiced =
    "CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN D.IMPORTO_E_IMPOSTA_ART "
    "WHEN D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR') THEN -D.IMPORTO_E_IMPOSTA_ART ELSE 0 END";

} // namespace

void registerRegistries(DBData& data) {
    // Operators by surname. Only the keys are sorted: K, the operators' ids
    // and surnames, is the first stream of outer joins, so the engine sorts
    // it before the joins instead of the whole wide rows. Its order column
    // comes out as K_COGNOME, so that the list resumes after its last row.
    add(data, mainQuery(
        QStringLiteral("SQLOperatori"),
        QStringLiteral("SELECT O.*, K.K_COGNOME, TRIM(COALESCE(O.COGNOME, '') || ' ' || COALESCE(O.NOME, '')) AS NOME_COGNOME, "
                       "AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZ, U.NOME_BREVE AS NOME_BREVE, "
                       "U.EMAIL AS USERNAME, "
                       // Only whether a password is stored: the list shows it masked.
                       "CASE WHEN COALESCE(U.PASSWD, '') = '' THEN NULL ELSE '********' END AS PASSWD, "
                       "U.DELEGA AS DELEGA_TIMBRO, "
                       "U.DATA_SOSPENSIONE_APP AS DATA_SOSPENSIONE_APP, ST.NOME_BREVE AS NOME_STABILIMENTO, "
                       "CASE WHEN O.DATA_FINE_RAPPORTO IS NULL OR O.DATA_FINE_RAPPORTO >= :OGGI "
                       "THEN CAST('TRUE' AS VARCHAR(5)) ELSE 'FALSE' END AS ATTIVO "
                       "FROM (SELECT T.ID AS K_ID, T.COGNOME AS K_COGNOME FROM OPERATORI T WHERE T.ACCOUNT = :ACCOUNT) K "
                       "LEFT JOIN OPERATORI O ON O.ID = K.K_ID AND O.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = O.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN UTENTE U ON U.ID = O.ID_UTENTE_ACC_APP "
                       "LEFT JOIN LUOGO ST ON ST.ID = O.STABILIMENTO AND ST.ACCOUNT = :ACCOUNT "
                       "ORDER BY K.K_COGNOME"),
        QStringLiteral("OPERATORI"), QStringLiteral("GEN_OPERATORI_ID")));

    // One app user by id (:ID), when a company, an operator or a permission
    // of the account points at it.
    add(data, mainQuery(
        QStringLiteral("SQLUtenti"),
        QStringLiteral("SELECT U.* FROM UTENTE U WHERE U.ID = :ID AND ("
                       "EXISTS (SELECT 1 FROM PERMESSO P WHERE P.UTENTE = U.ID AND P.ACCOUNT = :ACCOUNT) OR "
                       "EXISTS (SELECT 1 FROM OPERATORI O WHERE O.ID_UTENTE_ACC_APP = U.ID AND O.ACCOUNT = :ACCOUNT) OR "
                       "EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ID_UTENTE_ACC_APP = U.ID AND A.ACCOUNT = :ACCOUNT))"),
        QStringLiteral("UTENTE"), QStringLiteral("GEN_UTENTE_ID")));

    add(data, mainQuery(QStringLiteral("SQLPermesso"),
                                 QStringLiteral("SELECT * FROM PERMESSO WHERE ACCOUNT = :ACCOUNT"),
                                 QStringLiteral("PERMESSO"), QStringLiteral("GEN_PERMESSO_ID")));

    add(data, mainQuery(
        QStringLiteral("SQLUtentiNomeGnome"),
        QStringLiteral("SELECT U.ID, TRIM(COALESCE(O.COGNOME, '') || ' ' || COALESCE(O.NOME, '')) AS NOME_GNOME, "
                       "O.AZIENDA AS AZ_CHE_ESEGUE_ID, AZ.NOME_BREVE AS AZ_CHE_ESEGUE_NOME "
                       "FROM UTENTE U JOIN OPERATORI O ON O.ID_UTENTE_ACC_APP = U.ID "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = O.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "WHERE O.ACCOUNT = :ACCOUNT ORDER BY O.COGNOME"),
        QStringLiteral("UTENTE"), QStringLiteral("GEN_UTENTE_ID")));

    add(data, withRefresh(mainQuery(
        QStringLiteral("SQLAttrezzature"),
        // Every column but the portal password: what the list, its print and
        // a customised layout may show. By type, company and id; only the
        // keys are sorted (K, the first stream of outer joins: the engine
        // sorts it before the joins instead of the whole wide rows), and the
        // list resumes on its order columns K_TIPO, K_AZIENDA and K_ID.
        QStringLiteral("SELECT K.K_TIPO, K.K_AZIENDA, K.K_ID, T.ACCOUNT, T.ID, T.AZIENDA, T.CONCESSO_IN_USO_A, T.FORNITORE, T.CODICE, "
                       "T.DESCRIZIONE, T.TIPO_ATTREZZATURA, T.MARCA, T.MODELLO, T.TARGA, T.MATRICOLA, T.NOTE, "
                       "T.TIPO_POSSESSO, T.TIPO_LAVORAZIONE, T.SOGG_A_TRATTRICE, T.VELOCITA, T.DATA_ACQUISTO, "
                       "T.PREZZO_ACQUISTO, T.DATA_IMMATRICOLAZIONE, T.DATA_SCADENZA_GARANZIA, T.DATA_VENDITA, "
                       "T.PREZZO_VENDITA, T.CERTIFICATORE_REV, T.N_ATTESTATO_REV, T.DATA_ULTIMA_REV, "
                       "T.DATA_PROSSIMA_REV, T.PERIODICITA_REV, T.DATA_SCAD_BOLLO, T.IMPORTO_BOLLO, "
                       "T.DATA_SCAD_ASS, T.IMPORTO_ASS, T.DATA_ULTIMA_MAN, T.ORE_KM_ACQ, T.ORE_KM_ORA, "
                       "T.ORE_KM_ULTIMA_MAN, T.INTERVALLO_MAN, T.COSTO_ORA, T.PREZZO_ORA, "
                       "T.MINUTI_PREPARAZIONE, T.CAPACITA_LT, T.VOLUME_ACQUA_LT_HA, T.PERC_CORREZIONE_FITO, "
                       "T.FORMATO_FILE, T.FORMATO_FILE2, T.USER_40, T.ATTIVO, T.N_UGELLI_TOT, T.TIPO_UGELLI, "
                       "T.PRESSIONE, T.N_COLONNE, T.N_UGELLI_PER_LATO, T.GIRI_CARDANO, T.SUPERFICIE_PREVISTA, "
                       "AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZ, "
                       "CU.COLORE AS COLORE_AZ_CONCESSO_USO, CU.NOME_BREVE AS NOME_AZ_CONCESSO_USO, "
                       "COALESCE(T.ORE_KM_ULTIMA_MAN, 0) + COALESCE(T.INTERVALLO_MAN, 0) AS PROX_MAN "
                       "FROM (SELECT E.ID AS K_ID, E.TIPO_ATTREZZATURA AS K_TIPO, E.AZIENDA AS K_AZIENDA "
                       "FROM ATTREZZATURE E WHERE E.ACCOUNT = :ACCOUNT) K "
                       "LEFT JOIN ATTREZZATURE T ON T.ID = K.K_ID AND T.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA CU ON CU.ID = T.CONCESSO_IN_USO_A AND CU.ACCOUNT = :ACCOUNT "
                       "ORDER BY K.K_TIPO, K.K_AZIENDA, K.K_ID"),
        QStringLiteral("ATTREZZATURE"), QStringLiteral("GEN_ATTREZZATURE_ID"))));

    // Sprayers and spreaders in service.
    add(data, mainQuery(
        QStringLiteral("SQLAtrTrattamenti"),
        QStringLiteral("SELECT T.*, AZ.NOME_BREVE AS NOME_AZ_PROPRIETARIA, CU.NOME_BREVE AS NOME_AZ_CONCESSO_IN_USO_A "
                       "FROM ATTREZZATURE T "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN AZIENDA CU ON CU.ID = T.CONCESSO_IN_USO_A AND CU.ACCOUNT = :ACCOUNT "
                       "WHERE T.ACCOUNT = :ACCOUNT AND T.TIPO_ATTREZZATURA IN ('ATOMIZZATORE', 'BOTTE DISERBO', "
                       "'VASCA MISCELATRICE FITO', 'SPANDICONCIME', 'IRRORATRICE', 'CARRO SPANDILETAME') "
                       "AND (T.DATA_VENDITA IS NULL OR T.DATA_VENDITA > :OGGI) "
                       "AND T.ATTIVO IS NOT NULL AND T.ATTIVO <> 'FALSE' ORDER BY T.DESCRIZIONE")));

    // Maintenance documents of one piece of equipment (:IDATR).
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLManu"),
                  QStringLiteral("SELECT F.NOME_BREVE AS NOME_BREVE, D.NUMERO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, "
                                 "D.ATTREZZATURA, SUM(D.IMPORTO_E_IMPOSTA_ART) AS TOT_MANUTENZIONI "
                                 "FROM DOCUMENTI_GEST D LEFT JOIN ANACLIFOR F ON F.ID = D.CLI_FOR AND F.ACCOUNT = :ACCOUNT "
                                 "WHERE D.ACCOUNT = :ACCOUNT AND D.ATTREZZATURA = :IDATR "
                                 "GROUP BY F.NOME_BREVE, D.NUMERO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.ATTREZZATURA")),
        {QueryAggregate::sum(QStringLiteral("SUM_TOT_MANUTENZIONI"), QStringLiteral("TOT_MANUTENZIONI"))}));

    // Customers and suppliers, with what they were invoiced and still owe.
    add(data, withRefresh(mainQuery(
        QStringLiteral("SQLCliFor"),
        QStringLiteral("SELECT C.*, CASE WHEN EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ACCOUNT = C.ACCOUNT "
                       "AND A.CODICE = C.CODICE) THEN CAST('AZI' AS VARCHAR(6)) ELSE 'NO AZI' END AS HA_AZIENDA, "
                       "COALESCE(F.TOT, 0) AS FATTURATO_TOT, COALESCE(F.ANNO_CORR, 0) AS FATTURATO_ANNO, "
                       "COALESCE(S.SALDO, 0) AS SALDO "
                       "FROM ANACLIFOR C "
                       "LEFT JOIN (SELECT D.CLI_FOR AS GRP, SUM(%1) AS TOT, "
                       "SUM(CASE WHEN EXTRACT(YEAR FROM D.DATA_DOC) = EXTRACT(YEAR FROM CAST(:OGGI AS DATE)) "
                       "THEN %1 ELSE 0 END) AS ANNO_CORR "
                       "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC IN "
                       "('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR') GROUP BY D.CLI_FOR) F "
                       "ON F.GRP = C.ID "
                       "LEFT JOIN (SELECT SC.CLI_FOR AS GRP, SUM(CASE WHEN SC.DATA_PAGAMENTO IS NULL "
                       "THEN SC.IMPORTO_RATA ELSE 0 END) AS SALDO FROM SCADENZIARIO SC "
                       "WHERE SC.ACCOUNT = :ACCOUNT GROUP BY SC.CLI_FOR) S ON S.GRP = C.ID "
                       "WHERE C.ACCOUNT = :ACCOUNT ORDER BY C.NOME_BREVE")
            .arg(QLatin1String(kInvoiced)),
        QStringLiteral("ANACLIFOR"), QStringLiteral("GEN_ANACLIFOR_ID"))));

    add(data, withRefresh(mainQuery(QStringLiteral("SQLPagamenti"),
                                             QStringLiteral("SELECT * FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                             QStringLiteral("PAGAMENTI"), QStringLiteral("GEN_PAGAMENTI_ID"))));

    add(data, mainQuery(QStringLiteral("SQLTipoLavo"),
                                 QStringLiteral("SELECT * FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"),
                                 QStringLiteral("TIPOLAVO"), QStringLiteral("GEN_TIPOLAVO_ID")));

    add(data, mainQuery(
        QStringLiteral("SQLList_Lavo_Cli"),
        QStringLiteral("SELECT L.ACCOUNT, L.ID, L.DATA, L.NOTE, L.COD_AZI_CLI, L.TIPO_LAVO, L.UM, L.PREZZO, "
                       "L.DATA_ORA_COPIA, L.COPIATO_DA, L.ID_RIF, T.NOME AS NOME_LAVO "
                       "FROM LISTINI_LAVO_CLI L LEFT JOIN TIPOLAVO T ON T.ID = L.TIPO_LAVO AND T.ACCOUNT = :ACCOUNT "
                       "WHERE L.ACCOUNT = :ACCOUNT"),
        QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("GEN_LIST_LAVO_CLI_ID")));

    // The prices of one customer code (:CODICE) of this account.
    add(data, mainQuery(
        QStringLiteral("SQLList_Lavo_Cli_COD"),
        QStringLiteral("SELECT L.ACCOUNT, L.ID, L.DATA, L.NOTE, L.COD_AZI_CLI, L.TIPO_LAVO, L.UM, L.PREZZO, "
                       "L.ID_RIF, T.NOME AS NOME_LAVO "
                       "FROM LISTINI_LAVO_CLI L LEFT JOIN TIPOLAVO T ON T.ID = L.TIPO_LAVO AND T.ACCOUNT = :ACCOUNT "
                       "WHERE L.ACCOUNT = :ACCOUNT AND L.COD_AZI_CLI = :CODICE"),
        QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("GEN_LIST_LAVO_CLI_ID")));
}

} // namespace orv::queries
