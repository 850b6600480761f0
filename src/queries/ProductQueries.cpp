// Named queries of plant-protection products, fertilisers, their stock and
// movements, purchase documents, and the field notebook (treatments done
// and planned, treatment models, sprayer calibrations, nozzles).
#include "QueryKit.h"

namespace orv::queries {

namespace {

// The stock of a product (alias X, columns of the product in the documents,
// treatments and events given): opening stock + loads - unloads of its
// document rows - the quantities of its treatments - the quantities of its
// unload events (type 701) made on this computer, neither imported from the
// app nor deleted. Sums are taken once per product in derived tables.
struct StockColumns {
    // Filled in as %1 by stockJoins. A document row belongs to the product whose ID stands in this
    // column, and rows where it is null are left out of the sum.
    QString docColumn;      // DOCUMENTI_GEST
    // Filled in as %2. Its treatments lower the stock by QTA_TOT, whichever kind of product the
    // column names.
    QString treatColumn;    // TRATTAMENTI
    // Filled in as %3. It is read only on events that pass the type, import and deletion
    // conditions in stockJoins.
    QString eventColumn;    // EVENTO
};

// Builds the joins SD, ST and SE that kStockExpr reads, so the two go together in a statement that
// already has the product table under alias X. Each derived table is grouped by product and gives
// at most one row per X.ID. The joins therefore neither repeat product rows nor multiply one sum
// by the rows of another, as joining the three tables directly would. The column names go into the
// SQL as plain text, so they must be constants of the code.
QString stockJoins(const StockColumns& c) {
    // AZIONE is compared with the whole text, sign and space included, and any other value or a
    // null adds 0. Loads of 100 and an unload of 30 give a QTA of 70. Treatments and events are
    // summed as positive figures, and kStockExpr subtracts them. The IS NOT NULL conditions drop
    // the rows of the other kind of product, which would otherwise form a null group that matches
    // no X.ID. Each marker occurs several times, and arg replaces all its occurrences.
    return QStringLiteral(
               "LEFT JOIN (SELECT D.%1 AS GRP, "
               "SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART "
               "WHEN D.AZIONE = '- SCARICO' THEN -D.QUANTITA_ART ELSE 0 END) AS QTA "
               "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.%1 IS NOT NULL GROUP BY D.%1) SD "
               "ON SD.GRP = X.ID "
               "LEFT JOIN (SELECT T.%2 AS GRP, SUM(T.QTA_TOT) AS QTA FROM TRATTAMENTI T "
               "WHERE T.ACCOUNT = :ACCOUNT AND T.%2 IS NOT NULL GROUP BY T.%2) ST ON ST.GRP = X.ID "
               "LEFT JOIN (SELECT E.%3 AS GRP, SUM(E.QUANTITA) AS QTA FROM EVENTO E "
               "WHERE E.ACCOUNT = :ACCOUNT AND E.TIPO_EVENTO = 701 AND E.%3 IS NOT NULL "
               "AND E.TP_IMPORTATO IS NULL AND E.DATA_ELIMINAZIONE IS NULL GROUP BY E.%3) SE ON SE.GRP = X.ID ")
        .arg(c.docColumn, c.treatColumn, c.eventColumn);
}

// A product without documents, treatments or events finds no row in that join, and its QTA is
// null. Without COALESCE that one null would make the whole stock null. For example, an opening
// stock of 50, a document balance of 70, treatments of 40 and no events give 50 + 70 - 40 - 0 =
// 80. Nothing holds the result at zero, so it goes negative when more is used than was loaded.
const char* const kStockExpr =
    "COALESCE(X.GIACENZA_INIZIALE, 0) + COALESCE(SD.QTA, 0) - COALESCE(ST.QTA, 0) - COALESCE(SE.QTA, 0)";

// The documents call the product column FITO, while treatments and events call it FITOFARMACO.
// That difference is why each table has its own field in StockColumns.
const StockColumns kProductStock{QStringLiteral("FITO"), QStringLiteral("FITOFARMACO"), QStringLiteral("FITOFARMACO")};
// Fertilisers read the same three tables and the same quantity columns as plant-protection
// products. Only the column that holds the ID decides which stock a row changes.
const StockColumns kFertiliserStock{QStringLiteral("FERTI"), QStringLiteral("FERTILIZZANTE"),
                                    QStringLiteral("FERTILIZZANTE")};

// Coverage days of a product's authorisation for a crop: the longest one
// among its authorisations (one per pest) for that crop.
QString coverageJoin(const QString& alias) {
    // Grouping by product and crop leaves at most one COP row for each row of the given alias, so
    // the join adds no duplicates. Authorisations of 7, 10 and 14 days for one crop give a GG of
    // 14. A row whose product has no authorisation for its crop stays in the list with a null GG.
    // The alias must expose FITOFARMACO and TIPO_COLTURA and come earlier in the FROM clause.
    // NotebookQueries.cpp has its own copy of this function, so keep the two alike.
    return QStringLiteral("LEFT JOIN (SELECT FI.ID AS FITO_ID, FC.TIPO_COLTURA AS TC_ID, "
                          "MAX(FC.TEMPO_DI_COPERTURA) AS GG FROM FITOFARMACI FI "
                          "JOIN FITO_COLTURA FC ON FC.FITO_NREG = FI.NUMERO_REGISTRAZIONE AND FC.ACCOUNT = FI.ACCOUNT "
                          "WHERE FI.ACCOUNT = :ACCOUNT GROUP BY FI.ID, FC.TIPO_COLTURA) COP "
                          "ON COP.FITO_ID = %1.FITOFARMACO AND COP.TC_ID = %1.TIPO_COLTURA ")
        .arg(alias);
}

} // namespace

// Builds each definition by value and hands it to the data module through add. Every statement is
// limited to :ACCOUNT, and the joined tables are tied to the same account, so an ID never picks up
// a row of another account. In the LEFT JOINs that condition belongs in ON: moved to WHERE, it
// would drop the rows that have no match. Some statements need more parameters: :TIPOCOLTURAID,
// :TIPODOC, or :DADATA with :ADATA.
void registerProducts(DBData& data) {
    // Kept in a local because it is registered under two names. This is the plain product list,
    // without crops or stock; SQLFitoCON_TC adds those.
    const NamedQueryDef fito =
        mainQuery(QStringLiteral("SQLFItofarmaci"),
                  QStringLiteral("SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"),
                  QStringLiteral("FITOFARMACI"), QStringLiteral("GEN_FITOFARMACI_ID"));
    // The name keeps its unusual capital I, because it is registered exactly as written.
    add(data, fito);
    // The same list under its regular spelling.
    NamedQueryDef fitoAlias = fito;
    // Only the name changes in the copy. The statement, posting table and generator stay those of
    // fito, so an edit to fito above reaches both names.
    fitoAlias.name = QStringLiteral("SQLFitofarmaci");
    // Must come after the renaming, or the first name would be registered a second time and the
    // regular spelling not at all.
    add(data, fitoAlias);

    // One row per product and authorised crop of the account, with the stock.
    add(data, mainQuery(
        QStringLiteral("SQLFitoCON_TC"),
        QStringLiteral("SELECT X.ACCOUNT, X.ID, X.CODICE, X.DESCRIZIONE, X.FORNITORE, X.COSTO, X.PRODUTTORE, "
                       "X.NUMERO_REGISTRAZIONE, X.BIO_CONSENTITO, X.SQNPI_CONSENTITO, X.PRINCIPIO_ATTIVO, "
                       "X.STATO_AMMINISTRATIVO, X.DATA_REVOCA, X.SCADENZA_AUTORIZZAZIONE, X.DATA_SMALTIMENTO_SCORTE, "
                       "X.INDICAZIONI_DI_PERICOLO, X.INDICAZIONI_DI_PERICOLO_H, X.ATTIVITA, X.GR_PER_100G_DI_PRODOTTO, "
                       "X.GRAMMI_RAME_PER_100G_PRODOTTO, X.ETICHETTA, X.APPROVATO_DA_CONSORZIO, "
                       "X.NON_APPROVATO_DA_CONSORZIO, "
                       "FC.FITO_NREG, FC.TIPO_COLTURA, FC.TIPO_COLTURA_ID_COMUNE, FC.FASE_UTILIZZO, "
                       "FC.INDICAZIONI_DI_PERICOLO_H AS INDICAZIONI_DI_PERICOLO_H_1, FC.MOA, FC.INTERVALLO_SICUREZZA, "
                       "FC.TEMPO_DI_RIENTRO, FC.TEMPO_DI_COPERTURA, FC.AVVERSITA, FC.AVVERSITA_COLLATERALI, "
                       "FC.NOTE_LIMITI_USO, FC.FASCE_DI_RISPETTO, FC.DOSE_HA_MIN, FC.DOSE_HA_MAX, FC.DOSE_HL_MAX, "
                       "FC.NOTE, FC.N_MAX_INTERVENTI_ANNO, FC.QTA_MAX_ANNO_HA, FC.UTILIZZO, FC.GRUPPO_CHIMICO, "
                       "FC.M_DA_CORPI_IDRICI, FC.MAX_CONSECUTIVI, FC.FINO_A_FASE, FC.DOPO_FASE, FC.FASE_DIVIETO, "
                       "FC.UM_FITO, TC.NOME AS NOME_COLTURA, %1 AS GIACENZA "
                       "FROM FITOFARMACI X "
                       "JOIN FITO_COLTURA FC ON FC.FITO_NREG = X.NUMERO_REGISTRAZIONE AND FC.ACCOUNT = X.ACCOUNT "
                       "JOIN TIPO_COLTURA TC ON TC.ID_TIPO_COLTURA_COMUNE = FC.TIPO_COLTURA_ID_COMUNE "
                       "AND TC.ACCOUNT = X.ACCOUNT ")
                .arg(QLatin1String(kStockExpr)) +
            stockJoins(kProductStock) + QStringLiteral("WHERE X.ACCOUNT = :ACCOUNT ORDER BY X.DESCRIZIONE"),
        QStringLiteral("FITOFARMACI"), QStringLiteral("GEN_FITOFARMACI_ID")));

    // The authorisation rows themselves, one per record. SQLFitoCON_TC joins these rows to the
    // products and coverageJoin takes its longest coverage from them, so a change posted here
    // shows in both.
    add(data, mainQuery(QStringLiteral("SQLFitoTC"),
                                 QStringLiteral("SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                 QStringLiteral("FITO_COLTURA"), QStringLiteral("GEN_FITO_COLTURA_ID")));

    // The arg call applies to the first literal only, before the joins are appended, and puts the
    // stock expression in place of %1. Since stockJoins adds at most one row per product, each
    // fertiliser is listed once, with GIACENZA worked out at each read.
    add(data, mainQuery(
        QStringLiteral("SQLFertilizzanti"),
        QStringLiteral("SELECT X.*, %1 AS GIACENZA FROM FERTILIZZANTI X ").arg(QLatin1String(kStockExpr)) +
            stockJoins(kFertiliserStock) + QStringLiteral("WHERE X.ACCOUNT = :ACCOUNT ORDER BY X.DESCRIZIONE"),
        QStringLiteral("FERTILIZZANTI"), QStringLiteral("GEN_FERTILIZZANTI_ID")));

    // Sorted by the crop's ID and not its name, so the pests of one crop stay together but the
    // crops are not alphabetical. A pest whose crop is not found is still listed, with a null
    // NOME_COLTURA. From here on, apart from the two movement lists, registerNotebook has
    // definitions with the same text; keep them alike.
    add(data, mainQuery(
        QStringLiteral("SQLAvversita"),
        QStringLiteral("SELECT AV.*, TC.NOME AS NOME_COLTURA FROM AVVERSITA AV "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = AV.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE AV.ACCOUNT = :ACCOUNT ORDER BY AV.TIPO_COLTURA, AV.NOME"),
        QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID")));
    // The pests of a single crop, so the name alone is enough to sort by. A null :TIPOCOLTURAID
    // returns no rows, because a comparison with null is never true; pests without a crop
    // therefore appear only in SQLAvversita.
    add(data, mainQuery(
        QStringLiteral("SQLAvversitaANA"),
        QStringLiteral("SELECT AV.*, TC.NOME AS NOME_COLTURA FROM AVVERSITA AV "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = AV.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE AV.ACCOUNT = :ACCOUNT AND AV.TIPO_COLTURA = :TIPOCOLTURAID ORDER BY AV.NOME"),
        QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID")));

    // Product movements.
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLMoviProd"),
                  QStringLiteral("SELECT M.*, AZ.NOME_BREVE AS AZIENDA_NOME, AZ.COLORE AS COLORE, "
                                 "COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE) AS DESCRIZIONE_FITO, "
                                 "COALESCE(M.PRODOTTO, M.FERTILIZZANTE) AS ID_PRODOTTO, "
                                 "CASE WHEN M.PRODOTTO IS NOT NULL THEN CAST('FITO' AS VARCHAR(5)) ELSE 'FERTI' END AS TIPO, "
                                 "FO.DENOMINAZIONE AS FOR_NOME, "
                                 "TRIM(COALESCE(OP.COGNOME, '') || ' ' || COALESCE(OP.NOME, '')) AS OP_NOME "
                                 "FROM MOVI_PRODOTTI M "
                                 "LEFT JOIN AZIENDA AZ ON AZ.ID = M.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN FITOFARMACI FI ON FI.ID = M.PRODOTTO AND FI.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN FERTILIZZANTI FE ON FE.ID = M.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN ANACLIFOR FO ON FO.ID = M.FORNITORE AND FO.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN OPERATORI OP ON OP.ID = M.OPERATORE AND OP.ACCOUNT = :ACCOUNT "
                                 "WHERE M.ACCOUNT = :ACCOUNT ORDER BY M.DATA_DOC DESC"),
                  QStringLiteral("MOVI_PRODOTTI"), QStringLiteral("GEN_MOVI_PRODOTTI_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_QTA_PRODOTTO"), QStringLiteral("QTA_PRODOTTO"))}));

    // Close to SQLMoviProd but over MOVI_PROD_APPO, with the product and fertiliser names in
    // separate fields instead of one merged description. OP_NOME turns null parts into empty text
    // before joining them, and TRIM removes the spare space: a missing surname leaves just the
    // first name, and a missing operator gives an empty text, not null. The aggregate adds
    // QTA_PRODOTTO over products and fertilisers alike.
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLMoviAppo"),
                  QStringLiteral("SELECT M.*, FI.DESCRIZIONE AS FITO_NOME, FE.DESCRIZIONE AS FERTI_NOME, "
                                 "TRIM(COALESCE(OP.COGNOME, '') || ' ' || COALESCE(OP.NOME, '')) AS OP_NOME, "
                                 "FO.DENOMINAZIONE AS FOR_NOME "
                                 "FROM MOVI_PROD_APPO M "
                                 "LEFT JOIN FITOFARMACI FI ON FI.ID = M.PRODOTTO AND FI.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN FERTILIZZANTI FE ON FE.ID = M.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN ANACLIFOR FO ON FO.ID = M.FORNITORE AND FO.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN OPERATORI OP ON OP.ID = M.OPERATORE AND OP.ACCOUNT = :ACCOUNT "
                                 "WHERE M.ACCOUNT = :ACCOUNT ORDER BY M.DATA_DOC DESC"),
                  QStringLiteral("MOVI_PROD_APPO"), QStringLiteral("GEN_MOVI_PROD_APPO_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_QTA_PRODOTTO"), QStringLiteral("QTA_PRODOTTO"))}));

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

    // Planned treatments, built like SQLTrattamenti with the narrow key stream K first. The name
    // is part of the order, so K carries it too and the sort needs no column from the joined
    // tables. Within one day names run ascending, and equal names put the higher ID first: of IDs
    // 9 and 12, 12 comes first. The ID makes the order complete, so rows with equal date and name
    // keep a fixed place. Both ends of the date range are included, and a plan without a date is
    // not listed.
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

    // The generator's name is shorter than the table's, so it can't be derived from
    // TIPO_TRATTAMENTO. A model without a crop is listed with a null NOME_COLTURA.
    add(data, mainQuery(QStringLiteral("SQLTipoTratta"),
                                 QStringLiteral("SELECT T.*, TC.NOME AS NOME_COLTURA FROM TIPO_TRATTAMENTO T "
                                                "LEFT JOIN TIPO_COLTURA TC ON TC.ID = T.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                                                "WHERE T.ACCOUNT = :ACCOUNT ORDER BY T.ID"),
                                 QStringLiteral("TIPO_TRATTAMENTO"), QStringLiteral("GEN_TIPO_TRATTA_ID")));

    // The sort column comes from the joined equipment table. A calibration whose equipment is not
    // found keeps its row with a null NOME_ATR, and the order among several calibrations of the
    // same equipment is not fixed.
    add(data, mainQuery(QStringLiteral("SQLTaraturaATR"),
                                 QStringLiteral("SELECT TA.*, ATR.DESCRIZIONE AS NOME_ATR FROM TARATURA_ATR TA "
                                                "LEFT JOIN ATTREZZATURE ATR ON ATR.ID = TA.ID_ATR AND ATR.ACCOUNT = :ACCOUNT "
                                                "WHERE TA.ACCOUNT = :ACCOUNT ORDER BY ATR.DESCRIZIONE"),
                                 QStringLiteral("TARATURA_ATR"), QStringLiteral("GEN_TARATURA_ATR_ID")));

    // There is no ORDER BY, so the engine may return the nozzles in any order; code that needs a
    // fixed one must sort them itself.
    add(data, mainQuery(QStringLiteral("SQLUgelli"),
                                 QStringLiteral("SELECT * FROM UGELLI WHERE ACCOUNT = :ACCOUNT"),
                                 QStringLiteral("UGELLI"), QStringLiteral("GEN_UGELLI_ID")));

    // withRowset changes the copy that mainQuery returns, so the value 10 applies to this
    // definition alone; the others registered here keep the default of NamedQueryDef.
    add(data, withRowset(
        mainQuery(QStringLiteral("SQLFitoAppoAPP"),
                  QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NOME"),
                  QStringLiteral("FITO_APPO"), QStringLiteral("GEN_FITO_APPO_ID")),
        10));
}

} // namespace orv::queries
