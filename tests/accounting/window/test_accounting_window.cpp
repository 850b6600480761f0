// The accounting window: its twelve tabs in order, opening on "TERZISTI",
// tabs filled by the areas' hooks, the shared state handed to them, the
// grids' columns following their width, and the screenshots of the
// "Pagamenti" tab.
#include "AccountingFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/duedates/ScadenziarioTab.h"
#include "accounting/terms/PagamentiTab.h"
#include "accounting/window/MainContabilita.h"
#include "base/Clock.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;

TEST_F(AccountingTest, WindowOpensOnTerzistiWithItsTabsInOrder) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    ASSERT_TRUE(areas.hasTile(kAccountingTile));
    TfrmMainContabilita w(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.PageControl1->count(), 12);
    const QStringList captions = TfrmMainContabilita::tabCaptions();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(captions[i].toStdString());
        EXPECT_EQ(w.PageControl1->tabText(i), captions[i]);
        EXPECT_EQ(w.PageControl1->widget(i)->objectName(), TfrmMainContabilita::tabNames()[i]);
        // Pagamenti, Causali, Articoli, the fuel allotments, Movimenti di
        // Magazzino, the documents, the due dates, the loans and the cash-flow plan.
        const bool built = i < 2 || i == 3 || i == 4 || i == 5 || captions[i] == QLatin1String("Documenti") ||
                           captions[i] == QLatin1String("Scadenziario") ||
                           captions[i] == QLatin1String("Mutui - Leasing - Scadenze") ||
                           captions[i] == QLatin1String("Piano Finanziario");
        EXPECT_EQ(w.PageControl1->isTabEnabled(i), built);
        if (!built) {
            EXPECT_NE(w.PageControl1->widget(i)->findChild<QLabel*>(), nullptr);
        }
    }
    EXPECT_EQ(w.PageControl1->currentIndex(), TfrmMainContabilita::kTerzistiTab);
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->currentIndex()), QStringLiteral("TERZISTI"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("CONTABILITA' AZIENDALE"));
    // The shared state after the show-time set-up.
    EXPECT_EQ(w.state->stampaOFileTER, QStringLiteral("STAMPA"));
    EXPECT_FALSE(w.state->bloccaEsportazioni);
    EXPECT_TRUE(w.state->fgRicalcolaML);
    EXPECT_TRUE(w.state->PuoiCreareDescrizione);
    // The tabs not shown at the opening read their lists when first shown.
    auto* terms = w.findChild<PagamentiTab*>();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->list->rowCount(), 0) << "not read at the opening";
    chooseTabOf(w.PageControl1, terms);
    EXPECT_GE(terms->list->rowCount(), 5);
    // A document stored meanwhile leaves a tab not shown yet to its first
    // showing, with the filters the opening set.
    auto* dues = w.findChild<ScadenziarioTab*>();
    ASSERT_NE(dues, nullptr);
    emit w.state->documentsChanged();
    EXPECT_FALSE(dues->list->query().isOpen());
    chooseTabOf(w.PageControl1, dues);
    EXPECT_TRUE(dues->list->query().isOpen());
    EXPECT_EQ(dues->dtpDaDataScad->date(), QDate(Clock::today().year(), Clock::today().month(), 1));
    w.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(terms->composer.fineMese(), QStringLiteral("S"));
    // A tab first shown later keeps its grid's declared column widths.
    w.PageControl1->setCurrentIndex(0);
    QApplication::processEvents();
    auto* grid = w.findChild<QTableView*>(QStringLiteral("dbgPagamenti"));
    ASSERT_NE(grid, nullptr);
    // (Where the declared widths scroll the grid sideways, a column gives
    // what its heading and texts do not need until the grid shows whole.)
    const QHeaderView* h = grid->horizontalHeader();
    // (What its texts need as the grid rule measures them: the rows it
    // measures, the blanks that pad a value left out.)
    const int need = std::max(headingLeastWidth(h, 0), cellWidths(grid, 0) + 4);
    EXPECT_TRUE(grid->columnWidth(0) == 230 || grid->columnWidth(0) == need ||
                (grid->columnWidth(0) > need && h->length() == grid->viewport()->width() - 1))
        << grid->columnWidth(0) << " need " << need << " grid " << h->length() << "/" << grid->viewport()->width();
    EXPECT_EQ(w.oldSize(QStringLiteral("dbgPagamenti")), grid->width());
    // Never larger than the screen.
    const QRect avail = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(w.width(), avail.width());
    EXPECT_LE(w.height(), avail.height());
}

TEST_F(AccountingTest, TabOfAnotherAreaAppearsAtItsPlace) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    QObject* handed = nullptr;
    int shownCalls = 0;
    QStringList order;
    areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("TERZISTI"),
                 [&](QWidget* parent, QObject* state) -> QWidget* {
                     handed = state;
                     order << QStringLiteral("TERZISTI");
                     auto* l = new QLabel(QStringLiteral("conteggi"), parent);
                     QObject::connect(qobject_cast<AccountingWindowState*>(state), &AccountingWindowState::shown, l,
                                      [&] { ++shownCalls; });
                     return l;
                 });
    areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Statistiche"),
                 [&](QWidget* parent, QObject*) -> QWidget* {
                     order << QStringLiteral("Statistiche");
                     return new QLabel(QStringLiteral("statistiche"), parent);
                 });
    // A tab taken twice stops the program at start-up.
    EXPECT_THROW(areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Causali"), {}), std::logic_error);

    TfrmMainContabilita w(nullptr);
    w.show();
    QApplication::processEvents();
    QWidget* terzisti = w.PageControl1->widget(TfrmMainContabilita::kTerzistiTab);
    EXPECT_EQ(qobject_cast<QLabel*>(terzisti)->text(), QStringLiteral("conteggi"));
    EXPECT_EQ(terzisti->objectName(), QStringLiteral("tsCTerzi"));
    EXPECT_TRUE(w.PageControl1->isTabEnabled(TfrmMainContabilita::kTerzistiTab));
    EXPECT_TRUE(w.PageControl1->isTabEnabled(11));
    EXPECT_EQ(handed, w.state);
    EXPECT_EQ(shownCalls, 1);
    // The billing tab is made (and set up) first.
    EXPECT_EQ(order, (QStringList{QStringLiteral("TERZISTI"), QStringLiteral("Statistiche")}));
}

// "Terzisti" sits beside the tabs while the billing tab is current and opens
// the contractors console through the registry, owned by the window.
TEST_F(AccountingTest, TerzistiOpensTheContractorsConsole) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    QList<OpenRequest> asked;
    areas.addOpener(QString::fromLatin1(openers::kContractorsConsole), [&asked](const OpenRequest& r) {
        asked << r;
        return int(QDialog::Accepted);
    });
    TfrmMainContabilita w(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_NE(w.Image8, nullptr);
    EXPECT_EQ(w.Image8->text(), QStringLiteral("Terzisti"));
    EXPECT_TRUE(w.Image8->isVisible());
    w.Image8->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].owner, &w);
    EXPECT_EQ(asked[0].record, 0);
    EXPECT_TRUE(asked[0].args.isEmpty());
    w.PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(w.Image8->isVisible());
    w.PageControl1->setCurrentIndex(TfrmMainContabilita::kTerzistiTab);
    EXPECT_TRUE(w.Image8->isVisible());
}

TEST_F(AccountingTest, GridColumnsFollowTheWindowWidth) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita w(nullptr);
    w.PageControl1->setCurrentIndex(0);
    w.show();
    QApplication::processEvents();
    w.resize(1300, 600);   // once shown, the size is the window's own
    QApplication::processEvents();
    auto* grid = w.findChild<QTableView*>(QStringLiteral("dbgPagamenti"));
    ASSERT_NE(grid, nullptr);
    auto widths = [&] {
        QVector<int> v;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            v << grid->columnWidth(c);
        return v;
    };
    const QVector<int> start = widths();
    ASSERT_EQ(w.oldSize(QStringLiteral("dbgPagamenti")), grid->width());

    // Five pixels more for the window: the columns stay.
    w.resize(1305, 600);
    QApplication::processEvents();
    EXPECT_EQ(widths(), start);

    // Two hundred more: every column by the grid's ratio, the first row current.
    grid->setCurrentIndex(grid->model()->index(3, 0));
    const int before = w.oldSize(QStringLiteral("dbgPagamenti"));
    w.resize(1505, 600);
    QApplication::processEvents();
    const int after = grid->width();
    ASSERT_GT(after - before, 5);
    const QVector<int> scaled = widths();
    for (int c = 0; c < start.size(); ++c)
        EXPECT_NEAR(scaled[c], double(start[c]) * after / before, 1.0) << "column " << c;
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(w.oldSize(QStringLiteral("dbgPagamenti")), after);

    // Maximised, the next console opens maximised.
    w.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(formSize() & Qt::WindowMaximized);
}

TEST_F(AccountingTest, PaymentTermsTabScreenshot) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita w(nullptr);
    w.show();
    QApplication::processEvents();
    w.PageControl1->setCurrentIndex(0);
    auto* t = w.findChild<PagamentiTab*>();
    t->cbSlot[PaymentTermComposer::Acconto]->click();
    t->cbSlot[PaymentTermComposer::Gg30]->click();
    t->cbSlot[PaymentTermComposer::Gg60]->click();
    t->rbDataFattura->click();
    QApplication::processEvents();
    const QSize screen = QApplication::primaryScreen()->size();
    const QString name = QStringLiteral("accounting-window-pagamenti-%1x%2.png").arg(screen.width()).arg(screen.height());
    ASSERT_TRUE(w.grab().save(QDir(out).filePath(name)));
}

} } // namespace ORV_FILE_NS
