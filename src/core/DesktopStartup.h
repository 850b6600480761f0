#pragma once
#include "Startup.h"

class QIcon;

namespace orv {

class MainMenu;
class SplashScreen;

// Start-up as the desktop program shows it: splash, login dialog, main window.
class DesktopStartupView : public StartupView {
public:
    DesktopStartupView(MainMenu* menu, SplashScreen* splash);
    void progress(const QString& text, int position) override;
    bool runLogin() override;
    void setServerLabel(const QString& text) override;
    void setupTiles() override;
    void applyStyle(const QString& styleName) override;
    void startupError(const QString& message, const QString& detail) override;

private:
    MainMenu* m_menu;
    SplashScreen* m_splash;
};

// A start-up that cannot go on: the message box (and the same lines on the
// terminal), the engine's text as its detail line.
void showStartupError(const QString& message, const QString& detail);

// Loads Qt's own Italian texts; false when the translation file is missing.
bool installItalianTranslations();

// The program's icon, for the application and every window.
QIcon programIcon();

// The visual styles the settings offer, as Qt style sheets.
void applyVisualStyle(const QString& name);

// SIGTERM, SIGINT and SIGHUP end the message loop (and so the program)
// cleanly; call before any other thread is started.
void quitOnTerminationSignals();

// The whole program block; returns the process exit code.
int runProgram(int argc, char** argv);

} // namespace orv
