#pragma once
#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QAbstractItemView;

namespace orv {
class NamedQuery;
}

// The stock of plant-protection products and fertilisers. No balance is
// kept anywhere: every figure is computed when it is read, from the initial
// stock of the product, the load and unload lines of the documents, the
// treatments of the field notebook and the stock unloads declared with the
// app that are neither imported nor cancelled. The rule is written once
// here (StockQueries.cpp) and every list, check, print and chart asks it.
namespace orv::products {

enum class StockKind { Fito, Ferti };

// Asked for an id that the account has no product (or fertiliser) of, or
// with a company or treatment id that is not a number.
class StockError : public DbError {
public:
    using DbError::DbError;
};

// A statement of the rule with its bound values (the current account
// included).
struct StockStatement {
    QString sql;
    QVariantMap binds;
};

// One question to the rule.
struct StockQuestion {
    StockKind kind = StockKind::Fito;
    qint64 id = 0;
    QDate upTo;                              // documents and treatments up to this day
    std::optional<qint64> company;           // none: every company
    bool appUnloads = true;                  // subtract the pending app unloads
    bool appStrictlyBefore = false;          // app unloads only before upTo (the available quantity)
    std::optional<qint64> leaveOutTreatment; // an ID_TRATTAMENTO whose rows do not count
};

// One row, QTA_MAGAZZINO in two parts that the reader joins whole
// (queries::joinedSum of QTA_MAGAZZINO__HI and __LO); no row when the
// account has no such product.
inline constexpr const char* kAvailableField = "QTA_MAGAZZINO";
StockStatement availableStatement(const StockQuestion& q);

// The ledger of a year up to a day: the initial-stock row, the opening
// balance, loads, unloads, treatments, pending app unloads and the current
// stock, newest first. Columns DATA_DOC, AZIONE, UM, QTA__HI and QTA__LO
// (the quantity in two parts, which the reader joins whole:
// queries::joinedSum), NUMERO_DOC_INTERNO.
StockStatement ledgerStatement(StockKind kind, qint64 id, int year, const QDate& upTo,
                               std::optional<qint64> company, std::optional<qint64> leaveOutTreatment);

// The stock column of a list of the account's products or fertilisers
// (alias X): GIACENZA in two parts, which the list joins whole
// (queries::withJoinedSums on kListStockField). Every movement counts,
// whatever its date or company, pending app unloads included. Only
// :ACCOUNT is bound.
inline constexpr const char* kListStockField = "GIACENZA";
QString listStockExpressions(StockKind kind);

// The same stock for a long list at once: listStockJoin() joins the list's
// products (alias X) to one grouped read of the account's initial stocks and
// movements, listStockColumns() give GIACENZA over it in two parts, which
// the list joins whole (queries::withJoinedSums on kListStockField). Only
// :ACCOUNT is bound.
// It pays where the list repeats its products (one row per use of a
// product); a short list of its own products reads less through
// listStockExpressions().
QString listStockJoin(StockKind kind);
QString listStockColumns();

// The stock print's figures of the product or fertiliser of alias X at a
// day (pending app unloads included), of one company when asked: the
// stock, the loads and the unloads (unloads, treatments and app unloads, as
// a positive quantity), each in two parts NAME__HI and NAME__LO, which the
// print joins whole. The values are bound by bindStockColumns.
inline constexpr const char* kPrintStockField = "GIACENZA_ATTUALE";
inline constexpr const char* kPrintLoadsField = "TOT_CARICO";
inline constexpr const char* kPrintUnloadsField = "TOT_SCARICO";
QString stockPrintFigures(StockKind kind, bool company);
void bindStockColumns(QVariantMap& binds, const QDate& upTo, std::optional<qint64> company);

// The movement print of one product or fertiliser from 1 January of the
// year to the day: its initial stock, the balance before the year, loads
// and unloads per company, date and unit, treatments per store and treated
// company, and pending app unloads per company of the app user (only users
// with a company), each with the present cost. Columns PRODOTTO,
// NOME_AZIENDA_CHE, NOME_AZIENDA_DOVE, DATA_DOC, AZIONE, UM, QTA__HI and
// QTA__LO (joined whole as QTA by movementPrintRows, which values it),
// COSTO_UM; by date, newest first.
StockStatement movementPrintStatement(StockKind kind, qint64 id, int year, const QDate& upTo,
                                      std::optional<qint64> company);

// The labels of the ledger rows.
inline const char* const kLedgerInitial = "+ GIACENZA INI";
inline const char* const kLedgerOpening = "+ MAGAZZINO INI";
inline const char* const kLedgerLoad = "+ CARICO DOC.";
inline const char* const kLedgerUnload = "- SCARICO";
inline const char* const kLedgerTreatment = "- SCARICO TRAT.";
inline const char* const kLedgerApp = "- DA APP NON IMP";
inline const char* const kLedgerCurrent = " GIACENZA ATTUALE";

struct LedgerRow {
    QDate date;
    QString azione;
    QString um;
    db::StoredFigure qta;   // whole, also past what the program computes with
    QString numeroDocInterno;
};

// The available quantity of one product ("FITO") or fertiliser ("FERTI") at
// a date: documents and treatments up to that day, app unloads (when asked)
// before it; optionally of one company (AziendaID, empty: all) and leaving
// out the rows of one treatment (IDTratta, empty: none). ProdDelTerzista has
// no effect. May be negative. Throws StockError for an id the account has
// no record of, or ids that are not numbers.
Decimal getQTAProdottoDisponibile(const QDateTime& dataAzione, const QString& FitoFerti, qint64 FitoFertID,
                                  const QString& AziendaID, bool ProdDelTerzista, bool conScaricoDaAPP,
                                  const QString& IDTratta);

// The ledger of one product or fertiliser for the year anno up to FinoaData,
// of one company (empty: all), leaving out one treatment (empty: none).
// Throws StockError as above.
QList<LedgerRow> movimentiMagFITO(const QString& idFito, const QString& idAzienda, int anno,
                                  const QDateTime& FinoaData, const QString& IDTratta);
QList<LedgerRow> movimentiMagFERTI(const QString& idFerti, const QString& idAzienda, int anno,
                                   const QDateTime& FinoaData, const QString& IDTratta);
// The same ledger loaded into a grid's query (its statement replaced, the
// rows read here with QTA whole), the grid's updates suspended meanwhile.
void movimentiMagFITO(const QString& idFito, const QString& idAzienda, QAbstractItemView* dbg, int anno,
                      const QDateTime& FinoaData, NamedQuery& SQLMoviMag, const QString& IDTratta);
void movimentiMagFERTI(const QString& idFerti, const QString& idAzienda, QAbstractItemView* dbg, int anno,
                       const QDateTime& FinoaData, NamedQuery& SQLMoviMag, const QString& IDTratta);

// Whether a product ("FITOFARMACO"), a fertiliser ("FERTILIZZANTE") or an
// accounting item ("ARTICOLO") is referred to by a treatment, a planned
// treatment, a field event (cancelled and imported ones too) or a document
// line. With showMsg a used id is told "ID movimentato.\r\nEliminazione
// Impossibile.". An id nothing refers to, also one that does not exist,
// answers false; an id that is not a number or another kind throws DbError.
bool idBusyFitoFertiArt(const QString& ID, const QString& FieldToCheckName, bool showMsg);
inline QString busyText() { return QStringLiteral("ID movimentato.\r\nEliminazione Impossibile."); }

} // namespace orv::products
