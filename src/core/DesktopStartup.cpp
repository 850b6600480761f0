#include "DesktopStartup.h"

#include "EnterAsTab.h"
#include "LoginDialog.h"
#include "MainMenu.h"
#include "SplashScreen.h"
#include "Styles.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/Session.h"
#include "toolkit/window/Application.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <QDialog>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <QLocale>

namespace orv {

DesktopStartupView::DesktopStartupView(MainMenu* menu, SplashScreen* splash) : m_menu(menu), m_splash(splash) {}

void DesktopStartupView::progress(const QString& text, int position) {
    if (m_splash)
        m_splash->setProgress(text, position);
    QApplication::processEvents();
}

bool DesktopStartupView::runLogin() {
    LoginDialog dlg(m_menu);
    dlg.prepare();
    if (m_splash)
        m_splash->hide();
    // The login waits for the user, not the user for the program.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ok && m_splash)
        m_splash->show();
    return ok;
}

void DesktopStartupView::setServerLabel(const QString& text) { m_menu->setServerLabel(text); }

void DesktopStartupView::setupTiles() { m_menu->AbilitaModuli(); }

void DesktopStartupView::applyStyle(const QString& styleName) { applyVisualStyle(styleName); }

void DesktopStartupView::startupError(const QString& message, const QString& detail) {
    if (m_splash)
        m_splash->hide();
    while (QApplication::overrideCursor())   // the start-up's wait ends with its error
        QApplication::restoreOverrideCursor();
    showStartupError(message, detail);
}

void showStartupError(const QString& message, const QString& detail) {
    // Also on the terminal, for a start from a shell or a script.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!detail.isEmpty())
        std::fprintf(stderr, "Dettaglio: %s\n", qPrintable(detail));
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok);
    if (!detail.isEmpty())
        box.setInformativeText(QStringLiteral("Dettaglio: ") + detail);
    box.exec();
}

bool installItalianTranslations() {
    // Qt's own texts (standard buttons, context menus, file dialogs) in Italian.
    static QTranslator* qt = nullptr;
    if (qt)
        return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

QIcon programIcon() {
    // Built into the program; the installation's copy serves the libraries' tests.
    QIcon icon(QStringLiteral(":/Calverra.png"));
    if (icon.isNull() && Installation::hasCurrent())
        icon = QIcon(QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/Calverra.png")));
    return icon;
}

void applyVisualStyle(const QString& name) { styles::apply(name); }

namespace {
std::atomic<bool> g_terminating{false};
} // namespace

void quitOnTerminationSignals() {
    // The signals are blocked in every thread (the database engine's threads
    // inherit the mask and are never interrupted by them); one thread of our
    // own waits for them and ends the message loop.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            return;
        g_terminating = true;
        if (!qApp)
            std::_Exit(128 + sig);
        QMetaObject::invokeMethod(qApp, [] {
            // Open dialogs (the login, a message) close as cancelled first.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
            QCoreApplication::quit();
        }, Qt::QueuedConnection);
    }).detach();
}

int runProgram(int argc, char** argv) {
    // Before any other thread exists, so that all of them inherit the mask.
    quitOnTerminationSignals();
    // The name comes first: settings, dialogs and the desktop read it.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvantia"));
    QCoreApplication::setApplicationName(QStringLiteral("Calverra"));
    Application app(argc, argv);   // an error no slot catches is shown and the program goes on
    QApplication::setApplicationDisplayName(QStringLiteral("Calverra"));
    Prompter::install(std::make_shared<DialogPrompter>());   // messages of the logic as message boxes
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    installItalianTranslations();
    QApplication::setWindowIcon(programIcon());

    // The program's look from the first window on, the start-up error included.
    applyVisualStyle(QStringLiteral("Onyx Blue"));

    // The splash and the wait cursor from the start: the main window, the
    // engine and the account database take a moment before the login shows.
    SplashScreen splash;
    splash.setProgress(QStringLiteral("Calverra Initialize ..."), 0);
    splash.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Nothing is opened or made before the installation is known to be one.
    const Startup::Problem problem = Startup::checkInstallation();
    if (!problem.ok()) {
        splash.hide();
        QApplication::restoreOverrideCursor();
        showStartupError(problem.message, problem.detail);
        return 1;
    }
    Installation& inst = Installation::current();
    firebird::prepareEnvironment(inst.firebirdConfigFolder());

    MainMenu menu;
    splash.setProgress(QStringLiteral("Calverra CreateForm ..."), 10);
    EnterAsTab::install();

    DesktopStartupView view(&menu, &splash);
    Startup startup(view);
    QObject::connect(&menu, &MainMenu::firstShown, &menu, [&] { startup.firstShow(); });
    if (!startup.run(QApplication::arguments())) {
        DBData::shutdown();
        return startup.exitCode();
    }
    splash.hide();
    QApplication::restoreOverrideCursor();
    if (g_terminating) {
        DBData::shutdown();
        return 0;
    }
    menu.restorePlacement();
    menu.show();
    const int rc = app.exec();
    DBData::shutdown();
    return rc;
}

} // namespace orv
