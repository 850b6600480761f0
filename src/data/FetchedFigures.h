#pragma once
// The figures of a row as the engine keeps them. Qt's Firebird driver hands
// a scaled 64-bit figure (NUMERIC(10..18)) as the text of a double made from
// it, which keeps fifteen or sixteen digits: 922.337.203.685,4775 comes as
// "922337203685.4777". The program's own entries of the client
// (ClientEntries.cpp) keep the engine's integer of each such figure of the
// row a statement just answered, fetched or given back at once (RETURNING, a
// procedure), and the data layer's reading of a value (db::value) takes it
// from there.
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace orv::db {

// The figure in machine form without the zeros that end its decimals
// ("922337203685.4775", "100000", "0.0001") when the column of the current
// row of the forward query q is a scaled 64-bit integer and `given`, what
// the driver handed for it, is that figure to a double's digits; nullopt
// otherwise (another type, a null, a query that moves back, another driver).
std::optional<QString> fetchedFigure(const QSqlQuery& q, int column, const QVariant& given);

// How many statements have a row kept on this thread: no more than are open.
qsizetype keptStatements();

} // namespace orv::db
