// Start-up scenarios and the login's checks.
#include "TestInstallation.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "core/LoginLogic.h"
#include "core/SplashScreen.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/options/Options.h"
#include "toolkit/window/StatusLine.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Takes the place of the splash and the login window. Startup drives it through the StartupView
// calls, while the test supplies the login's answer and afterwards reads what was recorded.
class TestView : public StartupView {
public:
    // Refuses unless a test replaces it, so a start that reaches the login without a script ends
    // there.
    std::function<bool()> login = [] { return false; };
    // Runs inside progress(), after the step is recorded, which lets a test act in the middle of a
    // start.
    std::function<void(const QString&)> onProgress;
    QStringList steps;
    QString label;
    int loginCalls = 0;
    void progress(const QString& text, int position) override {
        // Text and position are kept together, so "Connetto DB Storage..." at 65 is recorded as
        // "Connetto DB Storage...|65".
        steps << QStringLiteral("%1|%2").arg(text).arg(position);
        if (onProgress)
            onProgress(text);
    }
    bool runLogin() override {
        ++loginCalls;
        return login();
    }
    void setServerLabel(const QString& text) override { label = text; }
};

// A column name cannot be a bound parameter, so it goes into the statement's text, while value and
// account are bound. The Account role must be connected before this is called.
void setAccountColumn(int account, const QString& column, const QVariant& value) {
    // Test helper: the column names are constants of the tests.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET %1 = :V WHERE COD_ACCOUNT = :A").arg(column),
                    {{QStringLiteral("V"), value}, {QStringLiteral("A"), account}});
}

// Every test gets a new prompter, installation and view. The supervisor is added last because it
// is written into the installation's folder.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        Installer::addSupervisor(inst->folder(), 7, QStringLiteral("Mario Sup"), QStringLiteral("sup-pass"));
    }
    // Answers queued in texts are given to the program's questions, and what it shows is collected
    // in messages.
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
    TestView view;
};

} // namespace

TEST_F(StartupTest, NormalStartLogsInUpgradesAndStamps) {
    // Runs the real login check with the demo credentials in place of a window, so the session is
    // filled as in a normal start.
    view.login = [] { return LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")); };
    Startup s(view);
    ASSERT_TRUE(s.run({QStringLiteral("orvantia")})) << prompter->messages.join(QLatin1Char(0x7c)).toStdString();
    EXPECT_EQ(view.loginCalls, 1);
    EXPECT_EQ(Session::current().accountUtente, 100);
    EXPECT_EQ(Session::current().mainMenuCaption, QStringLiteral("ORVANTIA ACCOUNT CONNECTED 100 - Azienda Demo"));
    EXPECT_EQ(view.label, QStringLiteral("LOCAL M.LOCAL S.PROD"));
    EXPECT_TRUE(view.steps.contains(QStringLiteral("Calverra Application Run ...|100")));
    EXPECT_TRUE(MDBData().isConnected(DbRole::Storage));
    EXPECT_TRUE(MDBData().isConnected(DbRole::Reference));
    // This table belongs to the schema upgrade, so finding it in the main database shows that the
    // upgrade ran during the start.
    EXPECT_TRUE(db::tableExists(MDBData().main(), QStringLiteral("VERSIONE_DB")));
    // The start also leaves its mark in the account's row: the program version and the time of the
    // last access.
    QSqlQuery q = MDBData().read(DbRole::Account,
                                 QStringLiteral("SELECT VERSIONE_OV, DATA_ULTIMO_ACCESSO FROM ACCOUNT WHERE COD_ACCOUNT = 100"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral(ORVANTIA_VERSION));
    EXPECT_FALSE(q.value(1).isNull());
    // The browser label shows what the settings stored for this computer.
    SetOptionToDatabase(QStringLiteral("WebNavigator"), QStringLiteral("EDGE"), GetComputerNetName());
    s.firstShow();
    EXPECT_EQ(Session::current().webNavigator, QStringLiteral("EDGE"));
    // The main database has an ACCOUNT table of its own, keyed by ID rather than COD_ACCOUNT; the
    // start must leave exactly one row there for the account.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ACCOUNT WHERE ID = 100")).toInt(), 1);
    EXPECT_TRUE(QDir(inst->path(QStringLiteral("Tmp"))).exists());
    EXPECT_TRUE(QDir(inst->path(QStringLiteral("Trappole"))).exists());
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join('|').toStdString();
}

TEST_F(StartupTest, SupervisorWithAccountSkipsLoginAfterAuthenticating) {
    // Answers the supervisor's password question. Without it the start would be refused, as the
    // account argument does not replace the authentication.
    prompter->texts << QStringLiteral("sup-pass");
    Startup s(view);
    ASSERT_TRUE(s.tryConnection(QStringLiteral("7"), {QStringLiteral("--supervisor=7"), QStringLiteral("--account=100")}));
    // The account comes from the arguments, so the login is not asked at all.
    EXPECT_EQ(view.loginCalls, 0);
    EXPECT_EQ(Session::current().mainMenuCaption,
              QStringLiteral("ORVANTIA CONNECTED BY         SUPERVISOR - Mario Sup        ACCOUNT - 100 - Azienda Demo"));
}

TEST_F(StartupTest, SupervisorPasswordKeptInClearIsAcceptedOnceAndHashed) {
    // The test changes the table before any Startup exists, so it has to open the account database
    // itself.
    MDBData().connect(DbRole::Account, Installer::accountDbParams());
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE SUPERVISOR SET PASSWD = 'in-chiaro' WHERE ID = 7"));
    // Queries the table at each call, so the same lambda shows the value before and after a start.
    auto stored = [] {
        return MDBData().scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM SUPERVISOR WHERE ID = 7")).toString();
    };
    const QStringList args{QStringLiteral("--supervisor=7"), QStringLiteral("--account=100")};
    prompter->texts = {QStringLiteral("sbagliata")};
    EXPECT_FALSE(Startup(view).tryConnection(QStringLiteral("7"), args));
    // Connects again after the refused start, so the check does not depend on what that attempt
    // left open.
    MDBData().connect(DbRole::Account, Installer::accountDbParams());
    // A wrong password must not trigger the conversion: the stored text stays as it was.
    EXPECT_EQ(stored(), QStringLiteral("in-chiaro"));
    prompter->texts = {QStringLiteral("in-chiaro")};
    ASSERT_TRUE(Startup(view).tryConnection(QStringLiteral("7"), args));
    // The accepted start has replaced the clear text with a hash, and the same password must still
    // verify against it, or the supervisor would be locked out.
    EXPECT_TRUE(crypto::isPasswordHash(stored()));
    EXPECT_TRUE(crypto::verifyPassword(QStringLiteral("in-chiaro"), stored()));
}

TEST_F(StartupTest, SupervisorStartFailures) {
    struct Case {
        const char* password;
        QStringList args;
        const char* message;
    };
    // In order: no account given, an account that does not exist, a wrong password, an unknown
    // supervisor. The last two share one message, so the refusal does not tell which of the two
    // was wrong.
    const QList<Case> cases = {
        {"sup-pass", {QStringLiteral("--supervisor=7")}, "Account non valorizzato"},
        {"sup-pass", {QStringLiteral("--supervisor=7"), QStringLiteral("--account=4242")}, "Account non valido"},
        {"sbagliata", {QStringLiteral("--supervisor=7"), QStringLiteral("--account=100")}, "Accesso Supervisore NON Possibile"},
        {"sup-pass", {QStringLiteral("--supervisor=8"), QStringLiteral("--account=100")}, "Accesso Supervisore NON Possibile"},
    };
    for (const Case& c : cases) {
        prompter->messages.clear();
        // Assigned rather than appended, so an answer left unused by one case cannot serve the
        // next.
        prompter->texts = {QString::fromLatin1(c.password)};
        // The session is shared by the whole process; without the reset a case could see what the
        // one before it set.
        Session::reset();
        Startup s(view);
        EXPECT_FALSE(s.tryConnection(Startup::supervisorFromArgs(c.args), c.args));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(c.message));
        // A refused supervisor start must end before the customer's main database is opened.
        EXPECT_FALSE(MDBData().isConnected(DbRole::Main));
    }
}

TEST_F(StartupTest, AccountArgumentWithoutSupervisorShowsLogin) {
    Startup s(view);
    // The account argument counts only together with a supervisor. Here the login is shown once
    // and, by the view's default, refused, which is why run() returns false.
    EXPECT_FALSE(s.run({QStringLiteral("--account=100")}));
    EXPECT_EQ(view.loginCalls, 1);
}

TEST_F(StartupTest, FailedStorageConnectionIsShownAndStartupGoesOn) {
    MDBData().connect(DbRole::Account, Installer::accountDbParams());
    // Points the storage path at a file that does not exist, while the main database stays
    // reachable.
    setAccountColumn(100, QStringLiteral("DB_STORAGE_PATH"), QStringLiteral("db_clienti/100/manca.fdb"));
    view.login = [] { return LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")); };
    Startup s(view);
    // Storage is optional for the start: run() still succeeds and the failure is only reported as
    // a progress step.
    ASSERT_TRUE(s.run({}));
    EXPECT_FALSE(MDBData().isConnected(DbRole::Storage));
    bool shown = false;
    // Compares the beginning alone, since what follows the colon is the text of the error.
    for (const QString& st : view.steps)
        shown = shown || st.startsWith(QStringLiteral("Fallita connessione al FDConnectionSTORAGE: "));
    EXPECT_TRUE(shown);
}

TEST_F(StartupTest, UnreachableMainDatabaseEndsTheStart) {
    MDBData().connect(DbRole::Account, Installer::accountDbParams());
    // The same missing file as in the storage test, now for the main database, which the start
    // cannot do without.
    setAccountColumn(100, QStringLiteral("DB_MAIN_PATH"), QStringLiteral("db_clienti/100/manca.fdb"));
    view.login = [] { return LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")); };
    Startup s(view);
    EXPECT_FALSE(s.run({}));
    // In Italian, naming the database; the engine's words come after, and the
    // program ends with a failure status.
    const QString m = prompter->lastMessage();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Fallita connessione  DB: il database "))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("manca.fdb"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("non si apre.\n\n"))) << m.toStdString();
    EXPECT_EQ(s.exitCode(), 1);
}

TEST_F(StartupTest, UnreachableAccountDatabaseEndsTheStartWithItsName) {
    // Breaks the setting before Startup reads it, so the failure comes ahead of the login: no
    // login call and a single progress step.
    Installation::current().setValue(QStringLiteral("Databases/AccountDB"), QStringLiteral("manca.fdb"));
    Startup s(view);
    EXPECT_FALSE(s.run({}));
    EXPECT_EQ(s.exitCode(), 1);
    EXPECT_EQ(view.loginCalls, 0);
    EXPECT_EQ(view.steps.size(), 1);  // the engine's text never goes to the splash
    ASSERT_EQ(prompter->messages.size(), 1);
    const QString m = prompter->lastMessage();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Il database degli account "))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("manca.fdb")));
    EXPECT_TRUE(m.contains(inst->folder()));
    EXPECT_TRUE(m.contains(QStringLiteral("orvantia-setup")));
}

// A second computer starting while another upgrades the account's database
// says at once, on the splash, that another computer is upgrading and that
// it waits, and keeps answering while it waits: a timer of its own fires in
// the wait (here it ends the other computer's upgrade). Then the splash
// shows its own text again and the start goes on.
TEST_F(StartupTest, ASecondComputerSaysAtOnceThatItWaitsForTheUpgradeAndKeepsAnswering) {
    ConnectionParams p;
    p.path = inst->path(QStringLiteral("db_clienti/100/100-main.fdb"));
    // A second connection to the same file, under its own name, plays the other computer.
    QSqlDatabase other = db::open(QStringLiteral("altroComputer"), p);
    std::unique_ptr<LockedWrite> held;
    {
        schema::SchemaUpgrade upgrading(other, 100);
        upgrading.findVersion();
        // The lock is handed to held, which outlives the SchemaUpgrade object of this block. The
        // database stays locked until held is reset.
        held = upgrading.hold();
    }
    QStringList waits;
    bool freedByTimer = false;
    view.onProgress = [&](const QString& text) {
        // Ordinary steps come through the same callback, and only the waiting text counts here.
        if (!text.startsWith(QStringLiteral("Altro PC aggiorna il database")))
            return;
        waits << text;
        // Armed at the first waiting text. The timer can fire only if the wait inside run() keeps
        // processing events, so freedByTimer proves that the window still answers.
        if (waits.size() == 1)
            QTimer::singleShot(700, [&] {
                held.reset();
                freedByTimer = true;
            });
        else if (waits.size() > 120)
            held.reset();   // a window that stopped answering: the test ends, failed below
    };
    view.login = [] { return LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")); };
    Startup s(view);
    // Returns only once the lock is gone, so by this point either the timer or the limit of 120
    // texts has released it.
    ASSERT_TRUE(s.run({})) << prompter->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(freedByTimer);
    ASSERT_FALSE(waits.isEmpty());
    EXPECT_EQ(waits.first(), Startup::upgradeWaitText(0));   // before a second had passed
    // Finds the first time the storage step was shown; the waiting texts come straight after it.
    const int storage = int(view.steps.indexOf(QStringLiteral("Connetto DB Storage...|65")));
    ASSERT_GE(storage, 0);
    // Skips the storage step and all the waits. With the step at index 4 and 3 waits at 5 to 7,
    // mid starts at 8, where the storage text must be shown again, followed by the next step.
    EXPECT_EQ(view.steps.mid(storage + 1 + int(waits.size()), 2),
              (QStringList{QStringLiteral("Connetto DB Storage...|65"), QStringLiteral("Passo Account e Stili...|75")}));
    // After waiting, this start completes the upgrade itself: the other side only held the lock
    // and was released without reaching the target version.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(),
              schema::kTargetVersion);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('|')).toStdString();
    // Qt wants no QSqlDatabase handle in use when its connection is removed, so the handle is
    // emptied before the name is closed.
    other = QSqlDatabase();
    db::close(QStringLiteral("altroComputer"));
}

// The waiting text, at the longest wait it shows, is read whole on the
// splash, at the screen's font.
TEST(StartupSplash, TheUpgradeWaitIsReadWholeOnTheSplash) {
    // 65,300 ms are 65 whole seconds, shown as 1:05: the fraction is dropped and the seconds keep
    // two digits.
    EXPECT_EQ(Startup::upgradeWaitText(65 * 1000 + 300),
              QStringLiteral("Altro PC aggiorna il database: attendo 1:05"));
    SplashScreen splash;
    // Whether the text is cut depends on the line's real width, so the splash is shown before the
    // text is set.
    splash.show();
    // 899,000 ms, which is 14:59: one digit wider than the text checked above.
    splash.setProgress(Startup::upgradeWaitText(14 * 60 * 1000 + 59 * 1000), 65);
    const auto* line = splash.findChild<StatusLine*>(QStringLiteral("lbprogress"));
    // Must stop the test here, as the next check dereferences the pointer.
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isElided()) << line->shownText().toStdString();
}

TEST(StartupLabel, ServerLabelRules) {
    struct Case {
        const char *protocol, *mainServer, *storageServer, *label;
    };
    // An empty protocol counts as TCPIP. With Local the main part is LOCAL whatever the server's
    // name, while storage is still judged by its own name, and an empty one gives PROD. The names
    // are not treated alike: "Dev-server" as main server is PROD, "db.dev.local" is DEV, and
    // "devbox" for storage is DEV.
    const Case cases[] = {
        {"", "srv-prod", "srv-prod", "TCPIP M.PROD S.PROD"},
        {"TCPIP", "db.dev.local", "db.prod", "TCPIP M.DEV S.PROD"},
        {"TCPIP", "Dev-server", "devbox", "TCPIP M.PROD S.DEV"},
        {"Local", "db.dev", "", "LOCAL M.LOCAL S.PROD"},
        {"Local", "", "storage-dev", "LOCAL M.LOCAL S.DEV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Startup::serverLabelFor(QString::fromLatin1(c.protocol), QString::fromLatin1(c.mainServer),
                                          QString::fromLatin1(c.storageServer)),
                  QString::fromLatin1(c.label));
}

TEST(StartupArgs, CommandLine) {
    // When the argument is repeated the last one wins: 3 and then 7 gives 7.
    EXPECT_EQ(Startup::supervisorFromArgs({QStringLiteral("--supervisor=3"), QStringLiteral("--supervisor=7")}), QStringLiteral("7"));
    EXPECT_EQ(Startup::supervisorFromArgs({QStringLiteral("--account=100")}), QString());
    EXPECT_EQ(Startup::accountFromArgs({QStringLiteral("--account=1005")}), 1005);
    // Text that is not a number gives 0 instead of an error, so callers must take 0 as no account.
    EXPECT_EQ(Startup::accountFromArgs({QStringLiteral("--account=abc")}), 0);
}

// --- login -------------------------------------------------------------------

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        // No Startup runs in these tests, so the account database that the login reads has to be
        // connected here.
        MDBData().connect(DbRole::Account, Installer::accountDbParams());
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

TEST_F(LoginTest, Failures) {
    struct Case {
        const char *user, *password, *reason;
    };
    // Either field left empty is refused as incomplete. The last case differs from the right
    // password only in its capital D, so the comparison must respect case.
    const Case cases[] = {
        {"", "demo1234", "Dati Accesso NON Completi"},
        {"demo", "", "Dati Accesso NON Completi"},
        {"nessuno", "x", "Account NON ESISTENTE: nessuno"},
        {"demo", "Demo1234", "Password NON CORRETTA"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so lastFailure() cannot be left over from the one before.
        LoginLogic l;
        EXPECT_FALSE(l.controllaAccesso(QString::fromLatin1(c.user), QString::fromLatin1(c.password)));
        EXPECT_EQ(l.lastFailure(), QString::fromLatin1(c.reason));
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Accesso NON Possibile\r\n") + QString::fromLatin1(c.reason) + QStringLiteral("\r\n"));
        // The typed password never comes back in a message.
        if (*c.password) {
            // Left out for the empty password, because every string contains the empty one and the
            // check would fail.
            EXPECT_FALSE(prompter->lastMessage().contains(QString::fromLatin1(c.password)));
        }
    }
    // None of the refused attempts may have set the account in the session.
    EXPECT_EQ(Session::current().accountUtente, 0);
}

TEST_F(LoginTest, SuccessSetsTheAccount) {
    LoginLogic l;
    EXPECT_TRUE(l.controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")));
    EXPECT_EQ(Session::current().accountUtente, 100);
    // This password differs from the user name, so the warning tested below does not appear.
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(LoginTest, ClearPasswordIsAcceptedOnceAndHashed) {
    // Stores a password that is both in clear and equal to the user name, so one login has to
    // convert it and warn about it.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET PASSWD = 'demo' WHERE USERNAME = 'demo'"));
    LoginLogic l;
    EXPECT_TRUE(l.controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo")));
    // Same as the user name: the warning, without the password in it.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].startsWith(QStringLiteral("La Password Non è ancora stata cambiata.")));
    const QString stored = MDBData().scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM ACCOUNT WHERE USERNAME = 'demo'")).toString();
    EXPECT_TRUE(crypto::isPasswordHash(stored));
    // The second login goes through the stored hash, and the upper-case attempt after it must
    // fail: the conversion has kept the password's exact case.
    EXPECT_TRUE(LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo")));
    EXPECT_FALSE(LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("DEMO")));
}

TEST(LoginVersion, Decision) {
    struct Case {
        const char *json, *installed, *pc;
        LoginLogic::UpdateState state;
        const char* notice;
    };
    const Case cases[] = {
        {R"({"result":"OK","clientVersion":"2.3.4.17"})", "2.3.4.9", "PC1", LoginLogic::UpdateState::On, "IL PROGRAMMA E' AGGIORNATO"},
        {R"({"result":"OK","clientVersion":"2.3.5"})", "2.3.4.9", "PC1", LoginLogic::UpdateState::Off, "DISP. NUOVI AGGIORNAMENTI 2.3.5"},
        {R"({"result":"ok","clientVersion":"2.3.5"})", "2.3.4.9", "PC1", LoginLogic::UpdateState::On, "VERSIONE CARICATA NON VERIFICABILE"},
        {R"({"result":"OK","clientVersion":"2.3.5"})", "2.3.4.9", "DEV", LoginLogic::UpdateState::On, "CARICATA 2.3.5  -  SVILUPPO 2.3.4"},
    };
    for (const Case& c : cases) {
        const auto v = LoginLogic::decide(QString::fromLatin1(c.json), QString::fromLatin1(c.installed), QString::fromLatin1(c.pc));
        EXPECT_EQ(v.state, c.state) << c.json;
        EXPECT_EQ(v.notice, QString::fromLatin1(c.notice));
    }
}

TEST_F(LoginTest, SpecialNamesRevealOk) {
    EXPECT_TRUE(LoginLogic::revealsOk(QStringLiteral("100")));
    // Takes the name from the settings, so the test follows whatever the installation defines.
    EXPECT_TRUE(LoginLogic::revealsOk(Installation::current().text(QStringLiteral("Login/DeveloperUser"))));
    EXPECT_FALSE(LoginLogic::revealsOk(QStringLiteral("demo")));
}

TEST_F(LoginTest, ForgottenCredentialsChecksTheAddress) {
    LoginLogic l;
    // The checks run in order: the account must exist, its address must be filled in, and it must
    // look like one ("demo.example.org" has no @). Each failure stops with its own message.
    l.forgottenCredentials(QStringLiteral("nessuno"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Account non registrato.\r\n Invio MAIL Impossibile"));
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET EMAIL = '' WHERE USERNAME = 'demo'"));
    l.forgottenCredentials(QStringLiteral("demo"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("EMAIL non compilata.\r\n Invio MAIL Impossibile"));
    // The same LoginLogic is used throughout, so every call has to read the address from the
    // database again.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET EMAIL = 'demo.example.org' WHERE USERNAME = 'demo'"));
    l.forgottenCredentials(QStringLiteral("demo"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("EMAIL non Valida.\r\n Invio MAIL Impossibile"));
}

} } // namespace ORV_FILE_NS
