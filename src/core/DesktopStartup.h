#pragma once
#include "Startup.h"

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

private:
    MainMenu* m_menu;
    SplashScreen* m_splash;
};

// The visual styles the settings offer, as Qt style sheets.
void applyVisualStyle(const QString& name);

// SIGTERM, SIGINT and SIGHUP end the message loop (and so the program)
// cleanly; call before any other thread is started.
void quitOnTerminationSignals();

// The whole program block; returns the process exit code.
int runProgram(int argc, char** argv);

} // namespace orv
