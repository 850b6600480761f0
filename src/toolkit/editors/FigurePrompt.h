#pragma once
// The figure a prompt asks for (askFigureForColumn): the desktop prompter's
// question field takes the one rule of figure fields while it is set.
#include <QString>

#include <optional>

class QLineEdit;

namespace orv {

struct FigurePrompt {
    int decimals = -1;   // -1: the next prompt asks no figure
    QString caption;
};

// The figure the next prompt asks for; set for one prompt only.
FigurePrompt& nextFigurePrompt();

// A figure asked through the prompter that the window reads itself: the
// question's field takes the one rule of figure fields (`decimals`, the
// caption naming it), and its answer comes back as figureFieldText gives
// it; nullopt: the question was cancelled.
std::optional<QString> askFigureText(const QString& title, const QString& label, const QString& caption,
                                     const QString& initial, int decimals);

// What a figure field holds, written so that a figure's reading
// (takeFigure) reads it alike: the thousands points the program showed in a
// held field taken out ("1.250" left of "1.250,00" is "1250"); a text that
// is no figure as it stands.
QString figureFieldText(const QLineEdit* edit);

} // namespace orv
