// The planned-treatments tab: plans filtered by any of their rows, totals
// over the same rows, the busy test (unloads count), the deletions, the app
// visibility, the date change, the cost breakdown and the treatment editor
// opened in its planned mode.
#include "NotebookFixture.h"
#include "EngineWords.h"

#include "data/StoredFigure.h"
#include "estate/MonitoringEstate.h"
#include "notebook/planned/PlannedTab.h"
#include "toolkit/OpenerIds.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using notebook::PlannedTabLogic;

// Loads a few planned treatments and checks what the tab lists, totals, changes and deletes. A
// plan is one or more rows of TRATTAMENTI_PROG with the same ID_TRATTAMENTO, and plans with the
// same date, model and crop share a group key. FiltraTrattProg fills the logic's rows from its
// filter, and the actions then work on the current one, so tests go through select before acting.
// Results are mostly checked with counts on the tables, while the prompter supplies the answers
// and keeps the messages.
class PlannedTest : public NotebookTest {
protected:
    static constexpr int kUser = 6101, kModel = 1501;
    static constexpr int kP1 = 8801, kP2 = 8802, kP3 = 8803, kOld = 8804;
    // The key joins day, model and crop, for example "TP;2024-05-03;1501;1170". P1 and P2 get the
    // same one, which is what makes group actions touch both.
    static QString group(const QDate& d) { return QStringLiteral("TP;%1;%2;%3").arg(d.toString(Qt::ISODate)).arg(kModel).arg(Register::kCrop); }
    const QDate d1{2024, 5, 3}, d2{2024, 6, 10};

    void SetUp() override {
        NotebookTest::SetUp();
        estate::Writer w(100);
        estate::registries::appUser(w, "app", "app@example.org", {{"ID", kUser}});
        w.insert(QStringLiteral("TIPO_TRATTAMENTO"), {{"ID", kModel}, {"NOME", "PERONOSPORA VIGNETI"}});
        // P1 and P2 share date, model and crop; P1 has a product and a fertiliser row.
        row(kP1, d1, "03/05 RAME", {{"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"}, {"AVVERSITA", "PERONOSPORA"},
                                    {"COSTO_TOTALE", "10.00"}, {"NOME_PRODOTTO", "RAMATO BLU"}});
        row(kP1, d1, "03/05 RAME", {{"FERTILIZZANTE", Register::kFerti}, {"FITO_FERTI", "FERTI"}, {"COSTO_TOTALE", "5.50"},
                                    {"NOME_PRODOTTO", "CONCIME"}});
        row(kP2, d1, "03/05 ZOLFO", {{"FERTILIZZANTE", Register::kFerti}, {"FITO_FERTI", "FERTI"}, {"COSTO_TOTALE", "2.00"}});
        row(kP3, d2, "Trattamento del 10.06.2024", {{"FERTILIZZANTE", Register::kFerti}, {"FITO_FERTI", "FERTI"},
                                                     {"COSTO_TOTALE", "1.00"}, {"AVVERSITA", ""}});
        // A plan of the year before, without a cost. It stays out of the lists filtered on this
        // year, but counts once the filter is emptied.
        row(kOld, QDate(2023, 6, 1), "01/06 VECCHIO", {{"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"}});
        logic.reset(Register::today());
    }
    void row(int plan, const QDate& day, const char* name, estate::Row more) {
        estate::Writer w(100);
        estate::Row r{{"ID_TRATTAMENTO", plan}, {"NOME", name}, {"DATA", day}, {"MESE", "MAG"}, {"TIPO_COLTURA", Register::kCrop},
                      {"TIPO_TRATTAMENTO", kModel}, {"TP_T_RAGGRUPPAMENTO", group(day)}, {"ATTIVO", "FALSE"},
                      {"SUPERFICIE", "1000"}};
        // The caller's values are laid over the defaults, so a row may replace any of them. MESE
        // stays "MAG" even for the June plans unless it is given.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r[it.key()] = it.value();
        w.insert(QStringLiteral("TRATTAMENTI_PROG"), r);
    }
    qint64 event(int type, int plan, estate::Row more = {}) {
        estate::Writer w(100);
        // The plan is set after the caller's values and so wins over them. The event falls on d1
        // at eight in the morning.
        more[QStringLiteral("TRATTAMENTO_PROGRAMMATO")] = plan;
        return estate::monitoring::event(w, QDateTime(d1, QTime(8, 0)), type, kUser, more);
    }
    QList<qint64> plans() {
        QList<qint64> ids;
        for (const QVariantMap& r : logic.rows)
            ids << r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong();
        return ids;
    }
    void select(qint64 plan) {
        // Filters again first, so the plan must pass the current filter. The final check matters
        // because current keeps its old value when no row matches; a failure there ends this
        // helper but not the test that called it.
        logic.FiltraTrattProg();
        for (int i = 0; i < logic.rows.size(); ++i)
            if (logic.rows[i].value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == plan)
                logic.current = i;
        ASSERT_EQ(logic.currentPlan(), plan);
    }
    static int rows(const QString& condition) {
        return count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ") + condition);
    }
    PlannedTabLogic logic;
};

// The year's rows cost 10,00 + 5,50 + 2,00 + 1,00 = 18,50, of which 10,00 is plant protection and
// 8,50 fertiliser. P1 is one list row with two products and a cost of 15,50.
TEST_F(PlannedTest, FiltersKeepAPlanWhenAnyOfItsRowsMatches) {
    logic.FiltraTrattProg();
    EXPECT_EQ(plans(), (QList<qint64>{kP3, kP2, kP1})) << "this year's plans, newest first";
    EXPECT_EQ(logic.lbInfoTP, QStringLiteral("Costo Tot € 18,50  Fito € 10,00  Ferti € 8,50"));
    const QVariantMap p1 = logic.rows.last();
    EXPECT_EQ(p1.value(QStringLiteral("PRODOTTI")).toString().split(QLatin1Char('\r')).size(), 2);
    EXPECT_EQ(Decimal::fromVariant(p1.value(QStringLiteral("COSTO_TR"))), Decimal::fromString(QStringLiteral("15.5")));

    logic.filter.productKey = Register::kFito;
    // The product matches one of P1's two rows, yet the plan is kept whole, so the fertiliser's
    // 5,50 still counts in the totals.
    logic.FiltraTrattProg();
    EXPECT_EQ(plans(), QList<qint64>{kP1});
    EXPECT_EQ(logic.lbInfoTP, QStringLiteral("Costo Tot € 15,50  Fito € 10,00  Ferti € 5,50"))
        << "the totals take every row of the plans kept";
    logic.filter.productKey = 0;
    logic.filter.pest = QStringLiteral("PERONOSPORA");
    logic.FiltraTrattProg();
    EXPECT_EQ(plans(), QList<qint64>{kP1});
    logic.filter.pest.clear();
    // P3 is dated 10 June but its MESE says "MAG", so finding it here shows that the month filter
    // does not go by that column.
    logic.filter.month = 6;
    logic.FiltraTrattProg();
    EXPECT_EQ(plans(), QList<qint64>{kP3});
}

// A live unload of type 701 is enough to make P2 busy, with no clocking event. Deletion and date
// change are refused with its name in the message, and its row stays. P3 has no events, so a
// confirmed deletion goes through.
TEST_F(PlannedTest, ABusyPlanIsNeitherDeletedNorMovedAndUnloadsCount) {
    event(701, kP2, {{"FERTILIZZANTE", Register::kFerti}, {"QUANTITA", 3}});
    select(kP2);
    EXPECT_FALSE(logic.deleteCurrent(Register::today()));
    EXPECT_EQ(prompter->lastMessage(), PlannedTabLogic::busyText(QStringLiteral("03/05 ZOLFO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento Programmato \r\n03/05 ZOLFO\r\nE' già Stato Utilizzato \r\n"
                                                      "Nei Trattamenti.\r\nModifica o Eliminazione Impossibile."));
    EXPECT_FALSE(logic.changeDate());
    EXPECT_FALSE(logic.deleteAll());
    EXPECT_EQ(rows(QStringLiteral("ID_TRATTAMENTO = 8802")), 1);

    select(kP3);
    prompter->answers = {true};
    EXPECT_TRUE(logic.deleteCurrent(Register::today()));
    EXPECT_EQ(rows(QStringLiteral("ID_TRATTAMENTO = 8803")), 0);
}

TEST_F(PlannedTest, DeleteAllTakesTheGroupAndOnlyFinishedOrAnnulledEvents) {
    // None of these three events keeps the group busy: one is concluded, one carries an
    // elimination date, one is a cancelled clocking. The fourth is like the first but belongs to
    // P3, outside the group.
    const qint64 concluded = event(702, kP1);
    const qint64 annulled = event(701, kP2, {{"DATA_ELIMINAZIONE", QDateTime(d1, QTime(9, 0))}});
    const qint64 cancelledClock = event(900, kP1, {{"TIPO_LAVORAZIONE", 102}});
    const qint64 otherPlan = event(702, kP3);
    select(kP1);
    prompter->answers = {true};
    // P1 is selected, but P2 has the same group key and must go too, along with the events of
    // both. Leaving the events would keep records that point to plans no longer there.
    ASSERT_TRUE(logic.deleteAll());
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL TRATTAMENTO ?\r\n\r\n\tModello\tPERONOSPORA VIGNETI")));
    EXPECT_EQ(rows(QStringLiteral("ID_TRATTAMENTO IN (8801, 8802)")), 0);
    EXPECT_EQ(rows(QStringLiteral("ID_TRATTAMENTO = 8803")), 1);
    for (qint64 gone : {concluded, annulled, cancelledClock})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ID = %1").arg(gone)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ID = %1").arg(otherPlan)), 1);
}

TEST_F(PlannedTest, AppVisibilityOfTheSelectedPlanOrAsFiltered) {
    select(kP2);
    ASSERT_TRUE(logic.modificaStatoSuAPP(QStringLiteral("TRUE")));
    // P2 has a single row, so one row switched on means that the other plan of its group was not
    // touched.
    EXPECT_EQ(rows(QStringLiteral("ATTIVO = 'TRUE'")), 1);
    logic.selectedOnly = false;
    // Clearing the filter also drops the year, so the plan of 2023 is included: two rows of P1 and
    // one each of P2, P3 and the old plan make five.
    logic.filter = {};
    ASSERT_TRUE(logic.modificaStatoSuAPP(QStringLiteral("TRUE")));
    EXPECT_EQ(rows(QStringLiteral("ATTIVO = 'TRUE'")), 5) << "no choice at all switches every plan";
    logic.filter.year = 2024;
    // Fertiliser keys are raised by 10000 in the filter to keep them apart from the product keys.
    // Unlike the list, this change goes row by row: P1's fertiliser row is switched off, while its
    // other row and the old plan stay "TRUE", which leaves three.
    logic.filter.productKey = Register::kFerti + 10000;
    ASSERT_TRUE(logic.modificaStatoSuAPP(QStringLiteral("FALSE")));
    EXPECT_EQ(rows(QStringLiteral("ATTIVO = 'FALSE'")), 3) << "as filtered: the fertiliser rows of this year";
    EXPECT_EQ(PlannedTabLogic::cellColor(QStringLiteral("ATTIVO"), {{QStringLiteral("ATTIVO"), QStringLiteral("TRUE")}}),
              QColor(0, 128, 0));
}

// Moving P1 also moves P2, three rows in all. Everything derived from the date must follow: MESE
// becomes "OTT", the group key takes the new day, and the "03/05" at the start of a name becomes
// "08/10". A part left behind would split the group or mislead the reader.
TEST_F(PlannedTest, DateChangeMovesTheGroupAndItsMonth) {
    select(kP1);
    prompter->texts = {QStringLiteral("08/10/2024")};
    ASSERT_TRUE(logic.changeDate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Cambio Data al Trattamento Effettuata."));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("\tModello\tPERONOSPORA VIGNETI\r\n")));
    EXPECT_EQ(rows(QStringLiteral("DATA = '2024-10-08' AND MESE = 'OTT'")), 3);
    EXPECT_EQ(rows(QStringLiteral("NOME = '08/10 ZOLFO'")), 1);
    EXPECT_EQ(rows(QStringLiteral("TP_T_RAGGRUPPAMENTO = 'TP;2024-10-08;1501;1170'")), 3);

    select(kP3);
    // 31 February has the right form but is not a real day, so it is refused with the text as
    // typed. The selection stays on P3, and the next try moves it.
    prompter->texts = {QStringLiteral("31/02/2024")};
    EXPECT_FALSE(logic.changeDate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 31/02/2024"));
    prompter->texts = {QStringLiteral("01/07/2024")};
    ASSERT_TRUE(logic.changeDate());
    // This name carries the date in its longer form with points, and that form must be kept when
    // the date is replaced.
    EXPECT_EQ(rows(QStringLiteral("NOME = 'Trattamento del 01.07.2024'")), 1);
}

// The rows without a pest are 5,50 of P1 and 2,00 of P2, together 7,50; P3's empty pest gives the
// separate 1,00. Names are filled with dots to 25 characters and amounts to 15, so a change of
// padding breaks these strings.
TEST_F(PlannedTest, CostBreakdownByPest) {
    logic.FiltraTrattProg();
    const QStringList lines = logic.breakdownLines();
    // A null pest and an empty one are kept apart, both undeclared.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("NON DICHIARATA...........\t...........7,50\tFERTI"),
                                  QStringLiteral("NON DICHIARATA...........\t...........1,00\tFERTI"),
                                  QStringLiteral("PERONOSPORA..............\t..........10,00\tFITO")}));
    // No plan exists for this year, so the breakdown must return an empty list and tell the user,
    // not show a line of zeros.
    logic.filter.year = 2019;
    EXPECT_TRUE(logic.breakdownLines().isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Trovato"));
}

// A cost at the top of its column beside the others: the engine's own sum
// stops at its integer with words of its own; the tab's totals, the plan's
// «Costo Tot. €» and the breakdown show every sum whole.
TEST_F(PlannedTest, ACostAtItsColumnsTopIsTotalledWhole) {
    // The cost is the largest 64-bit integer read in thousandths, so adding anything to it
    // overflows a sum of that type. The row joins P2: with its 2,00 the plan gives ...777,807,
    // shown as 777,81. All rows together add 18,50 and end in 794,31.
    row(kP2, d1, "03/05 ZOLFO", {{"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"}, {"AVVERSITA", "OIDIO"},
                                 {"COSTO_TOTALE", "9223372036854775.807"}});
    logic.FiltraTrattProg();
    EXPECT_EQ(logic.lbInfoTP,
              QStringLiteral("Costo Tot € 9.223.372.036.854.794,31  Fito € 9.223.372.036.854.785,81  Ferti € 8,50"));
    EXPECT_EQ(plans(), (QList<qint64>{kP3, kP2, kP1}));
    // The list is newest first, so index 1 is P2 with the huge cost and index 2 is P1, whose 15,50
    // must not be disturbed by it.
    EXPECT_EQ(db::figure(logic.rows[1].value(QStringLiteral("COSTO_TR"))).shown(2),
              QStringLiteral("9.223.372.036.854.777,81"));
    EXPECT_EQ(db::figure(logic.rows[2].value(QStringLiteral("COSTO_TR"))).shown(2), QStringLiteral("15,50"));
    // The amount is longer than the 15 places it is normally filled to, and must be printed in
    // full without dots or cuts.
    EXPECT_TRUE(logic.breakdownLines().contains(QStringLiteral("OIDIO....................	9.223.372.036.854.775,81	FITO")))
        << logic.breakdownLines().join(QLatin1Char('\n')).toStdString();
    // Checks that the totals were not reached by way of a database error shown to the user.
    EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlannedTest, TheEditorOpensInItsPlannedMode) {
    OpenRequest seen;
    // A registry of the test's own stands in for the notebook's editor.
    AreaRegistry local;
    // The opener keeps a copy of the request and returns Accepted without showing a dialog. This
    // lets the test check the mode, the record and the arguments that the tab passes, and that the
    // dialog's result comes back from openEditor.
    local.addOpener(QString::fromLatin1(openers::kTrattamento), [&seen](const OpenRequest& r) {
        seen = r;
        return int(QDialog::Accepted);
    });
    select(kP2);
    EXPECT_EQ(logic.openEditor(false, nullptr), int(QDialog::Accepted));
    EXPECT_EQ(seen.mode, OpenMode::Edit);
    EXPECT_EQ(seen.record, kP2);
    EXPECT_EQ(seen.args.value(QStringLiteral("modalita")).toString(), QStringLiteral("PROGRAMMATO"));
    EXPECT_EQ(logic.currentPlan(), kP2) << "the list comes back on the plan";
    logic.openEditor(true, nullptr);
    EXPECT_EQ(seen.mode, OpenMode::Insert);
}

} // namespace

} } // namespace ORV_FILE_NS
