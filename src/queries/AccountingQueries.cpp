// Named queries of accounting: articles and their stock, document rows,
// the rows of one document for the electronic invoice, due dates and
// document causes.
#include "QueryKit.h"

#include "toolkit/grids/ListFigures.h"

#include <QSqlRecord>

namespace orv::queries {

namespace {

// Columns of DOCUMENTI_GEST but DESCRIZIONE_ART, which the invoice rows
// compute.
const char* const kDocColumnsButDescription =
    "D.ACCOUNT, D.ID, D.NUMERO_DOC_INTERNO, D.TIPO_DOC, D.AZIENDA, D.ANNO, D.DATA_DOC, D.NUMERO_DOC, D.SESSIONALE, "
    "D.CLI_FOR, D.PAGAMENTO, D.CAUSALE, D.NOTE, D.DDT_RIF, D.DATA_DDT_RIF, D.TOTALE_IMPONIBILE_DOC, "
    "D.TOTALE_IMPOSTA_DOC, D.TOTALE_DOCUMENTO, D.INVIATO_XML, D.INVIATO_PDF, D.RIFERIMENTO, D.ARTICOLO, D.FITO, "
    "D.FERTI, D.ATTREZZATURA, D.OPERATORE, D.UM, D.QUANTITA_ART, D.PREZZO_ART, D.PERC_SCONTO, D.SCONTO_EURO, "
    "D.IMPORTO_ART, D.ALIQUOTA_IVA_ART, D.IMPOSTA_ART, D.IMPORTO_E_IMPOSTA_ART, D.AZIONE, D.DATA_EVASIONE, D.PEC, "
    "D.CODICE_SDI, D.NOME_FILE, D.NOTE2, D.BARBATELLE, D.TIPOLAVO, D.QTA_STR, D.PERIODO_RIF, D.NOTE_ARTICOLO, "
    "D.NR_DOC_FINALE, D.TIPO_ESENZIONE_IVA";

// Opening stock, plus the net of the document rows, less the quantities used in events. SD.QTA is
// already signed, so it is added: an opening 100, 30 loaded, 10 unloaded and 15 used give 100 + 20
// - 15 = 105. An article without movements finds no SD or SE row and its QTA is null; without the
// COALESCE the whole sum would be null too. The aliases X, SD and SE are those of SQLArticoli and
// must change together with it.
const char* const kArticleStock =
    "COALESCE(X.GIACENZA_INIZIALE, 0) + COALESCE(SD.QTA, 0) - COALESCE(SE.QTA, 0)";

} // namespace

// SQLArticoli sums movements per article before joining, so each article stays one row; joining
// the raw rows would multiply documents by events. AZIONE must match '+ CARICO' or '- SCARICO'
// exactly, or the row counts 0. Events count only when not deleted and without an internal
// document number, null or empty. In SQLScadenziario the document total is repeated on its rows,
// hence MAX: three rows of 500 give 500, not 1500. An instalment is paid once DATA_PAGAMENTO is
// set: of 200 paid and 300 open, PAGATO_DOC is 200 and NON_PAGATO_DOC 300 on both rows.
void registerAccounting(DBData& data) {
    // Articles; stock and stock value for the stock-managed ones, 0 for the others.
    NamedQueryDef articoli = mainQuery(
        QStringLiteral("SQLArticoli"),
        QStringLiteral(
            "SELECT X.*, "
            "CASE WHEN X.ABILITA_MAGAZZINO = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS MAGAZZINO_ABILITATO, "
            "CASE WHEN X.ABILITA_ATR = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS ATR_ABILITATA, "
            "CASE WHEN X.VEDI_SU_APP = 'TRUE' THEN CAST('SI' AS VARCHAR(2)) ELSE 'NO' END AS APP_ABILITATA, "
            "CASE WHEN X.ABILITA_MAGAZZINO = 'TRUE' THEN %1 ELSE 0 END AS GIACENZA_ATTUALE "
            "FROM ARTICOLI X "
            "LEFT JOIN (SELECT D.ARTICOLO AS GRP, SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART "
            "WHEN D.AZIONE = '- SCARICO' THEN -D.QUANTITA_ART ELSE 0 END) AS QTA FROM DOCUMENTI_GEST D "
            "WHERE D.ACCOUNT = :ACCOUNT AND D.ARTICOLO IS NOT NULL GROUP BY D.ARTICOLO) SD ON SD.GRP = X.ID "
            "LEFT JOIN (SELECT E.ARTICOLO AS GRP, SUM(E.QUANTITA) AS QTA FROM EVENTO E "
            "WHERE E.ACCOUNT = :ACCOUNT AND E.ARTICOLO IS NOT NULL AND E.DATA_ELIMINAZIONE IS NULL "
            "AND (E.NUMERO_DOC_INTERNO IS NULL OR E.NUMERO_DOC_INTERNO = '') GROUP BY E.ARTICOLO) SE "
            "ON SE.GRP = X.ID "
            "WHERE X.ACCOUNT = :ACCOUNT ORDER BY X.DESCRIZIONE")
            .arg(QLatin1String(kArticleStock)),
        QStringLiteral("ARTICOLI"), QStringLiteral("GEN_ARTICOLI_ID"));
    // The stock at cost outside the engine, where stock x cost overflows its
    // 64-bit figure on figures the columns hold.
    articoli.computedFields = {QStringLiteral("VALORE_MAG")};
    // Works on one record at a time and finds its fields by name. GIACENZA_ATTUALE is the alias in
    // the statement above and COSTO comes in through X.*, so renaming either would hand an invalid
    // value to stockAtCost. VALORE_MAG has to be listed in computedFields as well, because
    // setValue on a name the record lacks does nothing.
    articoli.compute = [](QSqlRecord& rec) {
        rec.setValue(QStringLiteral("VALORE_MAG"),
                     stockAtCost(rec.value(QStringLiteral("GIACENZA_ATTUALE")), rec.value(QStringLiteral("COSTO"))));
    };
    // Added only now, when the computed field and its function are both in the definition.
    add(data, articoli);

    // One row for each document row, not for each document: a document of three articles comes
    // back three times, with its totals repeated, so summing TOTALE_DOCUMENTO over this list would
    // count it three times. The account test of the joined tables stands in ON and not in WHERE,
    // which keeps rows without a company or counterpart, their names null. AZIENDA and CLI_FOR
    // stay ids; the names come as AZIENDA_NOME and CLIFOR.
    add(data, mainQuery(QStringLiteral("SQLDocumentiContabili"),
                                 QStringLiteral("SELECT D.*, AZ.NOME_BREVE AS AZIENDA_NOME, C.NOME_BREVE AS CLIFOR "
                                                "FROM DOCUMENTI_GEST D "
                                                "LEFT JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                                                "LEFT JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
                                                "WHERE D.ACCOUNT = :ACCOUNT ORDER BY D.ID"),
                                 QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("GEN_DOCUMENTI_GEST_ID")));

    // The rows of one document (:NDOCINT) for the electronic invoice.
    add(data, mainQuery(
        QStringLiteral("SQLxml"),
        QStringLiteral("SELECT %1, COALESCE(D.FITO, D.FERTI, D.TIPOLAVO, D.ARTICOLO) AS CODICE_ART, "
                       "COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE, D.DESCRIZIONE_ART, AR.DESCRIZIONE) AS DESCRIZIONE_ART "
                       "FROM DOCUMENTI_GEST D "
                       "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN ARTICOLI AR ON AR.ID = D.ARTICOLO AND AR.ACCOUNT = :ACCOUNT "
                       "WHERE D.ACCOUNT = :ACCOUNT AND D.NUMERO_DOC_INTERNO = :NDOCINT ORDER BY D.ID")
            .arg(QLatin1String(kDocColumnsButDescription)),
        QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("GEN_DOCUMENTI_GEST_ID")));

    // Due dates with their document's totals; an instalment without a
    // company, counterpart, payment term or document rows is listed too.
    add(data, withAggregates(
        mainQuery(
            QStringLiteral("SQLScadenziario"),
            QStringLiteral(
                "SELECT SC.*, AZ.NOME_BREVE AS NOME_AZ, AZ.COLORE AS COLORE, C.DENOMINAZIONE AS NOME_CLIFOR, "
                "PG.DESCRIZIONE AS NOME_PAG, DG.TOTALE_DOCUMENTO AS TOTALE_DOCUMENTO, "
                "COALESCE(SS.PAGATO, 0) AS PAGATO_DOC, COALESCE(SS.NON_PAGATO, 0) AS NON_PAGATO_DOC, "
                "CASE EXTRACT(MONTH FROM SC.DATA_SCADENZA) WHEN 1 THEN CAST('GENNAIO' AS VARCHAR(9)) WHEN 2 THEN 'FEBBRAIO' "
                "WHEN 3 THEN 'MARZO' WHEN 4 THEN 'APRILE' WHEN 5 THEN 'MAGGIO' WHEN 6 THEN 'GIUGNO' "
                "WHEN 7 THEN 'LUGLIO' WHEN 8 THEN 'AGOSTO' WHEN 9 THEN 'SETTEMBRE' WHEN 10 THEN 'OTTOBRE' "
                "WHEN 11 THEN 'NOVEMBRE' WHEN 12 THEN 'DICEMBRE' END AS MESE, "
                "CASE WHEN SC.DATA_PAGAMENTO IS NOT NULL THEN SC.IMPORTO_RATA ELSE 0 END AS PAGATO, "
                "CASE WHEN SC.DATA_PAGAMENTO IS NULL THEN SC.IMPORTO_RATA ELSE 0 END AS NON_PAGATO "
                "FROM SCADENZIARIO SC "
                "LEFT JOIN AZIENDA AZ ON AZ.ID = SC.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                "LEFT JOIN ANACLIFOR C ON C.ID = SC.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
                "LEFT JOIN PAGAMENTI PG ON PG.ID = SC.PAGAMENTO AND PG.ACCOUNT = :ACCOUNT "
                "LEFT JOIN (SELECT D.NUMERO_DOC_INTERNO AS GRP, MAX(D.TOTALE_DOCUMENTO) AS TOTALE_DOCUMENTO "
                "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT GROUP BY D.NUMERO_DOC_INTERNO) DG "
                "ON DG.GRP = SC.NUMERO_DOC_INTERNO "
                "LEFT JOIN (SELECT S2.NUMERO_DOC_INTERNO AS GRP, "
                "SUM(CASE WHEN S2.DATA_PAGAMENTO IS NOT NULL THEN S2.IMPORTO_RATA ELSE 0 END) AS PAGATO, "
                "SUM(CASE WHEN S2.DATA_PAGAMENTO IS NULL THEN S2.IMPORTO_RATA ELSE 0 END) AS NON_PAGATO "
                "FROM SCADENZIARIO S2 WHERE S2.ACCOUNT = :ACCOUNT GROUP BY S2.NUMERO_DOC_INTERNO) SS "
                "ON SS.GRP = SC.NUMERO_DOC_INTERNO "
                "WHERE SC.ACCOUNT = :ACCOUNT "
                "ORDER BY AZ.NOME_BREVE, SC.TIPO_DOC, EXTRACT(YEAR FROM SC.DATA_SCADENZA), "
                "EXTRACT(MONTH FROM SC.DATA_SCADENZA), C.DENOMINAZIONE, SC.NUMERO_DOC_INTERNO"),
            QStringLiteral("SCADENZIARIO"), QStringLiteral("GEN_SCADENZIARIO_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_NON_PAGATO"), QStringLiteral("NON_PAGATO")),
         QueryAggregate::sum(QStringLiteral("SUM_PAGATO"), QStringLiteral("PAGATO"))}));

    // Sorted by description alone, so two causes with the same description may come in either
    // order. There is no join, and references to other tables come as the ids stored in the row.
    add(data, mainQuery(QStringLiteral("SQLCausali"),
                                 QStringLiteral("SELECT * FROM CAUSALI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"),
                                 QStringLiteral("CAUSALI"), QStringLiteral("GEN_CAUSALI_ID")));
}

} // namespace orv::queries
