// Secrets of the options store, password hashes and the settings file's rights.
#include "TestInstallation.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "core/LoginLogic.h"
#include "install/Installer.h"
#include "data/DBData.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// Checks how secrets are encrypted in OPZIONI, how password hashes are renewed at login and which
// rights the settings file gets. The fixture installs the scripted prompter first, then builds an
// installation and connects an account, so a test can store a value through Option and read the
// refusal text from lastMessage(). Tests that swap Security/Key act on the current installation,
// while the plain Secrets tests call the crypto functions with keys of their own. raw() shows what
// really lies in the column, beside the decrypted view that secret() gives.
class SecretsTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
    }
    // Selects by name alone, without account or computer, so it suits names a test has stored in
    // one row only.
    QString raw(const QString& name) {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = :N"),
                                {{QStringLiteral("N"), name}}).toString();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};
} // namespace

TEST_F(SecretsTest, ASecretWithoutAnInstallationKeyIsRefused) {
    // The key is blanked before the write, so there is nothing to encrypt with. The refusal must
    // also leave no row behind, which isMissing() checks last.
    Installation::current().setValue(QStringLiteral("Security/Key"), QString());
    EXPECT_FALSE(Option(opt::PEC_passwd).setSecret(QStringLiteral("segreta")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Chiave di installazione mancante")));
    EXPECT_TRUE(Option(opt::PEC_passwd).isMissing());
}

TEST_F(SecretsTest, AValueThatCannotBeDecryptedIsNotAnEmptyOne) {
    // secret() has three results: an empty string when nothing is stored, the text when it opens,
    // and nullopt when a stored value does not open. Callers must keep the last apart from the
    // first.
    const Option pwd(opt::PEC_passwd);
    EXPECT_EQ(pwd.secret(), QString());   // missing: empty
    ASSERT_TRUE(pwd.setSecret(QStringLiteral("s3greta!")));
    EXPECT_FALSE(raw(QStringLiteral("PEC_passwd")).contains(QStringLiteral("s3greta")));
    EXPECT_EQ(pwd.secret(), QStringLiteral("s3greta!"));

    // The name is bound to the value: copied under another option it does not open.
    ASSERT_TRUE(SetOptionToDatabase(QStringLiteral("PEC_passwd_copia"), raw(QStringLiteral("PEC_passwd"))));
    EXPECT_EQ(Options::GetSecretOption(QStringLiteral("PEC_passwd_copia")), std::nullopt);

    // Another installation's key: cannot be decrypted, and says so.
    Installation::current().setValue(QStringLiteral("Security/Key"), QString::fromLatin1(crypto::newKey().toBase64()));
    EXPECT_EQ(pwd.secret(), std::nullopt);

    // Cleared: empty again.
    ASSERT_TRUE(pwd.setSecret(QString()));
    EXPECT_EQ(pwd.secret(), QString());
}

TEST(Secrets, ValuesOfTheFirstFormAreStillRead) {
    // Encrypted before the name was bound to the value ("enc:v1:", no associated data).
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const QString v2 = crypto::encryptSecret(QStringLiteral("vecchia"), key);
    // Both prefixes are seven characters long, so mid(7) leaves the bare payload. It was encrypted
    // without a name, which is just what the first form holds.
    const QString v1 = QStringLiteral("enc:v1:") + v2.mid(7);
    EXPECT_EQ(crypto::decryptSecret(v1, key, QStringLiteral("PEC_passwd")), QStringLiteral("vecchia"));
    // The same payload under its newer prefix is opened with a name it was not encrypted with, so
    // it fails. Under "enc:v1:" the name plays no part.
    EXPECT_EQ(crypto::decryptSecret(v2, key, QStringLiteral("PEC_passwd")), std::nullopt);
    // Text without a prefix counts as stored in clear and comes back unchanged.
    EXPECT_EQ(crypto::decryptSecret(QStringLiteral("in chiaro"), key), QStringLiteral("in chiaro"));
    EXPECT_THROW(crypto::encryptSecret(QStringLiteral("x"), QByteArray()), crypto::CryptoError);
}

TEST(Secrets, NewHashesUseTheFullCountAndOlderOnesAreKnown) {
    // Zero brings back the built-in count, so the checks below do not depend on a lowered one. A
    // hash made with 120000 rounds is then below 600000 and due for renewal.
    crypto::testing::setPasswordIterations(0);
    EXPECT_EQ(crypto::passwordIterations(), 600000);
    EXPECT_TRUE(crypto::needsRehash(crypto::hashPassword(QStringLiteral("x"), 120000)));
    crypto::testing::setPasswordIterations(1000);
    EXPECT_FALSE(crypto::needsRehash(crypto::hashPassword(QStringLiteral("x"))));
}

TEST(Secrets, TheSettingsFileIsReadableByItsOwnerOnly) {
    QTemporaryDir dir;
    {
        // The inner block ends the object before the rights are read, so the check sees the file
        // as it was left on disk.
        Installation inst(dir.path());
        inst.setValue(QStringLiteral("Security/Key"), QString::fromLatin1(crypto::newKey().toBase64()));
        inst.sync();
    }
    const QFileInfo ini(QDir(dir.path()).filePath(QStringLiteral("orvantia.ini")));
    ASSERT_TRUE(ini.exists());
    EXPECT_EQ(ini.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(ini.permissions() & QFileDevice::ReadOwner);
}

namespace {
QString storedPassword(DbRole role, const char* sql) {
    return MDBData().scalar(role, QString::fromLatin1(sql)).toString();
}
} // namespace

TEST_F(SecretsTest, AGoodLoginRenewsAnOlderHash) {
    // Plants a hash made with 500 rounds; the count is part of the stored text, which is why
    // "$500$" can be searched for below.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET PASSWD = :P WHERE USERNAME = 'demo'"),
                    {{QStringLiteral("P"), crypto::hashPassword(QStringLiteral("demo1234"), 500)}});
    // A wrong password must leave the old hash alone: renewing from it would lock the real user
    // out.
    EXPECT_FALSE(LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("sbagliata")));
    EXPECT_TRUE(storedPassword(DbRole::Account, "SELECT PASSWD FROM ACCOUNT WHERE USERNAME = 'demo'").contains(QStringLiteral("$500$")));
    EXPECT_TRUE(LoginLogic().controllaAccesso(QStringLiteral("demo"), QStringLiteral("demo1234")));
    const QString renewed = storedPassword(DbRole::Account, "SELECT PASSWD FROM ACCOUNT WHERE USERNAME = 'demo'");
    EXPECT_FALSE(crypto::needsRehash(renewed));
    EXPECT_TRUE(crypto::verifyPassword(QStringLiteral("demo1234"), renewed));
}

} } // namespace ORV_FILE_NS
