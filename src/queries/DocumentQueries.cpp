// Named queries of the documents attached to records of every area.
#include "QueryKit.h"

namespace orv::queries {

// SQLDOC reads the documents of the whole account, while the other two narrow them to one record.
void registerDocuments(DBData& data) {
    // Documents attached to records.
    add(data, withRefresh(mainQuery(QStringLiteral("SQLDOC"),
                                             QStringLiteral("SELECT * FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                             QStringLiteral("DOCUMENTI"), QStringLiteral("GEN_DOCUMENTI_ID"))));

    // Both :FROM_TABLE and :FROM_ID are needed, since records of two tables can have the same id.
    // SUM_IMPORTO adds up the rows read: 100 and 50 give 150.
    add(data, withAggregates(
        mainQuery(QStringLiteral("SQLSelDoc"),
                  QStringLiteral("SELECT D.*, F.NOME_BREVE AS NOME_FORNITORE FROM DOCUMENTI D "
                                 "LEFT JOIN ANACLIFOR F ON F.ID = D.FORNITORE AND F.ACCOUNT = :ACCOUNT "
                                 "WHERE D.ACCOUNT = :ACCOUNT AND D.FROM_TABLE = :FROM_TABLE AND D.FROM_ID = :FROM_ID "
                                 "ORDER BY D.ID"),
                  QStringLiteral("DOCUMENTI"), QStringLiteral("GEN_DOCUMENTI_ID")),
        {QueryAggregate::sum(QStringLiteral("SUM_IMPORTO"), QStringLiteral("IMPORTO"))}));

    // Finds the record by FROM_CODICE in place of FROM_ID, and has neither supplier name nor sum.
    add(data, mainQuery(
        QStringLiteral("SQLDocApp"),
        QStringLiteral("SELECT * FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND FROM_TABLE = :FROM_TABLE "
                       "AND FROM_CODICE = :FROM_CODICE ORDER BY ID"),
        QStringLiteral("DOCUMENTI"), QStringLiteral("GEN_DOCUMENTI_ID")));
}

} // namespace orv::queries
