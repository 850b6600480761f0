#pragma once
#include "base/Decimal.h"
#include "toolkit/grids/GridModel.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// Small conversions shared by the grid modules.
namespace orv::gridvalues {

inline const QColor kRed(255, 0, 0), kLime(0, 255, 0), kYellow(255, 255, 0), kAqua(0, 255, 255), kWhite(255, 255, 255),
    kGreen(0, 128, 0), kOrange(255, 140, 0), kSilver(192, 192, 192), kBlack(0, 0, 0);

inline QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A yes/no value of the database as a list shows it: a check mark for yes
// and a cross for no ("TRUE" and "FALSE", and the one letter "T" or "F" of a
// FLAG_ column); any other value as it is.
inline QString yesNoShown(const QString& value, const QString& field) {
    const QString v = value.trimmed();
    const bool flag = field.startsWith(QLatin1String("FLAG_"), Qt::CaseInsensitive);
    if (v.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || (flag && v == QLatin1String("T")))
        return QStringLiteral("\u2713");
    if (v.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || (flag && v == QLatin1String("F")))
        return QStringLiteral("\u2717");
    return value;
}

// A time of a TIME column as the program shows a time: "07:30".
inline QString timeShown(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }

// Exact decimal without trailing zeros, in Italian form: 2.5 gives "2,5".
inline QString shortItalian(const Decimal& d) {
    return Decimal::withoutTrailingZeros(d.toItalian(4, false), QLatin1Char(','));
}

inline QDate toDate(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString().trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d.year() < 100 ? d.addYears(2000 - 1900) : d;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

// A value of a row of any table model whose header names its fields.
inline QVariant modelValue(const QAbstractItemModel* m, int row, const QString& field) {
    if (auto* g = qobject_cast<const DBGridModel*>(m))
        return g->value(row, field);
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return m->data(m->index(row, c), Qt::EditRole);
    return {};
}

} // namespace orv::gridvalues
