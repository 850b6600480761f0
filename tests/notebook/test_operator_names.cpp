// An operator's name reads the same in the treatment editor's list, in the
// stored treatment and in the demo estate's treatments: surname, one blank,
// first name.
#include "EditorFixture.h"
#include "toolkit/OperatorName.h"

#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

TEST_F(EditorTest, ATreatmentStoresItsOperatorAsSurnameAndName) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    g->chooseExecutingCompany(EditorEstate::kCompanyA);
    g->condizioni = QStringLiteral("SOLEGGIATO");
    ASSERT_FALSE(g->operatori.items.isEmpty());
    EXPECT_EQ(g->operatori.items.first().text, QStringLiteral("ROSSI MARIO"));
    g->operatori.checked = {EditorEstate::kOperator};
    g->chooseFito(EditorEstate::kFito);
    g->panel.qtaHa = QStringLiteral("1");
    g->panel.qtaTot = QStringLiteral("0,6");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    ASSERT_TRUE(g->confermaTrattamento());
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT DISTINCT NOME_OPERATORE FROM TRATTAMENTI "
                                                              "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(operatorName(QStringLiteral(" ROSSI "), QStringLiteral("MARIO")), QStringLiteral("ROSSI MARIO"));
}

} } // namespace ORV_FILE_NS
