#pragma once
// The orders summary of the notebook window: the lines of the account's
// supplier orders with their supplier, payment term and reason, filtered,
// printed one order at a time or as a list, deleted a whole order at a
// time, and mailed to the supplier as a PDF.
#include "base/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

namespace orv::products {

struct OrdiniFilter {
    enum class Inviati { Tutti, Inviati, NonInviati };
    QDate da, a;
    std::optional<qint64> azienda, fornitore;
    // The product filter's choice: its key and its text (" (FI)" a product,
    // " (FE)" a fertiliser whose id is the key - 10000).
    std::optional<qint64> prodottoKey;
    QString prodottoText;
    Inviati inviati = Inviati::Tutti;
};

struct OrderListRow {
    qint64 id = 0;
    QString nDocInterno, tipoDoc, riferimento;
    int numeroDoc = 0;
    QDate dataDoc;
    qint64 azienda = 0;
    QString nomeBreveAz, emailAzi, nomeCliFor, emailCliFor, nomeProdotto, um, note, colore;
    Decimal qta;
    QDateTime inviato;
};

// The product filter's list: products as id and name + " (FI)",
// fertilisers as id + 10000 and name + " (FE)", by name.
struct ProductKey {
    qint64 key = 0;
    QString text;
};
QList<ProductKey> prodottiOrdini();

// The order lines of the filter: lines with a supplier and a reason, with
// or without a payment term (an order saved without one is still listed, so
// that it can be opened, mailed and deleted); by company and number.
QList<OrderListRow> ordini(const OrdiniFilter& f);
// The statement of that list with its bound values.
struct OrdiniStatement {
    QString sql;
    QVariantMap binds;
};
OrdiniStatement ordiniStatement(const OrdiniFilter& f);

// The order of a row on screen ("Nessun Ordine Inserito" without one).
bool stampaOrdine(const OrderListRow* row, QWidget* owner = nullptr);
// The list as filtered, "OrdineFitofarmaciRiepilogo.rtm" ("Nessun Record
// Trovato" when empty).
bool stampaRiepilogoOrdini(const QList<OrderListRow>& rows, QWidget* owner = nullptr);
// Asks, then deletes every line of the row's order.
bool eliminaOrdine(const OrderListRow& row);

// The mail of an order.
struct OrderMail {
    QString from, to, subject, body, attachment;
};
// "(" + account + ") - Ordine Prodotti.pdf" in the working folder's Tmp.
QString orderPdfPath();
OrderMail orderMail(const OrderListRow& row);
// Writes the order's PDF, shows the mail dialog and, when the mail went,
// marks every line of the order as sent today. show is the dialog (the
// program's mail dialog when empty): it returns whether the mail was sent.
bool mailOrdine(const OrderListRow& row, QWidget* owner = nullptr,
                const std::function<bool(const OrderMail&)>& show = {});

} // namespace orv::products
