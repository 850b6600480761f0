#pragma once
// Figures read exactly from a statement: every reader of the data layer
// (scalar, readRows, rowOf, named queries, a print's rows) and any code that
// reads a QSqlQuery itself for a figure it shows or prints.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace orv::db {

// A value of the current row read exactly. The driver hands a scaled
// decimal (DECIMAL(9,3), NUMERIC(18,2)) as the text of a binary double made
// from it: 0,700 comes as "0.7000000000000001". Such a text is rounded to
// the column's scale ("0.7"); every other value is returned as the driver
// gave it. `layout`, when given, is the statement's record read once (the
// driver asks the catalogue for it), else it is asked only for a value
// that carries a double's noise.
QVariant value(const QSqlQuery& q, int column, const QSqlRecord* layout = nullptr);

} // namespace orv::db
