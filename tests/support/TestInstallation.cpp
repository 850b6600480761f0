#include "TestInstallation.h"

#include "base/Installation.h"
#include "core/Startup.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "schema/SchemaUpgrade.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>

namespace orv::test {

namespace {
// Prepared installations, one per set of options, kept for the whole run.
std::map<QString, std::unique_ptr<QTemporaryDir>>& templates() {
    static std::map<QString, std::unique_ptr<QTemporaryDir>> t;
    return t;
}

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        if (QFileInfo(src).isSymLink())
            continue;
        const QString rel = QDir(from).relativeFilePath(src);
        if (rel.startsWith(QStringLiteral("firebird/")))
            continue;
        const QString dst = QDir(to).filePath(rel);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}
} // namespace

QString sharedDataPath(const QString& rel) { return QDir(QStringLiteral(ORV_SHARED_DIR)).filePath(rel); }

TestInstallation::TestInstallation() : TestInstallation(Options{}) {}

TestInstallation::TestInstallation(const Options& opt) {
    DBData::shutdown();
    Session::reset();
    const QString key =
        QStringLiteral("%1-%2-%3-%4").arg(opt.withAccount).arg(opt.withComuni).arg(opt.account).arg(opt.upgraded);
    auto& tpl = templates()[key];
    if (!tpl) {
        tpl = std::make_unique<QTemporaryDir>();
        Installer::createInstallation(tpl->path(), opt.withComuni
                                                       ? sharedDataPath(QStringLiteral("comuni/ANPR_archivio_comuni.csv"))
                                                       : QString());
        if (opt.withAccount) {
            Installer::AccountSpec spec;
            spec.number = opt.account;
            spec.shortName = QStringLiteral("Azienda Demo");
            spec.username = QStringLiteral("demo");
            spec.password = QStringLiteral("demo1234");
            spec.email = QStringLiteral("demo@example.org");
            Installer::addAccount(tpl->path(), spec);
            if (opt.upgraded) {
                connectAccount(opt.account);
                schema::UpdateDatabaseSchema(opt.account);
                DBData::shutdown();
            }
        }
    }
    copyTree(tpl->path(), m_dir.path());
    Installation::setCurrent(m_dir.path());
}

TestInstallation::~TestInstallation() {
    DBData::shutdown();
    Session::reset();
}

QString TestInstallation::path(const QString& rel) const { return QDir(m_dir.path()).filePath(rel); }

void TestInstallation::connectAccount(int account) {
    ensureQueriesRegistered();
    DBData& d = DBData::instance();
    d.connect(DbRole::Account, Installer::accountDbParams());
    d.connect(DbRole::Reference, Installer::referenceDbParams());
    QSqlQuery q = d.read(DbRole::Account,
                         QStringLiteral("SELECT DB_MAIN_PATH, DB_STORAGE_PATH FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                         {{QStringLiteral("A"), account}});
    if (!q.next())
        throw DbError(QStringLiteral("account mancante"));
    ConnectionParams mainP;
    mainP.path = Installation::current().resolve(q.value(0).toString());
    ConnectionParams storP;
    storP.path = Installation::current().resolve(q.value(1).toString());
    d.connect(DbRole::Main, mainP);
    d.connect(DbRole::MainAux, mainP);
    d.connect(DbRole::Storage, storP);
    Session::current().accountUtente = account;
}

std::shared_ptr<ScriptedPrompter> scriptedPrompter() {
    auto p = std::make_shared<ScriptedPrompter>();
    Prompter::install(p);
    return p;
}

} // namespace orv::test
