// Planned works: one row per planned day under a grouping code, the group
// replaced whole on every save.
#include "WorkforceFixture.h"

#include "data/DBData.h"
#include "toolkit/editors/TextLimits.h"
#include "workforce/operations/PlannedWorkLogic.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::ops;

namespace {

// Follows a planned work from the entry form's values to its rows and back. The pure rules come
// first: the period, the farm summary and the missing items. Then savePlannedWork writes one row
// for each day under the entry's code, and loadPlannedWork rebuilds an entry from them. Tests
// start from entry(), change a few fields, save, and look at the stored group through rowsOf. A
// refused or failed save must leave the group under that code as it was, whether empty or already
// filled.
class PlannedWorksTest : public WorkforceTest {
protected:
    static PlannedWorkEntry entry() {
        PlannedWorkEntry e;
        e.code = newPlannedCode();
        e.executing = e.companyWhere = LandEstate::kRossi;
        e.crop = LandEstate::kVite;
        e.workType = 2201;
        e.operatore = kMario;
        e.team = QStringLiteral("squadra nord");
        e.from = QDate(2024, 6, 10);
        e.to = QDate(2024, 6, 12);
        e.farms = {LandEstate::kPoggio, LandEstate::kPiano};
        e.farmNames = {QStringLiteral("Poggio"), QStringLiteral("\"Piano\"")};
        e.listedFarms = 5;
        e.surface = Decimal(20000);
        e.rowLength = Decimal(6140);
        return e;
    }
    // Rows come back in day order, so index i is the day i days after the start; the checks by
    // index rely on this.
    static QList<QVariantMap> rowsOf(const QString& code) {
        return MDBData().readRows(DbRole::MainAux,
                                  QStringLiteral("SELECT * FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = :R "
                                                 "ORDER BY DATA_ESEC_PREVISTA"),
                                  {{QStringLiteral("R"), code}});
    }
};

TEST(PlannedPeriod, DaysAndRefusals) {
    const QDate today(2024, 5, 15), d10(2024, 6, 10), d12(2024, 6, 12);
    struct Case {
        QDate from, to;
        bool startChanged;
        QDate wantFrom, wantTo;
        int days;
        bool refused;
    } cases[] = {
        {d10, d12, true, d10, d12, 3, false},
        {d10, d10, false, d10, d10, 1, false},
        {d12, d10, true, d12, d12, 1, false},    // the end follows the start
        {d12, d10, false, today, today, 1, true}, // the end moved before the start
    };
    // Days are counted with both ends, so 10 to 12 June gives 3 and a single date gives 1. A
    // refused period keeps neither date: both become today, which still counts as one day.
    for (const Case& c : cases) {
        const PlannedPeriod p = plannedPeriod(c.from, c.to, c.startChanged, today);
        EXPECT_EQ(p.from, c.wantFrom);
        EXPECT_EQ(p.to, c.wantTo);
        EXPECT_EQ(p.days, c.days);
        EXPECT_EQ(p.refused, c.refused);
    }
}

TEST(PlannedFarms, AllOrPartial) {
    // The first number is the farms chosen and the second the farms listed; the word in front
    // turns to TUTTI when the two are equal.
    EXPECT_EQ(plannedAllFarms(2, 5), QStringLiteral("PARZIALE-2-5"));
    EXPECT_EQ(plannedAllFarms(5, 5), QStringLiteral("TUTTI-5-5"));
    // With two of five farms the names are joined by commas and lose their double quotes. With all
    // the listed farms chosen, one fixed text replaces the names.
    EXPECT_EQ(plannedFarmNames({"Poggio", "\"Piano\""}, 5), QStringLiteral("Poggio,Piano"));
    EXPECT_EQ(plannedFarmNames({"Poggio", "Piano"}, 2), QStringLiteral("TUTTI I PODERI"));
}

TEST_F(PlannedWorksTest, MissingItemsAndNoFarmWriteNothing) {
    PlannedWorkEntry none;
    none.code = QStringLiteral("L00999");
    const QString missing = plannedMissingItems(none);
    // Each missing item ends its own line. Matching the line end as well makes sure that the whole
    // item is there and not just the start of a longer one.
    for (const char* item : {"- Azienda che Esegue i Lavori", "- Azienda per cui eseguire i Lavori",
                             "- Coltura soggetta a Lavorazione", "- Tipo Lavorazione", "- Operatore",
                             "- Nome Squadra", "- Poderi dove Lavorare"})
        EXPECT_TRUE(missing.contains(QString::fromUtf8(item) + QStringLiteral("\r\n"))) << item;
    EXPECT_THROW(savePlannedWork(none), std::invalid_argument);

    PlannedWorkEntry e = entry();
    // Zero stands for nothing chosen, which these two fields allow.
    e.implement = 0;
    e.tractor = 0;
    e.note.clear();
    EXPECT_TRUE(plannedMissingItems(e).isEmpty()) << "implement, tractor and note are optional";
    e.farms.clear();
    try {
        savePlannedWork(e);
        FAIL() << "saved without farms";
    } catch (const std::invalid_argument& x) {
        // The entry lacks nothing but farms, and the refusal is then exactly kPlannedNoFarms.
        EXPECT_STREQ(x.what(), kPlannedNoFarms);
    }
    EXPECT_TRUE(rowsOf(e.code).isEmpty());
}

// The team's name and the note are stored whole: one longer than its column
// is refused naming the field, and nothing is written.
TEST_F(PlannedWorksTest, ATextLongerThanItsColumnIsRefusedNamingTheField) {
    // The limits are looked up and not written here, so the cases stay exactly at the limit and
    // one character past it if a column changes.
    const auto column = [](const char* c) {
        return columnTextLength(ColumnRef{DbRole::Main, QStringLiteral("LAVORAZIONI_PROG"), QString::fromLatin1(c)});
    };
    const int team = column("NOME_SQUADRA"), note = column("NOTE");
    // A length of zero would make the text at its limit empty, and the case would prove nothing.
    ASSERT_GT(team, 0);
    ASSERT_GT(note, 0);
    const struct {
        const char* name;
        QString team, note;
        const char* named;   // empty: stored
    } cases[] = {
        {"team at its limit", QString(team, QLatin1Char('T')), QString(note, QLatin1Char('n')), ""},
        {"team too long", QString(team + 1, QLatin1Char('T')), {}, "«Nome Squadra»"},
        {"note too long", QStringLiteral("squadra"), QString(note + 1, QLatin1Char('n')), "«NOTE»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedWorkEntry e = entry();
        e.team = c.team;
        e.note = c.note;
        // An empty named marks the case that must be stored. There the team comes back in
        // capitals, while the note keeps its letters as typed.
        if (*c.named == 0) {
            savePlannedWork(e);
            const QList<QVariantMap> rows = rowsOf(e.code);
            ASSERT_EQ(rows.size(), 3);
            EXPECT_EQ(rows.first()["NOME_SQUADRA"].toString(), c.team.toUpper());
            EXPECT_EQ(rows.first()["NOTE"].toString(), c.note);
            continue;
        }
        try {
            savePlannedWork(e);
            ADD_FAILURE() << "saved";
        } catch (const std::invalid_argument& x) {
            EXPECT_TRUE(QString::fromUtf8(x.what()).contains(QString::fromUtf8(c.named))) << x.what();
        }
        EXPECT_TRUE(rowsOf(e.code).isEmpty());
    }
}

TEST_F(PlannedWorksTest, OneRowPerDayAndASecondSaveReplacesTheGroup) {
    PlannedWorkEntry e = entry();
    underTenantCheck([&] { savePlannedWork(e); });
    QList<QVariantMap> rows = rowsOf(e.code);
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap& r = rows[i];
        // Only the planned date differs from row to row. Start, end and number of days repeat the
        // whole period on every row, here 10 June, 12 June and 3.
        EXPECT_EQ(r["DATA_ESEC_PREVISTA"].toDate(), QDate(2024, 6, 10 + i));
        EXPECT_EQ(r["DATA_INS"].toDate(), e.from);
        EXPECT_EQ(r["DATA_FINE"].toDate(), e.to);
        EXPECT_EQ(r["GG_PREV"].toInt(), 3);
    }
    const QVariantMap& r = rows.first();
    EXPECT_EQ(r["TUTTI_APZ"].toString().trimmed(), QStringLiteral("PARZIALE-2-5"));
    EXPECT_EQ(r["NOME_PODERI"].toString().trimmed(), QStringLiteral("Poggio,Piano"));
    EXPECT_EQ(r["LUOGHI"].toInt(), 2);
    // Vigna Bassa is activated after the end, Vecchia sold before the start,
    // Senza Data never activated.
    EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString().trimmed(), QString::number(LandEstate::kAlta));
    EXPECT_EQ(r["APPEZZAMENTI"].toInt(), 1);
    EXPECT_EQ(r["OPERATORE_IDS"].toString().trimmed(), QString::number(kMario));
    // Without a tractor both the id list and the count are NULL, not an empty text and a zero.
    EXPECT_TRUE(r["TRATTRICE_IDS"].isNull());
    EXPECT_TRUE(r["TRATTRICE"].isNull());
    EXPECT_TRUE(r["NOTE"].isNull());
    EXPECT_EQ(r["NOME_SQUADRA"].toString().trimmed(), QStringLiteral("SQUADRA NORD"));

    // Saved again on two days with a tractor: exactly two rows remain.
    e.to = QDate(2024, 6, 11);
    e.tractor = 2501;
    e.note = QStringLiteral("Portare acqua");
    savePlannedWork(e);
    rows = rowsOf(e.code);
    // The row of 12 June must be gone: a save that only updated the days still in the period would
    // leave three rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]["TRATTRICE_IDS"].toString().trimmed(), QStringLiteral("2501"));
    EXPECT_EQ(rows[1]["TRATTRICE"].toInt(), 1);
    EXPECT_EQ(rows[1]["GG_PREV"].toInt(), 2);

    PlannedWorkEntry back;
    ASSERT_TRUE(loadPlannedWork(e.code, back));
    EXPECT_EQ(back.farms, e.farms);
    EXPECT_EQ(back.tractor, 2501);
    // The period is rebuilt from the saved group and matches the shortened one, not the period of
    // the first save.
    EXPECT_EQ(back.from, e.from);
    EXPECT_EQ(back.to, e.to);
    EXPECT_EQ(back.note, e.note);
    // An unknown code is answered with false and not with an exception.
    EXPECT_FALSE(loadPlannedWork(QStringLiteral("L00nessuno"), back));
}

TEST_F(PlannedWorksTest, AFailureMidSaveKeepsTheOldGroup) {
    PlannedWorkEntry e = entry();
    savePlannedWork(e);
    e.to = QDate(2024, 6, 20);
    e.team = QString(40, QLatin1Char('X'));   // longer than the column: the first insert fails
    EXPECT_ANY_THROW(savePlannedWork(e));
    // The failed save covered eleven days, 10 to 20 June. Three rows mean that the first group is
    // intact, neither deleted nor mixed with new days.
    EXPECT_EQ(rowsOf(e.code).size(), 3);
    // A transaction left open after the failure would take in whatever is written next on this
    // connection.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(PlannedWorksTest, FarmsOfOnePlaceStoreItOnce) {
    PlannedWorkEntry e = entry();
    e.farms = {LandEstate::kPoggio, LandEstate::kFonte};
    savePlannedWork(e);
    const QVariantMap r = rowsOf(e.code).first();
    // Both farms lie on Colle. The count follows the distinct places, so it is 1 here, against 2
    // for the farms of entry().
    EXPECT_EQ(r["LUOGHI"].toInt(), 1);
    EXPECT_EQ(r["LUOGHI_IDS"].toString().trimmed(), QString::number(LandEstate::kColle));
}

TEST_F(PlannedWorksTest, SurfaceAndRowLength) {
    Decimal surface;
    underTenantCheck([&] { surface = plannedSurface(LandEstate::kVite, {LandEstate::kPiano}); });
    // A sold plot still counts in the surface; no vine rows recorded on Piano.
    EXPECT_EQ(surface, Decimal(5000));
    // Without recorded rows the length is worked out from the surface at 0.307 per unit: 20000
    // gives 6140, and the 5000 found above gives 1535.
    EXPECT_EQ(plannedRowLength({LandEstate::kPiano}, Decimal(20000)), Decimal(6140));
    EXPECT_EQ(plannedRowLength({LandEstate::kPiano}, surface), Decimal(1535));
    // Poggio has recorded rows: those are taken as they are.
    EXPECT_GT(plannedRowLength({LandEstate::kPoggio}, Decimal(15000)), Decimal());
    // At the same rate 15000 would give 4605, so any other value shows that the recorded rows were
    // used and not the estimate.
    EXPECT_NE(plannedRowLength({LandEstate::kPoggio}, Decimal(15000)), Decimal(4605));
    // No crop or no farms means a surface of zero; an empty choice is not read as all of them.
    EXPECT_TRUE(plannedSurface(0, {LandEstate::kPiano}).isZero());
    EXPECT_TRUE(plannedSurface(LandEstate::kVite, {}).isZero());
}

} // namespace

} } // namespace ORV_FILE_NS
