// The surface print and the survey import on a real main database.
#include "EngineWords.h"
#include "ReportTestSupport.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ImportaQuindal.h"
#include "reports/ReportModule.h"
#include "reports/ValuedRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

namespace {

// Each test gets a new LandDb object, so every test starts from its own installation with account
// 100, holding 7, place 700, podere 70 and plots 1010, 1011 and 1013. The tests count rows and sum
// surfaces against these figures, so a change to the seed data changes what they must expect.
class LandDb : public ::testing::Test {
protected:
    // Rows go in from owner to owned: holding, place, podere, crop, variety, plots. Each later
    // insert carries the ids of the earlier ones, so keep that order when adding rows.
    void SetUp() override {
        inst = std::make_unique<test::TestInstallation>(test::TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        prompter = test::scriptedPrompter();
        DBData& d = DBData::instance();
        auto w = [&](const QString& sql) { d.write(DbRole::Main, sql); };
        w("INSERT INTO AZIENDA (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA, INDIRIZZO, CAP, LOCALITA, PROVINCIA) "
          "VALUES (100, 7, 'AZ7', 'Azienda Agricola Le Vigne', 'Le Vigne', 'PROPRIA', 'Via dei Colli 12', '31049', 'Valdobbiadene', 'TV')");
        // The doubled quote is SQL escaping, so the stored name is Ca' Bianca. The short name has
        // no apostrophe, which lets the surface print test tell the upper-cased long name from the
        // short one.
        w("INSERT INTO LUOGO (ACCOUNT, ID, CODICE, NOME, NOME_BREVE) VALUES (100, 700, 'L1', 'Ca'' Bianca', 'CA BIANCA')");
        w("INSERT INTO PODERE (ACCOUNT, AZIENDA, LUOGO, ID, CODICE, NOME) VALUES (100, 7, 700, 70, 'P1', 'Podere Nord')");
        // With no matching row the scalar converts to 0, which the next test takes as "not there".
        // An existing crop linked to 1169 is reused, so the account does not get a second one.
        vine = d.scalar(DbRole::Main, QStringLiteral("SELECT FIRST 1 ID FROM TIPO_COLTURA WHERE ACCOUNT = 100 "
                                                     "AND ID_TIPO_COLTURA_COMUNE = 1169")).toLongLong();
        if (vine == 0) {
            w("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME, ID_TIPO_COLTURA_COMUNE) VALUES (100, 5001, 'VITE', 1169)");
            vine = 5001;
        }
        w(QStringLiteral("INSERT INTO VARIETA_COLTURA (ID, ACCOUNT, TIPO_COLTURA, NOME_VARIETA) VALUES (6001, 100, %1, 'GLERA PROVA')").arg(vine));
        // One arg(id) fills all three %1 marks: id 1013 gives code A1013 and name Vigna 1013.
        // Plots 1010 and 1013 have 4500.50 of vines, while 1011 has only 10.00, the small plot
        // that the surface print must leave out.
        for (int id : {1013, 1010, 1011})
            w(QStringLiteral("INSERT INTO APPEZZAMENTO (ACCOUNT, AZIENDA, LUOGO, PODERE, ID, CODICE, NOME, TIPO_COLTURA, "
                             "VARIETA_COLTURA, SUPERFICIE_CAT, SUPERFICIE_VITATA, N_CEPPI, ANNO_IMPIANTO) VALUES "
                             "(100, 7, 700, 70, %1, 'A%1', 'Vigna %1', %2, 6001, 5000.25, %3, 1500, 2005)")
                  .arg(id)
                  .arg(vine)
                  .arg(id == 1011 ? QStringLiteral("10.00") : QStringLiteral("4500.50")));
    }
    // The report settings are cleared while the installation still exists, and the installation
    // goes last. Tests change the reports folder, a report's device and a query's SQL, and none of
    // that should reach the next test.
    void TearDown() override {
        setReportsFolder({});
        ReportModule::reset();
        inst.reset();
    }
    std::unique_ptr<test::TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
    qint64 vine = 0;
};

} // namespace

// A valued print whose rows the engine cannot compute (a sum past its
// integer) is refused, saying why in Italian, whether the engine stops its statement as it runs (the
// rows sorted) or as its rows are read; nothing escapes to the window.
TEST_F(LandDb, AValuedPrintTheEngineCannotComputeIsRefusedInItalian) {
    // The literal is the largest signed 64-bit integer. Plot 1010 adds 0 and still fits; 1011 adds
    // 1 and 1013 adds 3, which overflow. ORDER BY 2 needs every sum before the first row can come
    // out, while the unsorted form can fail later, at a fetch.
    const char* const kStatements[] = {
        "SELECT NOME AS DESCRIZIONE, 9223372036854775807 + (ID - 1010) AS GIACENZA, 1 AS COSTO FROM APPEZZAMENTO "
        "WHERE ACCOUNT = :ACCOUNT ORDER BY 2",
        "SELECT NOME AS DESCRIZIONE, 9223372036854775807 + (ID - 1010) AS GIACENZA, 1 AS COSTO FROM APPEZZAMENTO "
        "WHERE ACCOUNT = :ACCOUNT",
    };
    for (const char* sql : kStatements) {
        QString refusal;
        std::shared_ptr<MemoryRows> rows;
        // The assignment sits inside the macro, so rows stays null if the call throws, and the
        // checks below still run. They accept either a null result or an empty table, but no
        // partly filled one.
        EXPECT_NO_THROW(rows = rowsValuedAtCost(QString::fromLatin1(sql), {{QStringLiteral("ACCOUNT"), 100}},
                                                {QStringLiteral("GIACENZA"), QStringLiteral("COSTO"), QStringLiteral("VALORE"),
                                                 QStringLiteral("DESCRIZIONE")},
                                                &refusal))
            << sql;
        EXPECT_TRUE(refusal.contains(QStringLiteral("più grande"))) << refusal.toStdString();
        EXPECT_TRUE(test::engineSpoken({refusal}).isEmpty()) << refusal.toStdString();
        EXPECT_TRUE(!rows || rows->rowCount() == 0) << sql;
    }
}

TEST_F(LandDb, SurfacePrintSelectsThePlotsAndPrintsThem) {
    QTemporaryDir dir;
    setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    // r refers to the module's own report, so the device and file name set here are the ones
    // stampaSuperfici prints with.
    Report& r = MDBReport().report(QStringLiteral("ppSuperfici"));
    r.device = Report::Device::Pdf;
    r.pdfFileName = dir.filePath(QStringLiteral("superfici.pdf"));
    for (bool detailed : {false, true}) {
        // Both passes write the same PDF path. Stopping at a failed print keeps the checks from
        // reading a missing file, or the one left by the pass before.
        ASSERT_TRUE(stampaSuperfici(SuperficiFilter{}, detailed)) << prompter->lastMessage().toStdString();
        const QString text = test::pdfText(r.pdfFileName);
        EXPECT_TRUE(text.contains(QStringLiteral("Azienda Agricola Le Vigne")));
        EXPECT_TRUE(text.contains(QStringLiteral("Vigna 1013")));
        EXPECT_FALSE(text.contains(QStringLiteral("Vigna 1011")));   // 10 mq of vines: left out
        EXPECT_TRUE(text.contains(QStringLiteral("9.001,00")));       // 2 x 4.500,50
        EXPECT_TRUE(text.contains(detailed ? QStringLiteral("Ca' Bianca") : QStringLiteral("CA' BIANCA")));
    }
    SuperficiFilter none;
    // The fixture has only holding 7, so 99 selects nothing: the print must return false and leave
    // the no-record message as the last one shown.
    none.azienda = 99;
    EXPECT_FALSE(stampaSuperfici(none, false));
    EXPECT_EQ(prompter->lastMessage(), kNessunRecord);
}

TEST_F(LandDb, SurveyImportReplacesTheRegisterInOneGo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rilievo.txt"));
    // Truncate makes each call replace the whole file, so the second import reads only its own two
    // lines.
    auto writeSurvey = [&](const QByteArray& text) {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    };
    quindal::DbCatalog cat;
    // The second line names (1012), an id the fixture does not create; the check below expects
    // that row on plot 1010.
    writeSurvey("1;GLERA PROVA;ISV 10;Bianca;;;1200;3500;12;80;2005;(29A);3;;;;\n"
                "2;GLERA PROVA;ISV 10;Bianca;;;;;;;;(1012);;;;;\n");
    ASSERT_TRUE(quindal::importFile(file, cat).ok) << prompter->lastMessage().toStdString();
    auto count = [] {
        return DBData::instance().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM BARBATELLE WHERE ACCOUNT = 100")).toInt();
    };
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(DBData::instance()
                  .scalar(DbRole::Main, QStringLiteral("SELECT APPEZZAMENTO FROM BARBATELLE WHERE COD_INTERNO = 2"))
                  .toInt(),
              1010);

    // A bad second line: the register stays as it was.
    writeSurvey("3;GLERA PROVA;;;;;;;;;;(1013);;;;;\n4;NON ESISTE;;;;;;;;;;(1013);;;;;\n");
    EXPECT_FALSE(quindal::importFile(file, cat).ok);
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Non Trovo la Varietà NON ESISTE")));
}


// A print's statement that fails on a row (a division by zero in the third)
// gives no print at all, never the two rows before it as if they were all.
TEST_F(LandDb, AStatementFailingOnARowGivesNoPrint) {
    ReportQuery& q = MDBReport().query(QStringLiteral("SQLSuperfici"));
    // RDB$DATABASE holds one row, so the union yields R = 1, 2, 3 and V = 6/2 = 3, then 6/1 = 6,
    // then a division by zero.
    q.setSql(QStringLiteral("SELECT 6 / (3 - R) AS V FROM (SELECT 1 AS R FROM RDB$DATABASE UNION ALL "
                            "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) ORDER BY R"));
    try {
        // The error must come out of open() itself. If open() returns, the test fails and reports
        // how many rows were taken as the whole result.
        q.open();
        ADD_FAILURE() << "letto " << q.rows()->rowCount() << " righe";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("non è riuscita"))) << e.text().toStdString();
    }
}

} } // namespace ORV_FILE_NS
