#pragma once
// What the notebook print, its file and the cost reports read: statements of
// the current account with every value bound (text in NotebookPrintQueries.cpp).
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace orv::reports {
class MemoryRows;
}

namespace orv::notebook::printdata {

// The register rows of one company and crop in a period (by DATA_QDC).
struct NotebookScope {
    qint64 company = 0;
    qint64 crop = 0;
    QDate from, to;
    // A chosen operator keeps the rows that name it (a whole id of
    // OPERATORI_IDS); none keeps the rows that name any operator.
    std::optional<qint64> operatorId;
};

enum class RowKind { Fito, Ferti, Rame };

// One line per treatment, day and product (SQLQDC before its computed
// columns): the grouped register values, the two companies, the sums, the
// lists of operators and places, and the plot and place ids of the group
// (APZ_IDS, LU_IDS).
std::shared_ptr<reports::MemoryRows> notebookRows(RowKind kind, const NotebookScope& s);
// The company's places with plots of the crop (SQLPoderIQDC).
std::shared_ptr<reports::MemoryRows> sites(qint64 company, qint64 crop, const QDate& from, const QDate& to);
// The company's licensed operators still employed (SQLOpeQDC).
std::shared_ptr<reports::MemoryRows> licensedOperators(qint64 company);
// Copper rows by farm and day (SQLRame before its computed columns).
std::shared_ptr<reports::MemoryRows> copperRows(const NotebookScope& s);
// Kilograms of copper of every register row of the company in the period,
// by farm (PODERI_IDS as written).
QHash<QString, Decimal> copperKgByFarm(qint64 company, const QDate& from, const QDate& to);

struct Plot {
    qint64 id = 0, place = 0, farm = 0, company = 0, crop = 0;
    QString name;
    Decimal surface;          // SUPERFICIE_VITATA, m2
    QDate sold, activated;    // DATA_VENDITA, DATA_ATTIVAZIONE
};
// Every plot of the account.
QList<Plot> accountPlots();

struct Phase {
    QString name, fromDay, toDay;   // "dd/mm" of DA_GG_MESE and A_GG_MESE
};
QList<Phase> cropPhases(qint64 crop);

// One company's record (AZIENDA), column by column; empty when missing.
QVariantMap companyRecord(qint64 company);

// The quantities of the period's product or fertiliser rows by product and
// unit, of one company and the register filter's crop, place, operator,
// pest and product.
struct TotalsFilter {
    bool fertilisers = false;
    qint64 company = 0;
    QDate from, to;
    std::optional<qint64> crop, place, operatorId, fito, ferti;
    QString pest;
};
std::shared_ptr<reports::MemoryRows> productTotals(const TotalsFilter& f);

// The cost reports' rows (SQLFitoAppo): by company and place (optionally
// with one line per product and unit cost), or by company, crop and product.
enum class CostReport { Sintetico, ConDettaglio, Totali };
std::shared_ptr<reports::MemoryRows> costRows(CostReport which, const QDate& from, const QDate& to,
                                              std::optional<qint64> company, std::optional<qint64> place,
                                              const QString& title);

} // namespace orv::notebook::printdata
