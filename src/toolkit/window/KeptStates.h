#pragma once
// What windows carry to their next opening within one run of the program:
// the window state the area windows share (FormSize), the state a window
// keeps for its own kind, the view it was left on. Nothing of it is stored:
// every run starts without it.
#include <QtCore/qnamespace.h>

namespace orv {

// The window state kept under a kind's name (none until a window stores one).
Qt::WindowStates& keptWindowState(const char* kind);
// A choice kept under a kind's name (0 until a window stores one).
int& keptChoice(const char* kind);
// Everything kept back to how a run starts: every window opens at its own
// size and on its first view again.
void forgetKeptStates();

} // namespace orv
