/*
 * Turns a day's clock events into place boxes and computes the grid they lie in. buildBoard reads
 * the events in order of time and stores each over the former one with the same key, so the latest
 * remains; the kind of board decides the key. The names of the places found are read afterwards.
 * layoutBoard and boardCaption work on numbers alone, without the database.
 */
#include "Boards.h"

#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QVariantMap>
#include <algorithm>

namespace orv::workforce {

namespace {

struct Clocked {
    qint64 id = 0, user = 0, place = 0;
    QString name;
    int type = 0;
    QDateTime at;
};

// The live clock events of the operators' app users on the day, oldest
// first; of two with one timestamp the later id comes last.
QList<Clocked> clockedOn(const QDate& day) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The day is a half-open range, from its midnight up to but without the next one, so an event
    // in the last fraction of a second still counts.
    Where w;
    w.isNull(QStringLiteral("a.DATA_ELIMINAZIONE"))
        .in(QStringLiteral("a.TIPO_EVENTO"), {900, 901})
        .ge(QStringLiteral("a.DATA_EVENTO"), QDateTime(day, QTime(0, 0)))
        .lt(QStringLiteral("a.DATA_EVENTO"), QDateTime(day.addDays(1), QTime(0, 0)));
    const QString sql = QStringLiteral("SELECT a.ID, a.UTENTE, ut.NOME, a.LUOGO, a.TIPO_EVENTO, a.DATA_EVENTO "
                                       "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
                                       "WHERE a.ACCOUNT = :ACCOUNT AND ut.TIPO_UTENTE = 'OPERATORE'") +
                        w.sql(binds) + QStringLiteral(" ORDER BY a.DATA_EVENTO, a.ID");
    QList<Clocked> out;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1))
        out << Clocked{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("UTENTE")).toLongLong(),
                       r.value(QStringLiteral("LUOGO")).toLongLong(), r.value(QStringLiteral("NOME")).toString(),
                       r.value(QStringLiteral("TIPO_EVENTO")).toInt(), r.value(QStringLiteral("DATA_EVENTO")).toDateTime()};
    return out;
}

QHash<qint64, QString> placeNames(const QList<qint64>& ids) {
    QHash<qint64, QString> out;
    if (ids.isEmpty())
        return out;
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Where w;
    w.inIds(QStringLiteral("ID"), ids);
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT") +
                                                  w.sql(binds),
                                              binds, -1))
        out.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString());
    return out;
}

// An event of type 900 is an entry; the only other type that clockedOn reads, 901, leaves the flag
// false.
BoardLine line(const Clocked& c) {
    return {QStringLiteral("- ") + c.name.toUpper() + QStringLiteral("  (") + c.at.time().toString(QStringLiteral("hh:mm")) +
                QLatin1Char(')'),
            c.type == 900};
}

} // namespace

QList<BoardBox> buildBoard(BoardKind kind, const QDate& day) {
    const QList<Clocked> events = clockedOn(day);
    // Boxes by place, in the text order of the ids.
    QMap<QString, BoardBox> boxes;
    // Creates the box on first use. As the keys are text, place 10 comes before place 9.
    auto box = [&](qint64 place) -> BoardBox& {
        const QString key = QString::number(place);
        if (!boxes.contains(key))
            boxes[key].place = place;
        return boxes[key];
    };
    if (kind == BoardKind::Presences) {
        QMap<qint64, Clocked> last;   // by user, in user order
        for (const Clocked& c : events)
            last[c.user] = c;
        // The place is tested only after the last event was chosen: an operator who entered at
        // place 5 and then clocked out without a place is on no box, rather than still at place 5.
        for (const Clocked& c : last)
            if (c.place > 0)
                box(c.place).lines << line(c);
    } else {
        // Per place, per user and kind of event, the latest time.
        QMap<qint64, QMap<std::pair<qint64, int>, Clocked>> byPlace;
        // Here events without a place are dropped first. The key of user and type allows at most
        // two lines per operator in a box, with 900 before 901 whatever their times.
        for (const Clocked& c : events)
            if (c.place > 0)
                byPlace[c.place][{c.user, c.type}] = c;
        for (auto p = byPlace.cbegin(); p != byPlace.cend(); ++p)
            for (const Clocked& c : p.value())
                box(p.key()).lines << line(c);
    }
    QList<qint64> ids;
    for (const BoardBox& b : boxes)
        ids << b.place;
    const QHash<qint64, QString> names = placeNames(ids);
    QList<BoardBox> out;
    // Works on a copy of each box. A place whose name wasn't found keeps its box, with an empty
    // name.
    for (BoardBox b : boxes) {
        b.name = names.value(b.place).toUpper().left(30);
        out << b;
    }
    return out;
}

QString noOperatorText(const QDate& day) {
    return QStringLiteral("Nessun Operatore Presente\r\nIn data ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

// Fills the grid row by row. With the default sizes and a width of 1100, four boxes start at left
// 13, 369 and 725, then at 13 one row lower (top 232): 3 columns, 2 rows. A third cell fits
// because 369 + 2 * 356 = 1081 is below 1100. Without boxes columns and rows stay 0, but
// visibleRows is still set.
BoardLayout layoutBoard(int boxes, int clientWidth, int clientHeight, const BoardGeometry& g) {
    BoardLayout l;
    l.visibleRows = g.cellHeight > 0 ? clientHeight / g.cellHeight : 0;
    if (boxes <= 0)
        return l;
    l.columns = 1;
    l.rows = 1;
    int top = g.margin, left = g.margin;
    bool firstRow = true;
    for (int i = 0; i < boxes; ++i) {
        l.positions << QPoint(left, top);
        if (left + 2 * g.cellWidth < clientWidth) {
            left += g.cellWidth;
            // A column or a row counts only if another box will stand in it, so a single box on a
            // wide board gives 1 and 1.
            if (firstRow && i + 1 < boxes)
                ++l.columns;
        } else {
            left = g.margin;
            top += g.cellHeight;
            if (i + 1 < boxes)
                ++l.rows;
            firstRow = false;
        }
    }
    return l;
}

QString boardCaption(const BoardLayout& l) {
    return QStringLiteral("Colonne n. %1 Righe n. %2").arg(l.columns).arg(l.rows);
}

} // namespace orv::workforce
