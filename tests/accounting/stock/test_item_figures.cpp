// The figures of the items panel: cost, price and initial stock are held as
// figures of their columns. A text that is no figure is refused naming the
// field and nothing is written; a figure is shown again at its column's
// decimals, so that saving the item again stores the same figure.
#include "AccountingFixture.h"

#include "accounting/items/ArticoliTab.h"
#include "accounting/items/Items.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QLineEdit>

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

} } // namespace ORV_FILE_NS
