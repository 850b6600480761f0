// Every list of the products area shows a quantity or a dose in its own
// form, every decimal its column keeps and no money padding: the order
// dialog's lines and the orders list, the load and unload documents with
// their ledger, the fertiliser list's doses and stock, the product list's
// authorised doses.
#include "OrdersFixture.h"

#include "products/documents/DocumentiCSTab.h"
#include "products/orders/OrdineFitoFerti.h"
#include "products/orders/OrdiniTab.h"
#include "products/tabs/FertiTab.h"
#include "products/tabs/FitoTab.h"
#include "toolkit/grids/RegisterView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;
using E = OrdersEstate;

namespace {

// The quantities of the lists, each of a fertiliser of its own.
const struct {
    // Written to the database as it stands, with a decimal point.
    const char* stored;
    // The text expected in the lists, with a decimal comma. It is also typed into the order dialog
    // and is part of the fertiliser's name.
    const char* shown;
} kQuantities[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"}, {"1250", "1250"}};

// Makes names such as "QUANTITA 1,235". The quantities differ, so a name finds exactly one of
// these fertilisers.
QString fertiliserName(const char* shown) { return QStringLiteral("QUANTITA ") + QString::fromLatin1(shown); }

int columnOf(const QAbstractItemModel* m, const QString& title) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

// The row whose column under keyTitle shows key (-1: none).
int rowOf(const QAbstractItemModel* m, const QString& keyTitle, const QString& key) {
    // If the key column is missing, c is -1 and the loop never runs, so the result is -1 just as
    // for a missing row.
    const int c = columnOf(m, keyTitle);
    for (int r = 0; c >= 0 && r < m->rowCount(); ++r)
        if (m->index(r, c).data().toString() == key)
            return r;
    return -1;
}

// The text of that row's cell under a column title.
QString cell(const QAbstractItemModel* m, const QString& keyTitle, const QString& key, const QString& title) {
    // A missing row or column gives a text that no quantity can equal, so the check fails with a
    // readable reason instead of reading an invalid cell.
    const int r = rowOf(m, keyTitle, key), c = columnOf(m, title);
    return r >= 0 && c >= 0 ? m->index(r, c).data().toString() : QStringLiteral("(nessuna riga)");
}

// Adds to the orders estate one fertiliser and one load document for each entry of kQuantities,
// which the three tests below look up by name.
class ListedQuantities : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        estate::Writer w(100);
        int number = 500;
        for (const auto& q : kQuantities) {
            // The opening stock is 0 and a single load follows, so the current stock equals the
            // quantity loaded. Both doses get that value too, and one expected text serves for all
            // the columns.
            const qint64 id = estate::products::fertiliser(
                w, fertiliserName(q.shown), QStringLiteral("1-1-1"),
                {{"UM", "KG"}, {"COSTO", "2"}, {"ALIVA", "4"}, {"GIACENZA_INIZIALE", "0"},
                 {"DOSE_HA_MIN", q.stored}, {"DOSE_HA_MAX", q.stored}});
            fertilisers << id;
            // Raised before use, so the documents run from 501 to 505 and their internal numbers
            // from Q501 to Q505, with no duplicates.
            ++number;
            estate::accounting::documentLine(w, E::kCompanyA, QStringLiteral("DDT FOR"), number, QDate(2024, 2, 1),
                                             E::kSupplier,
                                             {{"FERTI", id}, {"AZIONE", "+ CARICO"}, {"QUANTITA_ART", q.stored},
                                              {"UM", "KG"}, {"NUMERO_DOC_INTERNO", QStringLiteral("Q%1").arg(number)},
                                              {"NR_DOC_FINALE", QString::number(number)}});
        }
    }
    QList<qint64> fertilisers;
};

} // namespace

// Enters the five quantities as order lines, then reads them back from the dialog's own grid and
// from the orders list.
TEST_F(ListedQuantities, TheOrderDialogAndTheOrdersListShowEachQuantityWhole) {
    TfrmOrdineFitoFerti f;
    f.frmSTATO = QStringLiteral("INSERIMENTO DA ORDINI");
    // The state is set first because start() opens the dialog according to it.
    ASSERT_TRUE(f.start());
    f.cbAzienda->setCurrentIndex(f.cbAzienda->findText(QStringLiteral("Alta")));
    f.cbFornitore->setCurrentIndex(f.cbFornitore->findText(QStringLiteral("Agrofornitura Srl")));
    f.cbPagamento->setCurrentIndex(1);
    for (const auto& q : kQuantities) {
        f.cbFertilizzante->setCurrentIndex(f.cbFertilizzante->findText(fertiliserName(q.shown)));
        // Called by hand, as a user's choice in the box would lead to it.
        f.itemChosen(false);
        // setText() does not emit editingFinished(), so the signal is raised on the next line as
        // if the user had left the field.
        f.eQta->setText(QString::fromLatin1(q.shown));
        emit f.eQta->editingFinished();
        f.btInserisciModificaClick();
    }
    // A refused line would leave the grid short, so the prompter's last message is printed to tell
    // why.
    ASSERT_EQ(f.dbgOrdine->rowCount(), int(std::size(kQuantities))) << prompter->lastMessage().toStdString();
    // The list is loaded while the dialog is still open, so the lines must be stored as they are
    // added and not when the dialog closes.
    OrdiniTab list;
    list.onShow();
    list.imgResetROClick();
    for (const auto& q : kQuantities) {
        SCOPED_TRACE(q.shown);
        EXPECT_EQ(cell(f.dbgOrdine->model(), QStringLiteral("Prodotto"), fertiliserName(q.shown), QStringLiteral("Q.ta")),
                  QString::fromLatin1(q.shown));
        const int row = rowOf(list.dbgOrdini->model(), QStringLiteral("Prodotto"), fertiliserName(q.shown));
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.dbgOrdini->item(row, 6)->text(), QString::fromLatin1(q.shown));
    }
    // Prepares a "no" for the question that reject() may ask, so the closing dialog does not wait
    // for an answer.
    prompter->answers = {false};
    f.reject();
}

TEST_F(ListedQuantities, TheDocumentsListAndItsLedgerShowEachQuantityWhole) {
    DocumentiCSTab tab;
    tab.onShow();
    // The range has to include 1 February 2024, the date of the documents written in SetUp(), and
    // the year set below has to be theirs as well.
    tab.dtpDaDataDoc->setDate({2024, 1, 1});
    tab.dtpADataDoc->setDate({2024, 12, 31});
    tab.FiltraDoc();
    tab.seAnnoDoc->setValue(2024);
    tab.tsVediMagDoc->setChecked(true);
    const QAbstractItemModel* lines = tab.dbgDoc->dbg->model();
    for (const auto& q : kQuantities) {
        SCOPED_TRACE(q.shown);
        EXPECT_EQ(cell(lines, QStringLiteral("Prodotto"), fertiliserName(q.shown), QStringLiteral("Q.ta")),
                  QString::fromLatin1(q.shown));
        // The ledger of the line's fertiliser: its load and its stock.
        const int row = rowOf(lines, QStringLiteral("Prodotto"), fertiliserName(q.shown));
        ASSERT_GE(row, 0);
        // The line is made current before the ledger is filled, because the ledger shows the
        // movements of that line's fertiliser.
        tab.dbgDoc->dbg->setCurrentIndex(lines->index(row, 0));
        tab.VisualizzaMovMagFitoFertiCS();
        // Joins the action and the quantity of each ledger row, for example "+ CARICO DOC.=1,235".
        // The actions are trimmed because the stock's text starts with a space. A load and its
        // stock can then be searched for whatever their rows.
        QStringList ledger;
        for (int r = 0; r < tab.dbgMoviMagDoc->rowCount(); ++r)
            ledger << tab.dbgMoviMagDoc->item(r, 1)->text().trimmed() + QLatin1Char('=') +
                          tab.dbgMoviMagDoc->item(r, 3)->text();
        EXPECT_TRUE(ledger.contains(QStringLiteral("+ CARICO DOC.=") + QString::fromLatin1(q.shown)))
            << ledger.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(ledger.contains(QStringLiteral("GIACENZA ATTUALE=") + QString::fromLatin1(q.shown)))
            << ledger.join(QLatin1Char(' ')).toStdString();
    }
}

// The five fertilisers cover three decimals, a leading zero and a whole number: 1250 must appear
// without decimals and without a thousands separator.
TEST_F(ListedQuantities, TheProductListsShowDosesAndStockWhole) {
    FertiTab ferti;
    ferti.onShow();
    for (const auto& q : kQuantities) {
        SCOPED_TRACE(q.shown);
        for (const char* title : {"Min Ha", "Max Ha", "Giacenza"})
            EXPECT_EQ(cell(ferti.dbgFerti->model(), QStringLiteral("Nome Commerciale"), fertiliserName(q.shown),
                           QString::fromLatin1(title)),
                      QString::fromLatin1(q.shown))
                << title;
    }
    // A product authorised from 0,075 to 0,125 a hectare: the dose a user acts on.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITO_COLTURA SET DOSE_HA_MIN = 0.075, DOSE_HA_MAX = 0.125, TIPO_COLTURA_ID_COMUNE = 7101 "
                                                 "WHERE ACCOUNT = 100 AND FITO_NREG = :R"),
                    {{QStringLiteral("R"), E::kRegistration}});
    // Opened after the UPDATE so that it loads the new doses.
    FitoTab fito;
    fito.onShow();
    const QString name = QStringLiteral("RAMEICO TEST");
    // Two decimals could not hold this dose: 0.075 would read 0,08 or 0,07, a different amount per
    // hectare.
    EXPECT_EQ(cell(fito.DBGFito->model(), QStringLiteral("Nome Commerciale"), name, QStringLiteral("Min Ha")),
              QStringLiteral("0,075"));
    EXPECT_EQ(cell(fito.DBGFito->model(), QStringLiteral("Nome Commerciale"), name, QStringLiteral("Max Ha")),
              QStringLiteral("0,125"));
}

} } // namespace ORV_FILE_NS
