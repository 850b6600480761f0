#pragma once
// The figure a prompt asks for (askFigureForColumn): the desktop prompter's
// question field takes the one rule of figure fields while it is set.
#include "toolkit/editors/FigureLimits.h"

#include <QString>

#include <optional>

namespace orv {

struct FigurePrompt {
    int decimals = -1;   // -1: the next prompt asks no figure
    QString caption;
    FigureKind kind = FigureKind::Plain;
};

// The figure the next prompt asks for; set for one prompt only.
FigurePrompt& nextFigurePrompt();

// A figure asked through the prompter that the window reads itself: the
// question's field takes the one rule of figure fields (`decimals`, the
// caption naming it), and its answer comes back as figureFieldText gives
// it (the thousands points the prompt showed taken out); nullopt: the
// question was cancelled.
std::optional<QString> askFigureText(const QString& title, const QString& label, const QString& caption,
                                     const QString& initial, int decimals, FigureKind kind = FigureKind::Plain);

} // namespace orv
