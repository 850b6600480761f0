#include "FetchedFigures.h"
#include "ClientEntries.h"

#include <QHash>
#include <QSqlResult>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <ibase.h>
#include <string>
#include <vector>

namespace orv::db {

namespace {

// The scaled 64-bit figures of the row each statement answered last on this
// thread, by column (scale 0: not such a figure, or null). A statement's
// entry goes when its cursor closes, when it is run again or dropped, and
// when it answers a row without such a figure: the table holds no more
// entries than statements are open.
struct FetchedRow {
    std::vector<qint64> raw;
    std::vector<short> scale;
};
thread_local QHash<isc_stmt_handle, FetchedRow> t_rows;

} // namespace

namespace client {

void keepRow(isc_stmt_handle stmt, const XSQLDA* out) {
    FetchedRow row;
    for (int i = 0; i < out->sqld && i < out->sqln; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        const bool isNull = (v.sqltype & 1) && v.sqlind && *v.sqlind == -1;
        if ((v.sqltype & ~1) != SQL_INT64 || v.sqlscale >= 0 || isNull || !v.sqldata)
            continue;
        if (row.raw.empty()) {
            row.raw.assign(size_t(out->sqld), 0);
            row.scale.assign(size_t(out->sqld), 0);
        }
        row.raw[size_t(i)] = *reinterpret_cast<const qint64*>(v.sqldata);
        row.scale[size_t(i)] = short(-v.sqlscale);
    }
    if (row.raw.empty())
        t_rows.remove(stmt);
    else
        t_rows.insert(stmt, std::move(row));
}

void forgetRow(isc_stmt_handle stmt) { t_rows.remove(stmt); }

} // namespace client

qsizetype keptStatements() { return t_rows.size(); }

std::optional<QString> fetchedFigure(const QSqlQuery& q, int column, const QVariant& given) {
    // Only a forward query's current row is the row fetched last.
    if (t_rows.isEmpty() || column < 0 || !q.isForwardOnly())
        return std::nullopt;
    const QSqlResult* r = q.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return std::nullopt;
    const auto it = t_rows.constFind(*static_cast<const isc_stmt_handle*>(h.constData()));
    if (it == t_rows.cend() || size_t(column) >= it->raw.size() || it->scale[size_t(column)] == 0)
        return std::nullopt;
    const qint64 raw = it->raw[size_t(column)];
    const int scale = it->scale[size_t(column)];
    // The driver's figure is the same one, to a double's digits: else the
    // row kept is not this one.
    bool ok = false;
    const double shown = given.toString().toDouble(&ok);
    const double kept = double(raw) / std::pow(10.0, scale);
    if (!ok || std::abs(shown - kept) > 1e-9 * std::max(1.0, std::abs(kept)))
        return std::nullopt;
    // The integer's digits with the point put in: no double on the way.
    const bool negative = raw < 0;
    std::string digits = std::to_string(raw);
    if (negative)
        digits.erase(0, 1);
    if (int(digits.size()) <= scale)
        digits.insert(0, std::string(size_t(scale - int(digits.size()) + 1), '0'));
    std::string whole = digits.substr(0, digits.size() - size_t(scale));
    std::string frac = digits.substr(digits.size() - size_t(scale));
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    QString text = QString::fromLatin1(whole);
    if (!frac.empty())
        text += QLatin1Char('.') + QString::fromLatin1(frac);
    if (negative && text != QLatin1String("0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace orv::db
