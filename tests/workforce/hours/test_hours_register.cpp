// The hours register of the workforce console: its totals, deletions,
// operator list and sorting, and what it shows after the dialog stores.
#include "HoursFixture.h"
#include "AppPeer.h"

#include "base/Decimal.h"
#include "events/Events.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursTimes.h"
#include "workforce/records/WorkWriter.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include "toolkit/sql/ListHelpers.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "toolkit/sql/ListHelpers.h"
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QFocusEvent>
#include <QTest>
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QStandardItemModel>
#include "registries/RegistriesArea.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::hours;
using namespace orv::workforce;

namespace {

// ---- The register --------------------------------------------------------------

class RegisterTest : public HoursTest {
protected:
    // Stores one row for Mario from 08:00 to 12:00, so each call adds 240 minutes to the totals,
    // and returns what insertHours gives, which the billing test uses as the row's ID. Only the
    // day, the work type and the origin vary. The totals expected below are multiples of these
    // four hours.
    qint64 hours(const QDate& day, int workType, bool fromApp = false) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(12, 0);
        r.tipoLavo = workType;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {LandEstate::kColle};
        r.poderi = {LandEstate::kPoggio};
        r.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa};
        r.costoOra = Decimal(10);
        r.retribuzioneOra = Decimal(9);
        // A row entered by hand carries a null string here, not "FALSE".
        r.daApp = fromApp ? QStringLiteral("TRUE") : QString();
        return insertHours(r);
    }
    // Both ends belong to the period: rows of 31 May are found by a filter ending that day. The
    // kind of hours and the plot switch keep their defaults until a test sets them.
    RegisterFilter may() const { return {QDate(2024, 5, 1), QDate(2024, 5, 31)}; }
    // Reads the bars that registerTotals leaves in CHART_APPO, so it has to be called after it.
    // The order by ID lets the tests pick a bar by its position.
    QList<QVariantMap> chart() const {
        QList<QVariantMap> out;
        QSqlQuery q = MDBData().read(DbRole::MainAux, "SELECT NOMECH, VALORE FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY ID");
        while (q.next())
            out << DBData::rowOf(q);
        return out;
    }
};

TEST_F(RegisterTest, AnEmptyRegisterTotalsZeroWithThreeBars) {
    RegisterTotals t;
    underTenantCheck([&] { t = registerTotals(may()); });
    EXPECT_EQ(t.hoursText(), QStringLiteral("00:00"));
    const QList<QVariantMap> bars = chart();
    // The size is asserted before the loop, since with no bars at all the loop would check nothing
    // and pass.
    ASSERT_EQ(bars.size(), 3);
    for (const QVariantMap& b : bars)
        EXPECT_EQ(Decimal::fromVariant(b.value("VALORE")), Decimal()) << b.value("NOMECH").toString().toStdString();
}

TEST_F(RegisterTest, WorkedHoursLeaveAbsencesOutOfListAndTotals) {
    hours(QDate(2024, 5, 13), kPotatura);
    // Work type 952 is the absence here: it counts in the unfiltered total and drops out once only
    // worked hours are asked for.
    hours(QDate(2024, 5, 14), 952);
    RegisterFilter f = may();
    // With the default kind both days count: 2 x 240 = 480 minutes.
    EXPECT_EQ(registerTotals(f).minutes, 480);
    f.kind = HoursKind::Worked;
    f.apzAtr = true;
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = loadRegister(f); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("TIPO_ORE").toString(), QStringLiteral("LAV"));
    // Colle holds Bianchi's olive grove too: not every plot of the place.
    EXPECT_EQ(rows.first().value("NOME_APZ").toString(), QStringLiteral("Vigna Alta\nVigna Bassa"));
    EXPECT_EQ(rows.first().value("NOME_ATR").toString(), QStringLiteral("NO ATTREZZATURA"));
    // Only 13 May is left, 240 minutes. This call also comes before the chart is read, whose third
    // bar then shows the same time in hours, 240 / 60 = 4.
    EXPECT_EQ(registerTotals(f).minutes, 240);
    EXPECT_EQ(chart().value(2).value("VALORE").toInt(), 4);
    // With the switch off the row is still listed, but a fixed text takes the place of the plot
    // names.
    f.apzAtr = false;
    EXPECT_EQ(loadRegister(f).first().value("NOME_APZ").toString(), QStringLiteral("Non Richiesto"));
}

TEST_F(RegisterTest, AppDeletionReleasesTheMarksUpToYesterdayAndAllKeepsThem) {
    constexpr qint64 kMarioApp = 7001;
    insertRow("UTENTE", {{"ID", kMarioApp}, {"EMAIL", "m@example.org"}, {"NOME", "Mario"},
                         {"AZIENDA", LandEstate::kRossi}, {"TIPO_UTENTE", "OPERATORE"}});
    MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                    {{"U", kMarioApp}, {"ID", kMario}});
    AppPeer peer(100);
    const qint64 old = peer.event(900, kMarioApp, QDateTime(QDate(2024, 5, 13), QTime(8, 0)), {{"LUOGO", LandEstate::kColle}});
    const qint64 today = peer.event(900, kMarioApp, QDateTime(LandEstate::today(), QTime(8, 0)), {{"LUOGO", LandEstate::kColle}});
    // Both events start out marked as imported, so a null DATA_LAVORAZIONE later on can only come
    // from a deletion.
    events::markClockImported({old, today}, LandEstate::today());
    hours(QDate(2024, 5, 13), kPotatura, true);
    hours(QDate(2024, 5, 13), kRaccolta, false);
    hours(LandEstate::today(), kPotatura, true);
    DeleteOutcome all;
    // The filter runs to 31 May and so covers today's row as well. It is the day passed as last
    // argument that spares it: the two rows of 13 May go, whether from the app or typed by hand,
    // and no mark is released.
    underTenantCheck([&] { all = deleteByFilter(QStringLiteral("TUTTE"), may(), LandEstate::today()); });
    EXPECT_EQ(all.rows, 2);
    EXPECT_EQ(all.released, 0);
    EXPECT_EQ(hoursRows(), 1);   // today's row stays
    // The first deletion emptied the past days, so the second one gets an app row and a manual row
    // of its own.
    hours(QDate(2024, 5, 13), kPotatura, true);
    hours(QDate(2024, 5, 12), kRaccolta, false);
    DeleteOutcome app;
    // Of the three rows now stored, only the app's row of 13 May goes. The manual row of 12 May
    // and today's app row stay, which makes the two counted at the end.
    underTenantCheck([&] { app = deleteByFilter(QStringLiteral("APP"), may(), LandEstate::today()); });
    EXPECT_EQ(app.rows, 1);
    EXPECT_EQ(app.released, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NULL", {{"ID", old}}), 1);
    // Today's event keeps its mark, in step with today's row, which was not deleted either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NULL", {{"ID", today}}), 0);
    EXPECT_EQ(hoursRows(), 2);
}

TEST_F(RegisterTest, APeriodHoldingABilledRowIsNotDeleted) {
    const qint64 id = hours(QDate(2024, 5, 13), kPotatura);
    hours(QDate(2024, 5, 14), kPotatura);
    // The document number makes this row a billed one. The row of 14 May has none, yet it must
    // survive too: one billed row stops the deletion of the whole period.
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 7 WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    const DeleteOutcome out = deleteByFilter(QStringLiteral("TUTTE"), may(), LandEstate::today());
    EXPECT_EQ(out.message, QString::fromUtf8(kBilledRow));
    EXPECT_EQ(hoursRows(), 2);
}

// The first screen, read from the period's last days, is the whole period's
// first rows: the week's first day kept whole, a week short of the screen,
// days after today, a period ending in the coming months.
TEST_F(RegisterTest, TheFirstScreenIsTheWholePeriodsFirstRows) {
    // Today is 15 May. May 31: 2 rows, May 20: 3, May 9 (the week's first day up to today): 2, April 30: 1.
    for (const auto& [day, n] : QList<std::pair<QDate, int>>{
             {QDate(2024, 5, 31), 2}, {QDate(2024, 5, 20), 3}, {QDate(2024, 5, 9), 2}, {QDate(2024, 4, 30), 1}})
        for (int i = 0; i < n; ++i)
            hours(day, i % 2 ? kRaccolta : kPotatura);
    // The second end lies months past the last stored row, so the last days of that period hold
    // nothing.
    for (const QDate& to : {QDate(2024, 5, 31), QDate(2024, 12, 31)})
        for (int screen : {1, 6, 7, 8, 20}) {
            // From 9 May on there are 2 + 3 + 2 = 7 rows. A screen of 6 cuts through 9 May, 7
            // takes the week exactly, 8 needs the row of 30 April as well, and 20 asks for more
            // than the 8 there are, where mid simply returns them all.
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(to.toString(Qt::ISODate)).arg(screen).toStdString());
            const RegisterFilter f{QDate(2024, 4, 1), to};
            const QList<qint64> whole = rowIds(loadRegister(f));
            ASSERT_EQ(whole.size(), 8);
            EXPECT_EQ(rowIds(loadRegister(f, screen)), whole.mid(0, screen));
        }
}

TEST_F(RegisterTest, TheOperatorListFollowsTheEmployingCompanyAndTheActiveSwitch) {
    constexpr qint64 kPiero = 2104;
    operatore(kPiero, "BIANCHI", "Piero", {{"AZIENDA", LandEstate::kBianchi}});
    const struct {
        // Zero stands for no company chosen and narrows nothing.
        qint64 company;
        bool employing, activeOnly;
        QList<qint64> ids;   // by surname
    } cases[] = {
        {0, true, false, {kPiero, kAnna, kMario, kLuca}},
        {0, true, true, {kPiero, kAnna, kMario}},   // Luca left yesterday, Anna leaves today
        {LandEstate::kRossi, true, false, {kAnna, kMario, kLuca}},
        {LandEstate::kRossi, true, true, {kAnna, kMario}},
        {LandEstate::kRossi, false, false, {kPiero, kAnna, kMario, kLuca}},   // where they worked: no narrowing
    };
    for (const auto& c : cases) {
        QList<qint64> ids;
        underTenantCheck([&] {
            // The operator's ID is the first column of each row. The lists are compared in order,
            // so a wrong sorting fails as well as a wrong choice of operators.
            for (const QVariantList& r : registerOperators(c.company, c.employing, c.activeOnly, LandEstate::today()).rows())
                ids << r.value(0).toLongLong();
        });
        EXPECT_EQ(ids, c.ids) << c.company << " " << c.employing << " " << c.activeOnly;
    }
}

TEST(HoursRegisterSort, TitleClicksSortByValueAndTurnOnTheSecondClick) {
    // The total and the cost are texts, as the cases below need, while the day is a real date.
    auto row = [](const char* total, const char* cost, QDate day) {
        return QVariantMap{{"ORE_GIORNO_ALL_TOT_S", total}, {"COSTO_GG", cost}, {"DATA", day}};
    };
    const QList<QVariantMap> start{row("12:30", "9.50", QDate(2024, 5, 3)), row("100:00", "10.00", QDate(2024, 5, 1)),
                                   row("08:00", "120.00", QDate(2024, 5, 2))};
    auto firstOf = [](const QList<QVariantMap>& rows, const char* col) {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(col).toString();
        return out.join(' ');
    };
    const struct {
        QString title;
        // The column read back to recognise the rows, not always the one sorted. For "Data" the
        // costs stand for the days: 10.00 is 1 May, 120.00 is 2 May and 9.50 is 3 May.
        const char* column;
        QString ascending, descending;
    } cases[] = {
        // Text order would put 100:00 before 12:30 and 120.00 before 9.50.
        {"Ore TOT", "ORE_GIORNO_ALL_TOT_S", "08:00 12:30 100:00", "100:00 12:30 08:00"},
        {"Costo gg", "COSTO_GG", "9.50 10.00 120.00", "120.00 10.00 9.50"},
        {"Data", "COSTO_GG", "10.00 120.00 9.50", "9.50 120.00 10.00"},
    };
    for (const auto& c : cases) {
        // A new sort for each title, so that the first click is always the ascending one. The
        // second click acts on the same object, which has to remember the column and turn it.
        ColumnSort sort;
        QList<QVariantMap> rows = start;
        sort.click(int(registerTitles().indexOf(c.title)));
        sortRegister(rows, sort);
        EXPECT_EQ(firstOf(rows, c.column), c.ascending) << c.title.toStdString();
        sort.click(int(registerTitles().indexOf(c.title)));
        sortRegister(rows, sort);
        EXPECT_EQ(firstOf(rows, c.column), c.descending) << c.title.toStdString();
    }
}

// ---- The hours register follows the dialog ----------------------------------------

TEST_F(HoursTest, TheHoursRegisterShowsWhatTheDialogStores) {
    // The console is opened and filtered before the dialog exists. The register is not filtered
    // again by the test, so a changed row count means it followed the dialog by itself.
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    w.registro->filtraOre();
    const int before = w.registro->model->rowCount();
    {
        // The dialog has no parent and is not handed the console, and the inner block destroys it
        // before the last count.
        TfrmOreOperatore f(nullptr);
        f.show();
        QApplication::processEvents();
        chooseMarioOnPoggio(f);
        f.findChild<QLineEdit*>(QStringLiteral("eIN"))->setText(QStringLiteral("08:00"));
        f.findChild<QLineEdit*>(QStringLiteral("eOUT"))->setText(QStringLiteral("12:00"));
        ASSERT_TRUE(f.InsMod(QStringLiteral("Inserisci"))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(w.registro->model->rowCount(), before + 1);   // while the dialog is still open
        // The deletion asks for confirmation, and this is the yes. The test selects no row itself:
        // the record to delete is the one the dialog holds after the insert.
        prompter->answers = {true};
        EXPECT_TRUE(f.eliminaSelezionato()) << prompter->lastMessage().toStdString();
    }
    EXPECT_EQ(w.registro->model->rowCount(), before);
}

} // namespace

} } // namespace ORV_FILE_NS
