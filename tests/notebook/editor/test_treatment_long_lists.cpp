// A treatment's list of operators is kept whole: more operators than their
// column holds refuse the product's line and the confirmation, naming the
// field, and nothing is written; the longest ingredient a row composes is
// kept whole.
#include "EditorFixture.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

TEST_F(EditorTest, OperatorsPastTheirColumnAreRefusedNamingTheField) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    g->chooseExecutingCompany(EditorEstate::kCompanyA);
    // 25 ids of ten digits with their commas: 274 characters, past 240.
    for (int i = 0; i < 25; ++i) {
        const qint64 id = 2147480000 + i;
        g->operatori.items << editordata::Item{id, QStringLiteral("OPERATORE %1").arg(i)};
        g->operatori.checked.insert(id);
    }
    g->chooseFito(EditorEstate::kFito);
    g->panel.qtaHa = QStringLiteral("1");
    g->panel.qtaTot = QStringLiteral("0,6");
    EXPECT_FALSE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Testo troppo lungo in «Operatori»: al massimo 240")))
        << prompter->lastMessage().toStdString();
    EXPECT_FALSE(g->confermaTrattamento());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = %1")
                        .arg(g->IDTratta)),
              0);
}

// A fertiliser's composition and other elements at their columns' length
// make the longest active ingredient a row composes: kept whole.
TEST_F(EditorTest, AFertilisersWholeCompositionIsTheRowsIngredient) {
    const QString npk = QStringLiteral("10 - 10 - 10 ").leftJustified(128, QLatin1Char('N'));
    const QString micro = QStringLiteral("BORO ").leftJustified(128, QLatin1Char('B'));
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FERTILIZZANTI SET COMPOSIZIONE_NPK = :N, MICRO_ELEMENTI_UNO_DESC = :M WHERE ID = :ID"),
                    {{QStringLiteral("N"), npk}, {QStringLiteral("M"), micro}, {QStringLiteral("ID"), EditorEstate::kFerti}});
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    g->chooseFerti(EditorEstate::kFerti);
    g->panel.qtaTot = QStringLiteral("60");
    g->panel.qtaHa = QStringLiteral("100");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString())) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT PRINCIPIO_ATTIVO FROM TRATTAMENTI WHERE ACCOUNT = 100 "
                                                       "AND ID_TRATTAMENTO = :T"),
                          {{QStringLiteral("T"), g->IDTratta}})
                  .toString(),
              QStringLiteral("N-P-K ") + npk + QStringLiteral("  Altro  ") + micro);
}

} } // namespace ORV_FILE_NS
