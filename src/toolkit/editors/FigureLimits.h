#pragma once
// The one rule of a figure typed into a field a window writes itself: it
// takes the decimals its column keeps when the field is left (more are
// rounded half away from zero, and the field shows the figure it will
// store), an amount fits an e-invoice's fields, and a percent discount lies
// between 0 and 100. Refusals are in Italian and name the field.
#include "base/Decimal.h"
#include "toolkit/editors/TextLimits.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace orv {

// The integer digits an e-invoice's amounts and quantities hold.
inline constexpr int kInvoiceIntegerDigits = 11;

// What a figure may be. A quantity, a price, a cost, a dose, a count or a
// number is never negative (Plain); only money that may be (a discount
// line, a credit, a balance) and measures below zero (a temperature) are
// Signed; a percent discount lies between 0 and 100, and so does a Share, a
// percentage whose meaning stops at 100 (a correction, a part of a whole).
enum class FigureKind { Plain, Percent, Signed, Share };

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
// more than kInvoiceIntegerDigits integer digits, is negative and not
// Signed or, as a percent, lies outside 0..100 is refused. The text is read
// as written: a point is the decimal comma ("1.250" is 1,25) unless the
// points group thousands before a comma ("1.250,5"). A field's text goes
// through figureFieldText first, which gives the figure it holds.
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
// The refusal of a figure a window computes from the field `label` (a
// total, a value) that the column cannot hold, naming the field; empty when
// it fits or the column is not known. A figure a computation cut at the
// ends of what a Decimal holds is refused whatever the column.
QString figureBeyondColumn(const QString& label, const Decimal& value, const ColumnRef& column);
// The refusal of a percent discount outside 0..100, naming the field; empty
// when it lies inside.
QString discountOutOfRange(const QString& label, const Decimal& percent);
// The refusal of a percentage past 100 (or below 0) whose meaning stops
// there, naming the field; empty when it lies inside.
QString shareOutOfRange(const QString& label, const Decimal& percent);

// A figure field of a window, held by the toolkit: it takes a figure's keys
// only (a typed point is the decimal comma until a further separator shows
// it grouped thousands: "1.250,00" typed is 1250, "1.5" is 1,5); a key that
// would leave no figure is refused, naming the field in a note at it, and
// takes only itself: the text typed up to it stays, the caret where it was,
// and the keys typed next continue the figure ("1.450,,00" is 1.450,00).
// Left with no figure at all (a sign or a separator alone), the field goes
// back to the figure it held when the typing began, told at it. When it is
// left it shows the figure its column keeps, rounded half away from zero; figureOf() reads it as takeFigure does and refuses, naming
// the field, a text that is no figure or a figure its column cannot hold.
// The decimals are the column's (the given ones when the column keeps
// none or is not known; -1 and no column: four).
void bindFigureToColumn(QLineEdit* edit, const ColumnRef& column, const QString& caption,
                        FigureKind kind = FigureKind::Plain, int decimals = -1);
// A figure field whose value is not written to one column (a rate a
// window computes with, a figure written through a logic of its own).
void holdFigure(QLineEdit* edit, int decimals, const QString& caption, FigureKind kind = FigureKind::Plain);
// What a held figure field holds; a field not held is read with four
// decimals and named by its caption.
TakenFigure figureOf(const QLineEdit* edit);
// What a figure field holds, written so that a figure's reading
// (takeFigure) reads it alike: the thousands points the program showed in a
// held field taken out ("1.250" left of "1.250,00" is "1250"); a text that
// is no figure as it stands. A window hands a figure field's text to a
// logic or a grid only through it, never as text() gives it.
QString figureFieldText(const QLineEdit* edit);
// Shows in a figure field a figure a logic gives back, unless the field
// holds that figure already (as the user left it, or grouped as the program
// showed it): a figure the user did not change keeps its form.
void setFigureText(QLineEdit* edit, const QString& text);
// A figure field left (the focus went, Enter, or the window's own "done"):
// it shows the figure its column keeps, rounded half away from zero. What
// it holds is returned; a text that is no figure, or a figure its column
// cannot hold, stays as typed and comes back refused, for the window to
// tell or to leave to "Conferma".
TakenFigure leaveFigure(QLineEdit* edit);
// leaveFigure where a window finishes the field itself (its
// editingFinished): a refusal is told, the field keeping what it holds.
TakenFigure leaveFigureTold(QLineEdit* edit);
// A figure asked through the prompter for a field written to the column:
// the answer is read as a held field reads it (the column's decimals; the
// given ones when the column keeps none or is not known, -1: four). One
// that is no figure, or a figure the column cannot hold, is refused naming
// the field (told, nullopt and *refused set, so that nothing is written);
// nullopt without a refusal: the question was cancelled. An empty answer
// gives an empty figure.
std::optional<TakenFigure> askFigureForColumn(const QString& title, const QString& label, const QString& caption,
                                              const ColumnRef& column, const QString& initial = {},
                                              int decimals = -1, FigureKind kind = FigureKind::Plain,
                                              bool* refused = nullptr);
// A spin box whose value is written to a column: it keeps no more decimals
// than the column, and its caption names it. (A spin box takes only figures
// within its range by itself.)
void bindSpinToColumn(QWidget* spin, const ColumnRef& column, const QString& caption);
// Lets the figure field (held or a figure row of a binding, before or after
// it is held) take a negative figure: money that may be negative.
void letFigureBeNegative(QWidget* control);
// What a held figure field takes (Plain for a field that is not held).
FigureKind heldFigureKind(const QWidget* control);
// The refusal of a negative figure where the kind takes none, naming the
// field; empty otherwise.
QString negativeRefused(const QString& label, const Decimal& value, FigureKind kind = FigureKind::Plain);
// Whether a control is a figure field held by the toolkit (bindFigureToColumn,
// holdFigure, bindSpinToColumn or a figure row of an editor's binding).
bool isFigureHeld(const QWidget* control);
// The decimals a held figure field keeps (-1: not held).
int heldFigureDecimals(const QWidget* control);
// The column a held figure field is written to (invalid: not held, or held
// without one).
ColumnRef heldFigureColumn(const QWidget* control);

// A clock time as its field takes it.
struct TakenTime {
    bool empty = true;   // nothing typed
    QString text;        // "hh:mm"
    QString refusal;     // empty when taken
    bool ok() const { return refusal.isEmpty(); }
};
// Reads a clock time typed into the field `label`: "h", "hh", "h:mm" or
// "hh:mm" (a point for the colon too), completed as the time fields complete
// it ("8" is "08:00", "14:3" is "14:30"), or three or four digits without
// the colon ("730" and "0730" are 07:30, "1555" 15:55); one that is no time
// of day (00:00 to 23:59) is refused naming the field and saying how a time
// is typed.
TakenTime takeClockTime(const QString& label, const QString& typed);
// A clock-time field held by the toolkit: it takes at most the five
// characters of "hh:mm" and only what can become a time (anything else is
// refused at once, naming the field, however it comes); clockTimeOf() reads
// it as takeClockTime does.
void holdClockTime(QLineEdit* edit, const QString& caption);
TakenTime clockTimeOf(const QLineEdit* edit);

// A coordinate field (a latitude within ±90, a longitude within ±180, up to
// seven decimals, a point or a comma before them): a text that can no longer
// become one, or a coordinate out of its range, is refused at once naming the
// field, however it comes.
void holdCoordinate(QLineEdit* edit, const QString& caption, int limit);
// The refusal of a typed coordinate, naming the field; empty when it is one
// (or empty).
QString coordinateRefusal(const QString& caption, const QString& typed, int limit);

} // namespace orv
