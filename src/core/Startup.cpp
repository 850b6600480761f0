/*
 * Takes the program from its command line to a usable main window. Before that, the installation
 * can be checked on disk without opening a connection. The run then goes through two stages: the
 * first opens the account database, settles who is working and on which account, and opens that
 * account's main database; the second opens the remaining databases, upgrades the schema and
 * prepares the window. The account row read in the first stage is kept in m_row and supplies the
 * connection settings of both, while the chosen account travels in the current Session. Folders
 * and leftovers are dealt with separately in firstShow, which needs the main connection and the
 * session's account.
 */
#include "Startup.h"

#include "toolkit/files/Files.h"
#include "base/Clock.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "install/Connect.h"
#include "install/Installer.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "queries/Catalogue.h"
#include "reports/ReportModule.h"
#include "reports/StorageTemplateFetcher.h"
#include "core/ImpostazioniLogic.h"
#include "toolkit/net/WebStorage.h"
#include "schema/BaseSchema.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/options/Options.h"
#include "CoreOptions.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/PendingFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStringDecoder>
#include <QTimer>

namespace orv {

// Shows message and detail in one error box, with a blank line between them only when there is a
// detail.
void StartupView::startupError(const QString& message, const QString& detail) {
    Prompter::instance().message(detail.isEmpty() ? message : message + QStringLiteral("\n\n") + detail,
                                 Prompter::Kind::Error);
}

QString Startup::setupHint() {
    return QStringLiteral("Un'installazione si crea con il comando orvantia-setup "
                          "(per esempio: orvantia-setup create <cartella>).");
}

// Checks from the outside in: environment variable, folder, settings file, its contents, then the
// account database file. The first failure is returned, since each later check relies on the
// earlier ones; an empty Problem means that none was found.
Startup::Problem Startup::checkInstallation() {
    const QString ini = QString::fromLatin1(Installation::kIniName);
    const QString hint = QStringLiteral("\n\n") + setupHint();
    const char* env = Installation::kEnvVar;
    // A variable that is set but blank is reported by itself, before the folder is asked for, so
    // that the message names the variable and not some folder.
    if (qEnvironmentVariableIsSet(env) && qEnvironmentVariable(env).trimmed().isEmpty())
        return {QStringLiteral("La variabile ORVANTIA_HOME è vuota: non indica la cartella dell'installazione, "
                               "quella che contiene il file %1.").arg(ini) + hint,
                {}};
    const QString folder = Installation::current().folder();
    const QString fromEnv = qEnvironmentVariableIsSet(env) ? QStringLiteral(" (indicata da ORVANTIA_HOME)") : QString();
    const QFileInfo dir(folder);
    if (!dir.exists())
        return {QStringLiteral("La cartella dell'installazione %1%2 non esiste: manca quindi il file %3.")
                        .arg(QDir::toNativeSeparators(folder), fromEnv, ini) + hint,
                {}};
    if (!dir.isDir())
        return {QStringLiteral("%1%2 non è una cartella: un'installazione è una cartella con il file %3.")
                        .arg(QDir::toNativeSeparators(folder), fromEnv, ini) + hint,
                {}};
    const QString iniPath = Installation::current().iniPath();
    const QFileInfo iniInfo(iniPath);
    if (!iniInfo.exists())
        return {QStringLiteral("Nella cartella %1%2 non c'è un'installazione di Orvantia: manca il file %3.")
                        .arg(QDir::toNativeSeparators(folder), fromEnv, ini) + hint,
                {}};
    QFile f(iniPath);
    // A directory bearing the settings file's name passes the exists() check above, so it is told
    // apart here and gets its own detail; otherwise the detail is the reason the open failed.
    if (iniInfo.isDir() || !f.open(QIODevice::ReadOnly))
        return {QStringLiteral("Il file delle impostazioni %1 nella cartella %2 non si può leggere.")
                        .arg(ini, QDir::toNativeSeparators(folder)) + hint,
                iniInfo.isDir() ? QStringLiteral("%1 è una cartella, non un file").arg(ini) : fileErrorReason(f)};
    const QByteArray bytes = f.readAll();
    // The two-argument arg() fills %1 and %2 and leaves %3 open, so each check below completes the
    // same sentence with its own cause.
    const QString damaged = QStringLiteral("Il file delle impostazioni %1 nella cartella %2 è danneggiato: %3.")
                                .arg(ini, QDir::toNativeSeparators(folder));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // A NUL byte is valid UTF-8 and the decoder would let it through, so it is looked for
    // separately. Bytes that do not decode are caught by hasError(), which is meaningful only
    // after decode() has run.
    if (bytes.contains('\0') || utf8.hasError())
        return {damaged.arg(QStringLiteral("non è un file di testo")) + hint, {}};
    QSettings settings(iniPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {damaged.arg(QStringLiteral("il suo contenuto non si legge")) + hint, {}};
    // A missing entry, an empty one and one made of spaces all count as absent.
    if (settings.value(QStringLiteral("Databases/AccountDB")).toString().trimmed().isEmpty())
        return {damaged.arg(QStringLiteral("manca la voce Databases/AccountDB (il database degli account)")) + hint, {}};
    // Only an embedded database is a file that can be looked for here; one on a server is first
    // tried when tryConnection connects.
    const ConnectionParams acc = Installer::accountDbParams();
    if (acc.embedded() && !QFileInfo(acc.path).isFile())
        return {QStringLiteral("Nella cartella %1 manca il database degli account %2.")
                        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(acc.path)) + hint,
                {}};
    return {};
}

Startup::Startup(StartupView& view) : m_view(view) { ensureQueriesRegistered(); }

// Returns what follows the 13 characters of the option name: "--supervisor=7" gives "7". When the
// option is repeated the last one wins. An empty result makes tryConnection take the ordinary
// login.
QString Startup::supervisorFromArgs(const QStringList& args) {
    QString id;
    for (const QString& a : args)
        if (a.contains(QStringLiteral("--supervisor=")))
            id = a.mid(13);
    return id;
}

// Drops the 10 characters of the option name, so "--account=120" gives 120. No option, or text
// that is not a number, gives 0, which tryConnection refuses because accounts start at 1.
int Startup::accountFromArgs(const QStringList& args) {
    int account = 0;
    for (const QString& a : args)
        if (a.contains(QStringLiteral("--account=")))
            account = a.mid(10).trimmed().toInt();
    return account;
}

// Joins the protocol, a main-server mark and a storage-server mark. An empty protocol with no
// "dev" in either server name gives "TCPIP M.PROD S.PROD"; "Local" with a storage server
// containing "dev" gives "LOCAL M.LOCAL S.DEV". The comparisons are case-sensitive, and for
// "Local" the main server's name is not looked at.
QString Startup::serverLabelFor(const QString& protocol, const QString& mainServer, const QString& storageServer) {
    const QString prot = protocol.isEmpty() ? QStringLiteral("TCPIP") : protocol;
    QString label;
    if (prot == QLatin1String("Local"))
        label = prot.toUpper() + QStringLiteral(" M.LOCAL");
    else
        label = prot.toUpper() + (mainServer.contains(QStringLiteral("dev")) ? QStringLiteral(" M.DEV") : QStringLiteral(" M.PROD"));
    label += storageServer.contains(QStringLiteral("dev")) ? QStringLiteral(" S.DEV") : QStringLiteral(" S.PROD");
    return label;
}

// Reads the supervisor's row first and asks the password afterwards, even when the id is not a
// number, is unknown or could not be read. Those cases end in the same warning as a wrong
// password. Cancelling the question returns false without a warning. shortName is written only
// when a row was found, possibly before the password turns out wrong, so use it only after a true
// result.
bool Startup::authenticateSupervisor(const QString& supervisorId, QString* shortName) {
    DBData& d = DBData::instance();
    bool numeric = false;
    const int id = supervisorId.trimmed().toInt(&numeric);
    QString stored;
    bool found = false;
    if (numeric && d.isConnected(DbRole::Account)) {
        try {
            QSqlQuery q = d.read(DbRole::Account,
                                 QStringLiteral("SELECT NOME_BREVE, PASSWD FROM SUPERVISOR WHERE ID = :SUPERVISOR_ID"),
                                 {{QStringLiteral("SUPERVISOR_ID"), id}});
            if (q.next()) {
                found = true;
                *shortName = q.value(0).toString();
                stored = q.value(1).toString();
            }
        } catch (const DbError&) {
        }
    }
    const auto typed = Prompter::instance().askText(QStringLiteral("Accesso Supervisore"),
                                                    QStringLiteral("Password Supervisore:"), true);
    if (!typed)
        return false;
    bool ok = false;
    bool renew = false;
    // A supervisor whose stored password is empty cannot enter: ok stays false whatever was typed.
    if (found && !stored.isEmpty()) {
        if (crypto::isPasswordHash(stored)) {
            ok = crypto::verifyPassword(*typed, stored);
            // A hash is renewed only after the typed password has matched it, since the new hash
            // has to be made from the clear text, which is at hand only now.
            renew = ok && crypto::needsRehash(stored);
        } else {
            // A password still kept in clear: compared in constant time,
            // accepted once and replaced by its hash.
            ok = crypto::constantTimeEquals(crypto::sha256(typed->toUtf8()), crypto::sha256(stored.toUtf8()));
            renew = ok;
        }
    }
    // Failing to store the new hash shows the error but leaves ok true, so the supervisor still
    // gets in; the old value stays and the renewal is tried again at the next login.
    if (renew) {
        try {
            d.write(DbRole::Account, QStringLiteral("UPDATE SUPERVISOR SET PASSWD = :P WHERE ID = :SUPERVISOR_ID"),
                    {{QStringLiteral("P"), crypto::hashPassword(*typed)}, {QStringLiteral("SUPERVISOR_ID"), id}});
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
        }
    }
    if (!ok)
        Prompter::instance().message(QStringLiteral("Accesso Supervisore NON Possibile"), Prompter::Kind::Warning);
    return ok;
}

// Copies the whole ACCOUNT row into m_row, keyed by the column names the driver reports. The later
// look-ups use upper-case names and the map is case-sensitive. Clearing first means that an
// unknown account leaves an empty map, not the values of an earlier one. A DbError passes on to
// the caller.
bool Startup::readAccountRow(int account) {
    m_row.clear();
    QSqlQuery q = DBData::instance().read(DbRole::Account,
                                          QStringLiteral("SELECT * FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                                          {{QStringLiteral("A"), account}});
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m_row[r.fieldName(i)] = q.value(i);
    return true;
}

namespace {
// Builds the connection settings for one of the account's databases. The kind goes into the column
// names: "MAIN" reads DB_MAIN_SERVER, DB_MAIN_USERNAME and so on, and "STORAGE" its own set.
// Protocol and port are single columns shared by both kinds.
ConnectionParams paramsFromRow(const QVariantMap& row, const QString& kind) {
    ConnectionParams p;
    const QString protocol = row.value(QStringLiteral("PROTOCOL")).toString().trimmed();
    const QString server = row.value(QStringLiteral("DB_%1_SERVER").arg(kind)).toString().trimmed();
    p.protocol = protocol;
    // With the "Local" protocol the server column is ignored and the host stays empty.
    p.host = protocol == QLatin1String("Local") ? QString() : server;
    p.port = row.value(QStringLiteral("PORTA_SERVER_DB")).toString().toInt();
    // toInt() gives 0 for an empty or non-numeric column, so those cases and negative numbers all
    // fall back to 3050.
    if (p.port <= 0)
        p.port = 3050;
    p.user = row.value(QStringLiteral("DB_%1_USERNAME").arg(kind)).toString();
    p.password = row.value(QStringLiteral("DB_%1_PASSWORD").arg(kind)).toString();
    const QString path = row.value(QStringLiteral("DB_%1_PATH").arg(kind)).toString();
    // An embedded file named relative to the installation lives inside it.
    p.path = p.embedded() ? Installation::current().resolve(path) : path;
    return p;
}
} // namespace

// The order matters: the account database is needed to identify the user, the identity comes
// before the account, and the account's row gives the settings of the main database. A false
// result ends the start. m_exitCode becomes 1 when a database does not open or the account is not
// found; a cancelled login, a refused supervisor or a missing account number leaves it as it was.
bool Startup::tryConnection(const QString& supervisorId, const QStringList& args) {
    DBData& d = DBData::instance();
    Session& s = Session::current();
    const bool supervisor = !supervisorId.isEmpty();
    s.supervisorId = supervisorId;

    m_view.progress(QStringLiteral("Connetto DB Account..."), 10);
    try {
        d.disconnect(DbRole::Account);
        d.connect(DbRole::Account, Installer::accountDbParams());
    } catch (const DbError& e) {
        // Without the account database nobody can log in: say what is wrong
        // and end, the engine's own words as the detail.
        const ConnectionParams acc = Installer::accountDbParams();
        m_exitCode = 1;
        m_view.startupError(QStringLiteral("Il database degli account %1 dell'installazione %2 non si apre.")
                                    .arg(QDir::toNativeSeparators(acc.path),
                                         QDir::toNativeSeparators(Installation::current().folder())) +
                                QStringLiteral("\n\n") + setupHint(),
                            e.text());
        return false;
    }

    QString supervisorName;
    if (!supervisor) {
        // A false result from the login ends the start without a further message. An exception
        // does not: the flow goes on to the test of s.accountUtente, which stops it if no account
        // was set.
        try {
            if (!m_view.runLogin())
                return false;
        } catch (...) {
            // the account check below decides
        }
    } else {
        // A supervisor is authenticated before any account is opened.
        if (!authenticateSupervisor(supervisorId, &supervisorName))
            return false;
        // The account from the command line enters the session only after the password has been
        // accepted. Without the option it is 0 and the next check refuses it.
        s.accountUtente = accountFromArgs(args);
    }

    if (s.accountUtente < 1) {
        Prompter::instance().message(QStringLiteral("Account non valorizzato"), Prompter::Kind::Warning);
        return false;
    }
    bool found = false;
    try {
        // The connection is tested first, so no query is attempted on a closed database; a failed
        // read is treated like an account that does not exist.
        found = d.isConnected(DbRole::Account) && readAccountRow(s.accountUtente);
    } catch (const DbError&) {
        found = false;
    }
    if (!found) {
        Prompter::instance().message(QStringLiteral("Account non valido"), Prompter::Kind::Warning);
        m_exitCode = 1;
        return false;
    }

    // The label is set before the main database is opened, so it is already in place if that
    // connection fails.
    m_serverLabel = serverLabelFor(m_row.value(QStringLiteral("PROTOCOL")).toString().trimmed(),
                                   m_row.value(QStringLiteral("DB_MAIN_SERVER")).toString(),
                                   m_row.value(QStringLiteral("DB_STORAGE_SERVER")).toString());
    m_view.setServerLabel(m_serverLabel);

    const QString accountName = m_row.value(QStringLiteral("NOME_BREVE")).toString();
    if (supervisor)
        s.mainMenuCaption = QStringLiteral("ORVANTIA CONNECTED BY         SUPERVISOR - ") + supervisorName +
                            QStringLiteral("        ACCOUNT - ") + QString::number(s.accountUtente) +
                            QStringLiteral(" - ") + accountName;
    else
        s.mainMenuCaption = QStringLiteral("ORVANTIA ACCOUNT CONNECTED ") + QString::number(s.accountUtente) +
                            QStringLiteral(" - ") + accountName;
    s.urlNome = m_row.value(QStringLiteral("URL")).toString();
    // Per-company document layouts come from the account's web storage.
    reports::installStorageTemplateFetcher();
    // The settings' picture realignment fetches from the same storage.
    ImpostazioniLogic::setStorageFetch(
        [](const QString& remoteName, const QString& localPath) { return getFileFromSTORAGE(remoteName, localPath); });

    const ConnectionParams mainP = paramsFromRow(m_row, QStringLiteral("MAIN"));
    try {
        // Main and MainAux are two separate connections to the same database with the same
        // settings. Each is closed before it is opened, so that a repeated call starts afresh; if
        // either fails, the start ends.
        d.disconnect(DbRole::Main);
        d.connect(DbRole::Main, mainP);
        d.disconnect(DbRole::MainAux);
        d.connect(DbRole::MainAux, mainP);
    } catch (const DbError& e) {
        // Without the account's database the program cannot go on: say which
        // one in Italian, the engine's own words as the detail, and end with
        // a failure status.
        m_exitCode = 1;
        m_view.startupError(QStringLiteral("Fallita connessione  DB: il database %1 dell'account %2 non si apre.")
                                .arg(QDir::toNativeSeparators(mainP.path))
                                .arg(s.accountUtente),
                            e.text());
        return false;
    }
    return true;
}

// Needs a successful tryConnection, since it uses m_row and the open main connection. Failure to
// open the reference or storage database is only shown on the progress line and the start goes on;
// a DbError from the schema work returns false, because the rest relies on an upgraded schema.
bool Startup::formInitialization() {
    DBData& d = DBData::instance();
    Session& s = Session::current();
    Installation& inst = Installation::current();

    // With the marker present, account 999 continues as 100 from here on: the schema upgrade and
    // the last-access update below use 100, while m_row and the connections already opened remain
    // those read for 999.
    if (inst.marker(QStringLiteral("Sviluppo_db.txt")) && s.accountUtente == 999)
        s.accountUtente = 100;

    m_view.progress(QStringLiteral("Connetto DB Comuni..."), 55);
    try {
        d.disconnect(DbRole::Reference);
        d.connect(DbRole::Reference, Installer::referenceDbParams());
    } catch (const DbError& e) {
        m_view.progress(QStringLiteral("Fallita connessione al FDConnectionCOMUNI: ") + e.text(), 55);
    }

    // Holds the text now on the splash, including a storage failure, so that it can be put back
    // after a wait for another computer.
    QString shown = QStringLiteral("Connetto DB Storage...");
    m_view.progress(shown, 65);
    try {
        d.disconnect(DbRole::Storage);
        d.connect(DbRole::Storage, paramsFromRow(m_row, QStringLiteral("STORAGE")));
    } catch (const DbError& e) {
        shown = QStringLiteral("Fallita connessione al FDConnectionSTORAGE: ") + e.text();
        m_view.progress(shown, 65);
    }

    // Another computer upgrading the same database: said at once on the
    // splash, with the time waited, the windows answering while it lasts;
    // then the splash shows again what it showed.
    bool waited = false;
    // Runs a local event loop for one retry interval, which keeps the windows answering. The
    // timer's quit() ends the loop with 0, so any other result means that the loop was stopped
    // from elsewhere or could not run. The exception thrown then leaves the upgrade and is caught
    // below, which makes the start fail.
    const auto whileHeld = [&](int waitedMs) {
        waited = true;
        m_view.progress(upgradeWaitText(waitedMs), 65);
        QEventLoop pause;
        QTimer::singleShot(schema::SchemaUpgrade::kHoldRetryMs, &pause, &QEventLoop::quit);
        // A loop that does not run is the program ending (closed from the
        // desktop): it waits no longer.
        if (pause.exec() != 0)
            throw DbError(QStringLiteral("Avvio interrotto mentre un altro PC aggiornava il database."));
    };
    try {
        // A database a step could not reach is named; its part runs again at the next start.
        const QStringList behindDbs = schema::UpdateDatabaseSchema(s.accountUtente, whileHeld);
        if (waited)
            m_view.progress(shown, 65);
        const QString behind = schema::behindMessage(behindDbs);
        if (!behind.isEmpty())
            Prompter::instance().message(behind, Prompter::Kind::Warning);
        // The two keys are ensured after the upgrade and within the same try, so a DbError from
        // either also stops the start.
        schema::ensureOptionsUniqueKey(d.main());
        schema::ensureCustomerCodeKey(d.main());
    } catch (const DbError& e) {
        // A data migration that failed is tried again at the next start; the
        // program does not run on a schema left half way.
        Prompter::instance().message(QStringLiteral("Aggiornamento del database NON riuscito:\r\n") + e.text(),
                                     Prompter::Kind::Error);
        return false;
    }

    // From here the options of the start-up come from one read of the
    // account's options, made after the upgrade has written its own.
    const Options::ReadOnce options;
    m_view.progress(QStringLiteral("Passo Account e Stili..."), 75);
    loadIconStyles();

    m_view.setupTiles();

    // The shared lists open where a window shows them: the main window shows
    // none of them, and on a large estate they would hold the start-up back.
    m_view.progress(QStringLiteral("Apro Query..."), 90);

    // The built-in style is already on.
    const Option style(opt::StileForm);
    // The style is applied only when the option differs from its default, which spares the work of
    // setting again what is already in use.
    if (style.text() != style.defaultText())
        m_view.applyStyle(style.text());

    // Recording the version and the access time is not essential to the start: an error is shown
    // and the program goes on.
    try {
        d.write(DbRole::Account,
                QStringLiteral("UPDATE ACCOUNT SET VERSIONE_OV = :V, DATA_ULTIMO_ACCESSO = :T WHERE COD_ACCOUNT = :A"),
                {{QStringLiteral("V"), FileVersion()},
                 {QStringLiteral("T"), Clock::now()},
                 {QStringLiteral("A"), s.accountUtente}});
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }

    // The format is spelled out and the locale fixed, so the stored text does not depend on the
    // computer's regional settings: nine in the morning of 5 March 2024 is kept as "05/03/2024
    // 09:00:00".
    Option(opt::UltimoAccesso).set(QLocale(QLocale::Italian, QLocale::Italy).toString(Clock::now(), QStringLiteral("dd/MM/yyyy hh:mm:ss")));

    m_view.progress(QStringLiteral("Calverra Application Run ..."), 100);
    return true;
}

// Turns milliseconds into minutes and two-digit seconds, dropping the fraction: 125000 gives
// "2:05" and 59999 gives "0:59". Minutes are not turned into hours, so one hour reads "60:00".
QString Startup::upgradeWaitText(int waitedMs) {
    const int seconds = waitedMs / 1000;
    return QStringLiteral("Altro PC aggiorna il database: attendo %1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The names are relative to the work folder. firstShow creates them with mkpath, which adds
// missing parents and accepts folders that already exist, so the order of the list is free. Only
// the last entry depends on the year.
QStringList workingFolders(int year) {
    return {QStringLiteral("DataHardware"),
            QStringLiteral("DataHardware/ImagesTLC"),
            QStringLiteral("DataHardware/MeteoFiles"),
            QStringLiteral("db"),
            QStringLiteral("EtichetteMinisteriali"),
            QStringLiteral("SchedeSicurezza"),
            QStringLiteral("Tmp"),
            QStringLiteral("PdfTrattamenti"),
            QStringLiteral("Images_DB"),
            QStringLiteral("Images_DB/ACCOUNT"),
            QStringLiteral("FattureElettroniche"),
            QStringLiteral("FattureElettroniche/%1").arg(year)};
}

// Completes the session and prepares the work folder. It uses the account and the main connection
// left by run, so it must come after a successful run. Nothing here stops the program: a failed
// account insert is shown, and a failed read of the companies just leaves their folders uncreated.
void Startup::firstShow() {
    const Options::ReadOnce options;
    DBData& d = DBData::instance();
    Session& s = Session::current();
    s.pcName = Options::GetComputerNetName();
    // The browser choice as the settings window stored it for this computer.
    s.webNavigator = Option(opt::WebNavigator).text();
    const int account = s.accountUtente;

    try {
        const QVariant id = d.scalar(DbRole::Main, QStringLiteral(" SELECT a.ID FROM ACCOUNT a WHERE a.ID = :A"),
                                     {{QStringLiteral("A"), account}});
        // An invalid value means that the main database has no row for this account yet, so one is
        // added with the account number as its id and, as text, in the other columns.
        if (!id.isValid())
            d.write(DbRole::Main, QStringLiteral(" INSERT INTO ACCOUNT (ID, CODICE, NOME, PASSWD) VALUES (:A, :C, :C, :C)"),
                    {{QStringLiteral("A"), account}, {QStringLiteral("C"), QString::number(account)}});
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }

    const QDir work(Installation::current().workFolder());
    // The year is read once, so the general invoice folder and the company folders below fall
    // under the same year even around midnight on 31 December.
    const int year = Clock::today().year();
    for (const QString& f : workingFolders(year))
        work.mkpath(f);
    // Attachments and layout modules a stopped program copied but never
    // confirmed.
    removeStalePendingFiles(work.filePath(QStringLiteral("Images_DB")));
    removeStalePendingFiles(orv::reports::reportsFolder());
    try {
        QSqlQuery q = d.read(DbRole::Main,
                             QStringLiteral("Select a.ID, a.NOME_BREVE, a.PARTITA_IVA from AZIENDA a "
                                            "where a.TIPO_AZIENDA = 'PROPRIA' and a.ACCOUNT = :A"),
                             {{QStringLiteral("A"), account}});
        while (q.next()) {
            // The folder name joins "IT", the VAT number, an underscore and the short name:
            // "01234567890" and "Alfa" give "IT01234567890_Alfa". It goes through safeFileName
            // because the short name is free text and becomes part of a path. A change to either
            // column leads to a new folder and leaves the old one in place.
            const QString name = safeFileName(QStringLiteral("IT") + q.value(2).toString().trimmed() + QLatin1Char('_') +
                                              q.value(1).toString().trimmed());
            const QString base = QStringLiteral("FattureElettroniche/%1/%2").arg(year).arg(name);
            work.mkpath(base + QStringLiteral("/CLIENTI"));
            work.mkpath(base + QStringLiteral("/FORNITORI"));
        }
    } catch (const DbError&) {
    }
    work.mkpath(QStringLiteral("Trappole"));
}

// tryConnection must succeed first, as formInitialization works from the row and connections it
// leaves. The progress values rise through the stages, from 10 for the account database to 100 at
// the end.
bool Startup::run(const QStringList& args) {
    if (!tryConnection(supervisorFromArgs(args), args))
        return false;
    m_view.progress(QStringLiteral("Calverra Create Main ..."), 30);
    m_view.progress(QStringLiteral("Calverra Initialize ..."), 40);
    return formInitialization();
}

} // namespace orv
