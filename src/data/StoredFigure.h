#pragma once
// The one reading of a stored figure. Every reader of a figure column (a
// row's value, a QSqlQuery's, a named query's, a list's cell) takes it
// through `db::figure`, which says whether the program could read it: a
// figure past what it computes with (a DECIMAL(18,x) at its top, a DOUBLE of
// 1e16, a BIGINT past 922.337.203.685.477) is kept whole for showing, and a
// window shows it read-only, leaves it out of no total without a word (the
// total or the action is refused naming it, `FigureNotRead`) and never writes
// it back.
#include "Db.h"
#include "base/Decimal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::db {

class FigureTotal;
class StoredFigure;
int compareFigures(const StoredFigure& a, const StoredFigure& b);

class StoredFigure {
public:
    StoredFigure() = default;
    explicit StoredFigure(const QVariant& stored);

    // Nothing stored (NULL): read, as 0.
    bool isNull() const { return m_null; }
    // Whether the program computes with it: a null or a figure a Decimal holds.
    bool isRead() const { return m_read; }
    // A figure, read or not (a text that is no number is none).
    bool isFigure() const { return m_read || m_digits.has_value(); }
    // The figure read (0 for a null); 0 when it was not read: ask isRead first.
    Decimal value() const { return m_value; }
    // The figure, or nullopt when it was not read.
    std::optional<Decimal> read() const { return m_read ? std::optional(m_value) : std::nullopt; }
    // The sign of the figure, read or not (0 for a null or no figure).
    int sign() const;
    // Italian form with n decimals (every one it has when n < 0), grouped,
    // every whole digit: a figure not read shows whole ("9.000.000.000.000.000,00");
    // a null gives "", a text that is no figure shows as it was stored.
    QString shown(int decimals, bool grouping = true) const;
    // The same with at least n decimals and every further one it keeps that
    // is not a trailing zero ("100.000,00", "0,125").
    QString shownAtLeast(int decimals, bool grouping = true) const;
    // Machine form without the zeros that end its decimals ("9000000000000000",
    // "12.5"): for a field's text that must show the stored figure whole.
    QString machine() const;
    // The value as it was stored.
    const QVariant& stored() const { return m_stored; }

private:
    friend int compareFigures(const StoredFigure& a, const StoredFigure& b);
    friend class FigureTotal;
    QVariant m_stored;
    std::optional<detail::DigitText> m_digits;
    Decimal m_value;
    bool m_null = true;
    bool m_read = true;
};

// The stored figure of a value read by the data layer.
inline StoredFigure figure(const QVariant& stored) { return StoredFigure(stored); }
// The order of two stored figures by their values, whether read or not (a
// null and a text that is no figure first): -1, 0 or 1.
int compareFigures(const StoredFigure& a, const StoredFigure& b);

// A total of stored figures that leaves none out without a word: the exact
// sum of every figure, also of those past what the program computes with
// (kept in 128 bits), shown whole; one the program can compute with only
// when it fits a Decimal.
class FigureTotal {
public:
    void add(const StoredFigure& f);
    void add(const Decimal& d);
    // Whether the program can compute with the total (a Decimal holds it).
    bool isRead() const;
    Decimal value() const { return isRead() ? Decimal::fromRaw(std::int64_t(m_raw)) : Decimal(); }
    // The total with n decimals, grouped ("92.233.720.368.547.758,07"),
    // whole; "non calcolabile" and the figure that stopped it only where
    // even that could not be summed (a text that is no figure).
    QString shown(int decimals) const;
    // The total as a stored figure (machine form), for a reader that takes
    // it through db::figure.
    StoredFigure figure() const;

private:
    __int128 m_raw = 0;   // ten-thousandths
    bool m_stopped = false;
    StoredFigure m_stoppedBy;
};

// A computation or an action that met a figure it cannot read, said in
// Italian naming it; nothing computed with it is shown and nothing written.
class FigureNotRead : public DbError {
public:
    FigureNotRead(const QString& what, const StoredFigure& f);
    static QString message(const QString& what, const StoredFigure& f);
};

// The figure to compute with (a total, a write): throws FigureNotRead naming
// `what` ("«Costo TR» del trattamento del 12/03/2026") when it cannot be read.
Decimal figureFor(const QVariant& stored, const QString& what);

// The same for column `column` of a query's current row, read whole
// (db::value), named by its column in words ("QTA_TOT" -> «Qta tot»).
Decimal figureFor(const QSqlQuery& q, int column);

// The hint a field or a cell shows beside a figure it keeps read-only.
QString notReadHint();

} // namespace orv::db
