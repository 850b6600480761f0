// An hourly rate left with a text that is no figure rewrites no recorded
// hour: the question of the rewrite is not asked, and "Conferma" refuses the
// field by its caption.
#include "RegistriesFixture.h"

#include "data/DBData.h"
#include "registries/operators/Operatori.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

constexpr int kRosa = 2151;

class OperatorRateFields : public RegistriesTest {
protected:
    void SetUp() override {
        RegistriesTest::SetUp();
        insertLandRow("OPERATORI", {{"ID", kRosa}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                    {"COGNOME", "ROSA"}, {"NOME", "Rita"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"},
                                    {"COSTO_ORA", "10.00"}, {"RETRIBUZIONE_ORA", "9.00"}, {"PREZZO_ORA", "20.00"}});
    }
};

TEST_F(OperatorRateFields, ARateThatIsNoFigureRewritesNothing) {
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kRosa;
    f.show();
    for (QLineEdit* rate : {f.eCostoOra, f.eRetriOra}) {
        SCOPED_TRACE(rate->objectName().toStdString());
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(rate, &in);
        rate->setText(QStringLiteral("abc"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(rate, &out);
        EXPECT_TRUE(prompter->questions.isEmpty());
        prompter->messages.clear();
        f.accept();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->lastMessage().contains(rate == f.eCostoOra ? QStringLiteral("Costo h")
                                                                         : QStringLiteral("Retri h")))
            << prompter->lastMessage().toStdString();
        rate->setText(QStringLiteral("10"));
    }
    f.reject();
}

// A rate stored at its column's top, past the whole digits a figure field
// takes: shown whole and read-only with the hint, never typed over only to
// be refused at "Conferma"; confirmed as it is, it stays as stored.
TEST_F(OperatorRateFields, ARateAtItsColumnsTopIsShownWholeAndReadOnly) {
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE OPERATORI SET COSTO_ORA = 922337203685477.5807, "
                                   "RETRIBUZIONE_ORA = 922337203685477.5807, PREZZO_ORA = 922337203685477.5807 WHERE ID = :ID"),
                    {{QStringLiteral("ID"), kRosa}});
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kRosa;
    f.show();
    for (QLineEdit* rate : {f.eCostoOra, f.eRetriOra, f.ePrezzoOra}) {
        SCOPED_TRACE(rate->objectName().toStdString());
        EXPECT_EQ(rate->text(), QStringLiteral("922.337.203.685.477,5807"));
        EXPECT_TRUE(rate->isReadOnly());
        EXPECT_TRUE(rate->toolTip().contains(QStringLiteral("non modificabile")));
    }
    prompter->messages.clear();
    f.accept();
    EXPECT_FALSE(f.isVisible()) << prompter->messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT COSTO_ORA FROM OPERATORI WHERE ID = :ID"),
                          {{QStringLiteral("ID"), kRosa}})
                  .toString(),
              QStringLiteral("922337203685477.5807"));
}

} } // namespace ORV_FILE_NS
