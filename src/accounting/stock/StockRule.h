#pragma once
// The one stock rule of the items: stock is never stored. For an item that
// moves stock it is the initial stock, plus the document lines whose AZIONE
// is "+ CARICO", minus those whose AZIONE is "- SCARICO", minus the app's item
// unloads not yet in a document (EVENTO rows with ARTICOLO set, no
// NUMERO_DOC_INTERNO, not deleted, work type 122). An item that does not move
// stock has none (0). Every list, panel, card and report of stock reads its
// figures through these statements; none sums movements itself.
//
// A scope may limit the movements to one company (a document's AZIENDA, an
// app unload's user's AZIENDA) and to a period of dates (a document's
// DATA_DOC, an unload's event day), both ends included.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace orv::reports {
class MemoryRows;
}

namespace orv::accounting::stock {

inline constexpr int kAppUnloadWork = 122;

struct StockScope {
    qint64 company = 0;   // 0: every company
    QDate from{};         // invalid: no lower limit
    QDate upTo{};         // invalid: no upper limit
};

// The parts of a statement over ARTICOLI (alias itemAlias) that give each
// item its figures. joins goes right after "FROM ARTICOLI <alias>"; the
// expressions use only the item's alias and the joins' own; binds holds
// their values (":ACCOUNT" is left to the caller, who restricts the items to
// the account with it).
struct StockParts {
    QString joins;
    QString initial;      // GIACENZA_INIZIALE, null as 0
    QString loads;        // "+ CARICO" quantities
    QString unloads;      // "- SCARICO" quantities
    QString appUnloads;   // app unloads not in a document
    QString stock;        // initial + loads - unloads - app unloads; 0 for an item without stock
    QVariantMap binds;
};
StockParts stockParts(const StockScope& scope, const QString& itemAlias = QStringLiteral("A"));

// The conditions of an app unload on EVENTO under alias e, for the account
// bound to :ACCOUNT.
QString appUnloadCondition(const QString& e = QStringLiteral("E"));
// The event's day of an app unload.
QString appUnloadDay(const QString& e = QStringLiteral("E"));
// An app unload's day from one day to another, both included, as a range of
// its timestamp (so that the index on the events' date serves it), with the
// bounds bound as :<name>_DA and :<name>_A into binds.
QString appUnloadPeriod(const QString& name, const QDate& from, const QDate& to, QVariantMap& binds,
                        const QString& e = QStringLiteral("E"));

// The figures of one item within a scope. A figure past what the program
// computes with refuses them naming the item (db::FigureNotRead).
struct ItemStock {
    bool enabled = false;
    Decimal initial, loads, unloads, appUnloads, stock;
};
ItemStock itemStock(qint64 item, const StockScope& scope = {});
// The item's stock now as the engine sums it, for showing: whole also past
// what the program computes with; 0 for no item.
QVariant itemStockShown(qint64 item);

// ---- The stock report of all stock-moving items (GiacenzaProdotti.rtm) ----
enum class StockOrder { Alfabetico, Giacenza };
// The report's statement: one row per stock-moving item of the account with
// DESCRIZIONE, UM, COSTO, GIACENZA_INIZIALE, GIACENZA_ATTUALE, TOT_CARICO,
// TOT_SCARICO up to scope.upTo, for scope.company.
QString stockReportSql(const StockScope& scope, StockOrder order, QVariantMap& binds);
// The report's rows: the statement's, and VALORE_MAGAZZINO, the stock at
// cost to the cent (rowsValuedAtCost, computed exactly outside the engine,
// where stock x cost overflows on figures the columns hold). When an item's value
// or the total is past what a figure holds, no row, and *refusal says so in
// Italian naming the item.
std::shared_ptr<reports::MemoryRows> stockReportRows(const StockScope& scope, StockOrder order, QString* refusal);

} // namespace orv::accounting::stock
