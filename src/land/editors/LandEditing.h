#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Small rules the farm, place and plot editors share: how a map position is
// kept, and how the items of the fixed lists are stored.
namespace orv::land {

// A latitude or longitude as machine-form text with at most `decimals`
// decimals and no trailing zeros ("11.4890567"), whatever form the database
// or a reference list gives it in (a binary residue such as
// 11.489056699999999 is taken off); null for none or a value that is no
// number.
QVariant coordinateText(const QVariant& v, int decimals = 7);

// The items of a fixed list as the combos show them (trailing blanks taken
// off, so that a stored "MENSILE " shows as its item).
QStringList shownItems(const QStringList& items);
// The stored form of a chosen item: the list's item as it stands, trailing
// blank included ("MENSILE " for "MENSILE"); any other text unchanged.
QVariant storedItem(const QVariant& value, const QStringList& items);
// The columns of the farm and plot records that hold an item of a fixed list
// with a trailing blank, and their lists.
void storeListItems(QVariantMap& values);

} // namespace orv::land
