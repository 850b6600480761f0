// Named queries of the workforce and of contractor work: planned works,
// hour records, contractor works, the planning board and the cost
// breakdown.
#include "QueryKit.h"

#include "data/ListKey.h"
#include "data/ListMatch.h"

namespace orv::queries {

namespace {

// Whole-element match of an id in a comma-separated list column
// (12 never matches 112).
QString listHolds(const QString& listColumn, const QString& idColumn) {
    // Both sides are wrapped in commas, so the first and last ids match like the ones between. The
    // list "3, 12" becomes ",3,12,", which holds ",12,"; the list "112" becomes ",112,", which
    // does not. The spaces are stripped first, or the 12 after "3, " would be missed. An empty
    // list gives ",," and matches no id, and a NULL list makes the whole test NULL, so a join on
    // it finds nothing.
    return QStringLiteral("(',' || REPLACE(%1, ' ', '') || ',') LIKE ('%,' || CAST(%2 AS VARCHAR(12)) || ',%')")
        .arg(listColumn, idColumn);
}

// The bar of a planned day runs to the day after it: a work planned for 5 March gets DATA_INI 5
// March and DATA_FINE 6 March. The row's own DATA_FINE is not read. The text ends in a comma
// because the board queries put their next column straight after it.
const char* const kBoardDates =
    "LP.DATA_ESEC_PREVISTA AS DATA_INI, DATEADD(1 DAY TO LP.DATA_ESEC_PREVISTA) AS DATA_FINE, ";

// Closes the select list and opens the FROM, so the joins must follow directly. It reads the
// aliases O, TRA, ATR and T: kBoardJoins supplies the last three, while each board query must join
// O itself.
const char* const kBoardTail =
    "TRIM(COALESCE(O.COGNOME, '') || ' ' || COALESCE(O.NOME, '')) AS NOME_OPERATORE, "
    "COALESCE(TRA.DESCRIZIONE, 'NO TRATTRICE.') AS NOME_TRATTRICE, COALESCE(ATR.DESCRIZIONE, 'NO ATR') AS NOME_ATR, "
    "LP.NOME_PODERI, T.NOME AS NOME_LAVO, LP.RAGGRUPPAMENTO, LP.ID AS ID_LAVO_PROG, "
    "LP.AZIENDA_CHE_ESEGUE, LP.OPERATORE_IDS, LP.TRATTRICE_IDS, LP.ATTREZZATURA_IDS "
    "FROM LAVORAZIONI_PROG LP ";

// Outer joins with the account test in their ON clause keep a work that has no tractor, implement
// or work type; the same test in the WHERE would drop it. The tractor and implement come from the
// single columns TRATTRICE and ATTREZZATURA, not from the id lists that spread a work over several
// board lines.
const char* const kBoardJoins =
    "LEFT JOIN ATTREZZATURE TRA ON TRA.ID = LP.TRATTRICE AND TRA.ACCOUNT = :ACCOUNT "
    "LEFT JOIN ATTREZZATURE ATR ON ATR.ID = LP.ATTREZZATURA AND ATR.ACCOUNT = :ACCOUNT "
    "LEFT JOIN TIPOLAVO T ON T.ID = LP.TIPOLAVO AND T.ACCOUNT = :ACCOUNT ";

// Both end days are included. The trailing space matters, since the queries write their next AND
// right after this piece.
const char* const kBoardRange =
    "LP.ACCOUNT = :ACCOUNT AND LP.DATA_ESEC_PREVISTA BETWEEN :DADATA AND :ADATA ";

// The three lists of a planned work LP, read from their copies in the row
// (as groupList reads a group's list) or as the keys to group them on
// (data/ListMatch.h), for the engine groups blobs by their reference, not
// their text.
QString plannedLists(bool keys) {
    // Both forms walk the same columns in the same order. The planned works query takes the
    // readable form for its select list and the key form for its GROUP BY, so a column added to
    // the loop reaches both. The joined text has no comma at its end; the caller writes it.
    QStringList out;
    for (const char* column : {"LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS"}) {
        const db::TableList list{QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("LP"), QLatin1String(column)};
        out << (keys ? db::listGroupKey(list) : db::groupList(list, QLatin1String(column)));
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

// In the planned works query the days fold through MIN and MAX: rows of one group for 1, 2 and 3
// March give one line from 1 to 3 March, or to a later DATA_FINE if a row has one. Other selected
// columns must also stand in the GROUP BY, and rows that differ in one of them, such as the notes,
// stay separate lines. ORDER BY 2 and 14 are positions, DATA_INIZIO and NOME_OPERATORE, so a
// column inserted before them shifts the sort.
void registerWork(DBData& data) {
    // Planned works, one line per group and operator (the days folded).
    NamedQueryDef lavoProg = withAggregates(
        mainQuery(QStringLiteral("SQLLavoProg"),
                  QStringLiteral(
                      "SELECT LP.RAGGRUPPAMENTO, MIN(LP.DATA_ESEC_PREVISTA) AS DATA_INIZIO, "
                      "MAX(COALESCE(LP.DATA_FINE, LP.DATA_ESEC_PREVISTA)) AS DATA_FINE, LP.GG_PREV, "
                      "LP.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE AS NOME_AZ_CHE, AC.COLORE AS COLORE_AZ_CHE, "
                      "LP.AZIENDA, AD.NOME_BREVE AS NOME_AZ_DOVE, AD.COLORE AS COLORE, "
                      "LP.TIPOLAVO, T.NOME AS NOME_LAVO, LP.OPERATORI, "
                      "UPPER(TRIM(COALESCE(O.NOME, '')) || ' ' || SUBSTRING(COALESCE(O.COGNOME, '') FROM 1 FOR 3)) "
                      "AS NOME_OPERATORE, "
                      "CAST(LP.SUPERFICIE AS INTEGER) AS SUPERFICIE, LP.LUNGHEZZA_FILARI, LP.COSTO_PREV, %1, "
                      "LP.OPERATORE_IDS, LP.TRATTRICE_IDS, LP.ATTREZZATURA_IDS, LP.TUTTI_APZ, LP.NOME_SQUADRA, LP.NOTE, "
                      "ATR.DESCRIZIONE AS NOME_ATR, "
                      "TRIM(COALESCE(TRA.TARGA, '') || ' ' || COALESCE(TRA.DESCRIZIONE, '')) AS NOME_TRATTRICE "
                      "FROM LAVORAZIONI_PROG LP "
                      "LEFT JOIN AZIENDA AD ON AD.ID = LP.AZIENDA AND AD.ACCOUNT = :ACCOUNT "
                      "LEFT JOIN AZIENDA AC ON AC.ID = LP.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = :ACCOUNT "
                      "LEFT JOIN TIPOLAVO T ON T.ID = LP.TIPOLAVO AND T.ACCOUNT = :ACCOUNT "
                      "LEFT JOIN OPERATORI O ON O.ID = LP.OPERATORI AND O.ACCOUNT = :ACCOUNT "
                      "LEFT JOIN ATTREZZATURE ATR ON ATR.ID = LP.ATTREZZATURA AND ATR.ACCOUNT = :ACCOUNT "
                      "LEFT JOIN ATTREZZATURE TRA ON TRA.ID = LP.TRATTRICE AND TRA.ACCOUNT = :ACCOUNT "
                      "WHERE LP.ACCOUNT = :ACCOUNT "
                      "GROUP BY LP.RAGGRUPPAMENTO, LP.GG_PREV, LP.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE, AC.COLORE, "
                      "LP.AZIENDA, AD.NOME_BREVE, AD.COLORE, LP.TIPOLAVO, T.NOME, LP.OPERATORI, O.NOME, O.COGNOME, "
                      "LP.SUPERFICIE, LP.LUNGHEZZA_FILARI, LP.COSTO_PREV, %2, LP.OPERATORE_IDS, LP.TRATTRICE_IDS, "
                      "LP.ATTREZZATURA_IDS, LP.TUTTI_APZ, LP.NOME_SQUADRA, LP.NOTE, ATR.DESCRIZIONE, TRA.TARGA, "
                      "TRA.DESCRIZIONE "
                      "ORDER BY 2 DESC, AC.NOME_BREVE, AD.NOME_BREVE, 14")
                      .arg(plannedLists(false), plannedLists(true))),
        {QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE"), QStringLiteral("SUPERFICIE")),
         QueryAggregate::sum(QStringLiteral("SUM_LUNGHEZZA_FILARI"), QStringLiteral("LUNGHEZZA_FILARI")),
         QueryAggregate::sum(QStringLiteral("SUM_COSTO_PREV"), QStringLiteral("COSTO_PREV"))});
    // The query selects no ID of a single row, as a line stands for several days, so the group
    // number serves as key. Lines of different operators in one group share it.
    lavoProg.keyField = QStringLiteral("RAGGRUPPAMENTO");
    add(data, lavoProg);

    // Operator hours (SQLOreOPE) and contractor works (SQLLavo) are the
    // workforce area's own family.

    // Planning board: operators still employed, each of the row's operators
    // (OPERATORE_IDS) on a line of its own.
    add(data, mainQuery(
        QStringLiteral("SQLOpeCh"),
        QStringLiteral("SELECT O.ID AS LEVEL_CH, %1"
                       "CAST(O.ID AS VARCHAR(12)) || '-' || TRIM(COALESCE(O.COGNOME, '') || ' ' || "
                       "COALESCE(O.NOME, '')) AS LABEL, %2"
                       "JOIN OPERATORI O ON O.ACCOUNT = :ACCOUNT AND %3 %4"
                       "WHERE %5AND O.DATA_FINE_RAPPORTO IS NULL ORDER BY O.ID, LP.DATA_ESEC_PREVISTA")
            .arg(QLatin1String(kBoardDates), QLatin1String(kBoardTail),
                 listHolds(QStringLiteral("LP.OPERATORE_IDS"), QStringLiteral("O.ID")), QLatin1String(kBoardJoins),
                 QLatin1String(kBoardRange))));

    // Planning board: implements (listed in ATTREZZATURA_IDS) and tractors
    // (listed in TRATTRICE_IDS) not sold.
    auto equipmentBoard = [&](const QString& name, const QString& listColumn, const QString& typeCondition) {
        // The inner join on the id list yields one line for each listed piece: TRATTRICE_IDS "4,9"
        // puts the work under tractor 4 and again under tractor 9. The operator is joined loosely,
        // so a work without one still shows, with an empty name. Any sale date takes a piece off
        // the board, even one still to come.
        add(data, mainQuery(
            name,
            QStringLiteral("SELECT E.ID AS LEVEL_CH, %1"
                           "CAST(E.ID AS VARCHAR(12)) || '-' || COALESCE(E.DESCRIZIONE, '') AS LABEL, %2"
                           "JOIN ATTREZZATURE E ON E.ACCOUNT = LP.ACCOUNT AND %3 "
                           "LEFT JOIN OPERATORI O ON O.ID = LP.OPERATORI AND O.ACCOUNT = :ACCOUNT %4"
                           "WHERE %5AND %6 AND E.DATA_VENDITA IS NULL ORDER BY E.ID, LP.DATA_ESEC_PREVISTA")
                .arg(QLatin1String(kBoardDates), QLatin1String(kBoardTail),
                     listHolds(QStringLiteral("LP.") + listColumn, QStringLiteral("E.ID")),
                     QLatin1String(kBoardJoins), QLatin1String(kBoardRange), typeCondition)));
    };
    // A NULL type compared with <> is unknown, not true, so untyped pieces need the IS NULL test
    // to be listed. The parentheses keep the OR from escaping the AND conditions around it.
    equipmentBoard(QStringLiteral("SQLAtrCh"), QStringLiteral("ATTREZZATURA_IDS"),
                   QStringLiteral("(E.TIPO_ATTREZZATURA IS NULL OR E.TIPO_ATTREZZATURA <> 'TRATTORE')"));
    equipmentBoard(QStringLiteral("SQLTrattCh"), QStringLiteral("TRATTRICE_IDS"),
                   QStringLiteral("E.TIPO_ATTREZZATURA = 'TRATTORE'"));

    // Cost breakdown by source over :DADATA..:ADATA; every row at once.
    const QString costRow = QStringLiteral("CAST(%1 AS INTEGER) AS TIPOLAVO, CAST(%2 AS VARCHAR(128)) AS NOME_LAVO, "
                                           "CAST(COALESCE(SUM(%3), 0) AS DECIMAL(18,2)) AS COSTO, "
                                           "CAST('%4' AS VARCHAR(16)) AS FONTE ");
    // Each arm takes its columns from costRow, whose casts give all arms of the union the same
    // four columns and types. A new source has to use it too.
    QStringList arms;
    // The inner join leaves out hours whose work type is not found in the account.
    arms << QStringLiteral("SELECT ") +
                costRow.arg(QStringLiteral("A.TIPOLAVO"), QStringLiteral("TL.NOME"), QStringLiteral("A.COSTO_GG_ALL_TOT"),
                            QStringLiteral("OPERATORI")) +
                QStringLiteral("FROM ORE_OPERATORI A JOIN TIPOLAVO TL ON TL.ID = A.TIPOLAVO AND TL.ACCOUNT = :ACCOUNT "
                               "WHERE A.ACCOUNT = :ACCOUNT AND A.TIPOLAVO NOT IN (950, 951, 952) "
                               "AND A.DATA >= :DADATA AND A.DATA <= :ADATA GROUP BY A.TIPOLAVO, TL.NOME");
    // A work type with both operator hours and contractor works appears twice in the result, told
    // apart by FONTE.
    arms << QStringLiteral("SELECT ") +
                costRow.arg(QStringLiteral("A.TIPOLAVO"), QStringLiteral("TL.NOME"), QStringLiteral("A.COSTO_TOTALE"),
                            QStringLiteral("TERZISTI")) +
                QStringLiteral("FROM LAVORAZIONI A JOIN TIPOLAVO TL ON TL.ID = A.TIPOLAVO AND TL.ACCOUNT = :ACCOUNT "
                               "WHERE A.ACCOUNT = :ACCOUNT AND A.TIPOLAVO NOT IN (950, 951, 952) "
                               "AND A.DATA_LAVORAZIONE >= :DADATA AND A.DATA_LAVORAZIONE <= :ADATA "
                               "GROUP BY A.TIPOLAVO, TL.NOME");
    // Without a GROUP BY the sum always returns one row, so the label is listed with cost 0 when
    // the range holds no treatment. The final arg fills only the FROM text, as costRow has been
    // filled before the pieces are joined.
    auto treatments = [&](const QString& label, const QString& column) {
        return QStringLiteral("SELECT ") +
               costRow.arg(QStringLiteral("101"), QStringLiteral("'%1'").arg(label), QStringLiteral("T.COSTO_TOTALE"),
                           QStringLiteral("TRATTAMENTI")) +
               QStringLiteral("FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND T.%1 IS NOT NULL "
                              "AND T.DATA >= :DADATA AND T.DATA <= :ADATA")
                   .arg(column);
    };
    arms << treatments(QStringLiteral(" FITOFARMACI"), QStringLiteral("FITOFARMACO"));
    arms << treatments(QStringLiteral(" FERTILIZZANTI"), QStringLiteral("FERTILIZZANTE"));
    // Both article bounds are included. The two numbers need separate arg calls: in a single call
    // the second integer would be taken as a field width.
    auto documents = [&](const QString& label, int from, int to) {
        return QStringLiteral("SELECT ") +
               costRow.arg(QStringLiteral("100"), QStringLiteral("'%1'").arg(label), QStringLiteral("D.IMPORTO_ART"),
                           QStringLiteral("DOCUMENTI")) +
               QStringLiteral("FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.ARTICOLO BETWEEN %1 AND %2 "
                              "AND D.DATA_DOC >= :DADATA AND D.DATA_DOC <= :ADATA")
                   .arg(from)
                   .arg(to);
    };
    arms << documents(QStringLiteral(" BENZINE AGRICOLE"), 910, 912);
    // The label ends up inside an SQL string literal, so its apostrophe is doubled here. Equal
    // bounds select the single article 902.
    arms << documents(QStringLiteral(" MATERIALI D''USO"), 902, 902);
    arms << documents(QStringLiteral(" MANUTENZIONI"), 904, 905);
    // Rents have no date of their own, so only :ADATA counts: a plot sold on or before that day is
    // left out, any other rented plot enters with its whole amount, whatever the length of the
    // range.
    arms << QStringLiteral("SELECT ") +
                costRow.arg(QStringLiteral("NULL"), QStringLiteral("' AFFITTI'"), QStringLiteral("P.IMPORTO_A_PAGARE"),
                            QStringLiteral("APPEZZAMENTI")) +
                QStringLiteral("FROM APPEZZAMENTO P WHERE P.ACCOUNT = :ACCOUNT AND P.TIPO_POSSESSO = 'AFFITTO' "
                               "AND (P.DATA_VENDITA IS NULL OR P.DATA_VENDITA > :ADATA)");
    // UNION ALL keeps rows that happen to be equal, which a plain UNION would merge and so lose
    // their cost. The sort follows the last arm and applies to the whole union, by its second
    // column, NOME_LAVO.
    add(data, withAggregates(
        withRowset(mainQuery(QStringLiteral("SQLCostiCh"), arms.join(QStringLiteral(" UNION ALL ")) +
                                                               QStringLiteral(" ORDER BY 2")),
                   0),
        {QueryAggregate::sum(QStringLiteral("SUM_COSTO"), QStringLiteral("COSTO"))}));

    add(data, mainQuery(QStringLiteral("SQLChartAppo"),
                                 QStringLiteral("SELECT * FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY NOMECH"),
                                 QStringLiteral("CHART_APPO")));
}

} // namespace orv::queries
