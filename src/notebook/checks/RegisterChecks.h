#pragma once
// The checks over the whole filtered register ("CONTROLLA"): the
// limitation check passes every plant-protection row through the thirteen
// rule checks (caller "QDC"), the stock check finds the days on which a
// product's stock went below zero. Both fill the two check lists; the grids
// mark the faulty rows and a click shows the day's details.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv::notebook {

// slVerificaQDC (keys "dd/mm/yyyy|first 10 characters of the product") and
// slVerificaQDCInfo (one ";" line per anomaly), no duplicates in either.
struct CheckLists {
    QStringList keys;
    QStringList info;
    void clear() {
        keys.clear();
        info.clear();
    }
};

// The key of a row: its day as the grid shows it and the product's first
// ten characters.
QString checkKey(const QDate& day, const QString& productName);

// Records a check's result when it holds "False" or "NON OK".
void writeRes(CheckLists& lists, const QDate& dataQdc, const QString& nomeProdotto, const QString& um,
              qint64 productId, const QString& label, const QString& result);

// The thirteen checks of one plant-protection row of the detailed register.
// What the rows share (authorisations, company flags, crop phases, the
// results of the counting checks for the same arguments) is read once per
// check object. Throws DbError.
class LimitationCheck {
public:
    void verificaTrattamenti(CheckLists& lists, const QSqlRecord& row);
    // The rule data of every product and crop of the rows read at once (the
    // authorisations, and within a ReadReuse the products' and the
    // authorisations' registry rows, in one statement), before the rows are
    // checked.
    void readRuleData(const QList<QSqlRecord>& rows);

private:
    struct Company {
        bool bio = false, sqnpi = false;
    };
    QHash<QPair<qint64, qint64>, qint64> m_authorisations;   // (product, crop) -> FITO_COLTURA id
    QHash<qint64, Company> m_companies;
    QHash<qint64, bool> m_cropHasPhases;
    QHash<QString, QString> m_results;   // a counting check's result by its arguments
    QList<int> m_places;                 // the columns read of a row, by place
};

// "Ci sono alcune informazioni mancanti" ... when the crop or the company of
// the register filter is missing; empty otherwise.
QString limitationMissingText(bool hasCrop, bool hasCompany);

// The limitation check over the rows (the detailed register filtered as the
// tab says): empties the lists, checks every product row and answers the
// closing message. progress gets "n / total".
QString verificaLimitazioni(CheckLists& lists, const QList<QSqlRecord>& rows,
                            const std::function<void(const QString&)>& progress = {});

// The register filter as the stock check reads it.
struct StockCheckFilter {
    QDate from, to;
    std::optional<qint64> company, crop, operatorId, place;
    bool detailed = false;          // the pest and the ingredient count only in the detailed view
    QString pest, activeIngredient;
    std::optional<qint64> fito, ferti;
};
// The stock check. With no row the lists stay as they were and the answer is
// "Nessun record Trovato."; otherwise the closing message. Throws DbError.
QString verificaMagazzino(CheckLists& lists, const StockCheckFilter& f,
                          const std::function<void(const QString&)>& progress = {});
// Truncated towards zero to one decimal.
Decimal truncateOneDecimal(const Decimal& d);

// Whether a row of a grid is marked: a key with the row's day whose product
// part lies in the row's product text (NOME_PRODOTTO or PRODOTTI).
bool rowFaulty(const CheckLists& lists, const QDate& day, const QString& productText);

// The details of a day, as the information window shows them.
struct DayDetails {
    bool stock = false;     // field 8 of the first info line is "QTA"
    QString caption;        // "MAGAZZINO dd.mm.yyyy" / "LIMITAZIONI dd.mm.yyyy"
    int width = 640;        // the window's width (232 for the stock)
    int textWidth = 625;
    QString text;           // empty: nothing found for the day
    QString okMessage;      // "Controllo MAGAZZINO OK." / "Controlli TOTALI OK."
};
// nullopt when no check has filled the lists yet.
std::optional<DayDetails> dayDetails(const CheckLists& lists, const QDate& day);

// What the checks read (statement text in RegisterCheckQueries.cpp).
namespace checkreads {
// The FITO_COLTURA row authorising the product on the crop; 0 when none.
qint64 authorisationFor(qint64 product, qint64 crop);
// BIO and SQNPI of a company are "TRUE".
std::pair<bool, bool> companyFlags(qint64 company);
bool cropHasPhases(qint64 crop);
struct StockRow {
    QDate day;
    std::optional<qint64> fito, ferti;
    QString name, um;
    Decimal qta;
};
// The register's quantities by day and product, as the filter says.
QList<StockRow> stockRows(const StockCheckFilter& f);
} // namespace checkreads

} // namespace orv::notebook
