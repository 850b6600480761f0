#pragma once
// The print of the documents register as it stands on screen: its letterhead
// names the companies whose documents it lists, not the account's first one.
#include <QList>
#include <QVariantMap>

namespace orv::accounting {

// The letterhead parameters of the register's print over these rows (their
// company in AZIENDA, its short name in NOME_AZ): the company's own
// letterhead (name, address, VAT number) when every row is of one company;
// "Aziende: " and the short names, in the order they first come, when they
// are several; the account's letterhead when there is no row.
QVariantMap registerLetterhead(const QList<QVariantMap>& rows);

} // namespace orv::accounting
