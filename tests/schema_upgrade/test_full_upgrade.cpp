// A new account's main database brought from its base to the last version.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "schema/SchemaUpgrade.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::schema;

namespace {
int rowCount() { return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB")).toInt(); }
int maxVersion() { return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(); }
QStringList errors() {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB "
                                                              "WHERE NOTE STARTING WITH 'ERR: ' ORDER BY VERSIONE"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
    return out;
}
} // namespace

TEST(FullUpgrade, NewDatabaseReachesTheLastVersionWithoutErrorsAndStaysThere) {
    test::TestInstallation inst;
    inst.connectAccount();
    UpdateDatabaseSchema(100);
    EXPECT_EQ(maxVersion(), kTargetVersion);
    EXPECT_EQ(rowCount(), kTargetVersion + 1);  // rows 0 to kTargetVersion
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
    // A second start runs nothing and writes nothing.
    UpdateDatabaseSchema(100);
    EXPECT_EQ(rowCount(), kTargetVersion + 1);
}

TEST(FullUpgrade, DatabaseStoppedAt57GainsTheRest) {
    test::TestInstallation inst;
    inst.connectAccount();
    const auto& all = upgradeSteps();
    ASSERT_EQ(int(all.size()), kTargetVersion);
    std::vector<UpgradeStep> first(all.begin(), all.begin() + 57);
    SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run(first);
    ASSERT_EQ(maxVersion(), 57);
    const int before = rowCount();
    UpdateDatabaseSchema(100);
    EXPECT_EQ(rowCount() - before, kTargetVersion - 57);
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MIN(VERSIONE) FROM VERSIONE_DB WHERE VERSIONE > 57")).toInt(), 58);
    EXPECT_EQ(maxVersion(), kTargetVersion);
}

TEST(FullUpgrade, StepsAddTheirColumnsAndTables) {
    test::TestInstallation inst(test::TestInstallation::Options{.upgraded = true});
    inst.connectAccount();
    struct Case {
        const char* table;
        QStringList columns;
    };
    const QList<Case> cases = {
        {"ARTICOLI", {QStringLiteral("ABILITA_ATR"), QStringLiteral("VEDI_SU_APP")}},
        {"BENZINE", {QStringLiteral("ID"), QStringLiteral("ACCOUNT"), QStringLiteral("AZIENDA"), QStringLiteral("ARTICOLO"),
                     QStringLiteral("QTA_ASSEGNATA"), QStringLiteral("ANNO")}},
        {"DATA_POINTS", {QStringLiteral("ACCOUNT"), QStringLiteral("SERIES"), QStringLiteral("DATE_MIN"), QStringLiteral("VALUE")}},
        {"CATTURE", {QStringLiteral("ID_EVENTO"), QStringLiteral("N_INSETTI")}},
    };
    for (const Case& c : cases) {
        const QStringList cols = db::columnsOf(MDBData().main(), QString::fromLatin1(c.table));
        for (const QString& col : c.columns)
            EXPECT_TRUE(cols.contains(col)) << c.table << "." << col.toStdString();
    }
    // Tables the steps create end with exactly the columns they are given,
    // in order (DATA_SERIES is reordered by one step and grows by another).
    const QList<Case> exact = {
        {"BENZINE", QStringList{"ID", "ACCOUNT", "AZIENDA", "ARTICOLO", "UM", "QTA_ASSEGNATA", "ANNO", "NUMERO_DOC",
                                "DATA_DOC", "NOTE"}},
        {"CATTURE", QStringList{"ID", "ID_EVENTO", "ACCOUNT", "DATA_RILEVAMENTO", "LUOGO", "FILARE", "ID_INSETTO",
                                "NOME_INSETTO", "MALATTIA", "N_INSETTI", "NOTE", "TAG"}},
        {"CONSORZIO", QStringList{"ID", "DESCRIZIONE", "NOTE"}},
        {"DATA_SERIES", QStringList{"ACCOUNT", "ID", "HARDWARE", "NOME", "UDM", "DESCRIZIONE", "LUOGO"}},
    };
    for (const Case& c : exact)
        EXPECT_EQ(db::columnsOf(MDBData().main(), QString::fromLatin1(c.table)), c.columns) << c.table;
    // The id list procedure the steps create.
    QStringList ids;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("select id from GETINTEGERLIST(:L)"),
                                 {{QStringLiteral("L"), QStringLiteral("12, 7,,x,12")}});
    while (q.next())
        ids << q.value(0).toString();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("12")}));
    EXPECT_FALSE(MDBData().read(DbRole::Main, QStringLiteral("select id from GETINTEGERLIST(:L)"),
                                {{QStringLiteral("L"), QString()}}).next());
}

// The record of each table whose lists were widened, as the engine unpacks
// it (every column at its declared size, a blob at its reference), is no
// larger on the last version than at version 147, before the widening: the
// lists are blobs with a one-byte-a-character copy in the row. EVENTO's list
// is the app's 480 as it was; its note grew by two characters, so that a
// cancelled event can always be re-enabled.
TEST(FullUpgrade, TheListsTablesRecordsAreNoLargerThanBeforeTheListsGrew) {
    test::TestInstallation inst;
    inst.connectAccount();
    const auto sizes = [] {
        std::map<QString, int> out;
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), SUM(CASE f.RDB$FIELD_TYPE WHEN 37 THEN f.RDB$FIELD_LENGTH + 2 "
                           "WHEN 261 THEN 8 ELSE f.RDB$FIELD_LENGTH END) FROM RDB$RELATION_FIELDS rf "
                           "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME IN "
                           "('TRATTAMENTI', 'TRATTAMENTI_PROG', 'TIPO_TRATTAMENTO', 'LAVORAZIONI', 'LAVORAZIONI_PROG', "
                           "'ORE_OPERATORI', 'EVENTO') GROUP BY 1"));
        while (q.next())
            out[q.value(0).toString()] = q.value(1).toInt();
        return out;
    };
    const auto& all = upgradeSteps();
    SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run({all.begin(), all.begin() + 147});
    ASSERT_EQ(maxVersion(), 147);
    const std::map<QString, int> before = sizes();
    UpdateDatabaseSchema(100);
    ASSERT_EQ(maxVersion(), kTargetVersion);
    const std::map<QString, int> after = sizes();
    ASSERT_EQ(after.size(), 7u);
    for (const auto& [table, bytes] : after) {
        SCOPED_TRACE(table.toStdString());
        std::fprintf(stderr, "%s: %d byte alla versione 147, %d ora\n", qPrintable(table), before.at(table), bytes);
        EXPECT_LE(bytes, before.at(table) + (table == QLatin1String("EVENTO") ? 2 * 4 : 0));
    }
}

} } // namespace ORV_FILE_NS
