// Named queries of the land records: companies, places, farm units, plots,
// vine rows, vertices, crop types and varieties, and the crop plan.
//
// Joins to looked-up names are outer joins: a plot whose place, variety or
// specific variety is missing is still listed, with an empty name.
#include "LandArea.h"
#include "queries/QueryKit.h"

namespace orv::land {

using namespace orv::queries;

namespace {

// The surfaces and rents are summed in two parts (splitSum): a figure at its
// column's top beside another would stop the engine's own sum; the lists
// join them whole (withJoinedSums).

// A company's counts and totals at a date, one row for every company of the
// account: its places, plots, cultivated surface, vines and rows over the
// plots that count at the date, and its farms not sold by then. One stream
// of the plots, the farms and the companies, grouped once: joined to the
// companies on its key, the engine reads each table once (an outer join to
// a grouped stream reads it again for every company, and the farms have no
// index on their company).
QString everyCompanyTotals(const QString& date) {
    return QStringLiteral(
               "SELECT X.GRP, COUNT(DISTINCT X.LUOGO) AS LUOGHI, COUNT(X.APZ) AS APZ, %3, "
               "SUM(X.CEPPI) AS CEPPI, SUM(X.FILARI) AS FILARI, COUNT(X.PODERE) AS PODERI FROM ("
               "SELECT P.AZIENDA AS GRP, P.LUOGO AS LUOGO, P.ID AS APZ, P.SUPERFICIE_VITATA AS SUP_VIT, "
               "P.N_CEPPI AS CEPPI, P.N_FILARI AS FILARI, CAST(NULL AS INTEGER) AS PODERE "
               "FROM APPEZZAMENTO P WHERE P.ACCOUNT = :ACCOUNT AND %1 "
               "UNION ALL SELECT PO.AZIENDA, NULL, NULL, NULL, NULL, NULL, PO.ID FROM PODERE PO "
               "WHERE PO.ACCOUNT = :ACCOUNT AND (PO.DATA_VENDITA IS NULL OR PO.DATA_VENDITA > %2) "
               "UNION ALL SELECT C.ID, NULL, NULL, NULL, NULL, NULL, NULL FROM AZIENDA C WHERE C.ACCOUNT = :ACCOUNT"
               ") X GROUP BY X.GRP")
        .arg(plotCountsOn(QStringLiteral("P"), date), date, splitSum(QStringLiteral("X.SUP_VIT"), QStringLiteral("SUP_VIT")));
}

// The same totals for every place or farm unit of the account, one row each
// (units without counting plots get nulls): a stream that joins its owner
// table on its key, so that the engine computes the totals once instead of
// once for every unit of an outer join.
QString everyUnitTotals(const QString& ownerTable, const QString& groupColumn, const QString& date) {
    return QStringLiteral(
               "SELECT X.GRP, %4, SUM(X.CEPPI) AS CEPPI, %5 FROM ("
               "SELECT P.%2 AS GRP, P.SUPERFICIE_VITATA AS SUP_VIT, P.N_CEPPI AS CEPPI, "
               "CASE WHEN P.TIPO_POSSESSO = 'AFFITTO' THEN P.IMPORTO_A_PAGARE ELSE 0 END AS AFFITTO "
               "FROM APPEZZAMENTO P WHERE P.ACCOUNT = :ACCOUNT AND %3 "
               "UNION ALL SELECT U.ID, NULL, NULL, NULL FROM %1 U WHERE U.ACCOUNT = :ACCOUNT) X GROUP BY X.GRP")
        .arg(ownerTable, groupColumn, plotCountsOn(QStringLiteral("P"), date),
             splitSum(QStringLiteral("X.SUP_VIT"), QStringLiteral("SUP_VIT")),
             splitSum(QStringLiteral("X.AFFITTO"), QStringLiteral("AFFITTO")));
}

} // namespace

void registerLandQueries(DBData& data) {
    // Companies of the account: own companies and customers.
    add(data, withJoinedSums(withRefresh(mainQuery(
        QStringLiteral("SQLAzienda"),
        QStringLiteral(
            "SELECT A.*, "
            "CASE WHEN EXISTS (SELECT 1 FROM ANACLIFOR C WHERE C.ACCOUNT = A.ACCOUNT AND C.CODICE = A.CODICE) "
            "THEN CAST('CLI' AS VARCHAR(6)) ELSE 'NO CLI' END AS HA_CLIENTE, "
            "U.EMAIL AS USERNAME, "
            "COALESCE(S.LUOGHI, 0) AS LUOGHI_COUNT, COALESCE(S.APZ, 0) AS APPEZZAMENTO_COUNT, "
            "S.SUP_VIT__HI AS SUPERFICIE_COLTIVATA__HI, S.SUP_VIT__LO AS SUPERFICIE_COLTIVATA__LO, "
            "COALESCE(S.CEPPI, 0) AS N_CEPPI, "
            "COALESCE(S.FILARI, 0) AS N_FILARI, COALESCE(S.PODERI, 0) AS PODERE_COUNT, "
            "COALESCE(LI.N, 0) AS LISTINO "
            "FROM AZIENDA A "
            "JOIN (") + everyCompanyTotals(QStringLiteral(":OGGI")) +
            QStringLiteral(") S ON S.GRP = A.ID "
                           // The price-list rows of each company's code, counted once for all.
                           "LEFT JOIN (SELECT L.COD_AZI_CLI AS GRP, COUNT(*) AS N FROM LISTINI_LAVO_CLI L "
                           "WHERE L.ACCOUNT = :ACCOUNT GROUP BY L.COD_AZI_CLI) LI ON LI.GRP = A.CODICE "
                           "LEFT JOIN UTENTE U ON U.ID = A.ID_UTENTE_ACC_APP "
                           "WHERE A.ACCOUNT = :ACCOUNT AND A.TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') "
                           "ORDER BY A.NOME_BREVE"),
        QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID"))), {QStringLiteral("SUPERFICIE_COLTIVATA")}, true));

    auto companiesOfType = [&](const QString& name, const QString& sql) {
        add(data, withRefresh(mainQuery(name, sql, QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID"))));
    };
    companiesOfType(QStringLiteral("SQLAziendeProperieID"),
                    QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA' "
                                   "ORDER BY NOME_BREVE"));
    companiesOfType(QStringLiteral("SQLAziendeCLIENTI_ID"),
                    QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'CLIENTE' "
                                   "ORDER BY NOME_BREVE"));

    add(data, withRefresh(mainQuery(
        QStringLiteral("SQLAzTutte_ID"),
        QStringLiteral("SELECT ID, NOME_BREVE, NOME, BIO, SQNPI, CODICE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                       "AND (TIPO_AZIENDA IS NULL OR TIPO_AZIENDA <> 'GENERICA') ORDER BY NOME_BREVE"),
        QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID"))));

    add(data, withRefresh(mainQuery(
        QStringLiteral("SQLAziendeTERZISTE"),
        QStringLiteral("SELECT A.*, U.EMAIL AS USERNAME, "
                       "U.DATA_SOSPENSIONE_APP AS DATA_SOSPENSIONE_APP, U.NOME_BREVE AS NOME_BREVE_APP, "
                       "U.DELEGA AS DELEGA_TIMBRO "
                       "FROM AZIENDA A LEFT JOIN UTENTE U ON U.ID = A.ID_UTENTE_ACC_APP "
                       "WHERE A.ACCOUNT = :ACCOUNT AND A.TIPO_AZIENDA IN ('TERZISTA', 'SQUADRA') "
                       "ORDER BY A.NOME_BREVE"),
        QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID"))));

    // Places.
    add(data, withJoinedSums(mainQuery(
        QStringLiteral("SQLLuogo"),
        QStringLiteral("SELECT L.*, S.SUP_VIT__HI AS SUPERFICIE_VITATA__HI, S.SUP_VIT__LO AS SUPERFICIE_VITATA__LO, "
                       "COALESCE(S.CEPPI, 0) AS N_CEPPI, "
                       "CAST('' AS VARCHAR(256)) AS NOMI_PODERI, CAST('' AS VARCHAR(640)) AS NOMI_APZ, "
                       "CAST('' AS VARCHAR(256)) AS NOMI_VARIETA, "
                       "CASE WHEN L.DATA_DISMISSIONE IS NULL OR L.DATA_DISMISSIONE > :DATARIF "
                       "THEN CAST('TRUE' AS VARCHAR(5)) ELSE 'FALSE' END AS ATTIVO "
                       "FROM LUOGO L JOIN (") +
            everyUnitTotals(QStringLiteral("LUOGO"), QStringLiteral("LUOGO"), QStringLiteral(":DATARIF")) +
            QStringLiteral(") S ON S.GRP = L.ID WHERE L.ACCOUNT = :ACCOUNT ORDER BY L.NOME_BREVE"),
        QStringLiteral("LUOGO"), QStringLiteral("GEN_LUOGO_ID")), {QStringLiteral("SUPERFICIE_VITATA")}, true));

    add(data, mainQuery(
        QStringLiteral("SQLLuogoFiltro"),
        QStringLiteral("SELECT ID, NOME, NOME_BREVE, SEDE, LAT, LNG, ZOOM, MAPPA_PATH, LOCALITA FROM LUOGO "
                       "WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE")));

    add(data, withJoinedSums(mainQuery(
        QStringLiteral("SQLLuoghiColtivati"),
        QStringLiteral("SELECT L.*, S.SUP_VIT__HI AS SUPERFICIE_VITATA__HI, S.SUP_VIT__LO AS SUPERFICIE_VITATA__LO "
                       "FROM LUOGO L LEFT JOIN (SELECT PO.LUOGO AS GRP, ") +
            splitSum(QStringLiteral("A.SUPERFICIE_VITATA"), QStringLiteral("SUP_VIT")) +
            QStringLiteral(" "
                       "FROM APPEZZAMENTO A JOIN PODERE PO ON PO.ID = A.PODERE AND PO.ACCOUNT = A.ACCOUNT "
                       "WHERE A.ACCOUNT = :ACCOUNT GROUP BY PO.LUOGO) S ON S.GRP = L.ID "
                       "WHERE L.ACCOUNT = :ACCOUNT ORDER BY L.NOME"),
        QStringLiteral("LUOGO"), QStringLiteral("GEN_LUOGO_ID")), {QStringLiteral("SUPERFICIE_VITATA")}, true));

    // Farm units. Only the keys are sorted: K, the farms' names and ids with
    // their totals, is the first stream of outer joins, so the engine sorts
    // it before the joins instead of the whole wide rows. Its order column
    // comes out as K_NOME, so that the list resumes after its last row.
    add(data, withJoinedSums(withAggregates(
        withRefresh(mainQuery(
            QStringLiteral("SQLPodere"),
            QStringLiteral("SELECT P.*, K.K_NOME, AZ.COLORE AS COLORE, AZ.NOME_BREVE AS AZIENDA_NOME, "
                           "AZ.FORMATO_FILE AS FORMATO_FILE, L.NOME_BREVE AS LUOGO_NOME, "
                           "K.SUP_VIT__HI AS SUPERFICIE_VITATA__HI, K.SUP_VIT__LO AS SUPERFICIE_VITATA__LO, "
                           "K.AFFITTO__HI AS AFFITTO__HI, K.AFFITTO__LO AS AFFITTO__LO, "
                           "COALESCE(K.CEPPI, 0) AS N_CEPPI, "
                           "CAST('' AS VARCHAR(640)) AS NOMI_APZ, CAST('' AS VARCHAR(256)) AS NOMI_VARIETA, "
                           "CASE WHEN P.DATA_VENDITA IS NULL OR P.DATA_VENDITA > :DATARIF "
                           "THEN CAST('TRUE' AS VARCHAR(5)) ELSE 'FALSE' END AS ATTIVO "
                           "FROM (SELECT T.ID AS K_ID, T.NOME AS K_NOME, S.SUP_VIT__HI, S.SUP_VIT__LO, S.AFFITTO__HI, "
                           "S.AFFITTO__LO, S.CEPPI FROM PODERE T "
                           "JOIN (") +
                everyUnitTotals(QStringLiteral("PODERE"), QStringLiteral("PODERE"), QStringLiteral(":DATARIF")) +
                QStringLiteral(") S ON S.GRP = T.ID WHERE T.ACCOUNT = :ACCOUNT) K "
                               "LEFT JOIN PODERE P ON P.ID = K.K_ID AND P.ACCOUNT = :ACCOUNT "
                               "LEFT JOIN AZIENDA AZ ON AZ.ID = P.AZIENDA AND AZ.ACCOUNT = P.ACCOUNT "
                               "LEFT JOIN LUOGO L ON L.ID = P.LUOGO AND L.ACCOUNT = P.ACCOUNT ORDER BY K.K_NOME"),
            QStringLiteral("PODERE"), QStringLiteral("GEN_PODERE_ID"))),
        {QueryAggregate::avg(QStringLiteral("AVG_LAT"), QStringLiteral("LAT")),
         QueryAggregate::avg(QStringLiteral("AVG_LNG"), QStringLiteral("LNG"))}),
        {QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("AFFITTO")}, true));

    add(data, mainQuery(
        QStringLiteral("SQLPodereFiltro"),
        QStringLiteral("SELECT ID, NOME, AZIENDA, LUOGO, PODERE_OMOGENEO, LAT, LNG, ZOOM FROM PODERE "
                       "WHERE ACCOUNT = :ACCOUNT ORDER BY NOME")));

    // Plots. Only the keys are sorted: K, the stream that drives the joins,
    // is the first stream of outer joins, so the engine sorts the plots'
    // names and ids before the joins instead of the whole wide rows (a
    // register's first screen in a third of the time). Its order column
    // comes out as K_NOME, so that the list resumes after its last row.
    add(data, withAggregates(
        mainQuery(
            QStringLiteral("SQLAppezzamento"),
            QStringLiteral(
                "SELECT A.*, K.K_NOME, AZ.COLORE AS COLORE, AZ.NOME_BREVE AS AZIENDA_NOME, "
                "AZ.FORMATO_FILE AS FORMATO_FILE, "
                "L.NOME_BREVE AS LUOGO_NOME, P.NOME AS PODERE_NOME, TC.NOME AS COLTURA_NOME, "
                "V.NOME_VARIETA AS VARIETA_NOME, VS.NOME_VARIETA AS VARIETA_SPECIFICA_NOME, "
                "CASE WHEN A.TIPO_POSSESSO = 'AFFITTO' THEN A.IMPORTO_A_PAGARE ELSE 0 END AS AFFITTO, "
                "CAST(:DATARIF AS DATE) AS DATA_RIF, "
                "CASE WHEN ") +
                plotActiveOn(QStringLiteral("A"), QStringLiteral(":DATARIF")) +
                QStringLiteral(" THEN CAST('TRUE' AS VARCHAR(5)) ELSE 'FALSE' END AS ATTIVO "
                               "FROM (SELECT T.ID AS K_ID, T.NOME AS K_NOME FROM APPEZZAMENTO T "
                               "WHERE T.ACCOUNT = :ACCOUNT) K "
                               "LEFT JOIN APPEZZAMENTO A ON A.ID = K.K_ID AND A.ACCOUNT = :ACCOUNT "
                               "LEFT JOIN PODERE P ON P.ID = A.PODERE AND P.ACCOUNT = A.ACCOUNT "
                               "LEFT JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA AND AZ.ACCOUNT = A.ACCOUNT "
                               "LEFT JOIN LUOGO L ON L.ID = A.LUOGO AND L.ACCOUNT = A.ACCOUNT "
                               "LEFT JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = A.ACCOUNT "
                               "LEFT JOIN VARIETA_COLTURA V ON V.ID = A.VARIETA_COLTURA AND V.ACCOUNT = A.ACCOUNT "
                               "LEFT JOIN VARIETA_COLTURA VS ON VS.ID = A.VARIETA_SPECIFICA AND VS.ACCOUNT = A.ACCOUNT "
                               "ORDER BY K.K_NOME"),
            QStringLiteral("APPEZZAMENTO"), QStringLiteral("GEN_APPEZZAMENTO_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE_CAT"), QStringLiteral("SUPERFICIE_CAT")),
         QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE_VITATA"), QStringLiteral("SUPERFICIE_VITATA")),
         QueryAggregate::sum(QStringLiteral("SUM_N_CEPPI"), QStringLiteral("N_CEPPI"))}));

    add(data, mainQuery(
        QStringLiteral("SQLApzFiltro"),
        QStringLiteral("SELECT ID, NOME, AZIENDA, LUOGO, PODERE, SUPERFICIE_VITATA, LAT, LNG, ZOOM FROM APPEZZAMENTO "
                       "WHERE ACCOUNT = :ACCOUNT ORDER BY NOME")));

    // Municipalities of the plots (the land browser's filter panel; on the
    // crop-plan tab it reads those of the crop plan instead).
    add(data, mainQuery(
        QStringLiteral("SQLComuniAcc"),
        QStringLiteral("SELECT DISTINCT COD_NAZIONALE_COMUNE AS COD_ISTAT, LOCALITA AS NOME_COMUNE "
                       "FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND LOCALITA > '' ORDER BY 2")));

    // Vine rows of the plots.
    add(data, withAggregates(
        withRefresh(mainQuery(
            QStringLiteral("SQLSubfilare"),
            QStringLiteral("SELECT S.*, P.NOME AS PODERE_NOME, AZ.COLORE AS COLORE, L.NOME_BREVE AS LUOGO_NOME, "
                           "AZ.NOME_BREVE AS NOME_AZIENDA, AZ.FORMATO_FILE AS FORMATO_FILE, "
                           "A.NOME AS APPEZZAMENTO_NOME, A.DISTANZA_VITI AS DISTANZA_VITI, "
                           "A.DISTANZA_FILARI AS DISTANZA_FILARI, A.DISTANZA_PALI AS DISTANZA_PALI "
                           "FROM SUBFILARE S "
                           "LEFT JOIN APPEZZAMENTO A ON A.ID = S.APPEZZAMENTO AND A.ACCOUNT = S.ACCOUNT "
                           "LEFT JOIN PODERE P ON P.ID = S.PODERE AND P.ACCOUNT = S.ACCOUNT "
                           "LEFT JOIN AZIENDA AZ ON AZ.ID = S.AZIENDA AND AZ.ACCOUNT = S.ACCOUNT "
                           "LEFT JOIN LUOGO L ON L.ID = S.LUOGO AND L.ACCOUNT = S.ACCOUNT "
                           "WHERE S.ACCOUNT = :ACCOUNT ORDER BY S.LUOGO, S.NF_LUOGO, S.NF_APPEZZAMENTO"),
            QStringLiteral("SUBFILARE"), QStringLiteral("GEN_SUBFILARE_ID"))),
        {QueryAggregate::sum(QStringLiteral("SUM_LUNGHEZZA_FILARE"), QStringLiteral("LUNGHEZZA")),
         QueryAggregate::sum(QStringLiteral("SUM_NUMERO_PIANTE"), QStringLiteral("PIANTE")),
         QueryAggregate::sum(QStringLiteral("SUM_TESTATE"), QStringLiteral("TESTATE")),
         QueryAggregate::sum(QStringLiteral("SUM_PALI"), QStringLiteral("PALI")),
         QueryAggregate::sum(QStringLiteral("SUM_TONDINI"), QStringLiteral("TONDINI")),
         QueryAggregate::avg(QStringLiteral("AVG_LAT"), QStringLiteral("LAT")),
         QueryAggregate::avg(QStringLiteral("AVG_LNG"), QStringLiteral("LNG")),
         QueryAggregate::sum(QStringLiteral("SUM_MASTER"), QStringLiteral("MASTER")),
         QueryAggregate::count(QStringLiteral("COUNT_ID"), QStringLiteral("ID"))}));

    // Vertices of the drawn plots (the map filters them on the client).
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLVertice"),
                  QStringLiteral("SELECT ID, MAPPALE, APPEZZAMENTO, LAT, LNG, ACCOUNT FROM VERTICE "
                                 "WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                  QStringLiteral("VERTICE"), QStringLiteral("GEN_MAPPALE_COORDINATE_ID")),
        {QueryAggregate::avg(QStringLiteral("AVG_LAT"), QStringLiteral("LAT")),
         QueryAggregate::avg(QStringLiteral("AVG_LNG"), QStringLiteral("LNG"))}));

    // Cadastral parcels: the table has no account column, its farm unit has.
    add(data, mainQuery(
        QStringLiteral("SQLMappale"),
        QStringLiteral("SELECT M.*, P.AZIENDA AS AZIENDA, P.NOME AS PODERE_NOME, AZ.NOME_BREVE AS AZIENDA_NOME "
                       "FROM MAPPALE M JOIN PODERE P ON P.ID = M.PODERE "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = P.AZIENDA AND AZ.ACCOUNT = P.ACCOUNT "
                       "WHERE P.ACCOUNT = :ACCOUNT ORDER BY AZ.NOME_BREVE, P.CODICE, M.CODICE"),
        QStringLiteral("MAPPALE"), QStringLiteral("GEN_MAPPALE_ID")));

    // Surfaces per municipality of the plots active today.
    add(data, mainQuery(
        QStringLiteral("SQLSupComunale"),
        QStringLiteral("SELECT A.LOCALITA AS COMUNE, AZ.NOME_BREVE AS AZIENDA, P.NOME AS PODERE, TC.NOME AS COLTURA, "
                       "COALESCE(SUM(A.SUPERFICIE_CAT), 0) AS SUPCAT, "
                       "COALESCE(SUM(A.SUPERFICIE_VITATA), 0) AS SUPVIT, "
                       "COALESCE(SUM(A.SUPERFICIE_CAT_VITATA), 0) AS SUPCATVIT, "
                       "COALESCE(SUM(A.SUPERFICIE_CAT), 0) - COALESCE(SUM(A.SUPERFICIE_VITATA), 0) AS SUPNOVIT, "
                       "COALESCE(SUM(A.N_CEPPI), 0) AS N_CEPPI "
                       "FROM APPEZZAMENTO A "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA AND AZ.ACCOUNT = A.ACCOUNT "
                       "LEFT JOIN PODERE P ON P.ID = A.PODERE AND P.ACCOUNT = A.ACCOUNT "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = A.ACCOUNT "
                       "WHERE A.ACCOUNT = :ACCOUNT AND ") +
            plotCountsOn(QStringLiteral("A"), QStringLiteral(":OGGI")) +
            QStringLiteral(" GROUP BY AZ.NOME_BREVE, P.NOME, A.LOCALITA, A.TIPO_COLTURA, TC.NOME "
                           "ORDER BY AZ.NOME_BREVE, A.LOCALITA, P.NOME, A.TIPO_COLTURA, TC.NOME")));

    // Crop types, varieties and phenological phases of the account.
    add(data, mainQuery(QStringLiteral("SQLTipoColtura"),
                                 QStringLiteral("SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"),
                                 QStringLiteral("TIPO_COLTURA"), QStringLiteral("GEN_TIPO_COLTURA_ID")));

    add(data, mainQuery(
        QStringLiteral("SQLColturaConTrattamenti"),
        QStringLiteral("SELECT TC.ID, TC.NOME FROM TIPO_COLTURA TC WHERE TC.ACCOUNT = :ACCOUNT "
                       "AND TC.TRATTAMENTI = 'TRUE' AND TC.ID > 999 AND EXISTS (SELECT 1 FROM APPEZZAMENTO A "
                       "WHERE A.ACCOUNT = TC.ACCOUNT AND A.TIPO_COLTURA = TC.ID) ORDER BY TC.NOME"),
        QStringLiteral("TIPO_COLTURA"), QStringLiteral("GEN_TIPO_COLTURA_ID")));

    add(data, mainQuery(
        QStringLiteral("SQLVarietaColt"),
        QStringLiteral("SELECT V.*, TC.NOME AS NOME_TIPO_COLTURA FROM VARIETA_COLTURA V "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = V.TIPO_COLTURA AND TC.ACCOUNT = V.ACCOUNT "
                       "WHERE V.ACCOUNT = :ACCOUNT AND V.TIPO_COLTURA = :TIPOCOLTURAID ORDER BY V.NOME_VARIETA"),
        QStringLiteral("VARIETA_COLTURA"), QStringLiteral("GEN_VARIETA_COLTURA_ID")));

    add(data, mainQuery(QStringLiteral("SQLVarietaColtura"),
                                 QStringLiteral("SELECT * FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                 QStringLiteral("VARIETA_COLTURA"), QStringLiteral("GEN_VARIETA_COLTURA_ID")));

    // Phases in calendar order of their start ("dd/mm"): month, then day, so
    // that 29 February falls between the other February and the March
    // phases; a malformed day never stops the list from opening.
    add(data, mainQuery(
        QStringLiteral("SQLFasiFenologiche"),
        QStringLiteral("SELECT F.*, TC.NOME AS NOME_TCOLTURA FROM FASI_FENOLOGICHE F "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = F.TIPO_COLTURA AND TC.ACCOUNT = F.ACCOUNT "
                       "WHERE F.ACCOUNT = :ACCOUNT AND F.TIPO_COLTURA = :TIPOCOLTURAID "
                       "ORDER BY SUBSTRING(F.DA_GG_MESE FROM 4 FOR 2), SUBSTRING(F.DA_GG_MESE FROM 1 FOR 2), F.ID"),
        QStringLiteral("FASI_FENOLOGICHE"), QStringLiteral("GEN_FASI_FENOLOGICHE_ID")));

    // Crop plan.
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLPianoColturale"),
                  QStringLiteral("SELECT PC.*, AZ.COLORE AS AZ_COLORE, AZ.NOME_BREVE AS AZIENDA_NOME, "
                                 "AZ.FORMATO_FILE AS FORMATO_FILE, L.NOME_BREVE AS LUOGO_NOME, P.NOME AS PODERE_NOME, "
                                 "A.NOME AS APPEZZA_NOME, A.COLORE_APZ AS COLORE_APZ, TC.NOME AS NOME_COLTURA, "
                                 "V.NOME_VARIETA AS NOME_VARIETA "
                                 "FROM PIANO_COLTURALE PC "
                                 "LEFT JOIN AZIENDA AZ ON AZ.ID = PC.AZIENDA AND AZ.ACCOUNT = PC.ACCOUNT "
                                 "LEFT JOIN LUOGO L ON L.ID = PC.LUOGO AND L.ACCOUNT = PC.ACCOUNT "
                                 "LEFT JOIN PODERE P ON P.ID = PC.PODERE AND P.ACCOUNT = PC.ACCOUNT "
                                 "LEFT JOIN APPEZZAMENTO A ON A.ID = PC.APPEZZAMENTO AND A.ACCOUNT = PC.ACCOUNT "
                                 "LEFT JOIN TIPO_COLTURA TC ON TC.ID = PC.TIPO_COLTURA AND TC.ACCOUNT = PC.ACCOUNT "
                                 "LEFT JOIN VARIETA_COLTURA V ON V.ID = PC.VARIETA_COLTURA AND V.ACCOUNT = PC.ACCOUNT "
                                 "WHERE PC.ACCOUNT = :ACCOUNT ORDER BY PC.RAGGRUPPAMENTO"),
                  QStringLiteral("PIANO_COLTURALE"), QStringLiteral("GEN_PIANO_COLTURALE_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE_VITATA"), QStringLiteral("SUPERFICIE_VITATA"))}));
}

} // namespace orv::land
