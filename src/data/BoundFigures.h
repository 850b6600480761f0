#pragma once
// The one guard every figure bound to a statement passes: a value the
// column's storage cannot hold is refused before the statement runs. The
// engine keeps an exact number as a 16-, 32- or 64-bit integer of units of
// its last decimal (a NUMERIC(9,2) and smaller in 32 bits, up to
// 21.474.836,47, whatever its declared precision); the driver turns a larger
// figure into that integer through a cast that wraps (−21.474.836,48) and
// the engine says nothing. db::exec, db::Prepared and LockedWrite check
// every value against the statement's own description of its parameters.
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace orv::db {

// A statement parameter's storage as the engine describes it: the integer
// kind (7 SMALLINT, 8 INTEGER, 16 BIGINT; 0 for anything else) and the
// decimals it keeps.
struct BoundSlot {
    int wholeType = 0;
    int decimals = 0;
    // A text parameter (CHAR, VARCHAR): the most it takes, in characters
    // (UTF8) or in bytes (a one-byte character set); -1 for anything else.
    int textLimit = -1;
    bool textInBytes = false;
};

// The ":NAME" placeholders of a statement (outside quotes and comments), in
// their order, upper-cased; a name used twice is there twice.
QStringList placeholderNames(const QString& sql);
// The statement with each named parameter (":NAME") made a "?", the names in
// their order into names; quoted texts and comments are left as they are.
QString positionalStatement(const QString& sql, QStringList& names);
// The column each placeholder goes to, in the same order, where the
// statement says it ("COLUMN = :NAME", an INSERT's column list); else the
// placeholder's own name. For naming a value a column cannot hold.
QStringList placeholderColumns(const QString& sql);

// How a bound value meets its slot.
enum class SlotFit { NoFigure, Fits, TooLarge };
// Whether value is a figure of an integer slot and whether the slot's
// integer holds its units, rounded once half away from zero to the slot's
// decimals (*units set when it fits). A text that is no figure, a date, a
// boolean, null, or any value of a slot that is not an integer is NoFigure
// (left to the driver).
SlotFit unitsOf(const QVariant& value, const BoundSlot& slot, qint64* units);
bool fitsSlot(const QVariant& value, const BoundSlot& slot);

// The exact units of a figure bound to an integer slot, with the slot's kind
// and decimals they were counted for: when the statement runs, a parameter
// of another scale or kind (its column changed since the statement was
// described) is not given them (12,5 counted 1250 at two decimals would be
// 0,125 at four); decimals -1 for units given as they are.
struct ExactUnit {
    ExactUnit(qint64 u, int whole = 0, int dec = -1) : units(u), wholeType(whole), decimals(dec) {}
    qint64 units;
    int wholeType;
    int decimals;
};
// The exact units of the figures bound to integer slots, by position
// (nullopt for every other value).
using ExactUnits = std::vector<std::optional<ExactUnit>>;

// The parameters of a prepared query (Qt's Firebird driver), in order; empty
// when the driver gives no statement handle.
std::vector<BoundSlot> describeParameters(const QSqlQuery& prepared);

// Throws DbError (figureTooLargeMessage, or textTooLongMessage for a text
// longer than its parameter) naming the first bound value that its slot
// cannot hold, by the column words of its placeholder ("EURO_TOT"
// -> «Euro tot»). values by position (names[i] is the column, or the
// placeholder, of slot i: placeholderColumns). Answers the exact units of every figure, for ExactBinding.
ExactUnits requireFitting(const std::vector<BoundSlot>& kinds, const QStringList& names, const QVariantList& values);
// The same for values bound by name (keys with or without the ':'), named
// by `columns` in a refusal when given (placeholderColumns).
ExactUnits requireFitting(const std::vector<BoundSlot>& kinds, const QStringList& names, const QVariantMap& binds,
                          const QStringList& columns = {});

// While it lives, the prepared query's next execution on this thread takes
// the figures' exact units in its integer parameters, not the driver's
// double-made ones (which lose the digits past the fifteenth and wrap past
// the integer), whichever entry of the client the driver runs it through.
// Made just before exec(), over the values bound; names[i] names value i in
// a refusal (placeholderColumns). Throws DbError, before anything runs, when
// the program's entries of the client are not the ones the driver calls.
class ExactBinding {
public:
    ExactBinding(const QSqlQuery& prepared, const ExactUnits& units, const QStringList& names = {});
    ~ExactBinding();
    ExactBinding(const ExactBinding&) = delete;
    ExactBinding& operator=(const ExactBinding&) = delete;
    // After exec(), `ran` its answer: throws DbError naming the field
    // (figureNotExactMessage) when the units counted were not given to the
    // statement. A statement refused so has not run; one the driver ran by
    // a way that took no units is refused all the same, never kept silently
    // (the caller's transaction undoes it). A statement that failed before
    // it reached the engine is left to tell its own failure.
    void requireApplied(bool ran) const;
    // Whether the statement was refused before it ran because a parameter's
    // scale or kind was not the one its units were counted for: the kept
    // description is stale, the statement is described again and recounted.
    bool stale() const;

private:
    QStringList m_names;
    int m_counted = -1;   // the first value counted, -1 for none
};

// A value as the driver must get it: a Decimal (which the driver does not
// know and would send as 0) as its exact machine-form text; anything else as
// it is.
QVariant boundValue(const QVariant& value);

// Runs a prepared query whose values are bound, with its figures' exact
// units (ExactBinding): throws DbError when it fails or when they could not
// be given. Gives the milliseconds it waited for the engine.
qint64 execExactly(QSqlQuery& q, const ExactUnits& units, const QStringList& names);

} // namespace orv::db
