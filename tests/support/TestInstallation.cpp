#include "TestInstallation.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/ProgramResources.h"
#include "install/Connect.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "schema/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QSqlQuery>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace orv::test {

QString dataPath(const QString& rel);

namespace {

// What a prepared installation holds, listed once per process: its folders,
// the files each test gets a copy of, and the program's pictures. No path of
// the program writes a shipped picture (its galleries are folders of their
// own, made when first used), so a test shares them with the prepared
// installation through hard links: over 300 of its some 400 files, which
// cost more to copy and remove than many a test takes.
struct TemplateFiles {
    QStringList folders;
    QStringList copied;
    struct Shared {
        QString rel;
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
    };
    std::vector<Shared> linked;
};

bool sharedPicture(const QString& rel) {
    return rel.startsWith(QStringLiteral("ProgramImages/")) && !rel.startsWith(QStringLiteral("ProgramImages/Galleria/"));
}

const TemplateFiles& templateFiles(const QString& from) {
    static std::map<QString, TemplateFiles> listed;
    if (const auto known = listed.find(from); known != listed.end())
        return known->second;
    TemplateFiles t;
    QSet<QString> folders;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        const QString rel = QDir(from).relativeFilePath(src);
        if (rel.startsWith(QStringLiteral("firebird/")) || rel.startsWith(QStringLiteral("Tmp/")))
            continue;
        folders.insert(QFileInfo(rel).path());
        if (sharedPicture(rel)) {
            const std::filesystem::path path(QFile::encodeName(src).toStdString());
            t.linked.push_back({rel, std::filesystem::last_write_time(path), std::filesystem::file_size(path)});
        } else
            t.copied << rel;
    }
    t.folders = folders.values();
    std::sort(t.folders.begin(), t.folders.end());
    return listed.emplace(from, std::move(t)).first->second;
}

void copyTree(const QString& from, const QString& to) {
    const TemplateFiles& t = templateFiles(from);
    for (const QString& rel : t.folders)
        QDir().mkpath(QDir(to).filePath(rel));
    // A plain copy: QFile::copy flushes every file to the disk, which a
    // throw-away installation does not need.
    const auto plainCopy = [&](const QString& rel) {
        std::error_code ec;
        std::filesystem::copy_file(QFile::encodeName(QDir(from).filePath(rel)).toStdString(),
                                   QFile::encodeName(QDir(to).filePath(rel)).toStdString(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            QFile::copy(QDir(from).filePath(rel), QDir(to).filePath(rel));
    };
    for (const QString& rel : t.copied)
        plainCopy(rel);
    for (const TemplateFiles::Shared& f : t.linked) {
        std::error_code ec;
        std::filesystem::create_hard_link(QFile::encodeName(QDir(from).filePath(f.rel)).toStdString(),
                                          QFile::encodeName(QDir(to).filePath(f.rel)).toStdString(), ec);
        if (ec) // another file system: a copy of its own
            plainCopy(f.rel);
    }
}

// A shared picture written in place by a test would change it for every test
// after it: the test that did it fails, naming the file.
void checkSharedPicturesUnchanged(const QString& from) {
    for (const TemplateFiles::Shared& f : templateFiles(from).linked) {
        const std::filesystem::path path(QFile::encodeName(QDir(from).filePath(f.rel)).toStdString());
        std::error_code e1, e2;
        if (std::filesystem::last_write_time(path, e1) != f.modified || std::filesystem::file_size(path, e2) != f.size)
            ADD_FAILURE() << "il test ha scritto un'immagine condivisa dell'installazione preparata: "
                          << f.rel.toStdString() << " (la si sostituisca, non la si riscriva)";
    }
}

void buildTemplate(const QString& folder, const TestInstallation::Options& opt) {
    Installer::createInstallation(folder, opt.withComuni
                                              ? dataPath(QStringLiteral("comuni/ANPR_archivio_comuni.csv"))
                                              : QString());
    if (!opt.withAccount)
        return;
    Installer::AccountSpec acct;
    acct.number = opt.account;
    acct.shortName = QStringLiteral("Azienda Demo");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    acct.email = QStringLiteral("demo@example.org");
    Installer::addAccount(folder, acct);
    if (opt.upgraded) {
        ensureQueriesRegistered();
        DBData& d = DBData::instance();
        d.connect(DbRole::Account, Installer::accountDbParams());
        d.connect(DbRole::Reference, Installer::referenceDbParams());
        ConnectionParams mainP;
        mainP.path = Installation::current().resolve(QStringLiteral("db_clienti/%1/%1-main.fdb").arg(opt.account));
        d.connect(DbRole::Main, mainP);
        schema::UpdateDatabaseSchema(opt.account);
        if (opt.estate)
            opt.estate(opt.account);
        DBData::shutdown();
        if (opt.demoEstate.isValid()) {
            connectAccountDatabases(opt.account);
            writeDemoEstate(opt.account, opt.demoEstate);
            DBData::shutdown();
            Session::reset();
        }
    }
}

// The demo estate's readings run up to the clock's hour on its own day: a
// template serves the tests of that day and hour.
QString demoKey(const QDate& day) {
    if (!day.isValid())
        return {};
    const QDateTime now = Clock::now();
    return QLatin1Char('-') + day.toString(QStringLiteral("yyyyMMdd")) +
           (now.date() == day ? QLatin1Char('h') + QString::number(now.time().hour()) : QString());
}

// What names the prepared installations of one build: the program's name and
// build when the test adds records of its own; else the builds of the
// libraries that make them (ORV_TEMPLATE_LIBS), so that every test program of
// one build shares them instead of each program making its own. The
// shipped layouts they copy name them too: a layout changed makes them anew.
std::pair<QString, QString> templateOwner(bool ownRecords) {
    QStringList files;
    QString prefix;
    if (ownRecords) {
        files << QCoreApplication::applicationFilePath();
        prefix = QFileInfo(files.front()).fileName() + QLatin1Char('-');
    } else {
        files = QStringLiteral(ORV_TEMPLATE_LIBS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        prefix = QStringLiteral("shared-");
    }
    const QDir layouts(programResource(QStringLiteral("reports")));
    for (const QString& name : layouts.entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name))
        files << layouts.filePath(name);
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& f : files) {
        const QFileInfo info(f);
        h.addData(QStringLiteral("%1|%2|%3;").arg(f).arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size()).toUtf8());
    }
    return {prefix, QString::fromLatin1(h.result().toHex().left(16))};
}

// The prepared installation for a set of options. With ORV_TEST_CACHE set
// (ctest sets it), it is made once for all the test processes of one build
// and shared through that folder; otherwise once per process.
QString templateFor(const TestInstallation::Options& opt) {
    static std::map<QString, QString> made;
    static std::vector<std::unique_ptr<QTemporaryDir>> keep;
    const QString key =
        QStringLiteral("%1-%2-%3-%4").arg(opt.withAccount).arg(opt.withComuni).arg(opt.account).arg(opt.upgraded) +
        demoKey(opt.demoEstate) +
        QString::fromLatin1(opt.estateKey);
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    const QString cacheRoot = qEnvironmentVariable("ORV_TEST_CACHE");
    if (cacheRoot.isEmpty()) {
        keep.push_back(std::make_unique<QTemporaryDir>());
        buildTemplate(keep.back()->path(), opt);
        return made[key] = keep.back()->path();
    }
    const auto [prefix, stamp] = templateOwner(opt.estate != nullptr);
    QDir root(cacheRoot);
    root.mkpath(QStringLiteral("."));
    const QString name = prefix + stamp + QLatin1Char('-') + key;
    const QString folder = root.filePath(name);
    QLockFile lock(root.filePath(prefix + key + QStringLiteral(".lock")));
    lock.setStaleLockTime(0);
    lock.lock();
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("READY")))) {
        // Templates of earlier builds go.
        for (const QString& old : root.entryList({prefix + QLatin1Char('*')}, QDir::Dirs))
            if (!old.startsWith(prefix + stamp + QLatin1Char('-')))
                QDir(root.filePath(old)).removeRecursively();
        QDir(folder).removeRecursively();
        buildTemplate(folder, opt);
        QFile ready(QDir(folder).filePath(QStringLiteral("READY")));
        ready.open(QIODevice::WriteOnly);
    }
    lock.unlock();
    return made[key] = folder;
}

} // namespace

QString dataPath(const QString& rel) { return QDir(QStringLiteral(ORV_DATA_DIR)).filePath(rel); }

TestInstallation::TestInstallation() : TestInstallation(Options{}) {}

TestInstallation::TestInstallation(const Options& opt) {
    DBData::shutdown();
    Session::reset();
    m_template = templateFor(opt);
    copyTree(m_template, m_dir.path());
    Installation::setCurrent(m_dir.path());
}

TestInstallation::~TestInstallation() {
    DBData::shutdown();
    Session::reset();
    checkSharedPicturesUnchanged(m_template);
}

QString TestInstallation::path(const QString& rel) const { return QDir(m_dir.path()).filePath(rel); }

void TestInstallation::connectAccount(int account) { connectAccountDatabases(account); }

std::shared_ptr<ScriptedPrompter> scriptedPrompter() {
    auto p = std::make_shared<ScriptedPrompter>();
    Prompter::install(p);
    return p;
}

void insertRow(const QString& table, const QVariantMap& values, DbRole role) {
    QStringList cols, ph;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        ph << QLatin1Char(':') + it.key();
    }
    MDBData().write(role,
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", "))),
                    values);
}

void insertRequiredRow(const QString& table, const QVariantMap& given) {
    QVariantMap values = given;
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS rf "
                       "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T "
                       "AND COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1 AND rf.RDB$DEFAULT_SOURCE IS NULL "
                       "AND f.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$COMPUTED_BLR IS NULL"),
        {{QStringLiteral("T"), table}});
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (values.contains(name))
            continue;
        switch (q.value(1).toInt()) {
        case 12: values.insert(name, QDate(2024, 5, 2)); break;                            // date
        case 13: values.insert(name, QTime(8, 0)); break;                                  // time
        case 35: values.insert(name, QDateTime(QDate(2024, 5, 2), QTime(8, 0))); break;    // timestamp
        case 14: case 37: case 261: values.insert(name, QStringLiteral("0")); break;     // texts
        case 23: values.insert(name, false); break;                                        // boolean
        default: values.insert(name, 0); break;                                            // numbers
        }
    }
    insertRow(table, values);
}

void writeDemoEstate(int account, const QDate& today) {
    DBData& d = MDBData();
    d.startTransaction();
    estate::Writer w(account);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    d.commit();
}

} // namespace orv::test
