#pragma once
#include "base/Prompter.h"
#include "data/DBData.h"
#include "install/Installer.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QTemporaryDir>
#include <memory>

namespace orv::test {

// A throw-away installation in a temporary folder, with one embedded
// account (100, user "demo", password "demo1234") unless told otherwise.
// The prepared files are made once per test program and copied for each
// test, so that a test starts from a clean set of databases quickly; the
// program's shipped pictures are shared with them (hard links), and a test
// that writes one in place fails.
class TestInstallation {
public:
    struct Options {
        bool withAccount = true;
        bool withComuni = false;
        int account = 100;
        // Main database already brought to the last schema version.
        bool upgraded = false;
        // With upgraded: the demo estate of the account written as of this
        // day (as writeDemoEstate, on the clock as it stands), made once with
        // the prepared files instead of once per test.
        QDate demoEstate{};
        // Records written into the upgraded account once, into the prepared
        // files every test copies (named by estateKey).
        void (*estate)(int account) = nullptr;
        const char* estateKey = "";
    };
    TestInstallation();
    explicit TestInstallation(const Options& opt);
    ~TestInstallation();

    QString folder() const { return m_dir.path(); }
    QString path(const QString& rel) const;
    // Connects the account database and the account's main database of the
    // data module (as start-up would) and sets the session's account.
    void connectAccount(int account = 100);

private:
    QString m_template;
    QTemporaryDir m_dir;
};

// Installs a fresh scripted prompter and returns it.
std::shared_ptr<ScriptedPrompter> scriptedPrompter();

// A file of the data shipped in the repository ("comuni/...", "fatturapa/...").
QString dataPath(const QString& rel);

// Writes one row of the main database with exactly the given columns, for
// fixtures that need a row no builder makes (a bad value, another account).
void insertRow(const QString& table, const QVariantMap& values, DbRole role = DbRole::Main);
// The same, every other column the table requires (no NULL, no default)
// given a value of its type: a row whose other values play no part.
void insertRequiredRow(const QString& table, const QVariantMap& values);

// Writes the demo installation's estate of the account, dated around today,
// in one transaction, as "orvantia-setup demo" does.
void writeDemoEstate(int account, const QDate& today);

} // namespace orv::test
