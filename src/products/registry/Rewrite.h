#pragma once
#include "products/stock/Stock.h"

#include <QString>

// The rewrite of a product's or fertiliser's cost and copper content into
// the treatments and planned treatments already recorded in a date range,
// which the product editor and the fertiliser editor offer when either
// changes. Each rewrite is one unit of work: inside an editor it is part of
// the editor's (kept with "Conferma", undone with "Annulla"), and its
// statements and the record's row are all or nothing.
namespace orv::products {

// What a rewrite touches: a product (its id, and its registration number,
// by which the copper is matched) or a fertiliser.
struct RewriteTarget {
    StockKind kind = StockKind::Ferti;
    qint64 id = 0;
    qint64 registration = 0;

    // Reads the account's product; throws StockError for an id the account
    // has no product of.
    static RewriteTarget product(qint64 id);
    static RewriteTarget fertiliser(qint64 id);
};

// The cost fields as the editor shows them (Italian texts).
struct CostChange {
    QString cost;
    QString vat;
    QString markup;
    QString caption = QStringLiteral("Costo");   // the cost field's, as the editor shows it
};

// The cost with VAT, cost + cost x VAT / 100, with two decimals in Italian
// form; empty unless both are given.
QString costWithVat(const QString& cost, const QString& vat);

// Whether leaving the cost field offers the cost rewrite: an existing record
// (a product with a registration number), whose cost text is not the one
// remembered on entering the field, and that a treatment, planned
// treatment, field event or document line uses.
bool costRewriteOffered(const RewriteTarget& t, bool newRecord, const QString& rememberedCost, const QString& cost);
// Whether leaving the copper field offers the copper rewrite: the editor
// was not opened on a new record and the number changed.
bool copperRewriteOffered(bool openedOnNew, const QString& rememberedGrams, const QString& grams);

// The cost rewrite: asks whether to rewrite and the date range (from 1
// January to 31 December of this year by default), then writes the
// record's cost, cost with VAT and VAT rate, and in the range the unit cost
// and total cost of the planned treatments and the unit cost, total cost and
// total price (cost plus mark-up) of the treatments. True when done;
// "Modifica eseguita correttamente" follows the commit. A failing statement
// is told ("Errore modifica TRATTAMENTI PROGRAMMATI" or "Errore modifica
// TRATTAMENTI" and its text) and nothing of the rewrite stays. A cost
// whose totals in the range the columns (or the engine's working out)
// cannot hold is refused naming the cost field, before anything is written.
bool rewriteCost(const RewriteTarget& t, const CostChange& c);

// The copper rewrite: asks whether to rewrite and the date range (from the
// first day of last month to today by default), then sets the copper grams
// of the planned treatments and treatments in the range to quantity x
// grams per 100 ml x 10, or clears them when the field is empty. Products
// are matched by registration number, fertilisers by id.
bool rewriteCopper(const RewriteTarget& t, const QString& gramsPer100ml);

QString costQuestion(StockKind k);
QString copperQuestion();

} // namespace orv::products
