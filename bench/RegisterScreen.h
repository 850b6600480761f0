#pragma once
// A register's first screen as the user sees it, and the same screen from a
// floor's statement: every cell's text as the grid writes it, and the fields
// its looks are drawn from (colours, icons, the marks), one line a row.
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "base/Decimal.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/RegisterView.h"

#include <QSqlRecord>

namespace orv::benchestate {

// A field's value as a text for the comparison (a figure as its digits, a
// date in ISO form, a text blob as its text, trimmed).
inline QString valoreCampo(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromVariant(v).toString();
    default:
        break;
    }
    const QString t = testoDi(v).trimmed();
    bool ok = false;
    const Decimal d = Decimal::fromString(t, &ok);
    return ok ? d.toString() : t;
}

// The rows the register holds after its first read (at most `rows`): each
// column's text as shown, then the look fields.
inline QStringList registerScreen(RegisterView& v, const QStringList& lookFields, int rows) {
    QStringList out;
    for (int r = 0; r < std::min(rows, v.rowCount()); ++r) {
        QStringList cells = v.rowTexts(r);
        for (const QString& f : lookFields)
            cells << f + QLatin1Char('=') + valoreCampo(v.model().value(r, f));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A floor's row: its columns by the register's field names.
using FloorRow = QHash<QString, QVariant>;

// The rows of a floor's statement (at most `rows`), by column name.
inline QList<FloorRow> floorRows(const QString& sql, const QVariantMap& binds, int rows) {
    QSqlQuery q = rawQuery(MDBData().main(), sql, binds);
    const QSqlRecord layout = q.record();
    QList<FloorRow> out;
    while (out.size() < rows && q.next()) {
        FloorRow r;
        for (int i = 0; i < layout.count(); ++i)
            r.insert(layout.fieldName(i), q.value(i));
        out << r;
    }
    return out;
}

// The screen of a floor's rows: each column written by the grid's own
// format, then the look fields.
inline QStringList floorScreen(const QList<FloorRow>& rows, const ListDef& def, const QStringList& lookFields) {
    QStringList out;
    for (const FloorRow& r : rows) {
        QStringList cells;
        for (const ListColumn& c : def.columns)
            cells << (c.field.isEmpty() ? QString() : formatListValue(r.value(c.field), c.format, c.decimals));
        for (const QString& f : lookFields)
            cells << f + QLatin1Char('=') + valoreCampo(r.value(f));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace orv::benchestate
