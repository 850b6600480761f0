// The figures of every dashboard panel on the small estate of DashFixture.h.
#include "DashFixture.h"

#include "core/DashboardData.h"
#include "data/Db.h"
#include "data/StoredFigure.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

QStringList texts(const DashText& t) {
    QStringList out;
    for (const DashTextLine& l : t)
        out << l.text;
    return out;
}

} // namespace

TEST_F(DashTest, SurfacesSumThePlotsTheLandCountsPerPlaceAtTheReferenceDate) {
    const DashSurfaces s = loadSurfaces(ctx(2024));
    // PIANO has none: 103 not active yet, 104 too small, 105 (from the app)
    // never activated.
    ASSERT_EQ(s.places.size(), 1);
    EXPECT_EQ(s.places[0].first, "COLLE");
    EXPECT_EQ(s.places[0].second, D("10000.50"));   // 102 sold in March
    EXPECT_EQ(s.totalText(), "mq. 10.001");
    EXPECT_EQ(s.toAssign, 1);                       // the other account's plot of 999 does not count
    EXPECT_EQ(s.noticeText(), "N. 1 APZ DA ASSEGNARE");

    // Another year: 31 December of that year is the reference date.
    const DashSurfaces y23 = loadSurfaces(ctx(2023));
    ASSERT_EQ(y23.places.size(), 1);
    EXPECT_EQ(y23.places[0].second, D("12500.75"));
    EXPECT_EQ(y23.totalText(), "mq. 12.501");
}

// The land-surface panel and the balance's rents count a plot as the land
// registry does: activated on or before the day and not sold by then. A
// rented 5,000 m² plot is added to COLLE for each case.
TEST_F(DashTest, SurfacesAndRentsCountThePlotsTheLandCounts) {
    struct Case {
        QDate active, sold;
        bool counts;
    };
    const QDate t = today();
    const Case cases[] = {
        {{}, {}, false},                        // made by the app or from a crop-plan row without a date
        {QDate(2020, 1, 1), {}, true},
        {t, {}, true},                          // activated today
        {t.addDays(1), {}, false},
        {QDate(2020, 1, 1), t, false},          // sold today
        {QDate(2020, 1, 1), t.addDays(1), true},
    };
    const Decimal baseSurface = loadSurfaces(ctx(2024)).total;
    const Decimal baseRents = computeBalance(ctx(2024)).rents;
    for (const Case& c : cases) {
        const QString what = c.active.toString(Qt::ISODate) + " / " + c.sold.toString(Qt::ISODate);
        plot(kAcc, 106, 0, 2, 4, "5000.00", c.active, c.sold, "1000.00");
        EXPECT_EQ(loadSurfaces(ctx(2024)).total, baseSurface + (c.counts ? D("5000") : Decimal()))
            << what.toStdString();
        EXPECT_EQ(computeBalance(ctx(2024)).rents, baseRents + (c.counts ? D("1000") : Decimal())) << what.toStdString();
        MDBData().write(DbRole::Main, "DELETE FROM APPEZZAMENTO WHERE ID = 106");
    }
}

// A surface stored past what the program computes with leaves the panel
// with the reason, naming the figure whole, never counted as 0 or left out.
TEST_F(DashTest, ASurfacePastWhatTheProgramComputesWithIsToldNotCountedAsZero) {
    plot(kAcc, 106, 0, 2, 4, "9000000000000000", QDate(2020, 1, 1));
    try {
        loadSurfaces(ctx(2024));
        ADD_FAILURE() << "the panel was made";
    } catch (const db::FigureNotRead& e) {
        EXPECT_TRUE(e.text().startsWith("Cifra del cruscotto: la cifra 9.000.000.000.010.000,5")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("oltre quanto il programma")) << e.text().toStdString();
    }
}

TEST_F(DashTest, SurfacesNoticeWithoutPlotsToAssign) {
    MDBData().write(DbRole::Main, "DELETE FROM APPEZZAMENTO WHERE ID = 105");
    const DashSurfaces s = loadSurfaces(ctx());
    EXPECT_EQ(s.toAssign, 0);
    EXPECT_EQ(s.noticeText(), "...");
}

TEST_F(DashTest, CoverageListsGroupsEndingBetweenThirtyDaysAgoAndFiveDaysAhead) {
    const QList<DashCoverageRow> rows = loadCoverage(ctx(2019));   // the year box does not matter
    ASSERT_EQ(rows.size(), 3);
    // COLLE/PERONOSPORA: latest treatment 9 June + 10 days; PIANO/OIDIO ends in 5 days: out;
    // VIGNA/PERONOSPORA ended 31 days ago: out.
    EXPECT_EQ(rows[0].places, "COLLE");
    EXPECT_EQ(rows[0].end, QDate(2024, 6, 19));
    EXPECT_EQ(rows[0].delta, "In Scad. fra gg 4");
    EXPECT_EQ(rows[1].places, "ORTO");
    EXPECT_EQ(rows[1].delta, "Scade Oggi ");
    EXPECT_EQ(rows[2].places, "VIGNA");
    EXPECT_EQ(rows[2].pest, "BOTRITE");
    EXPECT_EQ(rows[2].delta, "Scaduto da gg 29");

    const DashText t = coverageText(rows);
    EXPECT_EQ(texts(t).mid(0, 5), QStringList({"", "19/06/2024   PERONOSPORA", "In Scad. fra gg 4", "", "COLLE"}));
    EXPECT_EQ(t[1].color, dashcolor::kDateHeader);
    EXPECT_EQ(t[4].color, dashcolor::kCream);
    EXPECT_EQ(texts(coverageText({})), QStringList({"NO TRATTAMENTO IN SCAD.  A 5 GG"}));
}

TEST_F(DashTest, HarvestPlannedAndDelivered) {
    const QList<DashBar> planned = loadHarvest(ctx(2024, true));
    ASSERT_EQ(planned.size(), 2);
    EXPECT_EQ(planned[0].prog, 1);
    EXPECT_EQ(planned[0].label, "MERLO");
    EXPECT_EQ(planned[0].value, D("150.75"));
    EXPECT_EQ(planned[0].detail, " QLI  150,75 DI DOC ROSSO");
    EXPECT_EQ(planned[1].label, "SANGI");
    EXPECT_EQ(planned[1].value, D("80"));

    const QList<DashBar> delivered = loadHarvest(ctx(2024, false));
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[0].value, D("120.50"));
    EXPECT_EQ(delivered[0].detail, " QLI 120,50  DI  DOC ROSSO");
    EXPECT_EQ(delivered[1].detail, " QLI 60,00  DI  IGT BIANCO");

    EXPECT_TRUE(loadHarvest(ctx(2022, true)).isEmpty());
}

TEST_F(DashTest, DeadlinesCountActiveAlertsDueWithinFifteenDays) {
    const QList<DashBar> bars = loadDeadlines(ctx());
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].label, "REVIS");
    EXPECT_EQ(bars[0].value, Decimal(3));
    EXPECT_EQ(bars[0].detail, "REVISIONE@@Trattore A@Trattore B");
    EXPECT_EQ(bars[1].label, "PAGAM");   // due on the fifteenth day; the inactive one is out
    EXPECT_EQ(bars[1].value, Decimal(1));

    const DashText hint = deadlineHint(bars[0].detail);
    EXPECT_EQ(texts(hint), QStringList({"REVISIONE", "", " - Trattore A", " - Trattore B", ""}));
    EXPECT_TRUE(hint[0].bold);
    EXPECT_EQ(hint[0].color, QColor(Qt::red));
    // Fields are cut to 25 characters, and there are at most 20.
    QString many = "X";
    for (int i = 0; i < 30; ++i)
        many += "@" + QString(30, QChar('a' + i % 26));
    const DashText h2 = deadlineHint(many);
    EXPECT_EQ(h2.size(), 20);
    EXPECT_EQ(h2[1].text, " - " + QString(25, 'a'));
}

TEST_F(DashTest, WorksOfTheLastTenDaysOldestFirst) {
    const QList<DashWorkRow> rows = loadWorks(ctx());
    ASSERT_EQ(rows.size(), 2);   // the repeated work counts once; messages, deleted and old rows are out
    EXPECT_EQ(texts(worksText(rows)), QStringList({"", "12/06/2024", "", "PIANO -> SFALCIO", "", "14/06/2024", "",
                                                   "COLLE -> POTATURA"}));
    EXPECT_EQ(texts(worksText({})), QStringList({"NESSUNA LAVORAZIONE EFFETTUATA"}));
    // An event with no work named: no arrow pointing at nothing.
    EXPECT_EQ(texts(worksText({DashWorkRow{QDate(2024, 6, 14), "COLLE", ""}})).last(),
              QString("COLLE (lavorazione non indicata)"));
}

TEST_F(DashTest, MessagesOfTheLastTwentyDays) {
    const QList<DashMessageRow> rows = loadMessages(ctx());
    ASSERT_EQ(rows.size(), 2);
    const DashText t = messagesText(rows);
    EXPECT_EQ(texts(t), QStringList({"10/06/2024", "", "<-- 16:30  PER  LUCA", "PIANO", "sfalcio", "", "13/06/2024", "",
                                     "--> 07:45  DA  MARIO", "COLLE", "potatura", "gasolio qta 3,5", "Trattore A",
                                     "ok fatto"}));
    EXPECT_EQ(t[2].color, QColor(255, 0, 0));
    EXPECT_EQ(t[8].color, QColor(255, 140, 0));
    EXPECT_EQ(t[10].color, dashcolor::kOrange);
    EXPECT_EQ(t[12].color, dashcolor::kEquipment);
}

TEST(DashMessageColor, NamesAndValues) {
    const struct {
        const char* text;
        QColor expected;
    } cases[] = {{"red", QColor(255, 0, 0)},     {"orange", QColor(255, 140, 0)}, {"clblue", QColor(0, 255, 255)},
                 {"", dashcolor::kCream},         {"$0000FF", QColor(255, 0, 0)},  {"clGreen", QColor(0, 128, 0)},
                 {"not a colour", dashcolor::kCream}};
    for (const auto& c : cases)
        EXPECT_EQ(messageColor(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST_F(DashTest, MonitoringSumsOpenReportsPerType) {
    const QList<DashBar> bars = loadMonitoring(ctx());
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].label, "GRAND");
    EXPECT_EQ(bars[0].value, D("3.5"));   // an empty quantity counts 1
    EXPECT_EQ(bars[0].detail, "3,5 - GRANDINE DANNI");
    EXPECT_EQ(bars[1].label, "PERON");
    EXPECT_EQ(bars[1].value, D("4"));     // processed, deleted and placeless reports are out
    // A year that ended before the reports were sent shows none of them, and
    // a later year without reports none of the years before.
    EXPECT_TRUE(loadMonitoring(ctx(2023)).isEmpty());
    EXPECT_TRUE(loadMonitoring(ctx(2025)).isEmpty());
}

TEST_F(DashTest, CostsPerMonthUpToToday) {
    const DashCosts c = loadCosts(ctx(2024));
    ASSERT_EQ(c.months.size(), 6);   // January to June
    EXPECT_EQ(c.months[1].name, "FEB");
    EXPECT_EQ(c.months[1].operators, D("150.25"));
    EXPECT_EQ(c.months[2].ferti, D("250"));
    EXPECT_EQ(c.months[2].operators, D("99.75"));
    EXPECT_EQ(c.months[3].operators, D("60"));
    EXPECT_EQ(c.months[4].fito, D("15"));
    EXPECT_EQ(c.months[5].fito, D("30.864"));
    EXPECT_EQ(c.total, D("605.864"));
    EXPECT_EQ(c.totalText(), "€. 606");

    const DashCosts y23 = loadCosts(ctx(2023));
    EXPECT_EQ(y23.months.size(), 12);
    EXPECT_EQ(y23.to, QDate(2023, 12, 31));
    EXPECT_EQ(y23.months[8].operators, D("777"));
    EXPECT_EQ(y23.totalText(), "€. 777");
}

TEST_F(DashTest, CostsAndBalanceReadTheYearOnceAndSumAsTheirOwnStatements) {
    // Each figure by a statement of its own over the rows, as the panels once read them.
    auto sum = [](const char* sql, const QDate& from, const QDate& to) {
        return Decimal::fromVariant(MDBData().scalar(DbRole::Main, QString::fromLatin1(sql),
                                                     {{"A", kAcc}, {"DAL", from}, {"AL", to}}));
    };
    const char* fito = "SELECT SUM(COSTO_FITO_UM * QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = :A AND "
                       "FITOFARMACO IS NOT NULL AND DATA BETWEEN :DAL AND :AL";
    const char* ferti = "SELECT SUM(COSTO_FITO_UM * QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = :A AND "
                        "FERTILIZZANTE IS NOT NULL AND DATA BETWEEN :DAL AND :AL";
    const char* hours = "SELECT SUM(COSTO_GG) FROM ORE_OPERATORI WHERE ACCOUNT = :A AND DATA BETWEEN :DAL AND :AL";
    for (const int year : {2023, 2024}) {
        SCOPED_TRACE(year);
        DashContext c = ctx(year);
        c.yearReads = std::make_shared<DashYearReads>();
        int reads = 0;
        db::setStatementTrace([&reads](const QString&, const QString& sql, const QVariantMap&) {
            reads += sql.contains(QLatin1String("FROM TRATTAMENTI T")) || sql.contains(QLatin1String("FROM ORE_OPERATORI O"));
        });
        const DashCosts costs = loadCosts(c);
        const DashBalance balance = computeBalance(c);
        db::setStatementTrace({});
        EXPECT_EQ(reads, 2) << "one read of the treatments and one of the hours";
        const QDate from(year, 1, 1), end(year, 12, 31);
        EXPECT_EQ(balance.fito, sum(fito, from, end));
        EXPECT_EQ(balance.ferti, sum(ferti, from, end));
        EXPECT_EQ(balance.operators, sum(hours, from, end));
        for (const DashMonthCosts& m : costs.months) {
            SCOPED_TRACE(m.month);
            const QDate first(year, m.month, 1);
            const QDate last = std::min(first.addMonths(1).addDays(-1), costs.to);
            EXPECT_EQ(m.fito, sum(fito, first, last));
            EXPECT_EQ(m.ferti, sum(ferti, first, last));
            EXPECT_EQ(m.operators, sum(hours, first, last));
        }
        // Without the shared reads each reads its own, with the same figures.
        EXPECT_EQ(loadCosts(ctx(year)).total, costs.total);
        EXPECT_EQ(computeBalance(ctx(year)).delta(), balance.delta());
    }
}

TEST_F(DashTest, GrapeCostPerKilogram) {
    const DashKgUva p = loadKgUva(ctx(2024, true));
    const QList<std::pair<QString, Decimal>> expected = {
        {"OPERATORI", D("160")},  {"TERZISTI", D("300")},           {"TRATTAMENTI", D("40")},
        {"DOCUMENTI", D("122")},  {"DOCUMENTI MATERIALE USO", D("61")}, {"DOCUMENTI MANUTENZIONI", D("344")},
        {"APPEZZAMENTI AFFITTI", D("1200")}};
    EXPECT_EQ(p.sources, expected);
    EXPECT_EQ(p.cost, D("2227"));
    EXPECT_EQ(p.quintals, D("150.75"));
    EXPECT_EQ(p.perKg, D("0.1477"));
    EXPECT_EQ(p.costText(), "€ 0,1477 al Kg");
    EXPECT_EQ(p.qtyText(), "sul Producibile (Qli 151)");

    const DashKgUva r = loadKgUva(ctx(2024, false));
    EXPECT_EQ(r.quintals, D("120.50"));
    EXPECT_EQ(r.perKg, D("0.1848"));
    EXPECT_EQ(r.qtyText(), "sul Prodotto (Qli 121)");

    const DashKgUva none = loadKgUva(ctx(2022, true));
    EXPECT_EQ(none.costText(), "€ al Kg");
    EXPECT_EQ(none.qtyText(), "sul Producibile (No Disciplinare)");
    EXPECT_EQ(loadKgUva(ctx(2022, false)).qtyText(), "sul Prodotto (No Raccolto)");
}

TEST_F(DashTest, BalanceRewritesTheAccountsScratchRows) {
    // Rows that must survive: another account's, and a set with other MAPPALI.
    insertInto("DISCIPLINARE_RESE_APPO", {{"ID", 90001}, {"ACCOUNT", kAcc}, {"MAPPALI", ""}, {"DISCIPLINARE", "VECCHIA"}});
    insertInto("DISCIPLINARE_RESE_APPO", {{"ID", 90002}, {"ACCOUNT", kOther}, {"MAPPALI", ""}, {"DISCIPLINARE", "ALTRO"}});
    insertInto("DISCIPLINARE_RESE_APPO", {{"ID", 90003}, {"ACCOUNT", kAcc}, {"MAPPALI", "12"}, {"DISCIPLINARE", "ALTRO"}});

    const QList<std::pair<QString, qint64>> expected = {{"€ PREVISTI", 10000}, {"DELTA", 7900},  {"AFFITTI", 1200},
                                                        {"OPERATORI", 310},    {"FITO", 46},      {"FERTI", 250},
                                                        {"MANUTENZIONI", 294}};
    EXPECT_EQ(refreshBalanceRows(ctx(2024, true)), expected);
    refreshBalanceRows(ctx(2024, true));   // rewritten, not added

    QSqlQuery q = db::exec(MDBData().main(),
                           "SELECT DISCIPLINARE, EUR_AVG_QLE, ID FROM DISCIPLINARE_RESE_APPO "
                           "WHERE ACCOUNT = 100 AND MAPPALI = '' ORDER BY ID");
    QList<std::pair<QString, qint64>> rows;
    while (q.next()) {
        rows.append({q.value(0).toString(), Decimal::fromVariant(q.value(1)).toInteger()});
        EXPECT_GT(q.value(2).toLongLong(), 0);
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(db::scalar(MDBData().main(), "SELECT COUNT(*) FROM DISCIPLINARE_RESE_APPO WHERE ID IN (90002, 90003)")
                  .toInt(),
              2);

    // Delivered: 120,50 q x the group's average 52,50 + 60 q x 30.
    const DashBalance b = computeBalance(ctx(2024, false));
    EXPECT_EQ(b.revenue, D("8126.25"));
    EXPECT_EQ(b.slices(false)[0], (std::pair<QString, qint64>("€ CONSEGNATI", 8126)));
    EXPECT_EQ(b.slices(false)[1].second, 6026);
}

TEST_F(DashTest, BalanceWithoutHarvestHasNegativeDelta) {
    const QList<std::pair<QString, qint64>> s = refreshBalanceRows(ctx(2022, false));
    EXPECT_EQ(s[0], (std::pair<QString, qint64>("€ CONSEGNATI", 0)));
    EXPECT_EQ(s[1], (std::pair<QString, qint64>("DELTA", -1200)));   // the rents of today
}

TEST(DashRounding, HalvesToEven) {
    EXPECT_EQ(roundHalfEven(Decimal::fromString("2.5")), 2);
    EXPECT_EQ(roundHalfEven(Decimal::fromString("3.5")), 4);
    EXPECT_EQ(roundHalfEven(Decimal::fromString("-2.5")), -2);
    EXPECT_EQ(roundHalfEven(Decimal::fromString("-2.5001")), -3);
    EXPECT_EQ(roundHalfEven(Decimal::fromString("45.864")), 46);
}

} } // namespace ORV_FILE_NS
