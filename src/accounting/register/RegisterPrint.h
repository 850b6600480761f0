#pragma once
// The print of the documents register as it stands on screen: its letterhead
// names the companies whose documents it lists, not the account's first one.
#include <QList>
#include <QVariantMap>

namespace orv::accounting {

// The letterhead parameters of the register's print over these rows (their
// company's name in NOME_AZ): the account's letterhead when every row is of
// its company; the one company's name when the rows are all of another; the
// companies' names, in the order they first come, when they are several.
QVariantMap registerLetterhead(const QList<QVariantMap>& rows, const QVariantMap& accountLetterhead);

} // namespace orv::accounting
