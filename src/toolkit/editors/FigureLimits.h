#pragma once
// The one rule of a figure typed into a field a window writes itself: it
// takes the decimals its column keeps when the field is left (more are
// rounded half away from zero, and the field shows the figure it will
// store), an amount fits an e-invoice's fields, and a percent discount lies
// between 0 and 100. Refusals are in Italian and name the field.
#include "base/Decimal.h"

#include <QString>

namespace orv {

// The integer digits an e-invoice's amounts and quantities hold.
inline constexpr int kInvoiceIntegerDigits = 11;

enum class FigureKind { Plain, Percent };

// A figure as its field takes it.
struct TakenFigure {
    bool empty = true;   // nothing typed
    Decimal value;       // rounded to the field's decimals
    QString text;        // what the field shows: as typed, or rounded
    QString refusal;     // empty when taken
    bool ok() const { return refusal.isEmpty(); }
};

// Reads what was typed into the field `label`, which keeps `decimals`
// decimals (its column's). A figure with more decimals is rounded and shown
// rounded (Italian form, no thousands points); one that is no number, has
// more than kInvoiceIntegerDigits integer digits or, as a percent, lies
// outside 0..100 is refused.
TakenFigure takeFigure(const QString& label, const QString& typed, int decimals, FigureKind kind = FigureKind::Plain);

// The refusal of a figure about to be stored as it was given (not through
// its field): one that takeFigure refuses, or one with more decimals than
// the column keeps (its field would have shown it rounded); empty when it
// may be stored as it is.
QString unstorableFigure(const QString& label, const QString& given, int decimals,
                         FigureKind kind = FigureKind::Plain);

// The refusal of a computed amount too large for an e-invoice, naming the
// field; empty when it fits.
QString overlargeFigure(const QString& label, const Decimal& value);
// The refusal of a percent discount outside 0..100, naming the field; empty
// when it lies inside.
QString discountOutOfRange(const QString& label, const Decimal& percent);

} // namespace orv
