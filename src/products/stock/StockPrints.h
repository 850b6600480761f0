#pragma once
#include "products/stock/Stock.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace orv::reports {
class MemoryRows;
}

// The stock prints of the product and fertiliser tabs: the movements of one
// product with their value, the stock on hand of all products or
// fertilisers (optionally with their crop authorisations and the hectares
// the stock can treat) and the check list of the document lines that carry
// a product. Every figure comes from the one stock rule.
namespace orv::products {

enum class StockPrintMode { Giacenze, Soglia, ConSpecifiche };
// "NO SPECIFICHE PRODOTTO", "NO SPECIFICHE PRODOTTO SOGLIA", "CON SPECIFICHE PRODOTTO".
StockPrintMode stockPrintMode(const QString& modeText);
// "GiacenzaProdotti.rtm" or "GiacenzaProdotticonDETT.rtm".
QString stockPrintTemplate(StockPrintMode mode);
inline QString movementPrintTemplate() { return QStringLiteral("MovimentazioneProdotti.rtm"); }
inline QString checkListTemplate() { return QStringLiteral("VerificaCarichiFitoFerti.rtm"); }
inline QString noRecordText() { return QStringLiteral("Nessun Record Trovato."); }
inline QString noCheckRecordText() { return QStringLiteral("Nessun record Trovato"); }

// The rows of the stock print at a day, every product's, each with its
// cost COSTO_UM and its figures in two parts (stockPrintFigures).
StockStatement stockPrintStatement(StockKind kind, StockPrintMode mode, const QDate& upTo,
                                   std::optional<qint64> company);
// The print's rows: the statement's, their figures joined whole, only stock
// above 0,5 ("Soglia") or above 0 (the other modes), with the hectares the
// stock treats at each dose (HA_TRATTABILI_MIN and _MAX, "CON SPECIFICHE")
// and VALORE_MAGAZZINO, the stock at cost to the cent, valued outside the
// engine (reports::valuedAtCost); no row and *refusal when a value or their
// total is past what a figure holds, or the hectares of a stock past what
// the program computes with, naming the product.
std::shared_ptr<reports::MemoryRows> stockPrintRows(StockKind kind, StockPrintMode mode, const QDate& upTo,
                                                    std::optional<qint64> company, QString* refusal);
// The movement print's rows: movementPrintStatement's and COSTO_EURO, each
// quantity at the present cost, valued the same way.
std::shared_ptr<reports::MemoryRows> movementPrintRows(StockKind kind, qint64 id, int year, const QDate& upTo,
                                                       std::optional<qint64> company, QString* refusal);
// The document lines with a product or a fertiliser (orders included) that
// have a customer or supplier and a company, up to the day, of one company
// (id above 0) and one year (above 0).
StockStatement checkListStatement(qint64 company, int year, const QDate& upTo);

// The prints: nothing to list is told and nothing printed. company: the
// tab's company key (0 or less: all).
bool stampaMag(StockKind kind, qint64 id, qint64 company, int year, const QDate& upTo, QWidget* owner = nullptr);
bool stampaMagazzino(StockKind kind, const QString& modeText, qint64 company, const QDate& upTo,
                     QWidget* owner = nullptr);
bool VerificaCarichiFitoFerti(qint64 company, int year, const QDate& upTo, QWidget* owner = nullptr);

} // namespace orv::products
