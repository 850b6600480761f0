// The lists of the workforce whose rows grow with the estate (the works
// register, the hours register, the clock events, the communications and
// the hours dialog's list; the planned works in their own tests) show, on the demo estate and
// under a few filters, sorts and switches, the rows, orders, colours and
// totals they showed when each cell was an item of its own: each list's
// dump has the digest it had then.
#include "WorkforceFixture.h"
#include "GridDump.h"

#include "toolkit/grids/HeadingSort.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/CommunicationsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include "workforce/operations/TfrmOperativita.h"
#include "workforce/operations/WorksTab.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

// Opens the workforce windows on a demo estate frozen at one day, drives their filters, sorts and
// switches, and compares a digest of what each grid then shows with a recorded one. The fixture
// fixes the clock before it builds the estate, so rows and dates come out the same on each run.
// The tests hand each grid to one helper, which turns cells, current row, selection and totals
// into text and notes the row count. Steps inside a test build on one another: sort, period and
// switches left by one check are the starting point of the next, so moving a step changes the
// digests after it.
class ListModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        land::registerLandArea(areas);
        registries::registerRegistriesArea(areas);
        workforce::registerWorkforceArea(areas);
        // The clock is set before the installation is built, because the digests hold dates and
        // the estate is laid out around the same day.
        Clock::set(QDateTime(today, QTime(10, 0)));
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true, .demoEstate = today});
        inst->connectAccount(100);
    }
    void TearDown() override {
        // The windows are locals of the test bodies, so they are gone before the installation is
        // dropped here.
        Clock::reset();
        inst.reset();
    }
    // The grid's dump with the current row's first texts and the totals.
    void expectShown(const char* name, const QTableView* grid, const QString& totals, const char* digest,
                     bool drawnBackgrounds = false) {
        // With no current row the index is invalid: its row reads -1, the loop below adds no
        // texts, and the dump says "current -1".
        const QModelIndex cur = grid->currentIndex();
        QString dump = gridDump(grid->model(), drawnBackgrounds);
        dump += QStringLiteral("current ") + QString::number(cur.row());
        for (int c = 0; cur.isValid() && c < grid->model()->columnCount(); ++c)
            dump += QLatin1Char('\t') + grid->model()->index(cur.row(), c).data().toString();
        // Counts the rows selected across their whole width, so a sort that loses or widens the
        // selection changes the digest even when the cells are the same.
        dump += QStringLiteral("\nselected ") + QString::number(grid->selectionModel()->selectedRows().size());
        dump += QStringLiteral("\ntotals ") + totals + QLatin1Char('\n');
        shown << QStringLiteral("%1 %2 rows").arg(QLatin1String(name)).arg(grid->model()->rowCount());
        // An empty grid has a digest too; this check tells a list that failed to load from one
        // whose contents changed.
        EXPECT_GT(grid->model()->rowCount(), 0) << name;
        EXPECT_EQ(dumpDigest(QLatin1String(name), dump), QLatin1String(digest)) << name;
    }
    // Not a hook of the test framework: each test calls it as its last step to print the names and
    // row counts gathered by expectShown.
    void TearDownShown() { std::cerr << shown.join(QLatin1Char('\n')).toStdString() << "\n"; }
    const QDate today{2024, 5, 15};
    std::shared_ptr<ScriptedPrompter> prompter;
    AreaRegistry areas;
    std::unique_ptr<TestInstallation> inst;
    // One entry for each expectShown call, in call order, such as a name followed by "12 rows".
    QStringList shown;
};

// Only fills the two date fields; the callers then run the tab's own filter method before they
// look at the grid.
void setPeriod(QDateEdit* from, QDateEdit* to, const QDate& a, const QDate& b) {
    from->setDate(a);
    to->setDate(b);
}

TEST_F(ListModelsTest, TheWorksRegisterShowsWhatItShowed) {
    ops::TfrmOperativita w;
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    ops::WorksTab* t = w.tsLavorazioni;
    struct Case {
        const char* name;
        QRadioButton* view;
        int year;
        const char* digest;
    };
    // The views without days show the program's today (the test's clock,
    // 15/05/2024), never the engine's date; the view by day opens newest
    // day first, as its statement reads it.
    const Case cases[] = {{"works-noterreni-2024", t->rbNoTerreniST, 2024, "c250b6706f68e30c"},
                          {"works-data-2024", t->rbDataST, 2024, "9eeaa4317d9e7993"},
                          {"works-poderi-2024", t->rbSinteticaST, 2024, "bec21276ee305463"},
                          {"works-data-2023", t->rbDataST, 2023, "04d3e6c216665ea3"}};
    // The last case leaves the view by day on 2023, and the sorting checks after the loop run on
    // that list.
    for (const Case& c : cases) {
        // The year goes in before the view is clicked, and the explicit refresh then loads the
        // list with both settings in place.
        t->seAnnoST->setValue(c.year);
        c.view->click();
        t->refresh();
        QApplication::processEvents();
        expectShown(c.name, t->dbgLavo, t->lbTotLav->text(), c.digest);
    }
    // A click on a title sorts, again the other way; the current row follows its row.
    t->dbgLavo->selectRow(3);
    // Columns count from 0, so this is the fourth title. The row selected above is the current one
    // when the sort runs, and the dump records where it ends up.
    HeadingSort::of(t->dbgLavo)->click(3);
    expectShown("works-data-2023-by-lavorazione", t->dbgLavo, t->lbTotLav->text(), "c9979178f4bc7794");
    HeadingSort::of(t->dbgLavo)->click(3);
    expectShown("works-data-2023-by-lavorazione-desc", t->dbgLavo, t->lbTotLav->text(), "8efc8b817b4f9081");
    t->refresh();   // the order holds over a refresh
    expectShown("works-data-2023-again", t->dbgLavo, t->lbTotLav->text(), "f4d7615c85aae39e");
    TearDownShown();
}

TEST_F(ListModelsTest, TheConsolesListsShowWhatTheyShowed) {
    TfrmMainRisorseUmane w(nullptr);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    HoursRegisterTab* reg = w.registro;
    // The whole of 2024 is the starting list; the sorts, the highlighting and the details below
    // work on it until the period is narrowed to May.
    setPeriod(w.dtpDaData, w.dtpAData, QDate(2024, 1, 1), QDate(2024, 12, 31));
    reg->filtraOre();
    expectShown("hours-2024", reg->dbg1, reg->lbTotOre->text(), "2a40bcc7ea52b4ec");
    reg->dbg1->selectRow(2);
    // The column is looked up by its title, so the test does not depend on the position of "Data"
    // in the register.
    reg->OrderColumn(int(registerTitles().indexOf("Data")));
    expectShown("hours-2024-by-data", reg->dbg1, reg->lbTotOre->text(), "c77e6a710528310c");
    reg->OrderColumn(int(registerTitles().indexOf("Operatore")));
    reg->imgEvidenziaDate->click();
    // From here on the background colours are dumped as drawn, since the date highlighting has
    // just been switched on.
    expectShown("hours-2024-by-operatore-dates", reg->dbg1, reg->lbTotOre->text(), "4363ec95074eea3d", true);
    reg->btDettagli->click();
    // No filter call follows: the dump is taken straight after the minimum hours change.
    reg->seOreMin->setValue(3);
    expectShown("hours-2024-details", reg->dbg1, reg->lbTotOre->text(), "ceecad288524b93d", true);
    setPeriod(w.dtpDaData, w.dtpAData, QDate(2024, 5, 1), QDate(2024, 5, 31));
    reg->filtraOre();
    // Sort order, highlighting, details and the minimum of 3 hours are still set from the steps
    // above; only the period is new.
    expectShown("hours-2024-05", reg->dbg1, reg->lbTotOre->text(), "c01c83bb45a11828", true);

    ClockEventsTab* clock = w.timbrature;
    setPeriod(w.dtpDaDataDET, w.dtpADataDET, QDate(2023, 1, 1), QDate(2024, 12, 31));
    clock->rbTutti->click();
    clock->filtraEventi();
    // This list is checked without a totals label, so the dump's totals line stays empty.
    expectShown("clock-all", clock->dbgEventi, QString(), "7573f48a712f01e7");
    clock->dbgEventi->selectRow(4);
    clock->OrderColumn(4);
    expectShown("clock-by-user", clock->dbgEventi, QString(), "0eead543eb4af1e5");
    // The same column a second time, which is expected to give the descending order.
    clock->OrderColumn(4);
    expectShown("clock-by-user-desc", clock->dbgEventi, QString(), "b71dd85d716fbc73");

    CommunicationsTab* com = w.comunicazioni;
    setPeriod(w.dtpDaDataSE, w.dtpaDataSE, QDate(2023, 1, 1), QDate(2024, 12, 31));
    com->rbTutti->click();
    com->filtraComunicazioni();
    expectShown("communications-all", com->dbgComunicazioni, com->lbComunica->text(), "c59d493fb50e7346");
    // Makes the second row current before the sort, so that the digest also covers where the
    // current row lands.
    com->dbgComunicazioni->selectRow(1);
    com->OrderColumn(3);
    expectShown("communications-by-user", com->dbgComunicazioni, com->lbComunica->text(), "155a432377ccbbbc");
    w.close();
    TearDownShown();
}

TEST_F(ListModelsTest, TheHoursDialogsListShowsWhatItShowed) {
    const struct {
        const char* mode;
        const char* name;
        const char* digest;
    } modes[] = {{"RISORSE UMANE", "dialog-operators", "46816ff90e3cdeca"},
                 {"TERZISTI", "dialog-contractors", "b2883f398a3d1bac"}};
    for (const auto& m : modes) {
        // A new dialog for each mode, so no filter or selection of the first reaches the second.
        TfrmOreOperatore f(nullptr);
        // The mode is set before the dialog is shown and filled; it is the only difference between
        // the two passes.
        f.fromFORM = QLatin1String(m.mode);
        f.resize(1366, 728);
        f.show();
        QApplication::processEvents();
        f.FiltraGrid();
        auto* grid = f.findChild<QTableView*>(QStringLiteral("dbgOreLavo"));
        grid->selectRow(1);
        expectShown(m.name, grid, QString(), m.digest);
        f.close();
    }
    TearDownShown();
}

}} // namespace
