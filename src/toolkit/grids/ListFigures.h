#pragma once
// Figures a list computes from its row's columns (a stock at cost), outside
// the database engine: a product of two scaled columns computed there can
// overflow its 64-bit figure on values the columns accept, and the list's
// statement would then fail on every open.
#include <QString>
#include <QVariant>

#include <optional>

namespace orv {

// What a list shows for a figure it cannot compute (a factor that is no
// figure or past any column): "troppo grande".
QString figureTooLargeText();

// a x b computed exactly and rounded once, half away from zero, to the
// given decimals (0 to 4), in machine form ("1234.50" with two), whatever
// its size: the product of two figures the columns hold always comes out,
// past what a Decimal holds too. A null value counts as 0; a factor that is
// zero gives 0 whatever the other; figureTooLargeText() when a factor is no
// figure or the product passes 38 digits.
QVariant listProduct(const QVariant& a, const QVariant& b, int decimals);

// The stock at cost of an item or of a group of its movements: stock x
// cost rounded once to the cent. The one place it is computed: the items
// list, the stock report and its total, the movements print and the item
// form's check all read it.
QVariant stockAtCost(const QVariant& stock, const QVariant& cost);

// A figure in machine form of any size written in Italian with the given
// decimals and thousands points ("1.234.567.890.123.456.789,00"); nullopt
// when the text is no figure.
std::optional<QString> bigFigureItalian(const QString& machine, int decimals);

} // namespace orv
