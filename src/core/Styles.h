#pragma once
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace orv::styles {

// The visual styles the settings offer, in their order.
QStringList names();
// The style start-up uses when none is chosen.
QString defaultName();

// The colours of one style.
struct Scheme {
    QString name;
    bool dark = false;
    QColor window;       // forms
    QColor base;         // edit fields, lists
    QColor text;
    QColor button;
    QColor buttonText;
    QColor accent;       // selection, default buttons, titles
    QColor accentText;
    QColor rail;         // the column of tiles
    QColor railHover;
    QColor status;       // status bar
    QColor statusText;
    QColor border;
};

// The scheme of a style name; an unknown or blank name gives the default.
Scheme scheme(const QString& name);
QPalette palette(const Scheme& s);
QString styleSheet(const Scheme& s);

// A grid's plain text cell (one line that fits its room, no check box or
// picture, not the current cell) is drawn by the program's style with one
// text layout, where Qt's common style lays it out four times; the same
// pixels. Off, every cell is Qt's own (the tests compare both).
void setDirectPlainCells(bool on);
// The cells drawn that way since the program started.
quint64 directPlainCells();

// Makes the style the application's: Fusion, its palette and its sheet.
// Hints show 100 ms after the mouse stops.
void apply(const QString& name);

} // namespace orv::styles
