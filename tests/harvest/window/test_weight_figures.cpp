// A corrected harvest weight is one figure: the weight asked about in the
// question is the one its column keeps and the one stored.
#include "HarvestFixture.h"

#include "estate/EstateWriter.h"
#include "harvest/window/AppWeightsTab.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

// Sends typed corrections for one harvest event through AppWeightsLogic::correct and checks the
// wording of the question, the return value and the stored QUANTITA. The cases run in order on the
// same EVENTO row, so each starts from the weight the one before it left: the two refused entries
// must still find the 1.25 stored by the third.
TEST_F(HarvestTest, ACorrectedWeightIsAskedAndStoredAsItsColumnKeepsIt) {
    estate::Writer w(100);
    w.insertShared(QStringLiteral("UTENTE"), {{"ID", 7001}, {"EMAIL", "app@example.org"}, {"NOME", "APP"},
                                              {"ID_UTENTE_ACC_APP", 7001}});
    // Typed text takes a comma or a point as the decimal sign, and the result has three decimals
    // at most: 12,3456 becomes 12,346, while 1.250 is one and a quarter, not a thousand.
    const struct {
        const char* typed;
        const char* asked;    // the new weight in the question; empty: refused
        const char* stored;   // the weight stored after the step
    } cases[] = {
        {"12,3456", "12,346", "12.346"}, {"12.5", "12,5", "12.5"},   {"1.250", "1,25", "1.25"},
        {"12 q", "", "1.25"},            {"123456789012", "", "1.25"},
    };
    w.insert(QStringLiteral("EVENTO"), {{"ID", 8101}, {"TIPO_EVENTO", 905}, {"UTENTE", 7001}, {"MITTENTE", 7001},
                                        {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105}, {"QUANTITA", "350"},
                                        {"LUOGO", HarvestEstate::kColle},
                                        {"DATA_EVENTO", QDateTime(QDate(2024, 5, 10), QTime(8, 15))}});
    // Holds the weight in the form the question shows, so it moves on only when a correction is
    // accepted.
    QString shown = QStringLiteral("350");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AppWeight weight;
        weight.id = 8101;
        weight.place = QStringLiteral("Colle");
        prompter->answers << true;
        prompter->questions.clear();
        prompter->messages.clear();
        const bool stored = AppWeightsLogic::correct(weight, shown, QString::fromLatin1(c.typed));
        EXPECT_EQ(stored, *c.asked != 0);
        if (*c.asked) {
            ASSERT_FALSE(prompter->questions.isEmpty());
            EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral(" - Nuovo Peso    ") + QString::fromLatin1(c.asked)))
                << prompter->questions.last().toStdString();
            shown = QString::fromLatin1(c.asked);
        } else {
            // A refusal comes before any question, so the queued yes is still unused; left there,
            // it would stand ahead of the next case's answer.
            prompter->answers.clear();
            EXPECT_TRUE(prompter->questions.isEmpty());
            EXPECT_TRUE(prompter->lastMessage() == AppWeightsLogic::notNumberText() ||
                        prompter->lastMessage().contains(QStringLiteral("«KG»")))
                << prompter->lastMessage().toStdString();
        }
        EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(DbRole::MainAux,
                                                        QStringLiteral("SELECT QUANTITA FROM EVENTO WHERE ID = 8101"))),
                  Decimal::fromString(QString::fromLatin1(c.stored)));
    }
}

} } // namespace ORV_FILE_NS
