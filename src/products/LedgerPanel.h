#pragma once
// The parts the product and fertiliser tabs share: the stock ledger grid
// beside the list, filled from the stock rule's rows, whose double click
// prints the row's document, and the company choice of the ledger.
#include "Stock.h"

#include <QList>

class QComboBox;
class QTableWidget;
class QWidget;

namespace orv::products {

// The ledger grid (Data, Movimentazione, UM, Q.ta), read-only and hidden
// until the ledger is shown.
QTableWidget* makeLedgerGrid(QWidget* parent);
// Shows the ledger's rows with their colours; each cell keeps the row's
// internal document number.
void fillLedger(QTableWidget* grid, const QList<LedgerRow>& rows);
// Prints the document of the ledger row through the document print, or
// says that the row has none.
void printLedgerDocument(QWidget* owner, QTableWidget* grid, int row);
// The account's companies by short name, after an empty entry (id 0).
void fillLedgerCompanies(QComboBox* combo);

} // namespace orv::products
