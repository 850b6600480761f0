// The contractors console on the land tests' estate with a contractor and a
// team that clock with the app: the companies' guarded deletion, the hourly
// register (stale reminder, colours, payments, deletions and their marks),
// the app events, the boards of a day, the presence chart and the cost chart.
#include "../../workforce/WorkforceFixture.h"

#include "AppPeer.h"
#include "contractors/ContractorsArea.h"
#include "contractors/console/AppEvents.h"
#include "contractors/console/ContractorCompanies.h"
#include "contractors/console/CostChart.h"
#include "contractors/console/HourlyRegister.h"
#include "contractors/console/TfrmTerzisti.h"
#include "estate/RegistriesEstate.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QMenu>
#include "workforce/records/WorkWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QSqlQuery>
#include <QLabel>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Orcia and Libera are contractors and Squadra is a team, all of account 100. kAltroConto belongs
// to account 200, so that a query without its account filter returns a row too many. Libera is the
// one company without an app login, which lets its deletion get as far as the question.
constexpr qint64 kOrcia = 1150, kSquadra = 1151, kLibera = 1152, kAltroConto = 1153;
// kOpeApp is the login of an operator, not of a company: its events are stored beside the
// contractors' ones and must stay out of their lists.
constexpr qint64 kOrciaApp = 7150, kSquadraApp = 7151, kAltroApp = 7153, kOpeApp = 7160;
const QDate kMonday(2024, 5, 13);

// Each test starts from the companies and logins that SetUp writes and adds its own clock events
// through clock() or its works through hourly(). The expected figures below rest on what those two
// helpers fill in by themselves: the place Colle, the work type potatura and 20.00 an hour for
// each person.
class ConsoleTest : public WorkforceTest {
protected:
    // The base part runs first, because the area is registered on areas, which this class does not
    // create itself. A company and its login point at each other by id, so the two blocks of calls
    // must use the same pairs.
    void SetUp() override {
        WorkforceTest::SetUp();
        registerContractorsArea(*areas);
        company(kOrcia, "Servizi Orcia", "TERZISTA", 100, kOrciaApp);
        company(kSquadra, "Squadra Uno", "SQUADRA", 100, kSquadraApp);
        company(kLibera, "Agri Libera", "TERZISTA", 100, 0);
        company(kAltroConto, "Altrui Servizi", "TERZISTA", 200, kAltroApp);
        appUser(kOrciaApp, "AZIENDA", kOrcia);
        appUser(kSquadraApp, "AZIENDA", kSquadra);
        appUser(kAltroApp, "AZIENDA", kAltroConto);
        appUser(kOpeApp, "OPERATORE", LandEstate::kRossi);
        estate::Writer w(100);
        // The ids of the work types are known once these rows are written. clock() and hourly()
        // both use potatura, so neither can be called before this point.
        potatura = estate::registries::workType(w, "POT", "POTATURA", "MANUALE", false);
        trinciatura = estate::registries::workType(w, "TRI", "TRINCIATURA", "MECCANICA", true);
    }
    // The code is built from the id, so company 1152 gets AZ1152, and price lists refer to a
    // company by that code. An app value of 0 leaves the login column out of the insert instead of
    // storing a 0, and the list then reports that no password is set.
    static void company(qint64 id, const char* name, const char* kind, int account, qint64 app) {
        QVariantMap v{{"ID", id},
                      {"ACCOUNT", account},
                      {"CODICE", QStringLiteral("AZ%1").arg(id)},
                      {"NOME", name},
                      {"NOME_BREVE", name},
                      {"TIPO_AZIENDA", kind},
                      {"ATTIVA", "TRUE"}};
        if (app > 0)
            v.insert("ID_UTENTE_ACC_APP", app);
        insertLandRow("AZIENDA", v);
    }
    // The login's number goes into both ID and ID_UTENTE_ACC_APP, and the company's row holds the
    // same number. TIPO_UTENTE separates the login of a company (AZIENDA) from that of an operator
    // (OPERATORE).
    static void appUser(qint64 id, const char* kind, qint64 company) {
        insertRow("UTENTE", {{"ID", id}, {"ID_UTENTE_ACC_APP", id}, {"EMAIL", QStringLiteral("u%1@example.org").arg(id)},
                             {"NOME", QStringLiteral("Utente %1").arg(id)}, {"AZIENDA", company}, {"TIPO_UTENTE", kind},
                             {"PASSWD", "segreta"}});
    }
    // Type 900 is an entry and 901 an exit. The returned id lets a test mark the event as imported
    // or recognise it in a list.
    qint64 clock(int type, qint64 user, const QDateTime& when, qint64 place = LandEstate::kColle, QVariantMap more = {},
                 int account = 100) {
        // A work type given in more is kept and potatura fills the gap, while the place argument
        // overwrites whatever more holds under LUOGO.
        more.insert("TIPO_LAVORAZIONE", more.value("TIPO_LAVORAZIONE", potatura));
        more.insert("LUOGO", place);
        return AppPeer(account).event(type, user, when, more);
    }
    static QDateTime at(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }
    // An hourly row of the contractor, written through the work records.
    qint64 hourly(qint64 contractor, const QDate& day, QTime in, QTime out, bool fromApp = false, int persons = 1) {
        // The cost is the price of one hour of one person: 8:00 to 12:00 with one person makes 4 x
        // 20.00 = 80.00, and 8:00 to 10:20 with three makes 7:00 hours and 140.00. Place and plots
        // are the same for every row, so two calls with equal arguments give rows that differ in
        // their id alone.
        workforce::ContractorWorkRow r;
        r.aziendaCheEsegue = contractor;
        r.azienda = LandEstate::kRossi;
        r.tipoLavo = int(potatura);
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.operatori = persons;
        r.costo = Decimal::fromString("20.00");
        r.luoghi = {LandEstate::kColle};
        r.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa, LandEstate::kOliveto};
        // The APP deletion tells its rows by this flag. A row entered by hand ends up with DA_APP
        // null, which is how the tests count it.
        r.daApp = fromApp;
        return workforce::insertContractorWork(r);
    }
    HourlyFilter may() const { return {QDate(2024, 5, 1), QDate(2024, 5, 31)}; }
    qint64 potatura = 0, trinciatura = 0;
};

// ---- Companies ---------------------------------------------------------------------

TEST_F(ConsoleTest, CompanyDeletionRefusesInOrderAndNoKeepsEverything) {
    // The list is read again at each call, so the row handed to the deletion reflects updates made
    // in between, such as a login taken away. An id that is not listed gives an empty map.
    auto row = [](qint64 id) {
        for (const QVariantMap& r : companiesRows())
            if (r.value("ID").toLongLong() == id)
                return r;
        return QVariantMap();
    };
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = companiesRows(); });
    QStringList names;
    for (const QVariantMap& r : rows)
        names << r.value("NOME_BREVE").toString();
    EXPECT_EQ(names, QStringList({"Agri Libera", "Servizi Orcia", "Squadra Uno"}));   // never another account's
    EXPECT_EQ(row(kOrcia).value("USERNAME").toString(), "u7150@example.org");
    // The app password is never read into the list: only whether it is set.
    EXPECT_FALSE(row(kOrcia).contains("PASSWD"));
    EXPECT_EQ(row(kOrcia).value("PASSWD_IMPOSTATA").toString(), "T");
    EXPECT_EQ(row(kLibera).value("PASSWD_IMPOSTATA").toString(), "F");

    // An app login: refused before any question, even while works use it.
    hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));
    // Orcia has both a login and a work here, so the message shows which check answers first: the
    // login, then the use by works, and the question last.
    EXPECT_FALSE(deleteContractorCompany(row(kOrcia)));
    EXPECT_EQ(prompter->lastMessage(), "Record non Cancellabile xchè abilitato APP.");
    EXPECT_TRUE(prompter->questions.isEmpty());
    // In use by works: the in-use message.
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = NULL WHERE ID = :ID", {{"ID", kOrcia}});
    // With the login cleared and the row read again, the same company now passes the first check
    // and is stopped by its work of Monday.
    EXPECT_FALSE(deleteContractorCompany(row(kOrcia)));
    EXPECT_TRUE(prompter->lastMessage().contains("Eliminazione Impossibile.")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->questions.isEmpty());
    // Free: No at the documents question keeps the company and its price list.
    insertRow("LISTINI_LAVO_CLI", {{"ACCOUNT", 100}, {"DATA", LandEstate::today()}, {"COD_AZI_CLI", "AZ1152"},
                                   {"TIPO_LAVO", potatura}, {"UM", "ORA"}, {"PREZZO", "20.00"}});
    // The prompter answers questions from this queue. The single No must leave both the company
    // and its price list, so the refusal has to come before the first delete.
    prompter->answers = {false};
    EXPECT_FALSE(deleteContractorCompany(row(kLibera)));
    EXPECT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 1152"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'AZ1152'"), 1);
    // Yes: the company and its price list go together.
    prompter->answers = {true};
    // The price list row holds the code AZ1152 and no company id, so the deletion has to find it
    // by code. A row left behind would match a later company given the same code.
    underTenantCheck([&] { EXPECT_TRUE(deleteContractorCompany(row(kLibera))); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 1152"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'AZ1152'"), 0);
}

TEST_F(ConsoleTest, CredentialsOfACompanyWithoutAppUserPrintNothing) {
    EXPECT_TRUE(companyCredentialsRow(kLibera).isEmpty());
    EXPECT_FALSE(printCompanyCredentials(kLibera));
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Rilevato");
    QVariantMap r;
    underTenantCheck([&] { r = companyCredentialsRow(kOrcia); });
    // The surname on the sheet is the company's name, not the name of the login, which appUser
    // wrote as Utente 7150.
    EXPECT_EQ(r.value("COGNOME").toString(), "Servizi Orcia");
    EXPECT_EQ(r.value("PASSWD").toString(), "segreta");   // the sheet hands it to its owner
    // This company does have a login and a password. The row is empty because the company belongs
    // to account 200.
    EXPECT_TRUE(companyCredentialsRow(kAltroConto).isEmpty());
}

// ---- Hourly register ---------------------------------------------------------------

TEST_F(ConsoleTest, RegisterRowsCarryTheirIdAndTotalsWriteTheTwoChartRows) {
    const qint64 a = hourly(kOrcia, kMonday, QTime(8, 0), QTime(10, 20), false, 3);   // 7:00 of all persons
    hourly(kSquadra, kMonday.addDays(1), QTime(8, 0), QTime(8, 30));
    hourly(kOrcia, QDate(2024, 4, 30), QTime(8, 0), QTime(9, 0));                    // another month
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = hourlyRows(may()); });
    ASSERT_EQ(rows.size(), 2);
    // The later day comes first: Tuesday's row of Squadra is rows[0] and Monday's is rows[1]. The
    // id has to travel with the row because payments and deletions are addressed by it.
    EXPECT_EQ(rows[1].value("ID").toLongLong(), a);
    // hourly() names three plots, and the list shows this one label in place of their names,
    // leading blank included.
    EXPECT_EQ(rows[1].value("NOME_APZ").toString(), " TUTTI APZ");
    HourlyTotals t;
    // The April hour is outside the range, which leaves 7:00 + 0:30 = 7:30 hours and 140.00 +
    // 10.00 = 150.00. The call also writes the two chart rows, so chartRows() has to be read after
    // it.
    underTenantCheck([&] { t = calcolaTotMese(may()); });
    EXPECT_EQ(t.hoursText(), "7:30");
    EXPECT_EQ(t.costText(), "150,00");
    const auto chart = chartRows();
    ASSERT_EQ(chart.size(), 2);
    EXPECT_EQ(chart[0].first, "COSTO ORA");
    EXPECT_EQ(chart[0].second.toString(2), "150.00");
    EXPECT_EQ(chart[1].first, "ORE");
    EXPECT_EQ(chart[1].second.toString(0), "8");   // 7.5 to the even 8
}

TEST_F(ConsoleTest, CellColoursFollowHoursPersonsAndPayment) {
    // No colour at all is a result of its own, for a cell that is left plain, so the colour is
    // optional instead of defaulting to white.
    struct Case {
        const char* title;
        QVariantMap row;
        std::optional<QColor> colour;
    };
    const QColor yellow(Qt::yellow), red(Qt::red), lime(0, 255, 0);
    // The limits passed below are 1 and 10 hours, and both are inside the normal range: 1:00 and
    // 10:00 stay plain, 0:30 and 10:30 turn yellow. Zero hours is red, although it too lies under
    // the lower limit. The column's title decides which value is looked at, so three persons
    // colour nothing under IN.
    const QList<Case> cases{
        {"ORE GG", {{"ORE_GIORNO_TOT", QTime(0, 0)}}, red},
        {"ORE GG", {{"ORE_GIORNO_TOT", QTime(0, 30)}}, yellow},
        {"ORE GG", {{"ORE_GIORNO_TOT", QTime(1, 0)}}, std::nullopt},
        {"ORE GG", {{"ORE_GIORNO_TOT", QTime(10, 0)}}, std::nullopt},
        {"ORE GG", {{"ORE_GIORNO_TOT", QTime(10, 30)}}, yellow},
        {"Ope", {{"OPERATORI", 2}}, yellow},
        {"Ore Tot", {{"OPERATORI", 1}}, std::nullopt},
        {"Pag", {{"FLAG_PAGATO", "F"}}, red},
        {"Pag", {{"FLAG_PAGATO", "T"}}, lime},
        {"IN", {{"OPERATORI", 3}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hourlyCellColour(QString::fromLatin1(c.title), c.row, {1, 10}), c.colour) << c.title;
}

TEST_F(ConsoleTest, PaymentMarksChangeOneRowOnly) {
    const qint64 a = hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));
    const qint64 twin = hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));   // the same values
    // The twin has the same contractor, day, hours and cost. An update that looked for its row by
    // those values would date both, so a count of 1 shows that the id is used.
    underTenantCheck([&] { EXPECT_TRUE(modificaPagamento(a, QDate(2024, 6, 15))); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE DATA_PAGAMENTO = '2024-06-15'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = :ID AND DATA_PAGAMENTO IS NULL", {{"ID", twin}}), 1);
    // An empty date sets the column back to null. The count after it covers the whole table and so
    // includes the twin.
    EXPECT_TRUE(modificaPagamento(a, std::nullopt));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE DATA_PAGAMENTO IS NOT NULL"), 0);
    // No row: nothing written.
    EXPECT_FALSE(modificaPagamento(0, QDate(2024, 6, 15)));
    EXPECT_EQ(prompter->lastMessage(), "Nessun Record Presente.");
    // With id 0 neither call falls back on some other row: the two written at the start are still
    // there.
    EXPECT_FALSE(deleteHourlyRow(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI"), 2);
}

TEST_F(ConsoleTest, BilledRowsAreNeverDeleted) {
    const qint64 billed = hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));
    const qint64 free = hourly(kSquadra, kMonday, QTime(8, 0), QTime(12, 0));
    // A number in NDOC_INT_TER is what makes a row billed. The second row keeps it null.
    MDBData().write(DbRole::Main, "UPDATE LAVORAZIONI SET NDOC_INT_TER = 12 WHERE ID = :ID", {{"ID", billed}});
    prompter->answers = {true};
    // A Yes is waiting in the queue, so the false result comes from the billing check and not from
    // the question.
    EXPECT_FALSE(deleteHourlyRow(billed));
    EXPECT_EQ(prompter->lastMessage(), "Record già FATTURATO.");
    prompter->answers = {true};
    // There are two ways of deleting nothing: no value at all when the question is answered No,
    // and a value with refusal filled when a rule forbids the deletion. A caller has to tell them
    // apart before reading the counts.
    const auto out = eliminaOre("TUTTE", may(), {}, LandEstate::today());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->refusal, "Record già FATTURATO.");
    // The row of Squadra is not billed and lies in the same period, yet it stays as well: one
    // billed row stops the deletion of the period.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI"), 2);   // refused whole
    prompter->answers = {true};
    EXPECT_TRUE(deleteHourlyRow(free));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI"), 1);
}

TEST_F(ConsoleTest, AppDeletionUpToYesterdayReleasesMarksAndKeepsHandRows) {
    const QDate today = LandEstate::today();
    const qint64 in = clock(900, kOrciaApp, at(kMonday, 7, 0));
    const qint64 out = clock(901, kOrciaApp, at(kMonday, 12, 0));
    const qint64 todays = clock(900, kOrciaApp, at(today, 7, 0));
    // DATA_LAVORAZIONE is the import mark of an event, and releasing an event means setting it
    // back to null. All three events are marked here, so that the deletion has to choose which
    // ones to release.
    for (qint64 id : {in, out, todays})
        MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_LAVORAZIONE = :D WHERE ID = :ID", {{"D", today}, {"ID", id}});
    hourly(kOrcia, kMonday, QTime(7, 0), QTime(12, 0), true);
    hourly(kOrcia, today, QTime(7, 0), QTime(12, 0), true);
    hourly(kOrcia, kMonday, QTime(14, 0), QTime(16, 0));   // by hand
    EventsFilter ef{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    // value(0) gives an empty map on an empty list, so a missing event does not become an access
    // out of range.
    EXPECT_TRUE(eventImported(eventsRows(ef).value(0)));

    // The end of the period is cut to the day before today. The estate's today is 15 May, so 31
    // May becomes 14 May.
    EXPECT_EQ(periodDeletionEnd(QDate(2024, 5, 31), today), QDate(2024, 5, 14));
    prompter->answers = {false};
    EXPECT_FALSE(eliminaOre("APP", may(), {}, today));   // No: nothing
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI"), 3);
    prompter->answers = {true};
    std::optional<PeriodDeletion> done;
    underTenantCheck([&] { done = eliminaOre("APP", may(), {}, today); });
    ASSERT_TRUE(done);
    // Of the three rows the one by hand is spared for its null DA_APP and today's for its date,
    // which leaves one to delete. released counts events and not works: Monday's entry and exit
    // make 2.
    EXPECT_EQ(done->rows, 1);
    EXPECT_EQ(done->released, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE DA_APP IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE DATA_LAVORAZIONE = :D", {{"D", today}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NOT NULL", {{"ID", todays}}), 1);
    // The list's import icon turns back.
    for (const QVariantMap& r : eventsRows(ef))
        EXPECT_EQ(eventImported(r), r.value("ID").toLongLong() == todays);
}

TEST_F(ConsoleTest, AllDeletionKeepsTheMarksAndTheQuestionNamesTheContractor) {
    const qint64 in = clock(900, kOrciaApp, at(kMonday, 7, 0));
    MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_LAVORAZIONE = :D WHERE ID = :ID",
                    {{"D", LandEstate::today()}, {"ID", in}});
    hourly(kOrcia, kMonday, QTime(7, 0), QTime(12, 0), true);
    hourly(kOrcia, kMonday, QTime(14, 0), QTime(16, 0));
    hourly(kSquadra, kMonday, QTime(14, 0), QTime(16, 0));
    HourlyFilter f = may();
    // The id narrows the deletion. The name passed beside it goes into the question, in capitals,
    // so the two must belong to the same company.
    f.contractor = kOrcia;
    prompter->answers = {true};
    const auto done = eliminaOre("TUTTE", f, "Servizi Orcia", LandEstate::today());
    ASSERT_TRUE(done);
    // TUTTE takes Orcia's app row and hand row alike and leaves the row of Squadra. Unlike APP it
    // releases no event: the entry keeps its import mark although its work is gone.
    EXPECT_EQ(done->rows, 2);
    EXPECT_EQ(done->released, 0);
    EXPECT_TRUE(prompter->questions.value(0).contains(" - Dell'Azienda  SERVIZI ORCIA"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NOT NULL", {{"ID", in}}), 1);
}

TEST_F(ConsoleTest, AFilterChangeLightsTheReminderUntilRefresh) {
    hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));
    TfrmTerzisti f(nullptr);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.tsTerzisstiHA->count(), 6);
    EXPECT_EQ(f.m1->rowCount(), 0) << "a tab not shown at the opening reads its list when first shown";
    // Showing the tab is what reads the hourly list for the first time. The event loop then has to
    // turn before the rows are counted.
    f.tsTerzisstiHA->setCurrentWidget(f.tsEntrateUscite);
    QApplication::processEvents();
    // The range at opening is the whole month of the test's today, from its first to its last day.
    EXPECT_EQ(f.dtpDaDataORA->date(), QDate(2024, 5, 1));
    EXPECT_EQ(f.dtpADataORA->date(), QDate(2024, 5, 31));
    EXPECT_EQ(f.m1->rowCount(), 1);
    EXPECT_FALSE(f.staleReminder());
    // Setting the index from code does not emit activated, which Qt sends for a choice made by the
    // user, so the signal is emitted by hand to reach the form's handler.
    f.cbAziendaCHEORA->setCurrentIndex(f.cbAziendaCHEORA->findText("Squadra Uno"));
    emit f.cbAziendaCHEORA->activated(f.cbAziendaCHEORA->currentIndex());
    EXPECT_TRUE(f.staleReminder());
    EXPECT_EQ(f.m1->rowCount(), 1);   // not refreshed yet
    f.imgRefreshOra->click();
    EXPECT_FALSE(f.staleReminder());
    // The one work is Orcia's, so the list read for Squadra Uno is empty. Until the click the old
    // row was still shown, which is what the reminder warns about.
    EXPECT_EQ(f.m1->rowCount(), 0);
    EXPECT_EQ(f.ePasswordApp->echoMode(), QLineEdit::Password);
    EXPECT_NE(f.ePasswordApp->text(), QStringLiteral("segreta")) << "the form holds no password";
}

// The year lists hold the current year whatever it is, so the month
// shortcuts work in every year.
TEST_F(ConsoleTest, YearListsAreBuiltAroundTheCurrentYear) {
    // The clock is set before the form is built, because the year lists are made around its date.
    // 31 March is a day that February lacks: choosing month 02 must give 1 to 28 February 2031 and
    // not run over into March.
    Clock::set(QDateTime(QDate(2031, 3, 31), QTime(10, 0)));
    TfrmTerzisti f(nullptr);
    f.show();
    QApplication::processEvents();
    for (QComboBox* year : {f.cbAnnoTOT, f.cbAnnoORA, f.cbAnnoDET, f.cbAnnoChart}) {
        SCOPED_TRACE(year->objectName().toStdString());
        EXPECT_EQ(year->currentText(), QStringLiteral("2031"));
    }
    f.cbMeseTOT->setCurrentIndex(f.cbMeseTOT->findText(QStringLiteral("02")));
    emit f.cbMeseTOT->activated(f.cbMeseTOT->currentIndex());
    EXPECT_EQ(f.dtpDaDataTOT->date(), QDate(2031, 2, 1));
    EXPECT_EQ(f.dtpADataTOT->date(), QDate(2031, 2, 28));
    f.close();
}

// The print menus of the first and the hourly tab, in their order.
TEST_F(ConsoleTest, PrintMenusListTheirEntries) {
    TfrmTerzisti f(nullptr);
    // A menu that is not found gives an empty list, which then differs from the expected one,
    // instead of a null access. A separator has no text, so it is written as two dots and its
    // position is compared too.
    auto entries = [&](const char* name) {
        QStringList out;
        const QMenu* m = f.findChild<QMenu*>(QString::fromLatin1(name));
        if (m)
            for (const QAction* a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("..") : a->text());
        return out;
    };
    // The first entry is the menu's heading, padded with blanks. Captions are compared exactly, so
    // a caption changed in the form has to be changed here as well.
    EXPECT_EQ(entries("pmStampaTotale"),
              (QStringList{"          ORE TERZISTI TOTALE", "- Con Dettaglio LAVORI", "- Distibuzione su Podere",
                           "- Incidenza HA", "..", "- Credenziali Utente APP", "- Listino Fornitore"}));
    EXPECT_EQ(entries("pmStampaTerziORA"),
              (QStringList{"      TERZISTI  A ORA", "- Sintetica", "- Dettaglio", "- Ore Totali Giorno",
                           "- Con Dettaglio LAVORI", "- Distibuzione su Podere", "- Incidenza HA"}));
    EXPECT_EQ(entries("pmEsportaLavoTER"), (QStringList{"     ESPORTA  ORE TERZISTI", "- Con Dettaglio LAVORI"}));
}

// The companies' columns follow the list's width; five pixels leave them be.
TEST_F(ConsoleTest, CompanyColumnsFollowTheListWidth) {
    TfrmTerzisti f(nullptr);
    f.show();
    QApplication::processEvents();
    QTableView* grid = f.DBGAziende;
    ASSERT_GT(grid->model()->columnCount(), 1);
    grid->resize(600, 300);
    QApplication::processEvents();
    // The form scales the columns from the width it remembers for the grid, so that width must
    // match the real one before the measuring starts.
    ASSERT_EQ(f.oldSize(grid), grid->width());
    auto widths = [&] {
        QVector<int> v;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            v << grid->columnWidth(c);
        return v;
    };
    const QVector<int> start = widths();
    const int from = grid->width();
    grid->resize(from + 5, 300);
    // The columns stay as they are, but the remembered width moves on to from + 5, as the divisor
    // of the next check shows.
    EXPECT_EQ(widths(), start);
    grid->resize(from + 305, 300);
    const QVector<int> scaled = widths();
    // If from is 600 the factor is 905 / 605, about 1.496, and a column of 100 becomes about 150.
    // The tolerance of one pixel covers the rounding to whole pixels.
    for (int c = 0; c < start.size(); ++c)
        EXPECT_NEAR(scaled[c], double(start[c]) * (from + 305) / (from + 5), 1.0) << "column " << c;
    EXPECT_EQ(f.oldSize(grid), from + 305);
}

// ---- App events and boards ---------------------------------------------------------

TEST_F(ConsoleTest, ValidityRadiosChooseLiveOrCancelledEvents) {
    const qint64 live = clock(900, kOrciaApp, at(kMonday, 7, 0));
    // A date in DATA_ELIMINAZIONE cancels an event. Its row stays in the table, so the list can
    // still show it on request.
    const qint64 gone = clock(901, kOrciaApp, at(kMonday, 9, 0), LandEstate::kColle, {{"DATA_ELIMINAZIONE", at(kMonday, 10, 0)}});
    clock(900, kOpeApp, at(kMonday, 7, 0));                                    // an operator's: never here
    clock(900, kAltroApp, at(kMonday, 7, 0), LandEstate::kColle, {}, 200);      // another account's
    auto ids = [&](EventValidity v) {
        QList<qint64> out;
        underTenantCheck([&] {
            for (const QVariantMap& r : eventsRows({QDate(2024, 5, 1), QDate(2024, 5, 31), 0, 0, v}))
                out << r.value("ID").toLongLong();
        });
        return out;
    };
    EXPECT_EQ(ids(EventValidity::Valid), QList<qint64>({live}));
    EXPECT_EQ(ids(EventValidity::Cancelled), QList<qint64>({gone}));
    // The newest comes first: the cancelled exit of 9:00 stands before the live entry of 7:00.
    EXPECT_EQ(ids(EventValidity::All), QList<qint64>({gone, live}));
}

// "Az. Dove" names the companies with a farm on the row's place, from one
// read of the farms and companies: the same as the sub-select each row ran
// before (a company with two farms there once, a place with no farm empty).
TEST_F(ConsoleTest, PlaceCompaniesAreThoseOfTheSubSelectOfEachRow) {
    constexpr qint64 kBare = 1299;
    insertLandRow("LUOGO", {{"ID", kBare}, {"ACCOUNT", 100}, {"CODICE", "LU1299"}, {"NOME", "Nudo"}, {"NOME_BREVE", "Nudo"}});
    insertLandRow("PODERE", {{"ID", 1399}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"LUOGO", LandEstate::kColle},
                             {"CODICE", "PO1399"}, {"NOME", "Secondo"}});
    // Each event gets a minute of its own, from 7:01 to 7:06, so the time settles the order within
    // a login.
    int minute = 0;
    for (qint64 place : {qint64(LandEstate::kColle), qint64(LandEstate::kValle), kBare})
        for (qint64 app : {kOrciaApp, kSquadraApp})
            clock(900, app, at(kMonday, 7, ++minute), place);
    QStringList expected, shown;
    // The reference runs the sub-select for each event. Its order, by login, then latest time,
    // then highest id, must be that of eventsRows, because the two results are compared position
    // by position.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT a.ID, CAST((SELECT LIST(DISTINCT azd.NOME_BREVE) FROM AZIENDA azd WHERE azd.ACCOUNT = "
                       "a.ACCOUNT AND azd.ID IN (SELECT p.AZIENDA FROM PODERE p WHERE p.LUOGO = a.LUOGO AND p.ACCOUNT = "
                       "a.ACCOUNT)) AS VARCHAR(260)) FROM EVENTO a WHERE a.ACCOUNT = 100 AND a.TIPO_EVENTO = 900 "
                       "ORDER BY a.UTENTE, a.DATA_EVENTO DESC, a.ID DESC"));
    // A null is written as a dash, so that it is not taken for an empty name.
    while (q.next())
        expected << q.value(0).toString() + QLatin1Char('|') +
                        (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString());
    for (const QVariantMap& r : eventsRows({QDate(2024, 5, 1), QDate(2024, 5, 31)}))
        shown << r.value("ID").toString() + QLatin1Char('|') +
                     (r.value("NOME_AZ_DOVE").isNull() ? QStringLiteral("-") : r.value("NOME_AZ_DOVE").toString());
    // Three places by two logins make six events. Without this check two empty results would
    // compare equal.
    ASSERT_EQ(expected.size(), 6);
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(ConsoleTest, PresenceAndPassagesOfATeamAtTwoPlaces) {
    clock(900, kSquadraApp, at(kMonday, 7, 0), LandEstate::kColle);
    clock(901, kSquadraApp, at(kMonday, 12, 0), LandEstate::kColle);
    clock(900, kSquadraApp, at(kMonday, 13, 0), LandEstate::kValle);
    clock(900, kOpeApp, at(kMonday, 8, 0), LandEstate::kValle);   // an operator's: only its place counts
    QList<workforce::BoardBox> presence, passages;
    underTenantCheck([&] {
        presence = contractorBoard(workforce::BoardKind::Presences, kMonday);
        passages = contractorBoard(workforce::BoardKind::Passages, kMonday);
    });
    // The board of presences keeps the last event of each person: the entry of 13:00 at Valle
    // replaces the two events at Colle, which therefore has no box. The operator at Valle adds no
    // line.
    ASSERT_EQ(presence.size(), 1);
    EXPECT_EQ(presence[0].place, LandEstate::kValle);
    ASSERT_EQ(presence[0].lines.size(), 1);
    // The line carries the name of the login in capitals, not the name of the company, and the
    // time of the event.
    EXPECT_EQ(presence[0].lines[0].text, "- UTENTE 7151  (13:00)");
    EXPECT_TRUE(presence[0].lines[0].entry);
    // The board of passages keeps each event where it happened, in order of time: 7:00 and 12:00
    // at Colle, 13:00 at Valle.
    ASSERT_EQ(passages.size(), 2);
    EXPECT_EQ(passages[0].place, LandEstate::kColle);
    ASSERT_EQ(passages[0].lines.size(), 2);
    EXPECT_EQ(passages[0].lines[0].text, "- UTENTE 7151  (07:00)");
    EXPECT_TRUE(passages[0].lines[0].entry);
    EXPECT_EQ(passages[0].lines[1].text, "- UTENTE 7151  (12:00)");
    EXPECT_FALSE(passages[0].lines[1].entry);
    EXPECT_EQ(passages[1].lines.size(), 1);
    // The entry of 13:00 was never closed, yet it is not carried over: a board reads the events of
    // its own day.
    EXPECT_TRUE(contractorBoard(workforce::BoardKind::Presences, kMonday.addDays(1)).isEmpty());
}

TEST_F(ConsoleTest, TwoEventsOfOneTimeTheLaterIdCounts) {
    // Both events are of 7:00, so the time cannot tell which is the last. The exit at Valle is
    // written second and has to win by its higher id.
    clock(900, kSquadraApp, at(kMonday, 7, 0), LandEstate::kColle);
    clock(901, kSquadraApp, at(kMonday, 7, 0), LandEstate::kValle);
    const auto presence = contractorBoard(workforce::BoardKind::Presences, kMonday);
    ASSERT_EQ(presence.size(), 1);
    EXPECT_EQ(presence[0].place, LandEstate::kValle);
    // A person whose last event is an exit still has a line, with entry false, and is not taken
    // off the board.
    EXPECT_FALSE(presence[0].lines.value(0).entry);
}

TEST_F(ConsoleTest, PresenceChartCountsOneDayAndMarksAWeek) {
    for (int h : {7, 12, 13})
        clock(h == 12 ? 901 : 900, kSquadraApp, at(kMonday, h, 0));
    clock(900, kOrciaApp, at(kMonday.addDays(2), 7, 0));
    clock(900, kAltroApp, at(kMonday, 7, 0), LandEstate::kColle, {}, 200);
    auto bars = [](const QDate& from, const QDate& to) {
        QStringList out;
        for (const workforce::PresenceBar& b : contractorPresenceBars(workforce::PresenceBy::Operators, from, to))
            out << QStringLiteral("%1 %2=%3").arg(b.prog).arg(b.label).arg(b.value ? QString::number(*b.value) : "-");
        return out;
    };
    // On a single day the value is the number of events: 7:00, 12:00 and 13:00 make 3 for Squadra.
    // Companies of the account without events are listed too, with no value, and the company of
    // account 200 is absent.
    EXPECT_EQ(bars(kMonday, kMonday), QStringList({"1 Agri Libera=-", "2 Servizi Orcia=-", "3 Squadra Uno=3"}));
    // Over several days the value becomes a fixed 10 for whoever has an event in the range, so
    // Orcia's one event and Squadra's three give equal bars.
    EXPECT_EQ(bars(kMonday, kMonday.addDays(6)), QStringList({"1 Agri Libera=-", "2 Servizi Orcia=10", "3 Squadra Uno=10"}));
}

// ---- Cost chart --------------------------------------------------------------------

TEST_F(ConsoleTest, CostChartTitles) {
    struct Case {
        CostChartFilter f;
        const char* surface;
        const char* total;
        const char* title;
    };
    const QDate a(2024, 5, 1), b(2024, 5, 31);
    auto filter = [&](CostGroup g, qint64 che, const char* cheName, qint64 dove, const char* doveName, qint64 luogo,
                      const char* luogoName) {
        return CostChartFilter{a, b, g, che, cheName, dove, doveName, luogo, luogoName};
    };
    // A surface of 0 leaves out the MQ. part, while the total is printed even at zero. In the
    // second case 25000 square metres are 2.5 hectares, and 5000 / 2.5 gives the average of
    // 2.000,00. In the third, 100.6 is shown as 100, cut and not rounded, and no average follows.
    const QList<Case> cases{
        {filter(CostGroup::WorkTypes, kOrcia, "Servizi Orcia", 0, "", 0, ""), "0", "120.00",
         "AZ.CHE ESEGUE    SERVIZI ORCIA     -    TUTTI I LUOGHI      01/05/2024  <-->  31/05/2024     - €  120,00"},
        {filter(CostGroup::Contractors, 0, "", LandEstate::kRossi, "Rossi", LandEstate::kColle, "Colle"), "25000", "5000",
         "AZ.DOVE    ROSSI     -    COLLE     01/05/2024  <-->  31/05/2024     - MQ. 25.000     - €  5.000,00"
         "     - Media HA €  2.000,00"},
        {filter(CostGroup::Months, kOrcia, "Servizi Orcia", LandEstate::kRossi, "Rossi", 0, ""), "100.6", "0",
         "AZ.CHE ESEGUE    SERVIZI ORCIA  -   (AZ.DOVE)    ROSSI     -    TUTTI I LUOGHI      01/05/2024  <-->  31/05/2024"
         "     - MQ. 100     - €  0,00"},
        {filter(CostGroup::Contractors, 0, "", 0, "", 0, ""), "0", "0", "TUTTE LE AZIENDE      -    TUTTI I LUOGHI      01/05/2024  <-->  31/05/2024     - €  0,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(costChartTitle(c.f, Decimal::fromString(c.surface), Decimal::fromString(c.total)), c.title);
}

TEST_F(ConsoleTest, CostChartBarsAndSurface) {
    hourly(kOrcia, kMonday, QTime(8, 0), QTime(12, 0));        // 80
    hourly(kSquadra, kMonday, QTime(8, 0), QTime(10, 0));      // 40
    hourly(kOrcia, QDate(2024, 4, 2), QTime(8, 0), QTime(9, 0));
    // The group is left at its default, which gives one bar for each contractor with works in the
    // range.
    CostChartFilter f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    CostChart c;
    underTenantCheck([&] { c = buildCostChart(f); });
    ASSERT_EQ(c.bars.size(), 2);
    EXPECT_EQ(c.bars[0].prog, 1);
    EXPECT_EQ(c.bars[0].label, "Servizi Orcia");
    EXPECT_EQ(c.bars[0].value.toString(2), "80.00");
    EXPECT_EQ(c.bars[1].label, "Squadra Uno");
    // 80.00 + 40.00. The hour of 2 April is outside the range and enters neither the bars nor the
    // total.
    EXPECT_EQ(c.total.toString(2), "120.00");
    // No contractor and no place: every plot of the account.
    EXPECT_EQ(c.surfaceM2, getValueFieldsWhere("SUM", "SUPERFICIE_VITATA", "APPEZZAMENTO", Where()));
    EXPECT_TRUE(c.title.contains("     - €  120,00"));
    f.group = CostGroup::Months;
    // Starting from April brings in that month's one hour, and the grouping by month puts it
    // first. The label is month and year, with no zero before the month.
    f.from = QDate(2024, 4, 1);
    c = buildCostChart(f);
    ASSERT_EQ(c.bars.size(), 2);
    EXPECT_EQ(c.bars[0].label, "4 - 2024");
    // An entry is the place's id padded to four digits, a hyphen and the name, here 1201-Colle.
    EXPECT_EQ(costChartPlaces(LandEstate::kRossi).value(0), QStringLiteral("%1-Colle").arg(LandEstate::kColle, 4, 10, QLatin1Char('0')));
}

TEST_F(ConsoleTest, ResetRefreshesTheCostChartOnce) {
    TfrmTerzisti f(nullptr);
    f.show();
    QApplication::processEvents();
    // Opening the form may refresh the chart by itself, so the count is taken as a difference.
    // However many filters the reset puts back, the chart must be read one time.
    const int before = f.chartRefreshes;
    f.Image3->click();
    EXPECT_EQ(f.chartRefreshes, before + 1);
    EXPECT_FALSE(f.cbLuogoChart->isVisibleTo(&f));
}

} // namespace

} } // namespace ORV_FILE_NS
