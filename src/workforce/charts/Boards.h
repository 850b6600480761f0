#pragma once
// The boards of the "Localizza" tab: one box per place for a day, listing
// the operators who clocked there. "PRESENZE": where each operator clocked
// last, green when that was an entry, red for an exit. "PASSAGGI": every
// operator who clocked at the place, with the last entry and the last exit.
// The boxes lie in a grid that follows the board's width.
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>

namespace orv::workforce {

struct BoardLine {
    QString text;   // "- NAME  (hh:mm)"
    bool entry = false;
};

struct BoardBox {
    qint64 place = 0;
    QString name;   // the place's short name in capitals, at most 30 characters
    QList<BoardLine> lines;
};

enum class BoardKind { Presences, Passages };   // "PRESENZE", "PASSAGGI"

// The boxes of the day, in the text order of the place ids.
QList<BoardBox> buildBoard(BoardKind kind, const QDate& day);
QString noOperatorText(const QDate& day);

// The sizes of a board: the presence board of the workforce console and
// the contractors console's share it.
struct BoardGeometry {
    int boxWidth = 343, boxHeight = 206;
    int cellWidth = 356, cellHeight = 219;
    int margin = 13;
};

struct BoardLayout {
    QList<QPoint> positions;   // top left of each box, unscrolled
    int columns = 0, rows = 0, visibleRows = 0;
};

BoardLayout layoutBoard(int boxes, int clientWidth, int clientHeight, const BoardGeometry& g = {});
// "Colonne n. 2 Righe n. 3".
QString boardCaption(const BoardLayout& l);

} // namespace orv::workforce
