#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

#include "base/Decimal.h"

// The small expression language of the print layouts. It can read fields and
// values, compute and format; it cannot call anything outside this file.
//
//   [FIELD]  [dbpPipeline.FIELD]      a field of the current row
//   $NAME                             a value given to the print ($PAGE, $PAGES,
//                                     $TODAY, $NOW, $ROW and the print's own)
//   12  3.5  "text"  'text'          constants (arguments are separated by "," or ";")
//   + - * /                           exact decimal arithmetic (x / 0 gives 0); a
//                                     figure past what a Decimal holds stops the print
//   &                                 joins texts
//   = <> < > <= >=  and  or  not      comparisons and logic
//   num(x, n)  qta(x)  int(x)  date(x)  datetime(x)  upper(x)  lower(x)  trim(x)
//   left(x, n)  iif(cond, a, b)  coalesce(a, b, ...)  blank0(x)
//   sum(x)  avg(x)  min(x)  max(x)  count()   over the band's rows (group, page, print)
namespace orv::reports {

class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString& msg) : std::runtime_error(msg.toStdString()), m_text(msg) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

// What an expression reads while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // pipeline is empty for the print's main data.
    virtual QVariant field(const QString& pipeline, const QString& name) const = 0;
    virtual QVariant variable(const QString& name) const = 0;
    // sum(), count(), avg(), min(), max() over the rows of the band's scope
    // (its group, its page or the whole print): perRow gives the value of
    // the argument for the row the context stands on. Null where there are
    // no rows to go over.
    virtual QVariant aggregate(const QString& func, const std::function<QVariant()>& perRow) const {
        Q_UNUSED(func);
        Q_UNUSED(perRow);
        return {};
    }
};

struct ExprNode;

class Expression {
public:
    Expression() = default;
    // Throws ExpressionError (Italian text, with the position) when the text
    // is not a valid expression.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    QString source() const { return m_source; }
    QVariant evaluate(const EvalContext& ctx) const;
    // The fields the expression reads, as "PIPELINE.FIELD" or "FIELD".
    QStringList fields() const;

private:
    QString m_source;
    std::shared_ptr<const ExprNode> m_root;
};

// How a value is written on the page. Format: "text" (default), "int",
// "num" or "num:N", "qta" (a quantity as quantityText writes it: "4", "2,50",
// "0,125"; a text that is no number, as hours "1:30", as it stands),
// "plain" (digits without thousands points: years, codes),
// "date", "datetime", "upper", "hm" (a number of minutes as hours and
// two-digit minutes, 495 -> "8:15", for the hours prints' totals); the suffix ";blank0" ("num:2;blank0") leaves
// zero blank. Numbers and dates are always written in Italian form.
QString formatValue(const QVariant& v, const QString& format = {});

// True when the value is a number (integers, doubles, Decimal).
bool isNumeric(const QVariant& v);

// A value read as an exact number: numbers as they are, texts in machine
// ("1234.50") or Italian form ("1.234,50"), null as 0; anything else is 0
// with ok false.
Decimal numberOf(const QVariant& v, bool* ok = nullptr);
// The same for a value that is computed with (added, multiplied, totalled):
// a figure past what a Decimal holds throws ExpressionError telling it, so
// that the print stops with a word instead of counting it as 0. Such a
// figure is written whole and exactly by formatValue.
Decimal computedNumber(const QVariant& v);
// A result counted in ten-thousandths (a sum of raw() values): the Decimal,
// or ExpressionError telling it where it passes what a Decimal holds.
Decimal computedResult(__int128 raw);

} // namespace orv::reports
