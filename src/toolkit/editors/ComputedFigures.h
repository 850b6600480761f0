#pragma once
// A figure a window works out from typed ones (a total from a quantity per
// hectare, the hectares a tank covers, a day's cost from an hourly rate) is
// held where it is typed: as a typed figure field is left, the figure it
// works out is measured against what its column stores, and one the column
// cannot hold is refused naming the typed field, which goes back to the
// figure it held when the user came into it. So nothing shows or is kept
// that the save would refuse later under another name.
#include "toolkit/editors/TextLimits.h"

#include <QString>

#include <functional>

class QLineEdit;
class QSpinBox;

namespace orv {

class Decimal;

// The refusal of a figure `what` ("l'importo della riga") worked out from
// the typed field `caption` that cannot be kept: past the e-invoice's
// eleven whole digits (when `invoiceDigits`), past what `column` stores,
// or cut at the ends of what a Decimal holds. It names the typed field and
// says that the figure worked out from it is too large; empty when it fits.
// computedTooLarge is that refusal.
QString computedTooLarge(const QString& caption, const QString& what);
QString computedBeyond(const QString& caption, const QString& what, const Decimal& value, const ColumnRef& column = {},
                       bool invoiceDigits = true);

// The refusal of what the window works out from the typed field as it now
// stands (read through figureOf / figureFieldText); empty when it may stand.
using ComputedRefusal = std::function<QString(QLineEdit* typed)>;

// Holds the figures worked out from `typed`: the refusal is asked for each
// time the field is left through leaveTypedFigure. Another call adds a
// further refusal, asked after the earlier ones.
void holdComputedFigure(QLineEdit* typed, ComputedRefusal refusal);

// The typed field left (its editingFinished, or the window's own "done"): it
// takes its figure as leaveFigureTold does; then each refusal of what it
// works out is asked, and at the first one the field goes back to the
// figure it held when it was entered, then the refusal is told. True: the field's figure stands
// (whatever the window then computes from it may be shown and stored).
bool leaveTypedFigure(QLineEdit* typed);

// A count typed in a spin box (a plan's instalments) held the same way:
// as the box is left, the refusal of what it works out is asked; at one the
// box goes back to the count it held when the user came into it, and the
// refusal is told naming it.
void holdComputedCount(QSpinBox* typed, std::function<QString()> refusal);

} // namespace orv
