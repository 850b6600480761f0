// The stock lists of the accounting window show a quantity in its own form,
// every decimal its column keeps and no money padding: the movements list
// and its CSV, the items list's stock and the item's stock card.
#include "AccountingFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/items/ArticoliTab.h"
#include "accounting/stock/MagazzinoTab.h"
#include "accounting/stock/Movements.h"
#include "accounting/window/MainContabilita.h"
#include "base/Clock.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting;

namespace {

// The quantities of the lists, each loaded into an item of its own.
const struct {
    // The code goes into the item's description too ("ARTICOLO Q1"), and by that text the test
    // finds the item's row in the movements list and in the CSV.
    const char* code;
    const char* stored;
    // The decimal comma without a thousands separator: 1250 is expected as "1250", not as "1.250"
    // or "1250,00".
    const char* shown;
} kQuantities[] = {{"Q1", "1.235", "1,235"},
                   {"Q2", "0.075", "0,075"},
                   {"Q3", "0.125", "0,125"},
                   {"Q4", "10.125", "10,125"},
                   {"Q5", "1250", "1250"},
                   // round figures the driver hands as exponent text ("1e+05")
                   {"Q6", "100000", "100000"},
                   {"Q7", "2000000", "2000000"},
                   {"Q8", "1249.426", "1249,426"}};

// Gives every entry of kQuantities an item with an opening stock of 0 and a single load. The
// item's stock is then the loaded quantity itself, so one expected text serves the movements list,
// the CSV, the items list and the card.
class ListedQuantities : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        estate::Writer w(100);
        // Raised before it is used: the first document is number 301 with the internal number
        // "M301".
        int number = 300;
        for (const auto& q : kQuantities) {
            const qint64 item = estate::accounting::item(w, QString::fromLatin1(q.code),
                                                         QStringLiteral("ARTICOLO ") + QString::fromLatin1(q.code),
                                                         {{"UM", "KG"}, {"COSTO", "2"}, {"PREZZO", "3"},
                                                          {"ALIQUOTA_IVA", "4"}, {"ABILITA_MAGAZZINO", "TRUE"},
                                                          {"GIACENZA_INIZIALE", "0"}});
            // Kept in the order of kQuantities, because the test reads both with the same index.
            items << item;
            ++number;
            estate::accounting::documentLine(
                w, kCompany, QStringLiteral("FATTURA FOR"), number, QDate(2025, 2, 1), supplier,
                {{"NUMERO_DOC_INTERNO", QStringLiteral("M%1").arg(number)}, {"NR_DOC_FINALE", QString::number(number)},
                 {"ARTICOLO", item}, {"UM", "KG"}, {"QUANTITA_ART", q.stored}, {"PREZZO_ART", "2"},
                 {"IMPORTO_ART", "0"}, {"AZIONE", "+ CARICO"}});
        }
        // The loads are dated 1 February 2025. With the clock at the end of that year they lie in
        // the past, whatever day the test runs.
        Clock::set(QDateTime(QDate(2025, 12, 31), QTime(10, 0)));
    }
    void TearDown() override {
        // The clock is set for the whole program, so it is given back here before the base fixture
        // is taken down; otherwise a later test would still read 2025.
        Clock::reset();
        AccountingTest::TearDown();
    }
    QList<qint64> items;
};

} // namespace

TEST_F(ListedQuantities, TheMovementsItsCsvTheItemsAndTheCardShowEachQuantityWhole) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita w(nullptr);
    w.show();
    QApplication::processEvents();
    auto* mag = w.findChild<stock::MagazzinoTab*>();
    auto* art = w.findChild<items::ArticoliTab*>();
    ASSERT_NE(mag, nullptr);
    ASSERT_NE(art, nullptr);
    // Goes to the items tab and then to the movements tab, so that both have been opened before
    // their grids are read.
    chooseTabOf(w.PageControl1, art);
    chooseTabOf(w.PageControl1, mag);
    mag->dtpDaDataMag->setDate({2025, 1, 1});
    mag->dtpADataMag->setDate({2025, 12, 31});
    mag->filtraMagazzino();

    // The same period as the tab's two dates, so the CSV is written from the movements that the
    // grid lists.
    stock::MovementFilter f;
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 12, 31);
    const QList<QVariantMap> moved = stock::movements(f);
    // One answer prepared in advance, a no, for a question put during the export.
    prompter->answers = {false};
    ASSERT_TRUE(stock::exportMovementsCsv(QStringLiteral("quantita"), moved));
    QFile file(QDir(tmpFolder()).filePath(QStringLiteral("quantita.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList csv = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    const QStringList header = csv.value(0).split(QLatin1Char(';'));

    // Opens the stock card beneath the items list; its rows are read at the end of each round.
    art->tsVediMagArticoli->setChecked(true);
    for (int k = 0; k < items.size(); ++k) {
        const auto& q = kQuantities[k];
        const QString name = QStringLiteral("ARTICOLO ") + QString::fromLatin1(q.code);
        SCOPED_TRACE(name.toStdString());
        // The movements list: the load.
        int row = -1;
        // The row is found by its description, since the list has its own order. Without a match
        // row stays -1 and the assertion stops before item() is called with it.
        for (int r = 0; r < mag->dbgMag->rowCount(); ++r)
            if (mag->dbgMag->item(r, 1)->text() == name)
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(mag->dbgMag->item(row, 3)->text(), QString::fromLatin1(q.shown));
        // Its CSV: the quantity and the load; the price stays money.
        QStringList line;
        // The separators around the name make it match a whole field and not part of a longer one.
        for (const QString& l : csv)
            if (l.contains(QLatin1Char(';') + name + QLatin1Char(';')))
                line = l.split(QLatin1Char(';'));
        // The fields are read below at their header's position, so the line must first have as
        // many fields as the header.
        ASSERT_EQ(line.size(), header.size());
        EXPECT_EQ(line.at(header.indexOf(QStringLiteral("QUANTITA_ART"))), QString::fromLatin1(q.shown));
        EXPECT_EQ(line.at(header.indexOf(QStringLiteral("CARICO"))), QString::fromLatin1(q.shown));
        EXPECT_EQ(line.at(header.indexOf(QStringLiteral("PREZZO_ART"))), QStringLiteral("2,00"));
        // The items list's stock, and the item's card.
        int itemRow = -1;
        // Matched by id, which needs no assumption about how the list is sorted.
        for (int r = 0; r < art->dbgArticoli->rowCount(); ++r)
            if (art->dbgArticoli->idAt(r).toLongLong() == items[k])
                itemRow = r;
        ASSERT_GE(itemRow, 0);
        const QAbstractItemModel& list = art->dbgArticoli->model();
        int stockColumn = -1;
        // Found by its caption, so moving the column in the grid does not break the test.
        for (int c = 0; c < list.columnCount(); ++c)
            if (list.headerData(c, Qt::Horizontal).toString() == QLatin1String("Giacenza"))
                stockColumn = c;
        EXPECT_EQ(list.index(itemRow, stockColumn).data().toString(), QString::fromLatin1(q.shown));
        // The order matters: the row is selected, copiaArticolo takes the item from it, and
        // mostraMagArticolo then fills the card for that item.
        art->dbgArticoli->selectRow(itemRow);
        art->copiaArticolo();
        art->mostraMagArticolo();
        QStringList card;
        for (int r = 0; r < art->dbgMagArticoli->rowCount(); ++r)
            card << art->dbgMagArticoli->item(r, 2)->text();
        // Looks for the text among all the card's quantities instead of at a fixed row; with an
        // opening of 0, the load and the stock at the date are the same figure.
        EXPECT_TRUE(card.contains(QString::fromLatin1(q.shown))) << card.join(QLatin1Char(' ')).toStdString();
    }
}

} } // namespace ORV_FILE_NS
