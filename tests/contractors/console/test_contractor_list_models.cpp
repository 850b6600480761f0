// The contractors' lists (the companies, the hourly register, the
// teams' clock events, the per-unit works and the works already stored of a
// per-unit grouping) show on the demo estate, under a few filters, sorts
// and switches, the rows, orders, colours and totals they showed when each
// cell was an item of its own: each list's dump has the digest it had then.
#include "DemoFixture.h"
#include "GridDump.h"

#include "contractors/console/TfrmTerzisti.h"
#include "contractors/perunit/OtherWorksTab.h"
#include "contractors/perunit/TfrmTerzistiEttaro.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

// Pins the contractors' lists to stored digests, so that a change in a shown row, order, colour or
// total fails the test. Each test brings a list into a state through the window's own controls and
// hands the grid to expectShown, which turns it into text and compares the digest. The steps build
// on each other: a filter, payment or sort stays in force for the dumps after it, so moving a step
// changes the later digests.
class ContractorListModels : public ContractorsDemoTest {
protected:
    // The text holds the model's dump, the current row with its cells, the number of selected rows
    // and the totals passed in. Selection is thus part of the digest: a list with the same cells
    // but another current line fails.
    void expectShown(const char* name, const QTableView* grid, const QString& totals, const char* digest,
                     bool drawnBackgrounds = false) {
        const QModelIndex cur = grid->currentIndex();
        QString dump = gridDump(grid->model(), drawnBackgrounds);
        dump += QStringLiteral("current ") + QString::number(cur.row());
        // Without a current index the row is written as -1 and no cells follow.
        for (int c = 0; cur.isValid() && c < grid->model()->columnCount(); ++c)
            dump += QLatin1Char('\t') + grid->model()->index(cur.row(), c).data().toString();
        dump += QStringLiteral("\nselected ") + QString::number(grid->selectionModel()->selectedRows().size());
        dump += QStringLiteral("\ntotals ") + totals + QLatin1Char('\n');
        std::cerr << name << " " << grid->model()->rowCount() << " rows\n";
        // An empty list fails here by itself, whatever its digest.
        EXPECT_GT(grid->model()->rowCount(), 0) << name;
        EXPECT_EQ(dumpDigest(QLatin1String(name), dump), QLatin1String(digest)) << name;
    }
};

TEST_F(ContractorListModels, TheConsolesListsShowWhatTheyShowed) {
    TfrmTerzisti w(nullptr);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    w.refreshCompanies();
    expectShown("companies", w.DBGAziende, QString(), "17630642c0606445");
    // Each tab chosen, as the user does, before its filters are set.
    const auto choose = [&](QWidget* page) {
        w.tsTerzisstiHA->setCurrentWidget(page);
        QApplication::processEvents();
    };
    choose(w.tsEntrateUscite);
    w.dtpDaDataORA->setDate(QDate(2023, 1, 1));
    w.dtpADataORA->setDate(QDate(2024, 12, 31));
    w.filtraOre(-1);
    expectShown("hourly", w.dbg1, w.eOreMeseORA->text() + " " + w.ePrezzoORATotMese->text(), "f79c121c8c0a23e9");
    // The threshold is set before evidenziaDate(), so the banded dump is taken with 3 in the box.
    w.seOreMin->setValue(3);
    w.evidenziaDate();
    expectShown("hourly-bands", w.dbg1, QString(), "4284854a1ee028bf");
    // Two more calls, three in all, lie between the filtered list and this dump; the number of
    // calls matters, as the bands depend on it.
    w.evidenziaDate();
    w.evidenziaDate();
    expectShown("hourly-no-bands", w.dbg1, QString(), "679e4e6b36f66208");

    choose(w.TabSheet2);
    w.dtpDaDataDET->setDate(QDate(2023, 1, 1));
    w.dtpADataDET->setDate(QDate(2024, 12, 31));
    w.rbTuttiT->setChecked(true);
    w.filtraEventi();
    expectShown("events", w.dbgTerziAPP, QString(), "889012b3cdf490a5");

    choose(w.tsTerzistiHA);
    OtherWorksTab* t = w.otherWorks;
    t->dtpDaDataHAF->setDate(QDate(2023, 1, 1));
    t->filtraHA();
    expectShown("perunit", t->dbgTerziHA, t->lbInfoTER->text(), "8edcd78c93031eed");
    t->dbgTerziHA->selectRow(1);
    // The payment stays with the line, so the sorted dump below contains it too.
    t->btPagata->click();
    expectShown("perunit-paid", t->dbgTerziHA, t->lbInfoTER->text(), "bbf1bb2d58636c01");
    t->sortBy(10);
    t->imgEvidenziaTP->click();
    // The only dump that asks for drawn backgrounds, taken after the highlight button was clicked.
    expectShown("perunit-sorted-highlighted", t->dbgTerziHA, t->lbInfoTER->text(), "ed16654995bceeda", true);
    w.close();
}

TEST_F(ContractorListModels, ThePerUnitFormsStoredWorksShowWhatTheyShowed) {
    TfrmTerzistiEttaro f;
    // State and grouping number are set before show(), so the form already has them when it
    // appears.
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.eRaggruppamento->setText(QStringLiteral("D-PERUNIT-1"));
    f.show();
    QApplication::processEvents();
    // Found by its object name; renaming the widget stops the test at the assertion, before the
    // grid is used.
    auto* grid = f.findChild<QTableView*>(QStringLiteral("dbgGiaInseriti"));
    ASSERT_NE(grid, nullptr);
    expectShown("perunit-form", grid, QString(), "379901c9a96a14aa");
    // Emitting the header's signal runs what is connected to a title click, with no mouse event.
    // Sections count from 0, so 9 is the tenth.
    emit grid->horizontalHeader()->sectionClicked(9);
    expectShown("perunit-form-sorted", grid, QString(), "44db607f12ca1844");
}

}} // namespace
