// The figures of the items panel: cost, price and initial stock are held as
// figures of their columns. A text that is no figure is refused naming the
// field and nothing is written; a figure is shown again at its column's
// decimals, so that saving the item again stores the same figure.
#include "AccountingFixture.h"

#include "accounting/items/ArticoliTab.h"
#include "accounting/items/Items.h"
#include "accounting/stock/StockCard.h"
#include "accounting/stock/StockRule.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting;

items::ItemPanel newItem() {
    items::ItemPanel p;
    p.codice = QStringLiteral("CIFRE");
    p.descrizione = QStringLiteral("ARTICOLO DELLE CIFRE");
    p.iva = QStringLiteral("22");
    p.um = QStringLiteral("KG");
    return p;
}

Decimal stored(const QVariant& id, const char* column) {
    return getValueFieldsWhere(QStringLiteral("MAX"), QString::fromLatin1(column), QStringLiteral("ARTICOLI"),
                               Where().eq(QStringLiteral("ID"), id));
}

TEST_F(AccountingTest, AnItemsFigureThatIsNoFigureIsRefusedNamingTheField) {
    const auto count = [] {
        return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"));
    };
    const Decimal before = count();
    const struct {
        QString items::ItemPanel::*figure;
        const char* typed;
        const char* named;
    } cases[] = {
        {&items::ItemPanel::costo, "abc", "«Costo»"},
        {&items::ItemPanel::prezzo, "12 q", "«Prezzo»"},
        {&items::ItemPanel::giacenzaIniziale, "3O", "«Iniziale»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        items::ItemLogic logic;
        ASSERT_TRUE(logic.load());
        items::ItemPanel p = newItem();
        p.*(c.figure) = QString::fromLatin1(c.typed);
        EXPECT_FALSE(items::saveItem(logic, p));
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.named))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(count(), before);
    }
}

TEST_F(AccountingTest, AnItemsFiguresAreShownAtTheirColumnsDecimals) {
    items::ItemLogic logic;
    ASSERT_TRUE(logic.load());
    items::ItemPanel p = newItem();
    p.costo = QStringLiteral("1,359");
    p.prezzo = QStringLiteral("2,35");
    p.giacenzaIniziale = QStringLiteral("12,5");
    ASSERT_TRUE(items::saveItem(logic, p)) << prompter->lastMessage().toStdString();
    const QVariant id = logic.id();

    // Loaded again, the panel shows what is stored, and saving it again
    // stores the same figures.
    items::ItemLogic again;
    ASSERT_TRUE(again.load(id));
    const items::ItemPanel shown = again.panel();
    EXPECT_EQ(shown.costo, QStringLiteral("1,3590"));
    EXPECT_EQ(shown.prezzo, QStringLiteral("2,3500"));
    EXPECT_EQ(shown.giacenzaIniziale, QStringLiteral("12,500"));
    ASSERT_TRUE(items::saveItem(again, shown)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(stored(id, "COSTO"), Decimal::fromString(QStringLiteral("1.359")));
    EXPECT_EQ(stored(id, "PREZZO"), Decimal::fromString(QStringLiteral("2.35")));
    EXPECT_EQ(stored(id, "GIACENZA_INIZIALE"), Decimal::fromString(QStringLiteral("12.5")));
}

// The panel's figure fields are held by the toolkit at their columns' decimals.
TEST_F(AccountingTest, TheItemsPanelHoldsItsFigures) {
    items::ArticoliTab tab(nullptr);
    const struct {
        QLineEdit* edit;
        int decimals;
    } fields[] = {{tab.eCostoArt, 4}, {tab.ePrezzoArt, 4}, {tab.eGiacenzaIniziale, 3}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.edit->objectName().toStdString());
        EXPECT_TRUE(isFigureHeld(f.edit));
        EXPECT_EQ(heldFigureDecimals(f.edit), f.decimals);
    }
    tab.eCostoArt->setText(QStringLiteral("1,35912"));
    EXPECT_EQ(leaveFigure(tab.eCostoArt).value, Decimal::fromString(QStringLiteral("1.3591")));
    EXPECT_EQ(tab.eCostoArt->text(), QStringLiteral("1,3591"));
}

// Typed into the panel and saved: the stock at cost the list computes from a
// cost and an initial stock must fit, or the save is refused naming the
// field, nothing is written and the list still opens; a cost, a price or a
// stock is never negative. The first row stores its figures as typed.
TEST_F(AccountingTest, AnItemsFiguresTheListCannotValueAreRefusedAtEntry) {
    const struct {
        const char* name;
        const char *costo, *iniziale;
        const char* named;   // empty: stored
    } cases[] = {
        {"stored as typed", "12,5", "10", ""},
        // Past what the list's statement once computed, within what it holds now.
        {"a stock at cost of a hundred billions", "1000000", "100000", ""},
        {"a cost the initial stock cannot value", "99999999999", "100000", "«Costo»"},
    };
    items::ArticoliTab tab(nullptr);
    tab.show();
    tab.prepare();
    const Decimal before = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"));
    int n = 0, storedRows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tab.btNuovoArt->click();
        tab.eCodiceArt->setText(QStringLiteral("CIFRE%1").arg(++n));
        tab.eDescArt->setText(QStringLiteral("ARTICOLO DELLE CIFRE %1").arg(n));
        tab.cbIva->setCurrentIndex(tab.cbIva->findText(QStringLiteral("22")));
        tab.cbUM->setCurrentIndex(tab.cbUM->findText(QStringLiteral("KG")));
        tab.cbAbilitaMag->setChecked(true);
        for (const auto& [e, typed] : {std::pair{tab.eCostoArt, c.costo}, std::pair{tab.eGiacenzaIniziale, c.iniziale}}) {
            e->clear();
            QTest::keyClicks(e, QString::fromLatin1(typed));
            leaveFigure(e);
        }
        prompter->messages.clear();
        tab.btInserisciArticolo->click();
        const Decimal count = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"));
        if (!*c.named) {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            EXPECT_EQ(stored(tab.logic().id(), "COSTO"), Decimal::fromString(QString::fromLatin1(c.costo)));
            EXPECT_EQ(stored(tab.logic().id(), "GIACENZA_INIZIALE"), Decimal::fromString(QString::fromLatin1(c.iniziale)));
            ++storedRows;
            continue;
        }
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in %1").arg(QString::fromUtf8(c.named))))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(count, before + Decimal(storedRows));
        // The list still opens, every item in it.
        tab.filtraArt();
        EXPECT_EQ(tab.dbgArticoli->rowCount(), count.toInteger());
    }
    // The cost stored, an initial stock it cannot value names the stock.
    tab.btNuovoArt->click();
    tab.eCodiceArt->setText(QStringLiteral("CIFRE9"));
    tab.eDescArt->setText(QStringLiteral("ARTICOLO DELLE CIFRE 9"));
    tab.cbIva->setCurrentIndex(tab.cbIva->findText(QStringLiteral("22")));
    tab.cbUM->setCurrentIndex(tab.cbUM->findText(QStringLiteral("KG")));
    tab.cbAbilitaMag->setChecked(true);
    tab.eCostoArt->setText(QStringLiteral("99999999999"));
    tab.eGiacenzaIniziale->setText(QStringLiteral("10"));
    tab.btInserisciArticolo->click();
    ASSERT_EQ(stored(tab.logic().id(), "COSTO"), Decimal(99999999999LL)) << prompter->lastMessage().toStdString();
    tab.eGiacenzaIniziale->setText(QStringLiteral("100000"));
    tab.btInserisciArticolo->click();
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in «Iniziale»")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(stored(tab.logic().id(), "GIACENZA_INIZIALE"), Decimal(10));
    // A negative is refused at once, naming the field, which keeps its figure.
    for (QLineEdit* e : {tab.eCostoArt, tab.ePrezzoArt, tab.eGiacenzaIniziale}) {
        SCOPED_TRACE(e->objectName().toStdString());
        e->clear();
        prompter->messages.clear();
        QTest::keyClicks(e, QStringLiteral("-3"));
        QApplication::processEvents();   // the refusal is told once the field took the sign back
        // (The field keeps what it held; the key after the refused sign is
        // taken as typed.)
        EXPECT_EQ(e->text(), QStringLiteral("3"));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("è negativo"))) << prompter->lastMessage().toStdString();
    }
}

// «Attuale» shows the stock as the list does, a quantity with every decimal
// its column keeps ("1249,426"), never in money's form ("1.249,43").
TEST_F(AccountingTest, TheItemsStockNowIsShownAsAQuantity) {
    items::ArticoliTab tab(nullptr);
    tab.show();
    tab.prepare();
    for (const char* initial : {"1249,426", "215"}) {
        SCOPED_TRACE(initial);
        tab.btNuovoArt->click();
        tab.eCodiceArt->setText(QStringLiteral("ATTUALE%1").arg(QString::fromLatin1(initial).size()));
        tab.eDescArt->setText(QStringLiteral("ARTICOLO DELLA GIACENZA %1").arg(QString::fromLatin1(initial)));
        tab.cbIva->setCurrentIndex(tab.cbIva->findText(QStringLiteral("22")));
        tab.cbUM->setCurrentIndex(tab.cbUM->findText(QStringLiteral("KG")));
        tab.cbAbilitaMag->setChecked(true);
        tab.eGiacenzaIniziale->clear();
        QTest::keyClicks(tab.eGiacenzaIniziale, QString::fromLatin1(initial));
        leaveFigure(tab.eGiacenzaIniziale);
        tab.btInserisciArticolo->click();
        EXPECT_EQ(stored(tab.logic().id(), "GIACENZA_INIZIALE"), stoDecimal(QString::fromLatin1(initial)))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(tab.eGiacenzaAttuale->text(), QString::fromLatin1(initial));
    }
}

// An initial stock stored at its column's top (past what the program
// computes with): the panel and «Attuale» show it whole; the stock card and
// a save that would value it refuse naming it, and the figure is never
// written back as 0. An item that keeps no stock saves its other fields and
// keeps the figure as stored.
TEST_F(AccountingTest, AnInitialStockPastWhatTheProgramComputesWithIsShownWholeAndNeverWrittenBack) {
    const char* top = "9223372036854775.807";
    for (const bool keepsStock : {true, false}) {
        SCOPED_TRACE(keepsStock);
        estate::Writer w(100);
        const qint64 id = estate::accounting::item(w, keepsStock ? QStringLiteral("TOP1") : QStringLiteral("TOP2"),
                                                   QStringLiteral("ARTICOLO AL LIMITE"),
                                                   {{"UM", "KG"}, {"COSTO", "2.00"}, {"ALIQUOTA_IVA", 22},
                                                    {"ABILITA_MAGAZZINO", keepsStock ? "TRUE" : "FALSE"}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ARTICOLI SET GIACENZA_INIZIALE = %1 WHERE ID = :ID")
                                          .arg(QString::fromLatin1(top)),
                        {{QStringLiteral("ID"), id}});
        const QString whole = db::figure(QString::fromLatin1(top)).shown(3, false);
        ASSERT_EQ(whole, QStringLiteral("9223372036854775,807"));
        items::ItemLogic logic;
        ASSERT_TRUE(logic.load(id));
        items::ItemPanel p = logic.panel();
        EXPECT_EQ(p.giacenzaIniziale, whole);
        if (keepsStock) {
            EXPECT_EQ(quantityShown(stock::itemStockShown(id)), whole);
            try {
                stock::stockCard(id, 2025, QDate(2025, 12, 31), 0);
                ADD_FAILURE() << "the card was made";
            } catch (const db::FigureNotRead& e) {
                EXPECT_TRUE(e.text().startsWith(QStringLiteral("«Giacenza iniziale» dell'articolo (ID %1): la cifra "
                                                                "9.223.372.036.854.775,807 è oltre")
                                                    .arg(id)))
                    << e.text().toStdString();
            }
        }
        p.descrizione = QStringLiteral("ARTICOLO AL LIMITE RINOMINATO");
        prompter->messages.clear();
        EXPECT_EQ(items::saveItem(logic, p), !keepsStock) << prompter->lastMessage().toStdString();
        if (keepsStock)
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("«Iniziale» dell'articolo «ARTICOLO AL LIMITE RINOMINATO»: la cifra 9.223.372.036.854.775,807 è oltre")))
                << prompter->lastMessage().toStdString();
        const QVariantMap row = MDBData().readRows(DbRole::Main, QStringLiteral("SELECT DESCRIZIONE, GIACENZA_INIZIALE "
                                                                                "FROM ARTICOLI WHERE ID = :ID"),
                                                   {{QStringLiteral("ID"), id}})
                                    .value(0);
        EXPECT_EQ(db::figure(row.value(QStringLiteral("GIACENZA_INIZIALE"))).shown(3, false), whole);
        EXPECT_EQ(row.value(QStringLiteral("DESCRIZIONE")).toString().trimmed(),
                  keepsStock ? QStringLiteral("ARTICOLO AL LIMITE") : QStringLiteral("ARTICOLO AL LIMITE RINOMINATO"));
    }
}

} } // namespace ORV_FILE_NS
