#pragma once
// The rows of a print that values a stock or a quantity at its cost. The
// product is computed once, exactly, outside the engine (stockAtCost): a
// product of two scaled columns computed in a statement overflows the
// engine's 64-bit figure on values the columns accept, and the whole
// statement fails. Every stock print of the program reads its values here.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace orv::reports {

class MemoryRows;

// The columns of a valued statement: the stock (or quantity) and the cost
// it reads, the column it adds with their product, and the one naming the
// row (an item, a product) in a refusal.
// Columns the statement gives in two parts (queries::splitSum's NAME__HI and
// NAME__LO) are joined whole first, each as NAME in its first part's place.
struct ValuedColumns {
    QString stock, cost, value, name;
    QStringList joined = {};
};

// A statement's rows with one column more, `value`: the row's `stock` at its
// `cost` to the cent. When a row's value or the running total is past what a
// figure holds, no row, and *refusal says so in Italian naming the row's
// `name` (the print adds the values up as figures); as well when the
// statement fails while its rows are read.
std::shared_ptr<MemoryRows> rowsValuedAtCost(const QString& sql, const QVariantMap& binds, const ValuedColumns& columns,
                                             QString* refusal);
// The same of rows read already (their parts joined already).
std::shared_ptr<MemoryRows> valuedAtCost(const MemoryRows& read, const ValuedColumns& columns, QString* refusal);

// The rows with each of `names` joined whole from its two parts (NAME__HI
// and NAME__LO), as NAME in its first part's place.
std::shared_ptr<MemoryRows> joinedParts(const MemoryRows& read, const QStringList& names);

// Prints valued rows through the report's query: a refusal is told and
// nothing printed, as is emptyText when there is no row.
bool printValuedRows(const std::shared_ptr<MemoryRows>& rows, const QString& refusal, const QString& query,
                     const QString& report, const QString& layout, const QString& emptyText, QWidget* owner);

} // namespace orv::reports
