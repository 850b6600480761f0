// orvantia-setup: creates an installation and adds accounts and supervisors.
#include "base/Installation.h"
#include "install/DemoEstate.h"
#include "accounting/entry/DemoDocuments.h"
#include "accounting/einvoice/EInvoiceDemo.h"
#include "base/Clock.h"
#include "install/Installer.h"
#include "data/FirebirdAdmin.h"

#include <QElapsedTimer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

using namespace orv;

namespace {
// Prompts on stderr, so stdout carries only progress and results, and flushes because the prompt
// has no newline to push it out. The answer is one line of stdin, so it can also be piped in; at
// end of input the result is a null string, which add-account's isEmpty() test turns into the
// usage text.
QString readSecret(const QString& prompt) {
    QTextStream err(stderr);
    err << prompt << Qt::flush;
    QTextStream in(stdin);
    return in.readLine();
}

// Returns the exit code so that callers can write "return fail(...)": 1 means the command was
// understood but failed, while usage() gives 2 for a wrong command line.
int fail(const QString& why) {
    std::fprintf(stderr, "Errore: %s\n", why.toLocal8Bit().constData());
    return 1;
}

// One line on the terminal per step of long work, with the seconds so far.
void step(const QString& what) {
    // The clock is static and starts at the first call, so times count from the first step, not
    // from program start. The first line shows 0; after 75,400 ms the prefix is "[ 75 s]", since
    // the division drops the fraction.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::printf("[%3lld s] %s...\n", static_cast<long long>(clock.elapsed() / 1000), what.toLocal8Bit().constData());
    // When stdout is a pipe or a file it is usually block-buffered; without the flush a step would
    // show up long after its work began.
    std::fflush(stdout);
}

// The demo installation: one account with the demo login and a small estate.
void makeDemo(const QString& folder, const QString& comuni) {
    step(QStringLiteral("Creazione dell'installazione e dei database"));
    Installer::createInstallation(folder, comuni);
    // These settings go to Installation::current(), not to a folder passed in, so they have to
    // come after createInstallation.
    Installation::current().setValue(QStringLiteral("Markers/nover.txt"), true);
    Installation::current().setValue(QStringLiteral("Web/IpEcho"), QString());
    Installation::current().sync();
    Installer::AccountSpec acct;
    acct.number = 100;
    acct.shortName = QStringLiteral("Azienda Agricola Demo");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    acct.email = QStringLiteral("demo@example.org");
    step(QStringLiteral("Creazione dell'account 100"));
    Installer::addAccount(folder, acct);
    // Two callbacks are handed over: the first turns progress messages into step() lines, the
    // second writes the accounting documents and then the electronic invoice.
    writeDemoEstate(
        folder, acct.number,
        [](const QString& what) {
            // A message starting with "Aggiornamento" is printed as it is; any other text X
            // becomes "Dati dimostrativi: X".
            step(what.startsWith(QLatin1String("Aggiornamento")) ? what : QStringLiteral("Dati dimostrativi: ") + what);
        },
        [] {
            step(QStringLiteral("Dati dimostrativi: documenti contabili"));
            accounting::writeDemoDocuments(Clock::today());
            step(QStringLiteral("Dati dimostrativi: fattura elettronica inviata"));
            accounting::einvoice::writeDemoEInvoice(Clock::today());
        });
    // Nothing follows here, so this line announces the work buildInstallation still does once its
    // callback has returned.
    step(QStringLiteral("Conferma dell'installazione"));
}

int usage() {
    std::fputs("uso:\n"
                "  orvantia-setup create <cartella> [--comuni <archivio.csv>]\n"
                "  orvantia-setup add-account <cartella> --number N --name NOME --user UTENTE [--password P] [--email E]\n"
                "                 [--host HOST --port PORTA --path PERCORSO --db-user U --db-password W]\n"
                "  orvantia-setup add-supervisor <cartella> --id N --name NOME [--password P]\n"
                "  orvantia-setup demo <cartella> [--comuni <archivio.csv>]\n"
                "  orvantia-setup check <cartella> [--number N]\n",
                stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("create | add-account | add-supervisor | demo | check"));
    p.addPositionalArgument(QStringLiteral("cartella"), QStringLiteral("cartella dell'installazione"));
    // Each option names a value, so each one expects an argument. None has a default: value()
    // gives an empty string for an absent option, and isSet() tells absent from empty.
    const QList<QCommandLineOption> opts = {
        {QStringLiteral("comuni"), QStringLiteral("archivio dei comuni"), QStringLiteral("csv")},
        {QStringLiteral("number"), QStringLiteral("numero account"), QStringLiteral("n")},
        {QStringLiteral("id"), QStringLiteral("id supervisore"), QStringLiteral("n")},
        {QStringLiteral("name"), QStringLiteral("nome breve"), QStringLiteral("nome")},
        {QStringLiteral("user"), QStringLiteral("nome utente"), QStringLiteral("utente")},
        {QStringLiteral("password"), QStringLiteral("password"), QStringLiteral("password")},
        {QStringLiteral("email"), QStringLiteral("email"), QStringLiteral("email")},
        {QStringLiteral("host"), QStringLiteral("server Firebird"), QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("porta"), QStringLiteral("porta")},
        {QStringLiteral("path"), QStringLiteral("percorso del database principale sul server"), QStringLiteral("percorso")},
        {QStringLiteral("db-user"), QStringLiteral("utente del server"), QStringLiteral("utente")},
        {QStringLiteral("db-password"), QStringLiteral("password del server"), QStringLiteral("password")},
    };
    p.addOptions(opts);
    // On an unknown option or a missing value, process() prints the error and ends the program
    // itself, so the code below sees only well-formed options.
    p.process(app);
    const QStringList pos = p.positionalArguments();
    if (pos.size() < 2)
        return usage();
    const QString cmd = pos[0];
    // A relative folder is resolved against the current directory, so the closing messages show
    // the full path.
    const QString folder = QDir(pos[1]).absolutePath();
    const QString comuni =
        p.isSet(QStringLiteral("comuni")) ? p.value(QStringLiteral("comuni")) : Installer::shippedComuniArchive();
    try {
        if (cmd == QLatin1String("create")) {
            // The callback must fill the path it is given, building, and not the folder captured
            // from outside.
            Installer::buildInstallation(folder, [&](const QString& building) {
                Installer::createInstallation(building, comuni);
            });
        } else if (cmd == QLatin1String("add-account")) {
            Installer::AccountSpec acct;
            // toInt() gives 0 for a missing or non-numeric value, which the check below rejects
            // along with negative numbers.
            acct.number = p.value(QStringLiteral("number")).toInt();
            acct.shortName = p.value(QStringLiteral("name"));
            acct.username = p.value(QStringLiteral("user"));
            acct.email = p.value(QStringLiteral("email"));
            // Prompts only when the option is absent: an explicitly empty --password asks nothing
            // and ends in usage().
            acct.password = p.isSet(QStringLiteral("password")) ? p.value(QStringLiteral("password"))
                                                                  : readSecret(QStringLiteral("Password dell'utente: "));
            if (acct.number < 1 || acct.username.isEmpty() || acct.password.isEmpty())
                return usage();
            // The other server options count only together with --host; without it acct.server
            // keeps its defaults.
            if (p.isSet(QStringLiteral("host"))) {
                acct.server.host = p.value(QStringLiteral("host"));
                // A missing, non-numeric or non-positive port falls back to 3050, Firebird's
                // standard port; 3051 is kept.
                acct.server.port = p.value(QStringLiteral("port")).toInt() > 0 ? p.value(QStringLiteral("port")).toInt() : 3050;
                acct.server.path = p.value(QStringLiteral("path"));
                acct.server.user = p.value(QStringLiteral("db-user"));
                acct.server.password = p.value(QStringLiteral("db-password"));
            }
            // An empty result means nothing is missing. Checking first keeps addAccount from
            // running on an incomplete installation.
            const QString missing = Installer::checkInstallation(folder);
            if (!missing.isEmpty())
                return fail(missing);
            Installer::addAccount(folder, acct);
        } else if (cmd == QLatin1String("add-supervisor")) {
            const QString pwd = p.isSet(QStringLiteral("password")) ? p.value(QStringLiteral("password"))
                                                                      : readSecret(QStringLiteral("Password del supervisore: "));
            Installer::addSupervisor(folder, p.value(QStringLiteral("id")).toInt(), p.value(QStringLiteral("name")), pwd);
        } else if (cmd == QLatin1String("demo")) {
            Installer::buildInstallation(folder, [&](const QString& building) { makeDemo(building, comuni); });
        } else if (cmd == QLatin1String("check")) {
            const QString missing = Installer::checkInstallation(folder, p.value(QStringLiteral("number")).toInt());
            if (!missing.isEmpty())
                return fail(QStringLiteral("installazione incompleta. ") + missing);
            std::printf("Installazione completa: %s\n", folder.toLocal8Bit().constData());
            // Returns here because check changes nothing and has printed its own result, so the
            // closing "Fatto" line would be wrong.
            return 0;
        } else {
            return usage();
        }
    } catch (const DbError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        // what() returns plain bytes, read here in the local encoding, the same one fail() writes
        // back out.
        return fail(QString::fromLocal8Bit(e.what()));
    }
    std::printf("Fatto: %s\n", folder.toLocal8Bit().constData());
    return 0;
}
