// A clone's name is the source's followed by " (Nuovo)": kept whole up to
// the name's column, refused past it naming the plot and the field, with
// nothing written and the source left as it was.
#include "LandFixture.h"

#include "land/browser/PlotClone.h"
#include "toolkit/editors/TextLimits.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::land;

TEST_F(LandTest, ACloneNameFillsItsColumnOrTheCloneIsRefused) {
    auto prompter = scriptedPrompter();
    // Reads a single value, with optional bound parameters.
    const auto field = [](const QString& sql, const QVariantMap& b = {}) { return MDBData().scalar(DbRole::Main, sql, b); };
    // The limit is taken from the column itself, so the cases follow it if the column is widened.
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("APPEZZAMENTO"), QStringLiteral("NOME")});
    ASSERT_GT(limit, 0);
    // Cloning an empty name leaves just the suffix, " (Nuovo)", 8 characters. With a column of 50,
    // say, a name of 42 would still fit and one of 43 would be refused.
    const int mark = int(cloneName(QString()).size());
    const struct {
        const char* name;
        int length;
        bool cloned;
    } cases[] = {
        {"at the column's length", limit - mark, true},
        {"one past it", limit - mark + 1, false},
        {"a name filling its column", limit, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pads with v up to the exact length; it does not cut, so the length must not be below the
        // 11 characters of the start.
        const QString name = QStringLiteral("Vigna Alta ").leftJustified(c.length, QLatin1Char('v'));
        // The sale date is emptied in each round, so the check at the end speaks of this attempt
        // alone.
        MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET NOME = :N, DATA_VENDITA = NULL WHERE ID = :ID",
                        {{"N", name}, {"ID", LandEstate::kAlta}});
        const int before = field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt();
        // One yes and one date are queued afresh for each attempt.
        prompter->answers = {true};
        prompter->texts = {QStringLiteral("01/08/2022")};
        const qint64 id = clonaAppezzamentoAction(LandEstate::kAlta);
        if (c.cloned) {
            ASSERT_GT(id, 0);
            EXPECT_EQ(prompter->lastMessage(), "Clonazione Completata");
            EXPECT_EQ(field("SELECT NOME FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", id}}).toString(), name + " (Nuovo)");
            continue;
        }
        EXPECT_EQ(id, 0);
        const QString told = prompter->lastMessage();
        EXPECT_TRUE(told.contains(QStringLiteral("«Descrizione»"))) << told.toStdString();
        EXPECT_TRUE(told.contains(name)) << told.toStdString();
        // The count covers the whole table, so a half-made copy would be noticed wherever it was
        // put.
        EXPECT_EQ(field("SELECT COUNT(*) FROM APPEZZAMENTO").toInt(), before);
        EXPECT_TRUE(field("SELECT DATA_VENDITA FROM APPEZZAMENTO WHERE ID = :ID", {{"ID", LandEstate::kAlta}}).isNull());
    }
}

} } // namespace
