#pragma once
// The figure a prompt asks for (askFigureForColumn): the desktop prompter's
// question field takes the one rule of figure fields while it is set.
#include <QString>

namespace orv {

struct FigurePrompt {
    int decimals = -1;   // -1: the next prompt asks no figure
    QString caption;
};

// The figure the next prompt asks for; set for one prompt only.
FigurePrompt& nextFigurePrompt();

} // namespace orv
