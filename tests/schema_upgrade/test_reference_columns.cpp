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
#include <ostream>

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

// A step that names a database the run is not connected to is recorded as
// an error of the step, naming that database; the main database's part runs.
TEST(ReferenceColumns, AStepWithoutItsOtherDatabaseIsRecordedAsAnError) {
    TestInstallation inst;
    inst.connectAccount();
    const auto& all = schema::upgradeSteps();
    std::vector<schema::UpgradeStep> first(all.begin(), all.begin() + 143);
    schema::SchemaUpgrade(MDBData().main(), 100, MDBData().reference()).run(first);
    schema::SchemaUpgrade(MDBData().main(), 100).run({all.at(143)});
    const QList<QVariantMap> row = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT NOTE, ERRORE FROM VERSIONE_DB WHERE VERSIONE = 144"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_TRUE(row.first().value(QStringLiteral("NOTE")).toString().startsWith(QStringLiteral("ERR: ")));
    EXPECT_TRUE(row.first().value(QStringLiteral("ERRORE")).toString().contains(QStringLiteral("di riferimento")))
        << row.first().value(QStringLiteral("ERRORE")).toString().toStdString();
    EXPECT_EQ(columnTextLength({DbRole::Main, QStringLiteral("TRATTAMENTI"), QStringLiteral("AVVERSITA")}), 64);
}

} } // namespace
