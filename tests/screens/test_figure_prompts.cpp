// The program's questions for a figure, met in their windows as a user
// meets them and answered with the program's own proposal, unchanged: what
// is stored is the figure proposed. A proposal of four whole digits is shown
// grouped where the window groups it ("1.250,00"), and the figure stored
// must be 1250, never 1,25.
#include "ScreensFixture.h"
#include "FigureWalk.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FormOpen.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The accounting console's tile.
constexpr int kAccountingTile = 111;

class FigurePrompts : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        walkPrompter = std::make_shared<WalkPrompter>();
        walkPrompter->yes = true;
        walkPrompter->texts = true;
        Prompter::install(walkPrompter);
        owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
        owner.show();
    }
    void TearDown() override {
        Prompter::install(prompter);
        DemoEstateFixture::TearDown();
    }

    static void settle() {
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
    }

    // The accounting console, on the tab of this caption.
    std::unique_ptr<QDialog> accountingTab(const QString& caption, QWidget** page) {
        std::unique_ptr<QDialog> d(areas->tileConsole(kAccountingTile)(&owner));
        d->show();
        settle();
        for (QTabWidget* t : d->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == caption) {
                    t->setCurrentIndex(i);
                    *page = t->widget(i);
                }
        settle();
        return d;
    }

    // The figure prompts asked, each with the proposal taken.
    QString asked() const { return walkPrompter->proposals.join(QStringLiteral(" / ")); }

    std::shared_ptr<WalkPrompter> walkPrompter;
    QWidget owner;
};

// The fuel tab asks the allotted quantity of a row with the figure the row
// holds, as the list shows it: taken unchanged, the row keeps it.
TEST_F(FigurePrompts, TheFuelQuantityTakesItsOwnProposal) {
    const QVariant id = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MIN(ID) FROM BENZINE WHERE ACCOUNT = :A"),
                                         accountBinds());
    ASSERT_TRUE(id.isValid());
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE BENZINE SET QTA_ASSEGNATA = 1250 WHERE ID = :ID AND ACCOUNT = :A"),
                    accountBinds({{QStringLiteral("ID"), id}}));
    QWidget* page = nullptr;
    std::unique_ptr<QDialog> d = accountingTab(QStringLiteral("Benzine Agricole"), &page);
    ASSERT_NE(page, nullptr);
    auto* grid = page->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    // The row's quantity cell, double-clicked as the user does.
    int row = -1, column = -1;
    for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->index(r, c).data().toString() == QLatin1String("1.250,00"))
                row = r, column = c;
    ASSERT_GE(row, 0) << "la quantità 1.250,00 non è nell'elenco";
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    // The row chosen first, then its cell double-clicked (the offscreen
    // screen makes no double click of two presses: the view is told of it).
    ASSERT_TRUE(clickRow(grid, row));
    settle();
    emit grid->doubleClicked(cell);
    settle();
    EXPECT_TRUE(asked().contains(QStringLiteral("1.250,00"))) << asked().toStdString();
    EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                  DbRole::Main, QStringLiteral("SELECT QTA_ASSEGNATA FROM BENZINE WHERE ID = :ID AND ACCOUNT = :A"),
                  accountBinds({{QStringLiteral("ID"), id}}))),
              Decimal(1250))
        << walkPrompter->lastMessage().toStdString();
}

// The documents register asks a document's new number with the number it
// has: taken unchanged (and its final number too), the document keeps it.
TEST_F(FigurePrompts, ADocumentsNumberTakesItsOwnProposal) {
    QWidget* page = nullptr;
    std::unique_ptr<QDialog> d = accountingTab(QStringLiteral("Documenti"), &page);
    ASSERT_NE(page, nullptr);
    QTableView* list = nullptr;
    for (QTableView* v : page->findChildren<QTableView*>())
        if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && !list)
            list = v;
    ASSERT_NE(list, nullptr);
    // A document not sent to the agency, its number set to 1250 first.
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND INVIATO_XML IS NULL "
                       "ORDER BY ID"),
        accountBinds());
    ASSERT_FALSE(rows.isEmpty());
    const QString internal = rows.first().value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed();
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET NUMERO_DOC = 1250, NR_DOC_FINALE = '1250' "
                                   "WHERE NUMERO_DOC_INTERNO = :N AND ACCOUNT = :A"),
                    accountBinds({{QStringLiteral("N"), internal}}));
    d.reset();
    d = accountingTab(QStringLiteral("Documenti"), &page);
    list = nullptr;
    for (QTableView* v : page->findChildren<QTableView*>())
        if (v->isVisible() && queryOfView(v) && v->model()->rowCount() > 0 && !list)
            list = v;
    ASSERT_NE(list, nullptr);
    NamedQuery* q = queryOfView(list);
    int row = -1;
    for (int r = 0; r < q->count() && row < 0; ++r)
        if (q->value(r, QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed() == internal)
            row = r;
    ASSERT_GE(row, 0) << "il documento " << internal.toStdString() << " non è nell'elenco";
    ASSERT_TRUE(clickRow(list, row));
    auto* menu = page->findChild<QMenu*>(QStringLiteral("pmUtilityDoc"));
    ASSERT_NE(menu, nullptr);
    QAction* numero = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("- Numero"))
            numero = a;
    ASSERT_NE(numero, nullptr);
    numero->trigger();
    settle();
    EXPECT_TRUE(asked().contains(QStringLiteral("Cambio NUMERO: 1250"))) << asked().toStdString();
    for (const QVariantMap& r :
         MDBData().readRows(DbRole::Main,
                            QStringLiteral("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = :N AND ACCOUNT = :A"),
                            accountBinds({{QStringLiteral("N"), internal}})))
        EXPECT_EQ(Decimal::fromVariant(r.value(QStringLiteral("NUMERO_DOC"))), Decimal(1250))
            << walkPrompter->lastMessage().toStdString();
}

// The loans tab asks by how many months to move a plan's instalments,
// proposing 12: taken unchanged, the instalments move twelve months.
TEST_F(FigurePrompts, TheMonthsToMoveALoanTakeTheirOwnProposal) {
    QWidget* page = nullptr;
    std::unique_ptr<QDialog> d = accountingTab(QStringLiteral("Mutui - Leasing - Scadenze"), &page);
    ASSERT_NE(page, nullptr);
    auto* plans = page->findChild<QTableWidget*>(QStringLiteral("dbgML"));
    ASSERT_NE(plans, nullptr);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("imgRefreshML")), Qt::LeftButton);
    settle();
    ASSERT_GT(plans->rowCount(), 0);
    ASSERT_TRUE(clickRow(plans, 0));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btDettagliML")), Qt::LeftButton);
    settle();
    auto* dues = page->findChild<QTableWidget*>(QStringLiteral("dbgDettML"));
    ASSERT_NE(dues, nullptr);
    ASSERT_TRUE(clickRow(dues, 0));
    const auto dueDates = [] {
        QList<QDate> out;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::Main, QStringLiteral("SELECT DATA_SCADENZA FROM PIANO_FINANZIARIO WHERE ACCOUNT = :A ORDER BY ID"),
                 accountBinds()))
            out << r.value(QStringLiteral("DATA_SCADENZA")).toDate();
        return out;
    };
    const QList<QDate> before = dueDates();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btSpostaDateML")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(asked().contains(QStringLiteral("Spostamento Rate: 12"))) << asked().toStdString();
    const QList<QDate> after = dueDates();
    ASSERT_EQ(after.size(), before.size());
    int moved = 0;
    for (int i = 0; i < before.size(); ++i)
        if (after[i] != before[i]) {
            ++moved;
            EXPECT_EQ(after[i], before[i].addMonths(12));
        }
    EXPECT_GT(moved, 0) << walkPrompter->lastMessage().toStdString();
}

} } // namespace ORV_FILE_NS
