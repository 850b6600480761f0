/*
 * Lays out an installation folder with its settings, report layouts, pictures and Firebird
 * databases, and adds accounts and supervisors to it. Connection parameters for the account and
 * reference databases are read from the current Installation, which is shared state:
 * createInstallation, checkInstallation, addAccount and addSupervisor each switch it to their own
 * folder before opening a database. createInstallation has to come before accounts or supervisors
 * are added, as it makes the account database they write to. buildInstallation wraps such a
 * sequence, running it in a temporary sibling folder that is renamed into place at the end. Work
 * on a database goes through a fixed connection name that is closed before it is used again.
 */
#include "Installer.h"

#include "base/ProgramResources.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/RowConflict.h"
#include "data/FirebirdAdmin.h"
#include "schema/BaseSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace orv {

namespace {

// A value already in the settings wins, so laying out a folder whose settings file exists keeps
// what was configured there and only fills the gaps.
void setDefault(Installation& inst, const QString& key, const QVariant& v) {
    if (!inst.value(key).isValid())
        inst.setValue(key, v);
}

// pathKey names an entry of the "Databases" group, while host, port and login come from the group
// the marker selects. Both databases therefore sit on the same server, or are both embedded.
ConnectionParams serverParams(const QString& pathKey) {
    Installation& inst = Installation::current();
    const QString set = inst.marker(QStringLiteral("Sviluppo_db.txt")) ? QStringLiteral("Development")
                                                                         : QStringLiteral("Production");
    ConnectionParams p;
    p.host = inst.text(set + QStringLiteral("/Host"));
    p.port = inst.number(set + QStringLiteral("/Port"), 3050);
    p.user = inst.text(set + QStringLiteral("/User"), QStringLiteral("SYSDBA"));
    p.password = inst.text(set + QStringLiteral("/Password"));
    const QString path = inst.text(QStringLiteral("Databases/") + pathKey);
    // An embedded path is resolved by the installation, so the settings can hold a bare file name
    // such as COMUNI.FDB. A server path is passed on as it stands, because it has a meaning only
    // on the server's machine.
    p.path = p.embedded() ? inst.resolve(path) : path;
    p.protocol = p.embedded() ? QStringLiteral("Local") : QStringLiteral("TCPIP");
    return p;
}

// Splits one line of the municipality archive (comma-separated, quoted).
QStringList splitCsvLine(const QString& line) {
    QStringList out;
    QString cur;
    // A comma inside quotes is text and the quotes themselves are dropped: the line a,"b ""c"",
    // d",e gives the three fields a, then b "c", d, then e.
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted field is one literal quote. The extra step of i
                // passes over the second one, which would otherwise close the field.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no comma after it and is added here. An empty line thus gives one empty
    // field, and a trailing comma gives an empty last field.
    out << cur;
    return out;
}

} // namespace

QString Installer::shippedComuniArchive() {
    return programResource(QStringLiteral("data/comuni/ANPR_archivio_comuni.csv"));
}

// Both functions read the current Installation at the time of the call, so
// Installation::setCurrent must already have selected the right folder.
ConnectionParams Installer::accountDbParams() { return serverParams(QStringLiteral("AccountDB")); }
ConnectionParams Installer::referenceDbParams() { return serverParams(QStringLiteral("ReferenceDB")); }

void Installer::createInstallation(const QString& folder, const QString& comuniCsv) {
    // The archive is checked before anything is written, so a wrong path is reported while the
    // folder is still untouched.
    if (!comuniCsv.isEmpty() && !QFileInfo(comuniCsv).isReadable())
        throw DbError(QStringLiteral("Impossibile leggere l'archivio dei comuni: ") + comuniCsv);
    QDir().mkpath(folder);
    Installation::setCurrent(folder);
    Installation& inst = Installation::current();
    setDefault(inst, QStringLiteral("Databases/AccountDB"), QStringLiteral("ACCOUNT_DB.FDB"));
    setDefault(inst, QStringLiteral("Databases/ReferenceDB"), QStringLiteral("COMUNI.FDB"));
    // Both server groups are written, so the marker can switch between them later without a key
    // missing. The empty host makes the databases embedded ones until a server is entered.
    for (const QString& set : {QStringLiteral("Production"), QStringLiteral("Development")}) {
        setDefault(inst, set + QStringLiteral("/Host"), QString());
        setDefault(inst, set + QStringLiteral("/Port"), 3050);
        setDefault(inst, set + QStringLiteral("/User"), QStringLiteral("SYSDBA"));
        setDefault(inst, set + QStringLiteral("/Password"), QString());
    }
    setDefault(inst, QStringLiteral("Markers/Sviluppo_db.txt"), false);
    setDefault(inst, QStringLiteral("Markers/nover.txt"), false);
    setDefault(inst, QStringLiteral("Markers/personalizzareport.txt"), false);
    setDefault(inst, QStringLiteral("Markers/MandaPECAssistenza.txt"), false);
    setDefault(inst, QStringLiteral("Web/UpdateServer"), QStringLiteral("https://aggiornamenti.orvantia.example"));
    setDefault(inst, QStringLiteral("Web/Host"), QStringLiteral("https://app.orvantia.example"));
    setDefault(inst, QStringLiteral("Web/IpEcho"), QStringLiteral("http://ipecho.orvantia.example/json"));
    setDefault(inst, QStringLiteral("Web/CAFile"), QString());
    setDefault(inst, QStringLiteral("Updater/Program"), QStringLiteral("Brenvar"));
    setDefault(inst, QStringLiteral("Mail/Url"), QStringLiteral("smtps://smtp.orvantia.example:465"));
    setDefault(inst, QStringLiteral("Mail/User"), QStringLiteral("noreply@orvantia.example"));
    setDefault(inst, QStringLiteral("Mail/Password"), QString());
    setDefault(inst, QStringLiteral("Mail/From"), QStringLiteral("noreply@orvantia.example"));
    setDefault(inst, QStringLiteral("Mail/TechnicalOffice"), QStringLiteral("ufficiotecnico@orvantia.example"));
    setDefault(inst, QStringLiteral("Login/DeveloperUser"), QStringLiteral("sviluppo"));
    setDefault(inst, QStringLiteral("Login/ServicePassword"), QString());
    // setDefault is not used here because its argument would be worked out first, drawing a new
    // key even when one is already stored. An existing key is kept.
    if (!inst.value(QStringLiteral("Security/Key")).isValid())
        inst.setValue(QStringLiteral("Security/Key"), QString::fromLatin1(crypto::newKey().toBase64()));
    inst.sync();
    installReports(folder);
    installProgramImages(folder);

    // This precedes the first Firebird call below. The other functions that open databases also do
    // it right after making their folder current.
    firebird::prepareEnvironment(inst.firebirdConfigFolder());

    const ConnectionParams acc = accountDbParams();
    // Only an embedded database can be looked for as a file from here. With a server the check is
    // skipped and createDatabase is called directly.
    if (acc.embedded() && QFileInfo::exists(acc.path))
        throw DbError(QStringLiteral("Il database degli account esiste già: ") + acc.path);
    firebird::createDatabase(acc);
    {
        // The handle lives in a block of its own so that it is destroyed before db::close is
        // called: Qt expects no QSqlDatabase copy to be in use when a named connection is removed.
        // The same pattern returns wherever a setup connection is opened.
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_account"), acc);
        schema::applySchema(d, schema::accountDbSchema());
    }
    db::close(QStringLiteral("orv_setup_account"));

    const ConnectionParams ref = referenceDbParams();
    firebird::createDatabase(ref);
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_reference"), ref);
        schema::applySchema(d, schema::referenceDbSchema());
        // Without an archive the database gets its tables only. The regions come after loadComuni
        // because they are set on the rows it has just written, in a second transaction.
        if (!comuniCsv.isEmpty()) {
            loadComuni(d, comuniCsv);
            // Each municipality with its province's region.
            db::inTransaction(d, [&] { db::execRaw(d, schema::comuniRegionsSql()); });
        }
    }
    db::close(QStringLiteral("orv_setup_reference"));
}

// What can be refused is refused first, then the parents are made, then build works in the
// temporary folder, and only then is target touched. build must make the folder it is given the
// current installation, as createInstallation does, because the settings are synced through
// Installation::current() afterwards.
void Installer::buildInstallation(const QString& folder, const std::function<void(const QString&)>& build) {
    // The path is made absolute and loses a trailing slash, so that it splits cleanly below:
    // /srv/orv/ gives the parent /srv and the name orv.
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo ti(target);
    if (QFileInfo::exists(QDir(target).filePath(QString::fromLatin1(Installation::kIniName))))
        throw DbError(QStringLiteral("Nella cartella %1 c'è già un'installazione: non viene modificata.").arg(target));
    if (ti.exists() && !ti.isDir())
        throw DbError(QStringLiteral("%1 non è una cartella.").arg(target));

    // Parents that do not exist yet are made now and removed on failure.
    QString firstMade;
    // Climbs from the parent until a folder exists, leaving the topmost missing one in firstMade.
    // For /a/b/c/d with only /a present, it becomes /a/b/c, then /a/b, and the loop stops at /a.
    // When the parent exists it stays empty and there is nothing to undo.
    for (QString p = ti.path(); !QFileInfo::exists(p); p = QFileInfo(p).path())
        firstMade = p;
    if (!QDir().mkpath(ti.path()))
        throw DbError(QStringLiteral("Impossibile creare la cartella ") + ti.path());
    // Deleting the whole tree is possible because firstMade did not exist when this call began, so
    // nothing older can lie below it.
    auto undoParents = [&] {
        if (!firstMade.isEmpty())
            QDir(firstMade).removeRecursively();
    };

    // The work folder is a hidden sibling, /srv/.orv-XXXXXX for /srv/orv, with the X's replaced by
    // Qt. Being in the same parent folder, it can normally be moved into place by a plain rename,
    // without copying databases.
    QTemporaryDir building(QDir(ti.path()).filePath(QLatin1Char('.') + ti.fileName() + QStringLiteral("-XXXXXX")));
    if (!building.isValid()) {
        undoParents();
        throw DbError(QStringLiteral("Impossibile creare una cartella di lavoro accanto a ") + target);
    }
    try {
        build(building.path());
        // Connections are shut down and settings synced while the files are still at the temporary
        // path. On Windows a folder holding open files cannot be renamed.
        DBData::shutdown();
        Installation::current().sync();
        // Into place: the whole folder when there is none yet, else entry by
        // entry into the existing (empty or unrelated) folder, none of whose
        // files is replaced.
        const QDir from(building.path());
        // Hidden and system entries are listed too; otherwise they would stay behind in the work
        // folder and be missing from the installation.
        const QStringList entries = from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (!ti.exists()) {
            if (!QDir().rename(building.path(), target))
                throw DbError(QStringLiteral("Impossibile spostare l'installazione in ") + target);
        } else {
            // All names are checked before the first move, so a clash leaves the existing folder
            // as it was. QFileInfo::exists follows links and is false for a link whose target is
            // gone, hence the separate isSymLink test.
            for (const QString& e : entries)
                if (QFileInfo::exists(QDir(target).filePath(e)) || QFileInfo(QDir(target).filePath(e)).isSymLink())
                    throw DbError(QStringLiteral("Nella cartella %1 c'è già \"%2\": l'installazione non viene creata.")
                                      .arg(target, e));
            QStringList moved;
            for (const QString& e : entries) {
                if (!QDir().rename(from.filePath(e), QDir(target).filePath(e))) {
                    // If the third entry cannot be moved, the first two go back to the work
                    // folder, where the handler below deletes them with the rest.
                    for (const QString& m : moved)
                        QDir().rename(QDir(target).filePath(m), from.filePath(m));
                    throw DbError(QStringLiteral("Impossibile spostare l'installazione in ") + target);
                }
                moved << e;
            }
        }
    } catch (...) {
        // These are the connection names used by createInstallation and addAccount. A failure in
        // build can leave one of them open, and its database file could then resist deletion.
        for (const char* name : {"orv_setup_account", "orv_setup_reference", "orv_setup_main", "orv_setup_storage"})
            db::close(QString::fromLatin1(name));
        DBData::shutdown();
        // The work folder is removed here rather than by its destructor, so that it is gone before
        // undoParents deletes the folders around it.
        building.remove();
        undoParents();
        throw;
    }
    // The contents now belong to target, so the destructor must not delete anything. After a
    // whole-folder rename this path no longer exists; after an entry-by-entry move an empty folder
    // is left, which rmdir takes away.
    building.setAutoRemove(false);
    if (QFileInfo::exists(building.path()))
        QDir().rmdir(building.path());
    // The current installation still refers to the temporary path, which is gone by now.
    Installation::setCurrent(target);
}

// Stops at the first problem found and returns its text. As a side effect, folder stays the
// current installation afterwards, whenever its settings file exists.
QString Installer::checkInstallation(const QString& folder, int account) {
    const QString dir = QDir(folder).absolutePath();
    if (!QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(Installation::kIniName))))
        return QStringLiteral("Nella cartella %1 manca il file %2.").arg(dir, QString::fromLatin1(Installation::kIniName));
    Installation::setCurrent(dir);
    firebird::prepareEnvironment(Installation::current().firebirdConfigFolder());
    const QString probe = QStringLiteral("orv_setup_check");
    // Returns an empty string on success. The file test comes first to give a plain "missing"
    // message, and the connection is closed on both ways out because the next call reuses the same
    // name.
    auto tryOpen = [&](const ConnectionParams& p, const QString& what) -> QString {
        if (p.embedded() && !QFileInfo::exists(p.path))
            return QStringLiteral("Manca %1 (%2).").arg(what, p.path);
        try {
            QSqlDatabase d = db::open(probe, p);
            // RDB$DATABASE is a system table with exactly one row in every Firebird database, so
            // this query works whatever the schema is.
            db::scalar(d, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        } catch (const DbError& e) {
            db::close(probe);
            return QStringLiteral("Impossibile aprire %1 (%2): %3").arg(what, p.path, e.text());
        }
        db::close(probe);
        return {};
    };
    QString err = tryOpen(accountDbParams(), QStringLiteral("il database degli account"));
    if (err.isEmpty())
        err = tryOpen(referenceDbParams(), QStringLiteral("il database di riferimento"));
    if (!err.isEmpty())
        return err;

    // The accounts are copied into memory and the connection is closed before their databases are
    // tried, since tryOpen needs the same connection name.
    struct Row { int number; QString protocol, mainPath, storagePath; };
    QList<Row> rows;
    try {
        QSqlDatabase d = db::open(probe, accountDbParams());
        QSqlQuery q = db::exec(d, QStringLiteral("SELECT COD_ACCOUNT, PROTOCOL, DB_MAIN_PATH, DB_STORAGE_PATH FROM ACCOUNT"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    } catch (const DbError& e) {
        db::close(probe);
        return QStringLiteral("Impossibile leggere gli account: ") + e.text();
    }
    db::close(probe);
    // With account 0 or below no particular account is asked for, so the search counts as already
    // successful.
    bool found = account <= 0;
    for (const Row& r : rows) {
        // This comes before the server accounts are skipped, so such an account counts as existing
        // although its databases are not opened.
        found = found || r.number == account;
        if (r.protocol.compare(QStringLiteral("TCPIP"), Qt::CaseInsensitive) == 0)
            continue;
        // Only the path is filled in: with no host the connection is embedded. The stored path is
        // the one addAccountSteps wrote, relative to the installation.
        ConnectionParams p;
        p.path = Installation::current().resolve(r.mainPath);
        err = tryOpen(p, QStringLiteral("il database principale dell'account %1").arg(r.number));
        if (err.isEmpty()) {
            p.path = Installation::current().resolve(r.storagePath);
            err = tryOpen(p, QStringLiteral("il database di archivio dell'account %1").arg(r.number));
        }
        if (!err.isEmpty())
            return err;
    }
    if (!found)
        return QStringLiteral("L'account %1 non esiste.").arg(account);
    return {};
}

// An empty sourceFolder means the layouts shipped with the program. The result counts only files
// really copied, so a second run over a complete folder returns 0.
int Installer::installReports(const QString& folder, const QString& sourceFolder) {
    const QDir src(sourceFolder.isEmpty() ? programResource(QStringLiteral("reports")) : sourceFolder);
    const QDir dst(QDir(folder).filePath(QStringLiteral("Reports")));
    dst.mkpath(QStringLiteral("."));
    int copied = 0;
    for (const QString& name : src.entryList({QStringLiteral("*.rtm")}, QDir::Files))
        if (!QFile::exists(dst.filePath(name)) && QFile::copy(src.filePath(name), dst.filePath(name)))
            ++copied;
    return copied;
}

// Unlike the report layouts, a picture with the same relative path is replaced on every run, so a
// picture changed by hand under one of the program's names does not last.
int Installer::installProgramImages(const QString& folder, const QString& sourceFolder) {
    const QDir src(sourceFolder.isEmpty() ? programResource(QStringLiteral("ProgramImages")) : sourceFolder);
    const QDir dst(QDir(folder).filePath(QStringLiteral("ProgramImages")));
    int copied = 0;
    QDirIterator it(src.path(), {QStringLiteral("*.png"), QStringLiteral("*.ico")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The path relative to the source is kept, so tiles/a.png lands in
        // ProgramImages/tiles/a.png. Its sub-folder has to be made first, because QFile::copy does
        // not create folders.
        const QString to = dst.filePath(src.relativeFilePath(from));
        dst.mkpath(QFileInfo(to).path());
        // QFile::copy refuses to overwrite, so the old picture has to go first.
        QFile::remove(to);
        if (QFile::copy(from, to))
            ++copied;
    }
    return copied;
}

// Columns are found by their header names, so their order in the archive does not matter and
// unknown columns are ignored.
int Installer::loadComuni(const QSqlDatabase& reference, const QString& csvPath) {
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("Impossibile leggere l'archivio dei comuni: ") + csvPath);
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString header = in.readLine();
    // A byte order mark left in the text would stick to the first column name, and a search for ID
    // would then not find it.
    if (header.startsWith(QChar(0xFEFF)))
        header.remove(0, 1);
    const QStringList cols = splitCsvLine(header);
    auto col = [&](const char* name) { return cols.indexOf(QString::fromLatin1(name)); };
    const int cId = col("ID"), cStart = col("DATAISTITUZIONE"), cEnd = col("DATACESSAZIONE"), cIstat = col("CODISTAT"),
              cCat = col("CODCATASTALE"), cName = col("DENOMINAZIONE_IT"), cProv = col("SIGLAPROVINCIA");
    // Only the id and the name are required. Another missing column has index -1, for which
    // v.value() gives an empty string, and an empty date text becomes a null date.
    if (cId < 0 || cName < 0)
        throw DbError(QStringLiteral("Archivio dei comuni non riconosciuto: ") + csvPath);
    int written = 0;
    // The rows share one transaction and one prepared statement, so a row that fails ends the load
    // by exception instead of leaving part of the archive in the table.
    db::inTransaction(reference, [&] {
        QSqlQuery q(reference);
        q.prepare(QStringLiteral("INSERT INTO COMUNI_IT (ID, CODISTAT, COD_CATASTALE, NOME, SIGLA_PROV, DATA_INIZIO, "
                                 "DATA_CESSAZIONE) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty())
                continue;
            const QStringList v = splitCsvLine(line);
            // Shorter rows are skipped. This also keeps v[cId] and v[cName] below in range, as
            // both indexes are smaller than cols.size().
            if (v.size() < cols.size())
                continue;
            const QDate start = QDate::fromString(v.value(cStart), Qt::ISODate);
            const QDate end = QDate::fromString(v.value(cEnd), Qt::ISODate);
            q.bindValue(0, v[cId].toInt());
            q.bindValue(1, v.value(cIstat));
            q.bindValue(2, v.value(cCat));
            q.bindValue(3, v[cName]);
            q.bindValue(4, v.value(cProv));
            q.bindValue(5, start.isValid() ? QVariant(start) : QVariant());
            // An end date in the year 9999 means the municipality still exists: 9999-12-31 is
            // stored as null, while 1927-01-11 is kept as it is.
            q.bindValue(6, (end.isValid() && end.year() < 9999) ? QVariant(end) : QVariant(QMetaType(QMetaType::QDate)));
            if (!q.exec())
                db::throwStatementError(q.lastError());
            ++written;
        }
    });
    return written;
}

// The number is checked before anything is created. After that, addAccountSteps records an undo
// action for each thing it makes, and this function runs them if it throws.
void Installer::addAccount(const QString& folder, const AccountSpec& acct) {
    Installation::setCurrent(folder);
    Installation& inst = Installation::current();
    firebird::prepareEnvironment(inst.firebirdConfigFolder());
    bool exists = false;
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_account"), accountDbParams());
        exists = db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM ACCOUNT WHERE COD_ACCOUNT = :COD"),
                            {{QStringLiteral("COD"), acct.number}})
                     .toInt() > 0;
    }
    db::close(QStringLiteral("orv_setup_account"));
    if (exists)
        throw DbError(QStringLiteral("L'account %1 esiste già.").arg(acct.number));
    // What this call makes, undone in reverse order when a later step fails.
    QList<std::function<void()>> undo;
    try {
        addAccountSteps(inst, acct, undo);
    } catch (...) {
        // Connections are closed before undoing, because the undo actions drop databases and
        // delete the folder whose files may still be open.
        for (const char* name : {"orv_setup_main", "orv_setup_storage", "orv_setup_account"})
            db::close(QString::fromLatin1(name));
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
        throw;
    }
}

// The account row is written last, so it never refers to databases that were not fully created.
// Each undo action is added right after the thing it removes has been made, and captures by value
// because it runs after this function has been left.
void Installer::addAccountSteps(Installation& inst, const AccountSpec& acct, QList<std::function<void()>>& undo) {

    ConnectionParams mainDb = acct.server;
    ConnectionParams storageDb = acct.server;
    QString mainPath, storagePath;
    if (acct.server.embedded()) {
        // The row stores the path relative to the installation, for account 7
        // db_clienti/7/7-main.fdb, and only the connections use the resolved one. The row thus
        // stays valid when buildInstallation moves the folder.
        const QString rel = QStringLiteral("db_clienti/%1").arg(acct.number);
        const QString dir = inst.resolve(rel);
        // An existing folder is refused because the undo action deletes the folder with everything
        // in it.
        if (QFileInfo::exists(dir))
            throw DbError(QStringLiteral("La cartella %1 esiste già: l'account non viene aggiunto.").arg(dir));
        QDir().mkpath(dir);
        undo << [dir] { QDir(dir).removeRecursively(); };
        mainPath = QStringLiteral("%1/%2-main.fdb").arg(rel).arg(acct.number);
        storagePath = QStringLiteral("%1/%2-storage.fdb").arg(rel).arg(acct.number);
        mainDb.path = inst.resolve(mainPath);
        storageDb.path = inst.resolve(storagePath);
    } else {
        mainPath = acct.server.path;
        // The storage database goes beside the main one: /srv/a-main.fdb gives /srv/a-storage.fdb.
        // A path without that ending would come out unchanged and name the same database twice, so
        // /srv/a.fdb gives /srv/a.fdb.storage.
        storagePath = QString(acct.server.path).replace(QStringLiteral("-main.fdb"), QStringLiteral("-storage.fdb"));
        if (storagePath == mainPath)
            storagePath = mainPath + QStringLiteral(".storage");
        storageDb.path = storagePath;
    }

    firebird::createDatabase(mainDb);
    // Embedded files disappear with their folder, so only a server database needs dropping. A
    // DbError from the drop is swallowed so that the remaining undo actions still run and the
    // caller sees the first failure.
    if (!mainDb.embedded())
        undo << [mainDb] { try { firebird::dropDatabase(mainDb); } catch (const DbError&) {} };
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_main"), mainDb);
        schema::applySchema(d, schema::mainBaseSchema(), acct.number);
    }
    db::close(QStringLiteral("orv_setup_main"));
    firebird::createDatabase(storageDb);
    if (!storageDb.embedded())
        undo << [storageDb] { try { firebird::dropDatabase(storageDb); } catch (const DbError&) {} };
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_storage"), storageDb);
        schema::applySchema(d, schema::storageDbSchema(), acct.number);
    }
    db::close(QStringLiteral("orv_setup_storage"));

    const ConnectionParams acc = accountDbParams();
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_account"), acc);
        // The paths go in as built above and the login password as a hash. PROTOCOL matters later:
        // checkInstallation skips the rows marked TCPIP. An empty url is replaced by the current
        // Web/Host setting, so a later change of that setting does not reach this account.
        db::inTransaction(d, [&] {
            db::exec(d,
                     QStringLiteral(
                         "INSERT INTO ACCOUNT (COD_ACCOUNT, NOME_BREVE, USERNAME, PASSWD, EMAIL, PROTOCOL, "
                         "DB_MAIN_SERVER, DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, "
                         "DB_STORAGE_PATH, DB_STORAGE_USERNAME, DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL) VALUES "
                         "(:COD, :NOME, :USR, :PWD, :EMAIL, :PROT, :MS, :MP, :MU, :MW, :SS, :SP, :SU, :SW, :PORT, :URL)"),
                     {{QStringLiteral("COD"), acct.number},
                      {QStringLiteral("NOME"), acct.shortName},
                      {QStringLiteral("USR"), acct.username},
                      {QStringLiteral("PWD"), crypto::hashPassword(acct.password)},
                      {QStringLiteral("EMAIL"), acct.email},
                      {QStringLiteral("PROT"), acct.server.embedded() ? QStringLiteral("Local") : QStringLiteral("TCPIP")},
                      {QStringLiteral("MS"), acct.server.host},
                      {QStringLiteral("MP"), mainPath},
                      {QStringLiteral("MU"), acct.server.user},
                      {QStringLiteral("MW"), acct.server.password},
                      {QStringLiteral("SS"), acct.server.host},
                      {QStringLiteral("SP"), storagePath},
                      {QStringLiteral("SU"), acct.server.user},
                      {QStringLiteral("SW"), acct.server.password},
                      {QStringLiteral("PORT"), QString::number(acct.server.port)},
                      {QStringLiteral("URL"), acct.url.isEmpty() ? inst.text(QStringLiteral("Web/Host")) : acct.url}});
        });
    }
    db::close(QStringLiteral("orv_setup_account"));
}

// Needs the account database made by createInstallation. The password is stored as a hash, and a
// failing insert leaves by exception.
void Installer::addSupervisor(const QString& folder, int id, const QString& shortName, const QString& password) {
    Installation::setCurrent(folder);
    firebird::prepareEnvironment(Installation::current().firebirdConfigFolder());
    {
        QSqlDatabase d = db::open(QStringLiteral("orv_setup_account"), accountDbParams());
        db::inTransaction(d, [&] {
            db::exec(d, QStringLiteral("INSERT INTO SUPERVISOR (ID, NOME_BREVE, PASSWD) VALUES (:ID, :N, :P)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("N"), shortName},
                      {QStringLiteral("P"), crypto::hashPassword(password)}});
        });
    }
    db::close(QStringLiteral("orv_setup_account"));
}

} // namespace orv
