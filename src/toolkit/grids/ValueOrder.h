#pragma once
// The order of a list's values, the same for every list of the program: a
// column is sorted by what its values are, not by the letters they show.
// Figures by number ("9,50" before "82,20" before "704,00" before
// "1.250,00"), days by day ("29/02/2024" before "30/04/2024", "05.09.2024"
// after "07.08.2024"), times by time ("11:00" before "105:00"), texts as
// texts (capitals and small letters together first, then capitals first).
// An empty value comes first; values of different kinds keep the kinds
// apart (empty, figures, days, times, texts).
#include "base/Decimal.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orv {

// What a value is, once, for sorting many rows: made from a typed value (a
// number, a Decimal, a QDate, a QDateTime, a QTime) or from a text as the
// lists show one (a figure in Italian form "1.250,00", a day "31/08/2024", "31.08.2024" or "2024-08-31", with a time
// after it, a time "7:30", "105:00", "07:30:15").
struct ListValue {
    enum class Kind { Empty, Figure, Day, Time, Text };
    Kind kind = Kind::Empty;
    Decimal figure;       // a figure
    qint64 moment = 0;    // a day (its day and time in milliseconds) or a time (milliseconds)
    QString text;         // a text
    QString folded;       // the text, capitals and small letters alike

    // A value as a row holds it: a text of digits with a point is a figure
    // in machine form ("1.234" is 1,234, as the driver hands it).
    static ListValue of(const QVariant& v);
    // A value as a grid shows it: a text is read in the program's form
    // ("1.234" is 1234, "1.250,00" is 1250).
    static ListValue shown(const QVariant& v);
    static ListValue ofShown(const QString& shown);
};

// -1, 0 or 1 as a comes before, with or after b.
int compareListValues(const ListValue& a, const ListValue& b);
int compareListValues(const QVariant& a, const QVariant& b);

// The positions 0..n-1 ordered by their keys (keys[i] is position i's),
// ascending or descending; equal keys keep their order. Every sort of a
// list goes through it.
QVector<int> orderOfKeys(const QVector<ListValue>& keys, bool descending);

} // namespace orv
