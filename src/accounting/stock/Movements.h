#pragma once
// The stock movements of the "Movimenti di Magazzino" tab: the document
// lines that move stock of stock-moving items, beside the app unloads not
// yet in a document grouped per user's company, day, place's company and
// item; the balance panel of a row's item; the 13-column CSV of the list.
#include "StockRule.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace orv::accounting::stock {

struct MovementFilter {
    QString tipoDoc;        // empty: every kind (never applied to app unloads)
    qint64 company = 0;     // 0: every company
    qint64 cliFor = 0;      // 0: every party (never applied to app unloads)
    qint64 item = 0;        // 0: every item
    QDate from, to;         // the period, both ends included
};

inline QString appUnloadKind() { return QStringLiteral("DA APP NON IMP"); }
inline QString appUnloadAction() { return QStringLiteral("- DA APP NON IMP"); }

// The movements of the period (columns AZIENDA, NOME_AZ, COLORE, ANNO,
// TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR, NOME_CLIFOR,
// ARTICOLO, ID_ART, COD_ART, NOME_ART, GIACENZA_INIZIALE, UM, QUANTITA_ART,
// PREZZO_ART, IMPORTO_ART, AZIONE, CARICO, SCARICO), ordered by item, kind and
// date: the document lines of stock-moving items that move stock, and the
// app unloads not yet in a document added up per user's company, day,
// company of a farm of their place (each farm of the place counts them) and
// item. The document lines are read in one statement, the unloads in one
// more added up by the engine per user, day, place and item, the farms once
// when an unload names a place.
QList<QVariantMap> movements(const MovementFilter& f);

// ---- The detail report of one item (MovimentazioneProdotti.rtm) ----
// Rows PRODOTTO, NOME_AZIENDA_CHE, NOME_AZIENDA_DOVE, DATA_DOC, AZIONE, UM,
// QTA, COSTO_UM (the item's cost) over the period of the scope and its company (0: every
// company): for a stock-moving item the initial stock and the stock before
// the period ("+ GIACENZA INI", "+ MAGAZZINO INI", dated the period's start),
// the loads ("+ CARICO DOC.") and the unloads (their action, negative) per
// company and day; for any item its app unloads not yet in a document per
// user's company, place's company and day ("- DA APP NON IMP", negative).
// Quantities in the item's unit, valued at its cost; newest first.
QString itemDetailSql(qint64 item, const MovementFilter& scope, QVariantMap& binds);
// Those rows with COSTO_EURO, each row's quantity at the cost
// (rowsValuedAtCost): no row and *refusal when one is past what a figure
// holds.
std::shared_ptr<reports::MemoryRows> itemDetailRows(qint64 item, const MovementFilter& scope, QString* refusal);
inline QString noItemSelectedText() { return QStringLiteral("Nessun Articolo Selezionato."); }

// The balance panel of an item: the same figures and the same stock as the
// items list (every date, every company).
struct Balance {
    Decimal initial, loads, unloads, appUnloads, stock;
};
Balance balanceOf(qint64 item);

// ---- CSV ----
// The file name of the export: company or "Tutte_Azi_", party or
// "Tutti_Cli_For", the period.
QString movementsCsvName(const QString& companyName, const QString& partyName, const QDate& from, const QDate& to);
// The header captions and one movement's 13 values as text.
QStringList movementsCsvHeader();
QStringList movementsCsvRow(const QVariantMap& row);
// Writes every row into Tmp/<name> (an old file is replaced; Windows-1252,
// CR LF, quoted fields), showing "<n> di <total>" through progress and "...."
// at the end; then "Nessun Record Trovato" or the question to open it.
bool exportMovementsCsv(const QString& name, const QList<QVariantMap>& rows,
                        const std::function<void(const QString&)>& progress = {});

} // namespace orv::accounting::stock
