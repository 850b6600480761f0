#include "core/DesktopStartup.h"
#include "core/MainMenu.h"
#include "land/LandArea.h"
#include "toolkit/FormOpen.h"

int main(int argc, char** argv) {
    // The areas plug their forms into the main menu and the toolkit.
    orv::MainMenu::registerArea(orv::land::kLandTile, orv::land::landBrowserForm());
    orv::setDocumentiSelFactory(orv::land::documentiSelForm());
    return orv::runProgram(argc, argv);
}
