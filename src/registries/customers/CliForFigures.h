#pragma once
// The figures of the customers and suppliers' list, read once for the whole
// list: every party's turnover of all years and of one year (invoices less
// credit notes; 0 for a party without invoices) in one grouped pass over the
// document lines, and its open balance in one grouped pass over the
// unpaid instalments. A party without documents or instalments has 0.
#include <QHash>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

namespace orv {
class NamedQuery;
}

namespace orv::registries {

struct PartyFigures {
    QVariant fatturatoTot;    // FATTURATO_TOT
    QVariant fatturatoAnno;   // FATTURATO_ANNO
    QVariant saldo;           // SALDO
};

// Every party of the account with documents or open instalments, by id.
QHash<qint64, PartyFigures> readPartyFigures(int year);

// The routine that fills a row of the list with its party's figures, from
// one read made for the list's read (the year is the query's ANNO, the
// clock's year when none was chosen).
std::function<void(QSqlRecord&)> partyFiguresFill(const NamedQuery& list);

} // namespace orv::registries
