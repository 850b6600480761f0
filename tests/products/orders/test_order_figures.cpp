// A supplier order line's figures are one figure: the quantity and unit
// price take the decimals their columns keep when their fields are left,
// and the amount shown is the one computed and stored; a figure too large
// for the document is refused naming its field.
#include "OrdersFixture.h"

#include "products/orders/OrdineFitoFerti.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;
using E = OrdersEstate;

class OrderFigures : public OrdersTest {
protected:
    // The user comes into the field, types the figure over what it holds
    // and leaves it.
    static void leave(QLineEdit* e, const QString& typed) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(e, &in);
        e->setText(typed);
        e->setModified(true);
        emit e->editingFinished();
    }
    // The dialog on a new order of company A from the supplier, the fertiliser chosen.
    static void start(TfrmOrdineFitoFerti& f) {
        f.frmSTATO = QStringLiteral("INSERIMENTO DA ORDINI");
        ASSERT_TRUE(f.start());
        f.cbAzienda->setCurrentIndex(f.cbAzienda->findText(QStringLiteral("Alta")));
        f.cbFornitore->setCurrentIndex(f.cbFornitore->findText(QStringLiteral("Agrofornitura Srl")));
        f.cbPagamento->setCurrentIndex(1);
        f.cbFertilizzante->setCurrentIndex(f.cbFertilizzante->findText(QStringLiteral("CONCIME TEST")));
        f.itemChosen(false);
    }
};

TEST_F(OrderFigures, ShownComputedAndStoredAreOneFigure) {
    const struct {
        const char *qty, *price;             // typed
        const char *shownQty, *shownPrice;   // on leaving
        const char* amount;                  // shown and stored
        const char* storedQty;
        const char* qtaStr;                  // on paper, as every path writes it
    } cases[] = {
        {"1,2345", "85,00", "1,235", "85,00", "104,98", "1.235", "1,235"},
        {"2", "1,23456", "2", "1,2346", "2,47", "2", "2"},
        {"12,5", "2", "12,5", "2", "25,00", "12.5", "12,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price);
        TfrmOrdineFitoFerti f;
        start(f);
        leave(f.eQta, QString::fromLatin1(c.qty));
        leave(f.ePrezzoUM, QString::fromLatin1(c.price));
        EXPECT_EQ(f.eQta->text(), QString::fromLatin1(c.shownQty));
        EXPECT_EQ(f.ePrezzoUM->text(), QString::fromLatin1(c.shownPrice));
        EXPECT_EQ(f.eImporto->text(), QString::fromLatin1(c.amount));
        f.btInserisciModificaClick();
        ASSERT_EQ(f.dbgOrdine->rowCount(), 1) << prompter->lastMessage().toStdString();
        const QList<QVariantMap> stored =
            rows(QStringLiteral("SELECT QUANTITA_ART, QTA_STR, IMPORTO_ART FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                "AND NUMERO_DOC_INTERNO = :N"),
                 {{QStringLiteral("N"), f.eNDocInterno}});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(Decimal::fromVariant(stored[0].value(QStringLiteral("QUANTITA_ART"))),
                  Decimal::fromString(QString::fromLatin1(c.storedQty)));
        EXPECT_EQ(stored[0].value(QStringLiteral("QTA_STR")).toString(), QString::fromLatin1(c.qtaStr));
        EXPECT_EQ(Decimal::fromVariant(stored[0].value(QStringLiteral("IMPORTO_ART"))),
                  stoDecimal(QString::fromLatin1(c.amount)));
        prompter->answers = {false};
        f.reject();
    }
}

TEST_F(OrderFigures, AFigureTooLargeForTheDocumentIsRefusedNamingItsField) {
    TfrmOrdineFitoFerti f;
    start(f);
    leave(f.eQta, QStringLiteral("1"));
    leave(f.ePrezzoUM, QStringLiteral("123456789012"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»"))) << prompter->lastMessage().toStdString();
    // The field keeps what it holds, to be mended; the line is refused.
    EXPECT_EQ(f.ePrezzoUM->text(), QStringLiteral("123456789012"));
    prompter->messages.clear();
    f.btInserisciModificaClick();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Prezzo UM»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.dbgOrdine->rowCount(), 0);
    // Given without its field, the line is refused and nothing is written.
    OrdineFitoFertiLogic& o = f.logic;
    OrderLineInput l;
    l.ferti = E::kFerti;
    l.qta = QStringLiteral("99999999999");
    l.prezzo = QStringLiteral("10");
    l.um = QStringLiteral("KG");
    const OrderHeader h = f.currentHeader();
    EXPECT_FALSE(o.saveLine(h, l));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Importo»"))) << prompter->lastMessage().toStdString();
    l.qta = QStringLiteral("1,2345");
    EXPECT_FALSE(o.saveLine(h, l));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Quantità»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                     {{QStringLiteral("N"), f.eNDocInterno}})
                    .isEmpty());
    prompter->answers = {false};
    f.reject();
}

// The amount is refused as the figure that makes it is typed, naming that
// field (99.999.999 x 99.999.999 once showed the cut figure
// 922.337.203.685.477,58), and shows nothing; the largest amount a document
// keeps is shown and stored exactly.
TEST_F(OrderFigures, AnAmountPastTheDocumentIsRefusedAsItsFigureIsTyped) {
    const struct {
        const char* name;
        QStringList typed;   // field ("Q" or "P") and figure, in order
        const char* named;   // the field named; empty: taken
        const char* stored;  // IMPORTO_ART
    } cases[] = {
        {"the price typed last", {"Q", "99999999", "P", "99999999"}, "«Prezzo UM»", nullptr},
        {"the quantity typed last", {"P", "99999999", "Q", "99999999"}, "«Quantità»", nullptr},
        {"the largest amount kept", {"Q", "99999999", "P", "999,99"}, "", "99998999000.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmOrdineFitoFerti f;
        start(f);
        prompter->messages.clear();
        for (int i = 0; i + 1 < c.typed.size(); i += 2)
            leave(c.typed[i] == QLatin1String("Q") ? f.eQta : f.ePrezzoUM, c.typed[i + 1]);
        if (*c.named) {
            EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.named))) << prompter->lastMessage().toStdString();
            // The typed field goes back to what it held when it was entered:
            // the amount is the one of the figures that stand.
            QLineEdit* last = c.typed[c.typed.size() - 2] == QLatin1String("Q") ? f.eQta : f.ePrezzoUM;
            EXPECT_NE(last->text(), QStringLiteral("99999999"));
            EXPECT_EQ(f.eImporto->text(), OrdineFitoFertiLogic::lineAmountText(figureFieldText(f.eQta),
                                                                              figureFieldText(f.ePrezzoUM)));
            prompter->messages.clear();
            f.btInserisciModificaClick();
            EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("«Importo»")))
                << prompter->lastMessage().toStdString();
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            EXPECT_EQ(stoDecimal(f.eImporto->text()), Decimal::fromString(QString::fromLatin1(c.stored)));
            f.btInserisciModificaClick();
            ASSERT_EQ(f.dbgOrdine->rowCount(), 1) << prompter->lastMessage().toStdString();
            // Read as every reader of the data layer reads it.
            const QList<QVariantMap> stored = MDBData().readRows(
                DbRole::Main,
                QStringLiteral("SELECT IMPORTO_ART FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                {{QStringLiteral("N"), f.eNDocInterno}});
            ASSERT_EQ(stored.size(), 1);
            EXPECT_EQ(stored[0].value(QStringLiteral("IMPORTO_ART")).toString(), QString::fromLatin1(c.stored));
        }
        prompter->answers = {false};
        f.reject();
    }
}

} } // namespace ORV_FILE_NS
