#pragma once
// Accounting: document lines, due dates and items.
#include "Estate.h"

namespace orv::estate::accounting {

// A line of a document (DOCUMENTI_GEST) of company with party (customer or
// supplier); item, amounts and equipment in more.
qint64 documentLine(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                    Row more = {});
// An instalment (SCADENZIARIO) of a document.
qint64 instalment(Writer& w, qint64 company, const QString& type, int number, const QDate& day, qint64 party,
                  const QDate& due, const QString& amount, Row more = {});
// A sales invoice ("FATTURA") of one line for work done for a customer,
// with its due dates from the customer's usual term, paid when due before
// today; its internal number comes back.
QString workInvoice(Estate& e, qint64 company, int number, const QDate& day, qint64 party, const QString& description,
                    const QString& unit, const QString& qty, const QString& price);
qint64 item(Writer& w, const QString& code, const QString& description, Row more = {});
// A mother plant of the nursery (BARBATELLE) on a plot: row, clone,
// category, plot name, position and unit in more.
qint64 nurseryPlant(Writer& w, const PlotInfo& plot, qint64 cropType, Row more = {});
// A farm-fuel allotment (BENZINE) of a company, a fuel item and a year.
qint64 fuelAllotment(Writer& w, qint64 company, int item, int year, const QString& quantity, Row more = {});

void build(Estate& e);

} // namespace orv::estate::accounting
