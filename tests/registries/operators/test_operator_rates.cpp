// An hourly rate left with a text that is no figure rewrites no recorded
// hour: the question of the rewrite is not asked, and "Conferma" refuses the
// field by its caption.
#include "RegistriesFixture.h"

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

} } // namespace ORV_FILE_NS
