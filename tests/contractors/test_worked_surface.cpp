// The surface worked: each plot once per place, work type and print period;
// declared surfaces of every work type; work type 900 only there.
#include "ContractorsFixture.h"

#include "contractors/WorkedSurface.h"
#include "estate/WorkforceEstate.h"

#include <QTime>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

class WorkedSurfaceTest : public ContractorsTest {
protected:
    // Builds one company, place and farm with two plots, one person and two work types that differ
    // in RAGGRUPPAMENTO_STAMPA. The base SetUp runs before anything is written.
    void SetUp() override {
        ContractorsTest::SetUp();
        namespace el = estate::land;
        namespace reg = estate::registries;
        estate::Writer w(100);
        company = el::company(w, QStringLiteral("AZS"), QStringLiteral("Sole"), QStringLiteral("Sole"),
                              {{"TIPO_AZIENDA", "PROPRIA"}});
        place = el::place(w, QStringLiteral("LUS"), QStringLiteral("Sole"), QStringLiteral("Sole"));
        const qint64 farm = el::farm(w, company, place, QStringLiteral("POS"), QStringLiteral("Sole"));
        crop = el::cropType(w, "VITE S");
        const qint64 variety = el::variety(w, crop, "SANGIOVESE S");
        // The surface is given as text in square metres: 10000 for A is 1 ha and 5000 for B is 0.5
        // ha, the figures behind the expected hectares.
        auto plot = [&](const char* code, const char* mq) {
            return el::plot(w, company, place, farm, QString::fromLatin1(code), QString::fromLatin1(code),
                            {{"TIPO_COLTURA", crop}, {"VARIETA_COLTURA", variety}, {"VARIETA_SPECIFICA", variety},
                             {"SUPERFICIE_VITATA", mq}});
        };
        plotA = plot("A", "10000");
        plotB = plot("B", "5000");
        person = reg::person(w, company, "ROSSI", "MARIO", "DIPENDENTE");
        // MESE makes a plot count once a month for this type; GIORNO, on the next one, makes it
        // count once a day.
        monthly = reg::workType(w, "POT", "POTATURA", "MANUALE", false, {{"RAGGRUPPAMENTO_STAMPA", "MESE"}});
        daily = reg::workType(w, "TRI", "TRINCIATURA", "MECCANICA", true, {{"RAGGRUPPAMENTO_STAMPA", "GIORNO"}});
        // Type 900 is written only if account 100 does not have it yet, so the fixed id is not
        // inserted twice.
        if (MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 900"))
                .toInt() == 0)
            reg::workType(w, "MAN0001", "MANUTENZIONE MEZZI", "MANUALE", false, {{"ID", 900}});
    }
    // Writes one row of hours for the shared person. Place and machine 7 are the same in every
    // row, so rows differ only by day, work type, plots and what the caller puts in more, such as
    // SUPERFICIE.
    void work(const QDate& day, qint64 workType, const QString& plots, estate::Row more = {}) {
        estate::Writer w(100);
        more.insert(QStringLiteral("LUOGHI_IDS"), QString::number(place));
        more.insert(QStringLiteral("APPEZZAMENTI_IDS"), plots);
        more.insert(QStringLiteral("ATR_IDS"), QStringLiteral("7"));
        estate::workforce::hours(w, company, person, day, workType, more);
    }
    qint64 company = 0, place = 0, crop = 0, plotA = 0, plotB = 0, person = 0, monthly = 0, daily = 0;
};

TEST_F(WorkedSurfaceTest, EachPlotOncePerPeriodOfTheWorkType) {
    // Plot ids share one text, separated by a comma and a blank, so a single row can cover both
    // plots.
    const QString ab = QStringLiteral("%1, %2").arg(plotA).arg(plotB);
    work({2024, 3, 4}, monthly, ab);
    work({2024, 3, 20}, monthly, QString::number(plotA));     // same month: once
    work({2024, 4, 2}, monthly, QString::number(plotA));      // another month: again
    work({2025, 3, 4}, monthly, QString::number(plotB));      // March of another year: again
    work({2024, 3, 4}, daily, QString::number(plotA));
    work({2024, 3, 5}, daily, QString::number(plotA));        // another day of a daily work: again
    work({2024, 3, 6}, 900, QString::number(plotA));          // maintenance: not by its plots
    work({2024, 3, 7}, 900, QString::number(plotA), {{"SUPERFICIE", "2500"}});   // but declared
    // The filter holds table, work type, machine, first day and last day; 0 or an empty date sets
    // no limit.
    struct Case {
        const char* name;
        WorkedSurfaceFilter filter;
        const char* hectares;
    };
    // Monthly: A and B in March 2024 give 1.5, A in April 1.0 and B in March 2025 0.5, so 3.0.
    // Daily: A on two days gives 2.0. Maintenance: only the declared 2500 square metres count,
    // 0.25. March 2024 with machine 7 adds 1.5, 2.0 and 0.25 to 3.75. No row has machine 17, so
    // the last is 0.
    const Case cases[] = {
        {"monthly", {WorkTable::OreOperatori, monthly, 0, {}, {}}, "3.0"},
        {"daily", {WorkTable::OreOperatori, daily, 0, {}, {}}, "2.0"},
        {"maintenance", {WorkTable::OreOperatori, 900, 0, {}, {}}, "0.25"},
        {"all of March 2024", {WorkTable::OreOperatori, 0, 7, {2024, 3, 1}, {2024, 3, 31}}, "3.75"},
        {"another machine", {WorkTable::OreOperatori, 0, 17, {}, {}}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getSuperficieLavorata(c.filter), Decimal::fromString(QString::fromLatin1(c.hectares)));
    }
}

} // namespace

} } // namespace ORV_FILE_NS
