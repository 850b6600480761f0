// The app login of a contractor: one id in both databases, all or nothing,
// the suspension rule at today and a password that is never read back.
#include "LandFixture.h"

#include "data/NamedQuery.h"
#include "land/editors/AppLogin.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::land;

namespace {

// Every test starts with one contractor company and no app login for it, so the counts of users
// and permissions below come from the calls under test.
class CompanyAppLogin : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        insertLandRow("AZIENDA", {{"ID", kTerzista}, {"ACCOUNT", 100}, {"CODICE", "AZ1150"}, {"NOME", "Potature Srl"},
                                  {"NOME_BREVE", "POTATURE"}, {"TIPO_AZIENDA", "TERZISTA"},
                                  {"EMAIL", "potature@example.it"}});
    }
    // Several SQL texts below have 1150 written out, so a new value has to be changed there too.
    static constexpr int kTerzista = 1150;

    // A complete login that is accepted as it stands; a test changes only the field it is about.
    // userId is not set, which makes it a new login, and without a suspension date it is active.
    AppLoginData login() const {
        AppLoginData d;
        d.userName = QStringLiteral("potature@example.it");
        d.password = QStringLiteral("Segreta#2024");
        d.nomeBreve = QStringLiteral("POTATURE APP");
        d.attivazione = LandEstate::today();
        return d;
    }
    AppLoginOwner owner() const {
        AppLoginOwner o;
        o.azienda = kTerzista;
        o.nome = QStringLiteral("POTATURE");
        o.localita = QStringLiteral("Montalcino");
        return o;
    }
    static int count(DbRole role, const QString& sql, const QVariantMap& b = {}) {
        return MDBData().scalar(role, sql, b).toInt();
    }
};

} // namespace

TEST_F(CompanyAppLogin, ANewLoginHasOneIdInBothDatabasesAndOnePermissionEach) {
    const qint64 id = aggiornaUtenteAPP(login(), owner());
    ASSERT_GT(id, 0);
    const QVariantMap b{{"ID", id}};
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM UTENTE WHERE ID = :ID AND EMAIL = 'potature@example.it' "
                                     "AND TIPO_UTENTE = 'AZIENDA' AND ATTIVO = '1'", b), 1);
    // The main database holds the shared id twice, as the row's own ID and as ID_UTENTE_ACC_APP,
    // and both must match the account database.
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM UTENTE WHERE ID = :ID AND ID_UTENTE_ACC_APP = :ID "
                                  "AND UTENTE_APP = 'potature@example.it' AND AZIENDA = 1150", b), 1);
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = :ID", b), 1);
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = :ID", b), 1);
    // Called without a surrounding unit, the function has to finish its own transaction in the
    // account database.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Account));

    // Written again: still one row each, the same id.
    AppLoginData again = login();
    // With the id set, the call updates the existing login instead of adding one.
    again.userId = id;
    again.password.clear();   // an empty field keeps the stored password
    // A suspension from today goes with attivo = false, and the permission must be switched off in
    // both databases; one left active would let them disagree.
    again.sospensione = LandEstate::today();
    again.attivo = false;
    EXPECT_EQ(aggiornaUtenteAPP(again, owner()), id);
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = :ID AND ATTIVO = 0", b), 1);
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = :ID AND ATTIVO = 0", b), 1);
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT PASSWD FROM UTENTE WHERE ID = :ID", b).toString(),
              "Segreta#2024");
    // Counts all users, not just this id, so a second row added by the update would show.
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM UTENTE"), 1);
}

// A user name, password or short name longer than its column is refused
// naming its field before either database is touched: an 80-character
// password is never stored as 64, which would never log in.
TEST_F(CompanyAppLogin, ATextLongerThanItsColumnIsRefusedInNeitherDatabase) {
    struct Case {
        const char* name;
        void (*set)(AppLoginData&);
        const char* refusal;
    };
    // Each case breaks one limit only. The user name is 120 letters plus the 11 characters of
    // "@example.it", 131 against 128; the password has 80 and the short name 65, both against 64.
    const Case cases[] = {
        {"user name", [](AppLoginData& d) { d.userName = QString(120, QLatin1Char('u')) + QStringLiteral("@example.it"); },
         "Testo troppo lungo in «UserName»: al massimo 128 caratteri (ne ha 131). Nulla è stato registrato."},
        {"password", [](AppLoginData& d) { d.password = QString(80, QLatin1Char('p')); },
         "Testo troppo lungo in «Password»: al massimo 64 caratteri (ne ha 80). Nulla è stato registrato."},
        {"short name", [](AppLoginData& d) { d.nomeBreve = QString(65, QLatin1Char('N')); },
         "Testo troppo lungo in «Nome Breve»: al massimo 64 caratteri (ne ha 65). Nulla è stato registrato."},
    };
    // The permissions are compared with their number beforehand, so the check does not depend on
    // the table being empty.
    const int permissions = count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppLoginData d = login();
        c.set(d);
        // The check on its own and the exception of the write must give the same text, so a form
        // can ask first and show the same refusal.
        EXPECT_EQ(appLoginOverlong(d), QString::fromUtf8(c.refusal));
        try {
            aggiornaUtenteAPP(d, owner());
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const AppLoginError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM UTENTE WHERE AZIENDA = 1150"), 0);
        EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM UTENTE WHERE AZIENDA = 1150"), 0);
        EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO"), permissions);
    }
    // 64 characters of password are stored whole.
    AppLoginData d = login();
    // Exactly at the limit, which must be accepted and not cut.
    d.password = QString(64, QLatin1Char('p'));
    const qint64 id = aggiornaUtenteAPP(d, owner());
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT PASSWD FROM UTENTE WHERE ID = :ID", {{"ID", id}}).toString(),
              d.password);
}

TEST_F(CompanyAppLogin, AFailingMainDatabaseStepLeavesNeither) {
    MDBData().write(DbRole::Main, "CREATE EXCEPTION GT_NO_USER 'utente rifiutato'");
    // The trigger exists in the main database only, on the permission table, so the account
    // database itself has no reason to fail. Its rows must still be gone afterwards, as must the
    // user row of the main database.
    MDBData().write(DbRole::Main, "CREATE TRIGGER GT_NO_USER_TRG FOR PERMESSO ACTIVE BEFORE INSERT POSITION 0 AS "
                                  "BEGIN EXCEPTION GT_NO_USER; END");
    try {
        aggiornaUtenteAPP(login(), owner());
        FAIL() << "the write went through";
    } catch (const AppLoginError& e) {
        // The message has a fixed heading followed by the database's own text, so both parts are
        // checked separately.
        EXPECT_TRUE(e.text().startsWith("ACCESSO APP \r\n")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("utente rifiutato")) << e.text().toStdString();
    }
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM UTENTE"), 0);
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO"), 0);
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM UTENTE"), 0);
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM PERMESSO"), 0);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Account));
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(CompanyAppLogin, AFailedMainCommitIsCompensatedInTheAccountDatabase) {
    AppLoginData d = login();
    const qint64 id = aggiornaUtenteAPP(d, owner());
    {
        // This unit plays the part of a company save that the login is written along with. Rolling
        // it back undoes the main database only; the account database needs compensate().
        UnitOfWork unit(DbRole::Main);
        AppLoginWrite w;
        d.userId = id;
        d.nomeBreve = QStringLiteral("CAMBIATO");
        w.write(d, owner());
        unit.rollback();   // as a failed commit of the company row leaves it
        // Called after the rollback, this puts the previous values back in the account database:
        // the short name goes from CAMBIATO to POTATURE APP again.
        w.compensate();
    }
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT NOME_BREVE FROM UTENTE WHERE ID = :ID", {{"ID", id}}).toString(),
              "POTATURE APP");
    // Compensating an update must neither delete the login's permission nor add a second one.
    EXPECT_EQ(count(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = :ID", {{"ID", id}}), 1);
}

TEST_F(CompanyAppLogin, AStaleIdGetsANewLogin) {
    AppLoginData d = login();
    // No user has this id. The write must not fail or reuse it, but create a login under a fresh
    // id.
    d.userId = 987654;
    const qint64 id = aggiornaUtenteAPP(d, owner());
    EXPECT_NE(id, 987654);
    EXPECT_GT(id, 0);
    EXPECT_EQ(count(DbRole::Main, "SELECT COUNT(*) FROM UTENTE WHERE ID = :ID", {{"ID", id}}), 1);
}

TEST_F(CompanyAppLogin, SuspensionAtTodayAndTomorrow) {
    const QDate today = LandEstate::today();
    // The suspension date is itself the first inactive day: suspended today means closed today,
    // suspended tomorrow means still open today. A null date means no suspension.
    EXPECT_FALSE(appLoginActiveOn(today, today));
    EXPECT_FALSE(appLoginActiveOn(today.addDays(-3), today));
    EXPECT_TRUE(appLoginActiveOn(today.addDays(1), today));
    EXPECT_TRUE(appLoginActiveOn(QDate(), today));
}

TEST_F(CompanyAppLogin, NamesInUseShortPasswordsAndTheStoredPasswordNeverRead) {
    const qint64 id = aggiornaUtenteAPP(login(), owner());
    // The second argument is the name the login already has. A name in use is refused for a new
    // login but accepted when it is the login's own, so saving without renaming works.
    EXPECT_FALSE(userNameUsable("potature@example.it", ""));
    EXPECT_TRUE(userNameUsable("potature@example.it", "potature@example.it"));
    EXPECT_TRUE(userNameUsable("nuovo@example.it", ""));
    EXPECT_EQ(userNameInUseText("x@y"), "Nome Utente NON UTILIZZABILE. \r\nx@y\r\n già in USO.\r\n");
    // Seven characters are too few even when a password is already stored, and eight are enough
    // without one. The flag matters only for an empty password, which is accepted when there is a
    // stored one to keep.
    EXPECT_FALSE(passwordAcceptable("1234567", true));
    EXPECT_TRUE(passwordAcceptable("12345678", false));
    EXPECT_FALSE(passwordAcceptable("", false));
    EXPECT_TRUE(passwordAcceptable("", true));

    // Ties the company to the login, so the lists below are read for a company that has one.
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = :U WHERE ID = 1150", {{"U", id}});
    const auto loaded = loadAppLogin(id);
    ASSERT_TRUE(loaded.has_value());
    // The password comes back empty although one is stored; hasStoredPassword() tells that it
    // exists without handing it over.
    EXPECT_TRUE(loaded->password.isEmpty());
    EXPECT_EQ(loaded->userName, "potature@example.it");
    EXPECT_TRUE(hasStoredPassword(id));
    // The company lists do not carry it either.
    for (const char* name : {"SQLAzienda", "SQLAziendeTERZISTE"}) {
        auto q = MDBData().create(QString::fromLatin1(name));
        q->setParam("ACCOUNT", 100);
        q->open();
        EXPECT_FALSE(q->fieldNames().contains("PASSWD")) << name;
        // Looks at every value as well as the column names, because a password under another
        // column name would pass the check above.
        for (const QString& f : q->fieldNames())
            for (int r = 0; r < q->rowCount(); ++r)
                EXPECT_NE(q->value(r, f).toString(), "Segreta#2024") << name << " " << f.toStdString();
    }
}

} } // namespace ORV_FILE_NS
