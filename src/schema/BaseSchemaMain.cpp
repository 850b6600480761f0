// The main database of an account as it is before the first upgrade step:
// the tables that no step creates, in the shape they have before the steps
// add, widen or drop their columns, with their generators, triggers, keys
// and the system rows that come with every account.
#include "BaseSchema.h"
#include "BaseSchemaDdl.h"
#include "BaseSchemaMainTables.h"
#include "data/Db.h"

#include <QSqlQuery>

namespace orv::schema {

namespace {

// Constraints of the base schema that the upgrade later drops.
QStringList baseConstraints() {
    return {
        QStringLiteral("ALTER TABLE RACCOLTA ADD CONSTRAINT FK_RACCOLTA_DISC FOREIGN KEY (DISCIPLINARE) "
                       "REFERENCES DISCIPLINARE (ID) ON UPDATE CASCADE"),
        QStringLiteral("ALTER TABLE EVENTO ADD CONSTRAINT FK_EVENTO_TP FOREIGN KEY (TRATTAMENTO_PROGRAMMATO) "
                       "REFERENCES TRATTAMENTI_PROG (ID) ON UPDATE CASCADE"),
    };
}

} // namespace

namespace {
// One OPZIONI row per account, name and computer (none for a per-account row):
// two programs writing the same new option cannot make two rows of it.
QString optionsUniqueKey() {
    return QStringLiteral("CREATE UNIQUE INDEX UQ_OPZIONI_KEY ON OPZIONI COMPUTED BY "
                          "(ACCOUNT || '|' || PARAM_NAME || '|' || COALESCE(PC_NAME, ''))");
}
} // namespace

bool ensureOptionsUniqueKey(const QSqlDatabase& mainDb) {
    try {
        if (db::scalar(mainDb, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_OPZIONI_KEY'"))
                .toInt() > 0)
            return true;
        db::inTransaction(mainDb, [&] {
            db::exec(mainDb, QStringLiteral(
                                 "DELETE FROM OPZIONI O WHERE EXISTS (SELECT 1 FROM OPZIONI P "
                                 "WHERE P.ACCOUNT = O.ACCOUNT AND P.PARAM_NAME = O.PARAM_NAME "
                                 "AND P.PC_NAME IS NOT DISTINCT FROM O.PC_NAME AND P.ID <> O.ID "
                                 "AND ((P.PARAM_VALUE IS NOT NULL AND O.PARAM_VALUE IS NULL) "
                                 "OR ((P.PARAM_VALUE IS NULL) = (O.PARAM_VALUE IS NULL) AND P.ID < O.ID)))"));
        });
        db::inTransaction(mainDb, [&] { db::execRaw(mainDb, optionsUniqueKey()); });
        return true;
    } catch (const DbError& e) {
        qWarning("Chiave unica delle opzioni non creata: %s", qPrintable(e.text()));
        return false;
    }
}

QString ensureCustomerCodeKey(const QSqlDatabase& mainDb) {
    const QString name = QStringLiteral("UNQ_ANACLIFOR_CODICE");
    try {
        // Once the key is there, a start asks only this.
        if (db::scalar(mainDb, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                       {{QStringLiteral("N"), name}})
                .toInt() > 0)
            return {};
        const QStringList cols = db::columnsOf(mainDb, QStringLiteral("ANACLIFOR"));
        if (!cols.contains(QStringLiteral("ACCOUNT")) || !cols.contains(QStringLiteral("CODICE")))
            return {};
        QStringList doubled;
        QSqlQuery q = db::exec(mainDb, QStringLiteral("SELECT ACCOUNT, CODICE, COUNT(*) FROM ANACLIFOR "
                                                      "GROUP BY ACCOUNT, CODICE HAVING COUNT(*) > 1 "
                                                      "ORDER BY ACCOUNT, CODICE"));
        while (q.next())
            doubled << QStringLiteral("%1/%2 (%3)")
                           .arg(q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString());
        if (!doubled.isEmpty())
            return QStringLiteral("Chiave non creata, codici con piu' anagrafiche (tenute): ") +
                   doubled.join(QStringLiteral(", "));
        db::inTransaction(mainDb, [&] {
            db::execRaw(mainDb, QStringLiteral("CREATE UNIQUE INDEX ") + name + QStringLiteral(" ON ANACLIFOR (ACCOUNT, CODICE)"));
        });
        return {};
    } catch (const DbError& e) {
        qWarning("Chiave unica dei codici cliente non creata: %s", qPrintable(e.text()));
        return QStringLiteral("Chiave non creata: ") + e.text();
    }
}

QStringList mainBaseSchema() {
    QStringList s{
        QStringLiteral("CREATE TABLE ACCOUNT ("
                       " ID INTEGER NOT NULL,"
                       " CODICE VARCHAR(16),"
                       " NOME VARCHAR(128),"
                       " PASSWD VARCHAR(200),"
                       " CONSTRAINT PK_ACCOUNT PRIMARY KEY (ID))"),
        QStringLiteral("CREATE TABLE OPZIONI ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " PARAM_NAME VARCHAR(64) NOT NULL,"
                       " PARAM_VALUE VARCHAR(1024),"
                       " PC_NAME VARCHAR(64),"
                       " CONSTRAINT PK_OPZIONI PRIMARY KEY (ID))"),
        QStringLiteral("CREATE INDEX IDX_OPZIONI_NAME ON OPZIONI (ACCOUNT, PARAM_NAME)"),
        optionsUniqueKey(),
    };
    s << ddl::idObjects(QStringLiteral("OPZIONI"));
    // Numbers unique across tables (internal document numbers, treatment
    // ids, codes, new alert types) and the shared counter of charts and
    // statistics. GEN_UNIQUE_ID starts past the system alert types (up to
    // 1070), so that the first type a user adds is 1071.
    s << QStringLiteral("CREATE SEQUENCE GEN_UNIQUE_ID START WITH 1070");
    s << QStringLiteral("CREATE GENERATOR GEN_PROG_ID");
    s << maintables::landTables() << maintables::registryTables() << maintables::productTables()
      << maintables::treatmentTables() << maintables::monitoringTables() << maintables::harvestTables()
      << maintables::workTables() << maintables::accountingTables() << baseConstraints();
    s << mainBaseSeed();
    return s;
}

} // namespace orv::schema
