#pragma once
// A field whose value is one of a reference list's (a municipality, a
// province): an editable list of the reference list's names. A typed text
// is taken when it is one of the items but for capitals, or the beginning of
// one item only (the completion finishes it); any other text is refused
// naming the field, which goes back to what it held when the user came into
// it, so that nothing a window works out from the stored value (a postcode,
// a municipality's code, a province) is emptied by a typo.
#include <QString>

class QComboBox;
class QWidget;

namespace orv {

// Holds `cb` to its items, naming it `caption` in the refusal.
void holdListedValue(QComboBox* cb, const QString& caption);

// Whether the toolkit holds `cb` to its items.
bool isListedValueHeld(const QComboBox* cb);

// The item `text` stands for: the item equal to it but for capitals, else
// the only item that begins with it; -1 for none (or an empty text).
int listedItemFor(const QComboBox* cb, const QString& text);

// The refusal of `text` for the held list `cb`: empty when it is empty or
// stands for an item.
QString listedValueRefusal(const QComboBox* cb, const QString& text);

// The first held list of `window` whose text the user changed to one the
// list does not hold: its refusal is told at it and true comes back (a
// window's confirmation then stops); false when every one stands.
bool tellListedRefusalIn(QWidget* window);

// The refusal told at a field of a reference list for a text not in it.
QString notInListText(const QString& caption, const QString& text);

} // namespace orv
