// The treatment's name, "NOTE" and "NOTE QDC" are kept whole or refused
// naming their field: a text longer than its column writes nothing, not a
// product line and not the header; one that fits is stored whole.
#include "EditorFixture.h"

#include "notebook/editor/TreatmentRows.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TreatmentEditorLogic;

// Checks that a text too long for its column stops both the product line and the header, and that
// a text of exactly the column's length is stored unchanged. The limit comes from this method,
// which asks Firebird's system tables for a column's length in characters, so the tests follow the
// schema without a copied number. System names are padded with blanks, hence the trim. The main
// test spoils one field at a time, expects a refusal from both inserisciModifica and
// confermaTrattamento, then repairs the field before going on.
int holds(const char* column) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                               "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'TRATTAMENTI_PROG' "
                               "and trim(rf.rdb$field_name) = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(column)}})
        .toInt();
}

TEST_F(EditorTest, ANameOrNoteLongerThanItsColumnIsRefusedNotCut) {
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11});
    // Pointers to members let one loop set all three fields. Column and caption are kept apart
    // because the message must use the form's words: NOTE2 is shown as "NOTE QDC".
    const struct {
        QString TreatmentEditorLogic::*field;
        const char* column;
        const char* caption;
    } cases[] = {{&TreatmentEditorLogic::nome, "NOME", "NOME"},
                 {&TreatmentEditorLogic::note, "NOTE", "NOTE"},
                 {&TreatmentEditorLogic::noteQdc, "NOTE2", "NOTE QDC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const int n = holds(c.column);
        ASSERT_GT(n, 0);
        (*g).*c.field = QString(n + 1, QLatin1Char('x'));
        // Emptying the list makes sure that the message read below comes from this pass and not
        // from the field tested before.
        prompter->messages.clear();
        g->chooseFito(EditorEstate::kFito);
        g->panel.qtaHa = QStringLiteral("1");
        // One kg per hectare on the plot's 0,60 ha gives 0,6, so the quantities agree and the long
        // text is what causes the refusal.
        g->panel.qtaTot = QStringLiteral("0,6");
        EXPECT_FALSE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromLatin1(c.caption))) &&
                    prompter->lastMessage().contains(QString::number(n)))
            << prompter->lastMessage().toStdString();
        // The header is saved by a separate call, which must refuse by itself and name the same
        // field.
        EXPECT_FALSE(g->confermaTrattamento());
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromLatin1(c.caption))));
        (*g).*c.field = QString(n - 3, QLatin1Char('y')) + QStringLiteral("end");
    }
    // At this point each field has just been repaired to exactly n characters, with "end" as its
    // tail, so a cut at the end would show in the final comparison. The count comes before the
    // good write, as it must still be zero.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 "
                                                       "AND ID_TRATTAMENTO = :T"),
                          {{QStringLiteral("T"), g->IDTratta}})
                  .toInt(),
              0)
        << "nothing written while a text was too long";
    // Each at its full length: stored whole.
    g->chooseFito(EditorEstate::kFito);
    g->panel.qtaHa = QStringLiteral("1");
    g->panel.qtaTot = QStringLiteral("0,6");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK"))) << prompter->lastMessage().toStdString();
    ASSERT_TRUE(g->confermaTrattamento()) << prompter->lastMessage().toStdString();
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT NOME, NOTE, NOTE2 FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 "
                                                "AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(q.next());
    // The columns of the SELECT follow the order of the cases, so the index i means the same field
    // on both sides.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.value(i).toString(), (*g).*cases[i].field) << cases[i].column;
}

} } // namespace ORV_FILE_NS
