#include "core/DesktopStartup.h"

int main(int argc, char** argv) { return orv::runProgram(argc, argv); }
