// Named queries of the customer editor: the invoices and due dates of one
// party (:IDCLIFOR).
#include "registries/customers/CliFor.h"
#include "registries/customers/CliForFigures.h"

#include "data/DBData.h"
#include "queries/QueryKit.h"

namespace orv::registries {

using namespace orv::queries;

void registerCliForQueries(DBData& data) {
    // One row per document of the party, with what is paid of its
    // instalments (summed by document in one read, joined).
    add(data, mainQuery(
        QStringLiteral("SQLDocCliFor"),
        QStringLiteral("SELECT A.NOME_BREVE AS NOME_AZ, A.COLORE AS COLORE, A.PARTITA_IVA AS PARTITA_IVA, "
                       "D.TIPO_DOC, D.NUMERO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CAUSALE, D.ANNO, D.NOTE, "
                       "D.CLI_FOR, C.NOME_BREVE AS NOME_CLI_FOR, D.TOTALE_IMPONIBILE_DOC, D.TOTALE_IMPOSTA_DOC, "
                       "D.TOTALE_DOCUMENTO, D.INVIATO_PDF, D.INVIATO_XML, "
                       "CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR') "
                       "THEN COALESCE(MAX(P.PAGATO), 0) END AS TOT_PAGATO, "
                       "CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR') "
                       "THEN D.TOTALE_DOCUMENTO - COALESCE(MAX(P.PAGATO), 0) END AS TOT_RESIDUO, "
                       "CASE WHEN MAX(D.ATTREZZATURA) IS NULL THEN 'NO' ELSE 'SI' END AS ATR "
                       "FROM DOCUMENTI_GEST D "
                       "LEFT JOIN AZIENDA A ON A.ID = D.AZIENDA AND A.ACCOUNT = D.ACCOUNT "
                       "LEFT JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = D.ACCOUNT "
                       "LEFT JOIN (SELECT S.NUMERO_DOC_INTERNO, SUM(S.IMPORTO_RATA) AS PAGATO FROM SCADENZIARIO S "
                       "WHERE S.ACCOUNT = :ACCOUNT AND S.DATA_PAGAMENTO IS NOT NULL GROUP BY S.NUMERO_DOC_INTERNO) P "
                       "ON P.NUMERO_DOC_INTERNO = D.NUMERO_DOC_INTERNO "
                       "WHERE D.ACCOUNT = :ACCOUNT AND D.CLI_FOR = :IDCLIFOR "
                       "GROUP BY A.NOME_BREVE, A.COLORE, A.PARTITA_IVA, D.ACCOUNT, D.TIPO_DOC, D.NUMERO_DOC, "
                       "D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CAUSALE, D.ANNO, D.NOTE, D.CLI_FOR, C.NOME_BREVE, "
                       "D.TOTALE_IMPONIBILE_DOC, D.TOTALE_IMPOSTA_DOC, D.TOTALE_DOCUMENTO, D.INVIATO_PDF, "
                       "D.INVIATO_XML "
                       "ORDER BY 1, 4, 7, 5")));

    // The party's instalments with the paid and unpaid parts.
    add(data, mainQuery(
        QStringLiteral("SQLScadCliFor"),
        QStringLiteral("SELECT A.NOME_BREVE AS NOME_AZ, A.COLORE AS COLORE, S.TIPO_DOC, S.NUMERO_DOC, "
                       "S.NUMERO_DOC_INTERNO, S.DATA_DOC, S.DES_RATA, S.DATA_SCADENZA, S.DATA_PAGAMENTO, "
                       "S.IMPORTO_RATA, P.DESCRIZIONE AS NOME_PAG, C.NOME_BREVE AS NOME_CLI_FOR, "
                       "EXTRACT(MONTH FROM S.DATA_SCADENZA) AS N_MESE, "
                       "CASE WHEN S.DATA_PAGAMENTO IS NOT NULL THEN S.IMPORTO_RATA ELSE 0 END AS PAGATO, "
                       "CASE WHEN S.DATA_PAGAMENTO IS NULL THEN S.IMPORTO_RATA ELSE 0 END AS NON_PAGATO "
                       "FROM SCADENZIARIO S "
                       "LEFT JOIN AZIENDA A ON A.ID = S.AZIENDA AND A.ACCOUNT = S.ACCOUNT "
                       "LEFT JOIN ANACLIFOR C ON C.ID = S.CLI_FOR AND C.ACCOUNT = S.ACCOUNT "
                       "LEFT JOIN PAGAMENTI P ON P.ID = S.PAGAMENTO AND P.ACCOUNT = S.ACCOUNT "
                       "WHERE S.ACCOUNT = :ACCOUNT AND S.CLI_FOR = :IDCLIFOR "
                       "ORDER BY 1, 3, EXTRACT(YEAR FROM S.DATA_SCADENZA), 13, 12, 4")));
}

} // namespace orv::registries

namespace orv::registries {

void registerCliForListQueries(DBData& data) {
    using namespace orv::queries;
    // The customers tab: every party with its turnover (all years and the
    // year the tab's ANNO names, the clock's year until one is chosen;
    // credit notes alone give 0) and open balance. The figures are read
    // once for the whole list, one grouped pass over the document lines and
    // one over the open instalments (CliForFigures.h), and the list is read
    // whole: a few hundred parties, sorted by a heading without reading
    // them again.
    NamedQueryDef list = withRefresh(mainQuery(
        QStringLiteral("SQLCliForTab"),
        QStringLiteral("SELECT C.*, CASE WHEN EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ACCOUNT = C.ACCOUNT "
                       "AND A.CODICE = C.CODICE) THEN CAST('AZI' AS VARCHAR(6)) ELSE 'NO AZI' END AS HA_AZIENDA "
                       "FROM ANACLIFOR C WHERE C.ACCOUNT = :ACCOUNT ORDER BY C.NOME_BREVE"),
        QStringLiteral("ANACLIFOR"), QStringLiteral("GEN_ANACLIFOR_ID")));
    list.rowset = 0;
    list.computedFields = {QStringLiteral("FATTURATO_TOT"), QStringLiteral("FATTURATO_ANNO"), QStringLiteral("SALDO")};
    list.prepareComputeOf = &partyFiguresFill;
    add(data, list);

    // The registry's print: every party by kind and name.
    add(data, mainQuery(QStringLiteral("SQLCliForStampa"),
                        QStringLiteral("SELECT C.*, P.DESCRIZIONE AS NOME_PAG FROM ANACLIFOR C "
                                       "LEFT JOIN PAGAMENTI P ON P.ID = C.PAGAMENTO AND P.ACCOUNT = C.ACCOUNT "
                                       "WHERE C.ACCOUNT = :ACCOUNT ORDER BY C.TIPO, C.DENOMINAZIONE")));
}

} // namespace orv::registries
