// The upgrade reaches the reference database: an installation made before a
// pest's name widened, or one already past that step, upgraded, lets an
// account with the network right store a 64-character pest in the national
// list's authorisation.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "estate/LandEstate.h"
#include "estate/ProductsEstate.h"
#include "products/ProductsArea.h"
#include "products/editors/FitoColturaLogic.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <gtest/gtest.h>
#include <atomic>
#include <ostream>
#include <thread>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The national list's authorisation as installations made before the wider
// pest have it (32 characters).
void makeReferencePestNarrow() {
    QSqlDatabase ref = MDBData().reference();
    db::inTransaction(ref, [&] { db::execRaw(ref, QStringLiteral("ALTER TABLE FITO_COLTURA DROP AVVERSITA")); });
    db::inTransaction(ref, [&] { db::execRaw(ref, QStringLiteral("ALTER TABLE FITO_COLTURA ADD AVVERSITA VARCHAR(32)")); });
}

// Read from the catalogue itself: the data module keeps the lengths it read.
int referencePestLength() {
    return MDBData()
        .scalar(DbRole::Reference,
                QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f "
                               "ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE WHERE r.RDB$RELATION_NAME = 'FITO_COLTURA' "
                               "AND r.RDB$FIELD_NAME = 'AVVERSITA'"))
        .toInt();
}

} // namespace

TEST(ReferenceColumns, APestOfSixtyFourCharactersReachesTheNationalListAfterTheUpgrade) {
    struct Case {
        const char* name;
        int stepsBefore;  // steps the installation had run before the reference column was as it was
    };
    const Case cases[] = {{"made before the pest widened", 0}, {"already past that step", 147}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AreaRegistry areas;
            products::registerProductsArea(areas);
        }
        TestInstallation inst;
        inst.connectAccount();
        auto prompter = scriptedPrompter();
        const auto& all = schema::upgradeSteps();
        std::vector<schema::UpgradeStep> first(all.begin(), all.begin() + c.stepsBefore);
        schema::SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run(first);
        makeReferencePestNarrow();
        ASSERT_EQ(referencePestLength(), 32);

        schema::UpdateDatabaseSchema(100);
        EXPECT_EQ(referencePestLength(), 64);
        EXPECT_EQ(MDBData()
                      .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB WHERE NOTE STARTING WITH 'ERR'"))
                      .toInt(),
                  0);

        // A network-right account stores a 64-character pest on a product of the national list.
        MDBData().write(DbRole::Account,
                        QStringLiteral("UPDATE ACCOUNT SET ABILITATO_MODNET = 'TRUE' WHERE COD_ACCOUNT = 100"));
        estate::Writer w(100);
        const qint64 vine =
            estate::land::cropType(w, QStringLiteral("VITE"), {{"TRATTAMENTI", "TRUE"}, {"ID_TIPO_COLTURA_COMUNE", 501}});
        const QString pest = QStringLiteral("PERONOSPORA DELLA VITE (PLASMOPARA VITICOLA) - FOGLIE E GRAPPOLI");
        ASSERT_EQ(pest.size(), 64);
        estate::products::pest(w, vine, pest);
        insertRow(QStringLiteral("FITOFARMACI"),
                  {{"ID", 9101}, {"NUMERO_REGISTRAZIONE", 88001}, {"DESCRIZIONE", "RAMEX"}, {"PRODUTTORE", "X"},
                   {"PRINCIPIO_ATTIVO", "RAME"}, {"SCADENZA_AUTORIZZAZIONE", QDate(2030, 1, 1)}, {"UM_FITO", "KG"}},
                  DbRole::Reference);
        insertRow(QStringLiteral("FITO_COLTURA"),
                  {{"ID", 9201}, {"FITO_NREG", 88001}, {"TIPO_COLTURA_ID_COMUNE", 501}, {"TEMPO_DI_RIENTRO", 2},
                   {"TEMPO_DI_COPERTURA", 7}, {"INTERVALLO_SICUREZZA", "21"}, {"DOSE_HA_MAX", "3"},
                   {"AVVERSITA", "PERONOSPORA"}, {"UM_FITO", "KG"}},
                  DbRole::Reference);
        products::FitoColturaLogic l;
        l.load();
        l.setValue(QStringLiteral("TIPO_COLTURA"), vine);
        ASSERT_TRUE(l.copyFromCentral(88001));
        l.setValue(QStringLiteral("AVVERSITA"), pest);
        QVariant id;
        runInUnit([&] { id = l.save(); });
        l.saved(id);
        EXPECT_EQ(prompter->lastMessage(), "INSERITO FITO.");
        EXPECT_EQ(MDBData()
                      .scalar(DbRole::Reference,
                              QStringLiteral("SELECT AVVERSITA FROM FITO_COLTURA WHERE FITO_NREG = 88001 "
                                             "AND TIPO_COLTURA_ID_COMUNE = 501"))
                      .toString(),
                  pest);
    }
}

// A step's part on the reference database that could not run (the database
// not reached) is run again at the next start that reaches it: the step's row
// is marked once meanwhile and start-up names the database; then the column
// is wide, a 64-character pest is stored whole and the row is plain again.
TEST(ReferenceColumns, TheReferencePartOfAStepRunsAgainOnceItsDatabaseIsBack) {
    TestInstallation inst;
    inst.connectAccount();
    const auto& all = schema::upgradeSteps();
    std::vector<schema::UpgradeStep> first(all.begin(), all.begin() + 143);
    schema::SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run(first);
    makeReferencePestNarrow();
    const auto row = [] {
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::Main, QStringLiteral("SELECT NOTE, ERRORE FROM VERSIONE_DB WHERE VERSIONE = 144"));
        return rows.size() == 1 ? rows.first() : QVariantMap{};
    };

    {
        schema::SchemaUpgrade without(MDBData().main(), 100);
        without.run({all.at(143)});
        const QString note = row().value(QStringLiteral("NOTE")).toString();
        EXPECT_TRUE(note.startsWith(QStringLiteral("ERR: "))) << note.toStdString();
        EXPECT_FALSE(note.startsWith(QStringLiteral("ERR: ERR:"))) << note.toStdString();
        EXPECT_TRUE(row().value(QStringLiteral("ERRORE")).toString().contains(QStringLiteral("di riferimento")));
        EXPECT_EQ(columnTextLength({DbRole::Main, QStringLiteral("TRATTAMENTI"), QStringLiteral("AVVERSITA")}), 64);
        EXPECT_EQ(referencePestLength(), 32);
        const QStringList behind = without.behind();
        ASSERT_EQ(behind.size(), 1);
        EXPECT_TRUE(schema::behindMessage(behind).contains(QStringLiteral("database di riferimento")));
    }
    // A start still without it changes nothing and says so again.
    {
        schema::SchemaUpgrade again(MDBData().main(), 100);
        again.run({all.at(143)});
        EXPECT_EQ(again.behind().size(), 1);
        EXPECT_EQ(referencePestLength(), 32);
    }
    // The start that reaches it.
    {
        schema::SchemaUpgrade with(MDBData().main(), 100, MDBData().reference());
        with.run({all.at(143)});
        EXPECT_TRUE(with.behind().isEmpty());
        EXPECT_EQ(schema::behindMessage(with.behind()), QString());
    }
    EXPECT_EQ(referencePestLength(), 64);
    EXPECT_EQ(row().value(QStringLiteral("NOTE")).toString(), all.at(143).note.left(78));
    EXPECT_EQ(row().value(QStringLiteral("ERRORE")).toString(), QString());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB WHERE VERSIONE = 144")).toInt(), 1);

    const QString pest = QStringLiteral("PERONOSPORA DELLA VITE (PLASMOPARA VITICOLA) - FOGLIE E GRAPPOLI");
    ASSERT_EQ(pest.size(), 64);
    insertRow(QStringLiteral("FITO_COLTURA"),
              {{"ID", 9202}, {"FITO_NREG", 88002}, {"TIPO_COLTURA_ID_COMUNE", 501}, {"AVVERSITA", pest}, {"UM_FITO", "KG"}},
              DbRole::Reference);
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Reference, QStringLiteral("SELECT AVVERSITA FROM FITO_COLTURA WHERE ID = 9202"))
                  .toString(),
              pest);
}

// The national list's column already wider than a step makes it (an
// installation that widened it further) is the step's effect already there:
// the step is clean and nothing is kept to run again, whether the step finds
// it so or a part kept by an earlier start that could not reach the
// database does; the column keeps its width and start-up names no database.
TEST(ReferenceColumns, AReferenceColumnAlreadyWiderIsTheStepDone) {
    struct Case {
        const char* name;
        bool keptBefore;   // the step ran first without the reference database
    };
    const Case cases[] = {{"found by the step", false}, {"found by the part kept", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        inst.connectAccount();
        const auto& all = schema::upgradeSteps();
        schema::SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run({all.begin(), all.begin() + 147});
        QSqlDatabase ref = MDBData().reference();
        if (c.keptBefore) {
            schema::SchemaUpgrade without(MDBData().main(), 100);
            without.run({all.at(147)});
            ASSERT_FALSE(without.behind().isEmpty());
        }
        db::inTransaction(ref, [&] { db::execRaw(ref, QStringLiteral("ALTER TABLE FITO_COLTURA DROP AVVERSITA")); });
        db::inTransaction(ref, [&] { db::execRaw(ref, QStringLiteral("ALTER TABLE FITO_COLTURA ADD AVVERSITA VARCHAR(100)")); });

        schema::SchemaUpgrade with(MDBData().main(), 100, ref);
        with.run({all.at(147)});
        EXPECT_EQ(schema::behindMessage(with.behind()), QString());
        EXPECT_EQ(referencePestLength(), 100);
        const QList<QVariantMap> row =
            MDBData().readRows(DbRole::Main, QStringLiteral("SELECT NOTE, ERRORE FROM VERSIONE_DB WHERE VERSIONE = 148"));
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row.first().value(QStringLiteral("NOTE")).toString(), all.at(147).note.left(78));
        EXPECT_EQ(row.first().value(QStringLiteral("ERRORE")).toString(), QString());
        // The next start has nothing left to run.
        schema::SchemaUpgrade next(MDBData().main(), 100, ref);
        next.run({all.at(147)});
        EXPECT_TRUE(next.behind().isEmpty());
    }
}

// Two programs starting the new version on one database at the same moment:
// the second waits for the first and finds the steps done; no step is
// marked failed and every step has one row.
TEST(ReferenceColumns, TwoUpgradesOfOneDatabaseAtOnceRunEachStepOnce) {
    TestInstallation inst;
    inst.connectAccount();
    const auto& all = schema::upgradeSteps();
    std::vector<schema::UpgradeStep> first(all.begin(), all.begin() + 138);
    schema::SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run(first);
    const QString mainName = MDBData().main().connectionName();
    const QString refName = MDBData().reference().connectionName();

    QString errors[2];
    std::atomic<int> ready{0};
    const auto upgrade = [&](int n) {
        const QString m = QStringLiteral("twoAtOnceMain%1").arg(n);
        const QString r = QStringLiteral("twoAtOnceRef%1").arg(n);
        {
            QSqlDatabase mainDb = QSqlDatabase::cloneDatabase(mainName, m);
            QSqlDatabase refDb = QSqlDatabase::cloneDatabase(refName, r);
            if (!mainDb.open() || !refDb.open()) {
                errors[n] = QStringLiteral("not opened");
                ++ready;
                return;
            }
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            try {
                schema::SchemaUpgrade(mainDb, 100, refDb).run();
            } catch (const DbError& e) {
                errors[n] = e.text();
            }
            mainDb.close();
            refDb.close();
        }
        QSqlDatabase::removeDatabase(m);
        QSqlDatabase::removeDatabase(r);
    };
    std::thread a(upgrade, 0), b(upgrade, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    const QList<QVariantMap> failed = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB WHERE NOTE STARTING WITH 'ERR'"));
    EXPECT_TRUE(failed.isEmpty()) << (failed.isEmpty() ? std::string() : failed.first().value("ERRORE").toString().toStdString());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB")).toInt(),
              schema::kTargetVersion + 1);
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(),
              schema::kTargetVersion);
}

} } // namespace
