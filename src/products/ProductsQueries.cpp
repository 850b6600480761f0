// Named queries of the products area: the account's plant-protection
// products and their authorisations, the fertilisers, both with their stock
// by the one stock rule, and the product movements of the older design.
#include "ProductsArea.h"
#include "products/stock/Stock.h"

#include "queries/QueryKit.h"
#include "toolkit/AreaGridRules.h"

namespace orv::products {

using namespace orv::queries;

// Each query is built as a definition (name, SELECT, table, generator), wrapped where it needs
// sums, and then added to data. The SELECTs filter on :ACCOUNT, and the joins repeat the account
// condition, so a new join has to carry it too or it could match another account's rows. The two
// stock lists take their stock columns and expressions from shared helpers, with StockKind
// choosing between products and fertilisers; a change to the stock calculation belongs in those
// helpers and not in one of the SQL texts here.
void registerProductsQueries(DBData& data) {
    const NamedQueryDef fito =
        mainQuery(QStringLiteral("SQLFItofarmaci"),
                  QStringLiteral("SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"),
                  QStringLiteral("FITOFARMACI"), QStringLiteral("GEN_FITOFARMACI_ID"));
    add(data, fito);
    // The same list under its regular spelling.
    NamedQueryDef fitoAlias = fito;
    // The alias is a full copy in which only the name differs, so both spellings run the same
    // SELECT on the same table and generator. A change meant for both has to be made to fito
    // before the copy is taken.
    fitoAlias.name = QStringLiteral("SQLFitofarmaci");
    add(data, fitoAlias);

    // One row per product and authorised crop of the account, with the stock.
    add(data, withJoinedSums(mainQuery(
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
                       "FC.UM_FITO, TC.NOME AS NOME_COLTURA, %1 "
                       "FROM FITOFARMACI X "
                       "JOIN FITO_COLTURA FC ON FC.FITO_NREG = X.NUMERO_REGISTRAZIONE AND FC.ACCOUNT = X.ACCOUNT "
                       "JOIN TIPO_COLTURA TC ON TC.ID_TIPO_COLTURA_COMUNE = FC.TIPO_COLTURA_ID_COMUNE "
                       "AND TC.ACCOUNT = X.ACCOUNT ")
                .arg(listStockColumns()) +
            listStockJoin(StockKind::Fito) + QStringLiteral("WHERE X.ACCOUNT = :ACCOUNT ORDER BY X.DESCRIZIONE"),
        QStringLiteral("FITOFARMACI"), QStringLiteral("GEN_FITOFARMACI_ID")),
        {QString::fromLatin1(kListStockField)}, false));

    // The authorisations alone, without their product. SQLFitoCON_TC uses inner joins, so there an
    // authorisation whose registration number matches no product of the account drops out, as does
    // a product without a crop; here the authorisation still appears.
    add(data, mainQuery(QStringLiteral("SQLFitoTC"),
                                 QStringLiteral("SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                 QStringLiteral("FITO_COLTURA"), QStringLiteral("GEN_FITO_COLTURA_ID")));

    // With whether each fertiliser's document is stored (the grid's "Doc").
    NamedQueryDef ferti = mainQuery(
        QStringLiteral("SQLFertilizzanti"),
        QStringLiteral("SELECT X.*, %1 FROM FERTILIZZANTI X ").arg(listStockExpressions(StockKind::Ferti)) +
            QStringLiteral("WHERE X.ACCOUNT = :ACCOUNT ORDER BY X.DESCRIZIONE"),
        QStringLiteral("FERTILIZZANTI"), QStringLiteral("GEN_FERTILIZZANTI_ID"));
    // The SELECT does not produce this column by name: it is declared as computed, and the
    // function set as compute supplies it. The two settings belong together, and both are made
    // before the definition is wrapped and added, because add receives the wrapped result.
    ferti.computedFields = {QString::fromLatin1(kStoredDocField)};
    ferti.compute = storedDocumentColumn(QStringLiteral("FERTILIZZANTI"));
    // Sums the same stock field as the product list does, under the shared constant, so the field
    // name has to stay the one the stock expressions give their column.
    ferti = withJoinedSums(ferti, {QString::fromLatin1(kListStockField)}, false);
    add(data, ferti);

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

    // Unlike SQLMoviProd, this list keeps the product's and the fertiliser's name in separate
    // columns. The lookups are LEFT JOINs with the account test in the ON clause: a movement
    // without a supplier or operator stays in the list, whereas the same test in WHERE would
    // remove it. COALESCE is needed around the two parts of the operator's name because joining
    // text to NULL gives NULL in SQL; with surname ROSSI and no first name, TRIM then turns 'ROSSI
    // ' into 'ROSSI', and with no operator the result is an empty text.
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

}

} // namespace orv::products
