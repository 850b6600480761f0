#pragma once
// The stock card of one item on the "Articoli" tab: from 1 January of a
// year to a date, for one company or all, its opening rows, the loads and
// unloads of the documents, the app unloads of each day and the stock at the
// date, newest first. Every figure comes from the stock rule (StockRule.h).
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orv::accounting::stock {

struct CardRow {
    QDate dataDoc;
    QString nomeCliFor;
    QString numeroDocInterno;
    Decimal qta;
    QString azione;
    QString tipoDoc;
};

inline QString cardIniText() { return QStringLiteral("+ GIAC. INI "); }
inline QString cardMagIniText() { return QStringLiteral("+ MAG. INI "); }
inline QString cardAtDateText() { return QStringLiteral("GIAC. ALLA DATA"); }
inline QString cardAppText() { return QStringLiteral("- DA APP"); }

// The card of item for the year (1 January) up to upTo, company 0 for all.
// An item that does not move stock has no card (no rows).
QList<CardRow> stockCard(qint64 item, int year, const QDate& upTo, qint64 company = 0);

} // namespace orv::accounting::stock
