// Plot clone and company change of the land browser's plot tab.
#include "LandFixture.h"

#include "land/LandArea.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandFilters.h"
#include "land/browser/LandRegisters.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "land/cropplan/PianoColturale.h"
#include "land/browser/PlotClone.h"
#include "base/Decimal.h"
#include "toolkit/editors/FormOpen.h"

#include <QPushButton>
#include <QSqlField>
#include <QTest>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::land;

namespace {

// Checks cloning a plot and moving plots to another company, both through the action functions and
// through the buttons of the browser window. Each test loads the scripted prompter with answers
// and texts before the action runs, then reads the questions and messages it collected. The
// company choice comes from a picker callback that the test installs. Results are read back from
// the database with plain SQL, so that what was stored is checked as well as what was told. The
// failure tests add a database trigger that rejects a statement, then check that nothing of the
// work remains.
class PlotActions : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
    }
    void TearDown() override {
        // The picker is set through a free function, so it would outlive the test. Some tests
        // install lambdas that capture their locals by reference, and those must be gone before
        // another test can ask for a company.
        setCompanyPicker({});
        LandTest::TearDown();
    }
    // Gives the single value of a query on the Main role. A NULL column comes back as a null
    // QVariant, which the tests use to tell a plot without an end date.
    static QVariant field(const QString& sql, const QVariantMap& b = {}) { return MDBData().scalar(DbRole::Main, sql, b); }
    // Farm and company are separate arguments, so a plot can belong to another company than its
    // farm does. The code follows from the id (12 gives AP12), and DATA_VENDITA is left out, so
    // the plot has no end date.
    static void addPlot(int id, int farm, int company, const QString& name) {
        insertLandRow("APPEZZAMENTO", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", company}, {"LUOGO", LandEstate::kColle},
                                       {"PODERE", farm}, {"CODICE", QStringLiteral("AP%1").arg(id)}, {"NOME", name},
                                       {"TIPO_COLTURA", LandEstate::kVite}, {"VARIETA_COLTURA", LandEstate::kMerlot},
                                       {"VARIETA_SPECIFICA", LandEstate::kMerlot},
                                       {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

TEST_F(PlotActions, ACloneStartsOnItsDateAndTheSourceEndsTheDayBefore) {
    // The source gets a later end date first. The clone must replace it with the day before its
    // own start, and must not carry it over into the new plot.
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET DATA_VENDITA = '2030-01-01' WHERE ID = :ID",
                    {{"ID", LandEstate::kAlta}});
    prompter->answers = {true};
    // The text is read day first: 1 August 2022, so the source ends on 31 July. Read month first,
    // it would be 8 January and the end date 7 January.
    prompter->texts = {QStringLiteral("01/08/2022")};
    // The action returns the id of the new plot, or 0 when nothing was cloned.
    const qint64 id = clonaAppezzamentoAction(LandEstate::kAlta);
    ASSERT_GT(id, 0);
    EXPECT_EQ(prompter->lastMessage(), "Clonazione Completata");
    EXPECT_EQ(prompter->questions.first(), cloneQuestion("Vigna Alta", "Rossi"));
    EXPECT_TRUE(prompter->questions.first().endsWith("NOTA: L'Appezzamento di partenza verrà Dismesso"));
    const QVariantMap b{{"ID", id}};
    EXPECT_EQ(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", LandEstate::kAlta}}).toDate(),
              QDate(2022, 7, 31));
    EXPECT_EQ(field("SELECT DATA_ATTIVAZIONE FROM APPEZZAMENTO WHERE ID = :ID", b).toDate(), QDate(2022, 8, 1));
    EXPECT_TRUE(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", b).isNull());
    EXPECT_EQ(field("SELECT NOME FROM APPEZZAMENTO WHERE ID = :ID", b).toString(), "Vigna Alta (Nuovo)");
    const QString code = field("SELECT CODICE FROM APPEZZAMENTO WHERE ID = :ID", b).toString();
    EXPECT_TRUE(code.startsWith("AU")) << code.toStdString();
    EXPECT_EQ(field("SELECT SUB FROM APPEZZAMENTO WHERE ID = :ID", b).toString(), code);
    // One count covers all the copied columns: a difference in any of them gives 0 instead of 1.
    // The 4000 vines are copied as a figure on the plot, independent of the vine rows checked
    // below.
    EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ID = :ID AND AZIENDA = :AZ AND PODERE = :PO "
                    "AND LUOGO = :LU AND SUPERFICIE_VITATA = 10000 AND N_CEPPI = 4000",
                    {{"ID", id}, {"AZ", LandEstate::kRossi}, {"PO", LandEstate::kPoggio}, {"LU", LandEstate::kColle}})
                  .toInt(),
              1);
    // Only the plot row: the source keeps its vine rows.
    EXPECT_EQ(field("SELECT COUNT(*) FROM SUBFILARE WHERE APPEZZAMENTO = :ID", b).toInt(), 0);
}

// The crop-plan re-alignment after a clone: rows linked to the source by
// plot (plots made by hand) or by group key (plots all made from the plan,
// which the clone copies) never bring the ended source back.
TEST_F(PlotActions, ARealignedCloneLeavesTheSourceEndedAndTheFarmSurfaceAlone) {
    // The by-plot pass has to come first. The clean-up at the top of the loop does not take back
    // the AU codes and the group key that the second pass writes.
    for (const bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup ? "by group key" : "by plot");
        MDBData().write(DbRole::Main, "DELETE FROM PIANO_COLTURALE");
        MDBData().write(DbRole::Main, "DELETE FROM APPEZZAMENTO WHERE NOME LIKE '%(Nuovo)'");
        // The previous pass left the source ended yesterday. Without this reset it would be
        // outside the farm surface before the clone is even made.
        MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET DATA_VENDITA = NULL WHERE ID = :ID",
                        {{"ID", LandEstate::kAlta}});
        // The plan row below is the same in both passes. What differs is the plots' own CODICE and
        // RAGGRUPPAMENTO_PC, and the key G1 has to equal the RAGGRUPPAMENTO of that plan row.
        if (byGroup) {
            MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET CODICE = 'AU' || ID WHERE ACCOUNT = 100");
            MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET RAGGRUPPAMENTO_PC = 'G1' WHERE ID = :ID",
                            {{"ID", LandEstate::kAlta}});
        }
        insertLandRow("PIANO_COLTURALE",
                      {{"ACCOUNT", 100}, {"CODICE", "1101.52032.1..12.00123"}, {"RAGGRUPPAMENTO", "G1"},
                       {"COD_NAZIONALE_COMUNE", "F402"}, {"SIGLA_PROV", "SI"}, {"NOME", "Rossi Montalcino"},
                       {"AZIENDA", LandEstate::kRossi}, {"APPEZZAMENTO", LandEstate::kAlta}, {"FOGLIO", 12},
                       {"PARTICELLA", "00123"}, {"SUPERFICIE_VITATA", "10000"}, {"ATTIVO", "TRUE"}});
        const QDate today = LandEstate::today();
        // Sums the plots active on day T. The start day counts and the end day does not: a plot
        // with DATA_VENDITA equal to T is already out.
        const QString farmSurface = QStringLiteral(
            "SELECT SUM(SUPERFICIE_VITATA) FROM APPEZZAMENTO WHERE PODERE = :P AND DATA_ATTIVAZIONE <= :T "
            "AND (DATA_VENDITA IS NULL OR DATA_VENDITA > :T)");
        const QVariantMap farm{{"P", LandEstate::kPoggio}, {"T", today}};
        // Taken before the clone. Afterwards the source's 10000 drops out, as it ended yesterday,
        // and the clone's 10000 comes in from today, so the sum must be the same. A source brought
        // back would count twice.
        const Decimal before = Decimal::fromVariant(field(farmSurface, farm));
        // The function behind the action is called directly with a date, so no question or text is
        // needed from the prompter.
        const qint64 clone = clonaAppezzamento(LandEstate::kAlta, today);
        ASSERT_GT(clone, 0);
        runInUnit([&] { riallineaAppezzamenti(today); });
        EXPECT_EQ(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", LandEstate::kAlta}}).toDate(),
                  today.addDays(-1));
        EXPECT_TRUE(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", clone}}).isNull());
        EXPECT_EQ(Decimal::fromVariant(field(farmSurface, farm)), before);
    }
}

// Drives the real buttons and reads the registers straight after each click. Nothing is reloaded
// by the test, so the new values can be seen only if the actions refresh the lists themselves.
TEST_F(PlotActions, TheBrowserShowsTheCloneAndTheNewCompanyAtOnce) {
    // Declared before the window, so it is destroyed after it.
    AreaRegistry areas;
    registerLandArea(areas);
    TfrmMainMenuTerreni w;
    w.loadLists();
    // Farms is shown before Plots, so the farm list was already opened when the company changes.
    // The last check then reads it while the Plots tab is in front.
    w.showTab(LandTab::Farms);
    w.showTab(LandTab::Plots);
    // Lists one column in register order, so a position in the result is also the row number in
    // the register.
    auto column = [](LandRegister* reg, const char* field) {
        QStringList out;
        for (int r = 0; r < reg->rowCount(); ++r)
            out << reg->model().value(r, QLatin1String(field)).toString();
        return out;
    };
    // The lambda must return nothing, because ASSERT_GE leaves its function with a plain return.
    // It ends the lambda, not the test.
    auto select = [&](const QString& name) {
        const int row = column(w.regAppezzamento, "NOME").indexOf(name);
        ASSERT_GE(row, 0);
        w.regAppezzamento->selectRow(row);
    };
    select("Vigna Alta");
    prompter->answers = {true};
    prompter->texts = {LandEstate::today().toString("dd/MM/yyyy")};
    w.findChild<QPushButton*>("btClona")->click();
    EXPECT_EQ(prompter->lastMessage(), "Clonazione Completata");
    EXPECT_TRUE(column(w.regAppezzamento, "NOME").contains("Vigna Alta (Nuovo)"));

    select("Oliveto");
    // The picker answers with the id and the name joined by a semicolon. An empty string means
    // that no company was chosen.
    setCompanyPicker([](const auto&) { return QStringLiteral("%1;Rossi").arg(LandEstate::kRossi); });
    prompter->answers = {true};
    w.findChild<QPushButton*>("btCambiaAzienda")->click();
    EXPECT_EQ(prompter->lastMessage(), "Cambio Azienda completato per n. 1 Appezzamenti.");
    // The row is looked up again by name, since a refreshed list need not keep the row numbers it
    // had before the click.
    const int oliveto = column(w.regAppezzamento, "NOME").indexOf("Oliveto");
    ASSERT_GE(oliveto, 0);
    EXPECT_EQ(w.regAppezzamento->model().value(oliveto, QStringLiteral("AZIENDA")).toInt(), LandEstate::kRossi);
    // Oliveto is the one plot of the farm Fonte here, so the farm goes to the new company together
    // with it.
    const int fonte = column(w.regPodere, "NOME").indexOf("Fonte");
    ASSERT_GE(fonte, 0);
    EXPECT_EQ(w.regPodere->model().value(fonte, QStringLiteral("AZIENDA")).toInt(), LandEstate::kRossi);
}

// Tries two ways out, a date that does not exist and a refused question. Both return 0, and the
// single row count at the end covers the two attempts.
TEST_F(PlotActions, AnInvalidDateOrARefusalClonesNothing) {
    const int before = field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt();
    prompter->answers = {true};
    // The text has the right shape, but February has no day 31, so a check of the format alone
    // would let it through.
    prompter->texts = {QStringLiteral("31/02/2022")};
    EXPECT_EQ(clonaAppezzamentoAction(LandEstate::kAlta), 0);
    EXPECT_EQ(prompter->lastMessage(), "Data NON VALIDA 31/02/2022");
    prompter->answers = {false};
    EXPECT_EQ(clonaAppezzamentoAction(LandEstate::kAlta), 0);
    EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt(), before);
}

TEST_F(PlotActions, AFailedCloneKeepsNothingAndLeavesTheSource) {
    // The exception has to exist before the trigger that names it can be created.
    MDBData().write(DbRole::Main, "CREATE EXCEPTION GT_NO_CLONE 'clone rifiutato'");
    // The trigger fires on updates only, so the insert of a clone would get through. The unchanged
    // row count then shows that a failed clone is undone as a whole.
    MDBData().write(DbRole::Main, "CREATE TRIGGER GT_NO_CLONE_TRG FOR APPEZZAMENTO ACTIVE BEFORE UPDATE POSITION 0 AS "
                                  "BEGIN EXCEPTION GT_NO_CLONE; END");
    const int before = field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt();
    prompter->answers = {true};
    prompter->texts = {QStringLiteral("01/08/2022")};
    EXPECT_EQ(clonaAppezzamentoAction(LandEstate::kAlta), 0);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore inserimento APPEZZAMENTO \r\n")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains("clone rifiutato")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt(), before);
    EXPECT_TRUE(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", LandEstate::kAlta}}).isNull());
    // A transaction left open here would take in whatever is written next on the same role.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(PlotActions, AThreePlotFarmMovesWithProgressAndWholeElementLists) {
    // The plot ids are chosen to overlap: 112 contains the digits of 12. A move that searched the
    // id lists for plain text would also take the list of plot 112.
    addPlot(12, LandEstate::kPoggio, LandEstate::kRossi, "Dodici");
    addPlot(112, LandEstate::kFonte, LandEstate::kBianchi, "Centododici");
    insertLandRow("TRATTAMENTI", {{"ID", 5001}, {"ACCOUNT", 100}, {"AZIENDA_ID", LandEstate::kBianchi},
                                  {"APPEZZAMENTI_IDS", "112"}});
    // Here plot 12 is the last of two elements, and in the TRATTAMENTI_PROG row it stands alone.
    // Both places have to be found.
    insertLandRow("TRATTAMENTI", {{"ID", 5002}, {"ACCOUNT", 100}, {"AZIENDA_ID", LandEstate::kRossi},
                                  {"APPEZZAMENTI_IDS", "1402,12"}});
    insertLandRow("TRATTAMENTI_PROG", {{"ID", 5003}, {"ACCOUNT", 100}, {"AZIENDA_ID", LandEstate::kRossi},
                                       {"APPEZZAMENTI_IDS", "12"}});
    QStringList offered;
    setCompanyPicker([&](const QList<QPair<qint64, QString>>& companies) {
        for (const auto& c : companies)
            offered << c.second;
        return QStringLiteral("%1;Bianchi").arg(LandEstate::kBianchi);
    });
    // Two answers are needed: the first accepts that all plots of the farm move together, the
    // second confirms the old and the new company.
    prompter->answers = {true, true};
    QStringList progress;
    // Starts from plot 12 alone and returns 3, the number of plots moved, because Vigna Alta and
    // Vigna Bassa share its farm.
    EXPECT_EQ(cambiaAziendaAction(12, [&](const QString& t) { progress << t; }), 3);
    // The progress text counts the plots already done, so with three plots it goes from 0 to 2 and
    // closes with dots instead of "3 di 3".
    EXPECT_EQ(progress, QStringList({"0 di 3", "1 di 3", "2 di 3", "..."}));
    EXPECT_EQ(offered, QStringList({"Bianchi", "Rossi"}));
    ASSERT_EQ(prompter->questions.size(), 2);
    EXPECT_TRUE(prompter->questions.first().contains("ha più APPEZZAMENTI COLLEGATI\r\n\r\n-Dodici\r\n-Vigna Alta\r\n-Vigna Bassa"))
        << prompter->questions.first().toStdString();
    EXPECT_TRUE(prompter->questions.last().endsWith("Vecchia Azienda:\t\tRossi\r\n\r\nNUOVA   Azienda:\t\tBianchi"));
    EXPECT_EQ(prompter->lastMessage(), "Cambio Azienda completato per n. 3 Appezzamenti.");
    EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO WHERE PODERE = :P AND AZIENDA = :A",
                    {{"P", LandEstate::kPoggio}, {"A", LandEstate::kBianchi}}).toInt(), 3);
    EXPECT_EQ(field("SELECT AZIENDA FROM PODERE WHERE ID = :P", {{"P", LandEstate::kPoggio}}).toInt(), LandEstate::kBianchi);
    EXPECT_EQ(field("SELECT AZIENDA_ID FROM TRATTAMENTI WHERE ID = 5002").toInt(), LandEstate::kBianchi);
    EXPECT_EQ(field("SELECT AZIENDA_ID FROM TRATTAMENTI_PROG WHERE ID = 5003").toInt(), LandEstate::kBianchi);
    // The list naming plot 112 is not touched by the move of plot 12.
    EXPECT_EQ(field("SELECT AZIENDA_ID FROM TRATTAMENTI WHERE ID = 5001").toInt(), LandEstate::kBianchi);
    // Company 7 is a value that neither move writes. Rossi in this row afterwards can therefore
    // come only from the second move.
    MDBData().write(DbRole::Main, "UPDATE TRATTAMENTI SET AZIENDA_ID = 7 WHERE ID = 5001");
    prompter->answers = {true, true};
    setCompanyPicker([](const auto&) { return QStringLiteral("%1;Rossi").arg(LandEstate::kRossi); });
    // Centododici was added to the same farm as Oliveto, so two plots move. The treatment list
    // names 112 and not the plot passed here, and is updated all the same.
    EXPECT_EQ(cambiaAziendaAction(LandEstate::kOliveto), 2);
    EXPECT_EQ(field("SELECT AZIENDA_ID FROM TRATTAMENTI WHERE ID = 5001").toInt(), LandEstate::kRossi);
    // Vine rows follow their plot.
    EXPECT_EQ(field("SELECT COUNT(*) FROM SUBFILARE WHERE AZIENDA = :A", {{"A", LandEstate::kBianchi}}).toInt(), 3);
}

TEST_F(PlotActions, AFailingStatementChangesNothingAndTellsNoCompletion) {
    // The list names the plot that is about to move, so the move has to update this row and runs
    // into the trigger below.
    insertLandRow("TRATTAMENTI_PROG", {{"ID", 5003}, {"ACCOUNT", 100}, {"AZIENDA_ID", LandEstate::kBianchi},
                                       {"APPEZZAMENTI_IDS", "1405"}});
    MDBData().write(DbRole::Main, "CREATE EXCEPTION GT_NO_MOVE 'spostamento rifiutato'");
    MDBData().write(DbRole::Main, "CREATE TRIGGER GT_NO_MOVE_TRG FOR TRATTAMENTI_PROG ACTIVE BEFORE UPDATE POSITION 0 "
                                  "AS BEGIN EXCEPTION GT_NO_MOVE; END");
    setCompanyPicker([](const auto&) { return QStringLiteral("%1;Rossi").arg(LandEstate::kRossi); });
    // One answer is enough: Oliveto is alone in its farm here, so the question about several
    // linked plots is not asked.
    prompter->answers = {true};
    QStringList progress;
    EXPECT_EQ(cambiaAziendaAction(LandEstate::kOliveto, [&](const QString& t) { progress << t; }), 0) << prompter->messages.join("|").toStdString() << field("SELECT LIST(ID || APPEZZAMENTI_IDS) FROM TRATTAMENTI_PROG").toString().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains("spostamento rifiutato")) << prompter->lastMessage().toStdString();
    // All messages are searched, not just the last, because a completion told before the error
    // would be wrong too.
    EXPECT_FALSE(prompter->messages.join("|").contains("Cambio Azienda completato"));
    // The closing dots arrive after a failure as well, so the progress display does not stay on a
    // plot number.
    EXPECT_EQ(progress.last(), "...");
    EXPECT_EQ(field("SELECT AZIENDA FROM PODERE WHERE ID = :P", {{"P", LandEstate::kFonte}}).toInt(), LandEstate::kBianchi);
    EXPECT_EQ(field("SELECT AZIENDA FROM APPEZZAMENTO WHERE ID = :P", {{"P", LandEstate::kOliveto}}).toInt(),
              LandEstate::kBianchi);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(PlotActions, APlotOfThePlaceholderCompanyLeavesNonAssegnati) {
    // Inserted only when the fixture's data does not hold it yet, since a second company with this
    // id would be a duplicate.
    if (field("SELECT COUNT(*) FROM AZIENDA WHERE ID = 999 AND ACCOUNT = 100").toInt() == 0)
        insertLandRow("AZIENDA", {{"ID", 999}, {"ACCOUNT", 100}, {"CODICE", "GEN0001"}, {"NOME", "Azienda Generica"},
                                  {"NOME_BREVE", "AZ GENERICA"}, {"TIPO_AZIENDA", "GENERICA"}});
    insertLandRow("PODERE", {{"ID", 1399}, {"ACCOUNT", 100}, {"AZIENDA", 999}, {"LUOGO", LandEstate::kColle},
                             {"CODICE", "PO1399"}, {"NOME", "Dall'app"}});
    addPlot(1499, 1399, 999, "Dall'app");
    BrowserFilter f;
    f.unused = true;
    // The predicate is built once, before the move, and used again after it. What changes its
    // result is the company in the record it is given.
    const RowPredicate unassigned = plotsPredicate(f, loadFilterLookups(f));
    // Builds a record with just the two columns AZIENDA and ID, filled by position, so the order
    // of the appends has to match the setValue calls.
    auto recordOf = [](int company) {
        QSqlRecord r;
        r.append(QSqlField(QStringLiteral("AZIENDA"), QMetaType(QMetaType::Int)));
        r.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::Int)));
        r.setValue(0, company);
        r.setValue(1, 1499);
        return r;
    };
    ASSERT_TRUE(unassigned);
    EXPECT_TRUE(unassigned(recordOf(999)));
    setCompanyPicker([](const auto&) { return QStringLiteral("%1;Rossi").arg(LandEstate::kRossi); });
    prompter->answers = {true};
    EXPECT_EQ(cambiaAziendaAction(1499), 1);
    // The company is read back from the database and put into the last record, which ties the
    // filter's result to what the move stored.
    const int now = field("SELECT AZIENDA FROM APPEZZAMENTO WHERE ID = 1499").toInt();
    EXPECT_EQ(now, LandEstate::kRossi);
    EXPECT_FALSE(unassigned(recordOf(now)));
}

TEST_F(PlotActions, APlotFromTheAppInAFarmOfAssignedPlotsIsAssignedAlone) {
    if (field("SELECT COUNT(*) FROM AZIENDA WHERE ID = 999 AND ACCOUNT = 100").toInt() == 0)
        insertLandRow("AZIENDA", {{"ID", 999}, {"ACCOUNT", 100}, {"CODICE", "GEN0001"}, {"NOME", "Azienda Generica"},
                                  {"NOME_BREVE", "AZ GENERICA"}, {"TIPO_AZIENDA", "GENERICA"}});
    // The plot belongs to company 999 while its farm and the other plots there belong to Rossi.
    // This mix makes the action treat the plot alone.
    addPlot(1498, LandEstate::kPoggio, 999, "Vigna ex Bianchi");
    QList<qint64> offered;
    setCompanyPicker([&](const QList<QPair<qint64, QString>>& companies) {
        for (const auto& c : companies)
            offered << c.first;
        return QStringLiteral("%1;Rossi").arg(LandEstate::kRossi);
    });
    prompter->answers = {true};
    // Returns 1 although the farm holds more plots: those already assigned are neither asked about
    // nor moved.
    EXPECT_EQ(cambiaAziendaAction(1498), 1);
    EXPECT_EQ(prompter->questions.size(), 1) << prompter->questions.join("|").toStdString();   // no "all plots"
    // Only the company that owns the farm is offered, whereas a normal move offers Bianchi and
    // Rossi both.
    EXPECT_EQ(offered, QList<qint64>{LandEstate::kRossi});
    EXPECT_EQ(field("SELECT AZIENDA FROM APPEZZAMENTO WHERE ID = 1498").toInt(), LandEstate::kRossi);
    EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO WHERE PODERE = :P AND AZIENDA <> :A",
                    {{"P", LandEstate::kPoggio}, {"A", LandEstate::kRossi}}).toInt(), 0);
    EXPECT_EQ(field("SELECT AZIENDA FROM PODERE WHERE ID = :P", {{"P", LandEstate::kPoggio}}).toInt(), LandEstate::kRossi);
}

// No answers are loaded, because the empty choice has to end the action with its message before a
// confirmation is asked.
TEST_F(PlotActions, NoCompanyChosenEndsTheAction) {
    setCompanyPicker([](const auto&) { return QString(); });
    EXPECT_EQ(cambiaAziendaAction(LandEstate::kOliveto), 0);
    EXPECT_EQ(prompter->lastMessage(), "Non è stata selezionato nessuna Azienda.");
}

} } // namespace ORV_FILE_NS
