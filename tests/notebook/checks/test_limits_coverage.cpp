// The municipal limits (one row per pair, only the owner deletes, another
// account's pair is not taken over) and the coverage bars (grouping, the
// range, the ignored authorisations and rows, the reset range).
#include "PrintEstate.h"

#include "notebook/checks/Copertura.h"
#include "notebook/checks/LimitiComunali.h"
#include "GridDump.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::notebook;

// The stored pairs are counted through limitreads and not through LimitiComunaliLogic, so a test
// sees what an insert or a deletion left behind whatever the logic itself reports.
class LimitsTest : public NotebookTest {
protected:
    static int pairs(const QString& code) {
        int n = 0;
        // The comparison adds 1 for a row of that municipality and 0 for any other; a code without
        // rows gives 0.
        for (const MunicipalLimit& l : limitreads::limits())
            n += l.municipalityCode == code;
        return n;
    }
};

TEST_F(LimitsTest, InsertTwiceKeepsOneRowAndTheOwnerAloneDeletes) {
    LimitiComunaliLogic l;
    const HazardStatement h410{9410, QStringLiteral("H410"), QStringLiteral("Molto tossico per gli organismi acquatici")};
    // The municipality and the statement are left out in turn: either one missing is enough to
    // refuse the insert.
    EXPECT_FALSE(l.insert(std::nullopt, h410));
    EXPECT_EQ(prompter->lastMessage(), LimitiComunaliLogic::missingChoiceText());
    EXPECT_FALSE(l.insert(QStringLiteral("Z801"), std::nullopt));

    // The clock is set to two different days so that the refresh can be seen: with 15 May for the
    // first insert and 16 May for the second, one row dated 16 May proves that the second updated
    // the first.
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    ASSERT_TRUE(l.insert(QStringLiteral("Z801"), h410));
    Clock::set(QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
    ASSERT_TRUE(l.insert(QStringLiteral("Z801"), h410));
    EXPECT_EQ(pairs(QStringLiteral("Z801")), 1);
    auto row = limitreads::limitOf(QStringLiteral("Z801"), 9410);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->inserted.date(), QDate(2024, 5, 16));   // the same account's insert refreshes it
    EXPECT_EQ(row->account, 100);

    // Another account's pair: neither taken over nor deleted.
    limitreads::insertLimit(QStringLiteral("Z802"), 9410, QStringLiteral("H410"), QDateTime(QDate(2024, 1, 1), QTime()), 200);
    EXPECT_FALSE(l.insert(QStringLiteral("Z802"), h410));
    EXPECT_EQ(prompter->lastMessage(), LimitiComunaliLogic::otherOwnerText());
    row = limitreads::limitOf(QStringLiteral("Z802"), 9410);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->account, 200);
    EXPECT_FALSE(l.remove(*row));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Non è possibile cancellare un informazione inserita da altri utenti"));
    EXPECT_EQ(pairs(QStringLiteral("Z802")), 1);

    // The owner is asked; No keeps the row, Yes deletes it.
    row = limitreads::limitOf(QStringLiteral("Z801"), 9410);
    // No answer is queued here and the row stays; only the true queued further down lets the same
    // call delete it.
    EXPECT_FALSE(l.remove(*row));
    EXPECT_EQ(prompter->questions.last(), LimitiComunaliLogic::deleteQuestion(*row));
    EXPECT_EQ(pairs(QStringLiteral("Z801")), 1);
    prompter->answers << true;
    EXPECT_TRUE(l.remove(*row));
    EXPECT_EQ(pairs(QStringLiteral("Z801")), 0);
}

TEST_F(LimitsTest, FilterByMunicipalityAndStatement) {
    for (auto [code, ip] : {std::pair{"Z811", 1}, {"Z811", 2}, {"Z812", 1}})
        limitreads::insertLimit(QString::fromLatin1(code), ip, QStringLiteral("H%1").arg(ip), Clock::now(), 100);
    LimitiComunaliLogic l;
    l.refresh();
    auto count = [&] { return l.visibleRows().size(); };
    // The starting count is measured and not written as 3, so limits the fixture may already hold
    // do not disturb the test. The fixed counts below rest on the Z81x codes alone: two rows for
    // Z811, one of them with statement 1.
    const int all = count();
    l.filterMunicipality = QStringLiteral("Z811");
    EXPECT_EQ(count(), 2);
    l.filterStatement = 1;
    EXPECT_EQ(count(), 1);
    l.resetFilter();
    EXPECT_EQ(count(), all);
}

// The list shows what it showed when each cell was an item of its own:
// every pair, in the order of the clicked title (ties in their order), with
// their ids kept for the deletion.
TEST_F(LimitsTest, TheListShowsWhatItShowed) {
    // The order is mixed on purpose and the dates repeat: (i + 1) % 3 gives 9, 8, 10, 9, 8, 10 May
    // for i from 0 to 5. Each date therefore occurs twice, which puts the order of ties to the
    // test. Accounts alternate, 200 for even i and 100 for odd.
    const std::pair<const char*, int> pairs[] = {{"H501", 1}, {"H501", 2}, {"D612", 1}, {"F205", 3}, {"D612", 2}, {"H501", 3}};
    for (int i = 0; i < int(std::size(pairs)); ++i)
        limitreads::insertLimit(QString::fromLatin1(pairs[i].first), pairs[i].second, QStringLiteral("H%1").arg(pairs[i].second),
                                QDateTime(QDate(2024, 5, 10 - (i + 1) % 3), QTime(9, i)), i % 2 ? 100 : 200);
    LimitiComunaliTab t;
    t.show();
    t.onShow();
    QApplication::processEvents();
    // The ids kept under Qt::UserRole + 2 in the first column are added to the visible text. A
    // sort that moved the texts but left the ids behind would change the digest, although the grid
    // would look right.
    auto digest = [&](const char* name) {
        QString ids;
        for (int r = 0; r < t.dbgLimCom->model()->rowCount(); ++r)
            ids += t.dbgLimCom->model()->index(r, 0).data(Qt::UserRole + 2).toString() + QLatin1Char(' ');
        return dumpDigest(QLatin1String(name), gridDump(t.dbgLimCom->model()) + ids);
    };
    EXPECT_EQ(digest("limits"), "aef9821ff33ed5a0");
    const struct {
        int column;
        const char* digest;
    } sorts[] = {{1, "aef9821ff33ed5a0"}, {4, "cd2a36f7f6d1dc3b"}, {6, "d8597d4f9212f38a"}};
    // Sorting by column 1 gives the digest of the freshly opened list, so that is the order the
    // tab starts with. Column 4 is the one sorted downwards.
    for (const auto& c : sorts) {
        t.dbgLimCom->sortByColumn(c.column, c.column == 4 ? Qt::DescendingOrder : Qt::AscendingOrder);
        EXPECT_EQ(digest(qPrintable(QStringLiteral("limits-by-%1").arg(c.column))), c.digest) << c.column;
    }
}

TEST(CoverageBars, RangeAndGrouping) {
    using G = coverreads::Group;
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // A bar ends at its start plus the days of coverage, and both ends of the range count. 2024 is
    // a leap year: 20 February plus 14 days is 5 March, inside; 23 February plus 7 is exactly 1
    // March and is still shown; 1 February plus 14 is 15 February, outside.
    struct Case {
        const char* what;
        G group;
        bool shown;
    } cases[] = {
        {"ends inside", G{QDate(2024, 2, 20), QStringLiteral("VIGNA ALTA"), QStringLiteral("PERONOSPORA"), {}, 14}, true},
        {"ends before", G{QDate(2024, 2, 1), QStringLiteral("VIGNA ALTA"), QStringLiteral("PERONOSPORA"), {}, 14}, false},
        {"starts inside", G{QDate(2024, 3, 30), QStringLiteral("VIGNA ALTA"), QStringLiteral("OIDIO"), {}, 7}, true},
        {"starts after", G{QDate(2024, 4, 1), QStringLiteral("VIGNA ALTA"), QStringLiteral("OIDIO"), {}, 7}, false},
        {"spans the whole range", G{QDate(2024, 2, 25), QStringLiteral("VIGNA ALTA"), QStringLiteral("BOTRITE"), {}, 60}, true},
        {"ends on the first day", G{QDate(2024, 2, 23), QStringLiteral("POGGIO"), QStringLiteral("OIDIO"), {}, 7}, true},
    };
    // Each group is passed alone, so the number of bars is 1 or 0 and no other group can hide a
    // wrong answer.
    for (const Case& c : cases)
        EXPECT_EQ(barsOfGroups({c.group}, from, to).size(), c.shown ? 1 : 0) << c.what;

    // The groups are given against the label order, VIGNA before ALTRO, so the numbering below
    // cannot come from the order of input.
    const QList<CoverageBar> bars = barsOfGroups(
        {G{QDate(2024, 3, 1), QStringLiteral("VIGNA ALTA NORD"), QStringLiteral("PERONOSPORA"),
           QStringLiteral("CUPROXAT - RAMATO"), 14},
         G{QDate(2024, 3, 5), QStringLiteral("ALTRO"), QStringLiteral("OIDIO"), QStringLiteral("ZOLFO"), 7}},
        from, to);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].label, QStringLiteral("ALTRO - OIDIO."));   // numbered in label order
    EXPECT_EQ(bars[0].prog, 1);
    EXPECT_EQ(bars[1].prog, 2);
    // The label keeps eight characters of the place and five of the pest, then a dot. The products
    // text is more generous: ten characters of the place, VIGNA ALTA, and the whole pest.
    EXPECT_EQ(bars[1].label, QStringLiteral("VIGNA AL - PERON."));
    EXPECT_EQ(bars[1].end, QDate(2024, 3, 15));
    EXPECT_EQ(bars[1].products, QStringLiteral("CUPROXAT - RAMATO - VIGNA ALTA - PERONOSPORA"));

    // The range runs from five days before to ten days after the latest treatment. With no latest
    // date the second argument takes its place: 15 May gives 10 to 25 May, while 10 April gives 5
    // to 20 April.
    EXPECT_EQ(rangeFromLatest(QDate(), QDate(2024, 5, 15)), std::pair(QDate(2024, 5, 10), QDate(2024, 5, 25)));
    EXPECT_EQ(rangeFromLatest(QDate(2024, 4, 10), QDate(2024, 5, 15)), std::pair(QDate(2024, 4, 5), QDate(2024, 4, 20)));
}

class CoverageTest : public NotebookTest {};

TEST_F(CoverageTest, OneBarPerDatePlaceAndPestWithTheLongestCoverage) {
    PrintEstate::build();
    {
        estate::Writer w(100);
        estate::products::phytoProduct(w, "RM", 33333, "RAMATO", "RAME", {{"ID", 1502}});
        estate::products::cropUse(w, 22222, PrintEstate::kCrop, 7, "PERONOSPORA");
        estate::products::cropUse(w, 33333, PrintEstate::kCrop, 14, "PERONOSPORA");
        estate::products::cropUse(w, 33333, PrintEstate::kCrop, 200, "OIDIO");   // 150 days or more: ignored
    }
    // LUOGHI_IDS is passed as text because its exact form is what the rows below vary: a list, a
    // leading zero, trailing blanks.
    auto row = [](int product, const char* places, const QDate& day) {
        PrintEstate::row(50, day, {{"FITO_FERTI", "FITO"}, {"FITOFARMACO", product}, {"LUOGHI_IDS", places}});
    };
    row(PrintEstate::kFito, "1301", QDate(2024, 3, 1));
    row(1502, "1301", QDate(2024, 3, 1));
    row(1502, "1301,1302", QDate(2024, 3, 2));   // several places: not shown
    row(1502, "01301", QDate(2024, 3, 3));       // not the place's id: not shown
    row(1502, "1301  ", QDate(2024, 3, 4));      // trailing blanks aside, the place
    const QList<CoverageBar> all = coverageBars(QDate(2024, 3, 1), QDate(2024, 3, 31), std::nullopt);
    // Two days survive: 1 March, where two rows merge into one bar, and 4 March. An OIDIO bar for
    // RAMATO would make them more, so the count also proves that the 200 days are left out.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].start, QDate(2024, 3, 4));
    EXPECT_EQ(all[1].products, QStringLiteral("RAMATO - VALTA - PERONOSPORA"));
    const QList<CoverageBar> bars = coverageBars(QDate(2024, 3, 1), QDate(2024, 3, 3), PrintEstate::kPlace1);
    // The range stops at 3 March, which drops the bar starting on the 4th. The remaining bar is
    // not cut at the range: it ends on 15 March, 1 March plus the 14 days of RAMATO, and not on
    // the 8th as the 7 days of the other product would give.
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0].start, QDate(2024, 3, 1));
    EXPECT_EQ(bars[0].end, QDate(2024, 3, 15));
    EXPECT_EQ(bars[0].label, QStringLiteral("VALTA - PERON."));
    EXPECT_EQ(bars[0].products, QStringLiteral("CUPROXAT - RAMATO - VALTA - PERONOSPORA"));
    EXPECT_TRUE(coverageBars(QDate(2024, 3, 1), QDate(2024, 3, 31), PrintEstate::kPlace2).isEmpty());
    EXPECT_EQ(coverreads::latestTreatment(), QDate(2024, 5, 2));   // the register fixture's latest
}

} // namespace

} } // namespace ORV_FILE_NS
