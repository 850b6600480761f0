#pragma once
// A spin box keeps the figure fields' rule: a key it refuses (a letter, a
// separator it takes none of, a digit past its range) is not typed and is
// told at it in a note naming the field, never dropped without a word, so
// the figure it shows, and stores, is the one the user was told of. A point
// typed into a spin box of decimals is the decimal comma. One filter on the
// application holds this for every window.
class QAbstractSpinBox;
class QString;

namespace orv {

// The refusal of the text a key would leave in the spin box, naming it;
// empty when the spin box takes it.
QString spinRefusal(const QAbstractSpinBox* spin, const QString& after);

// Installs the rule for the whole run (Application does).
void installSpinKeys();

} // namespace orv
