#pragma once
// The demo estate's sent e-invoice: the latest sales invoice of the demo
// documents gets its FatturaPA file and is stamped as sent the day after its
// date. Used by "orvantia-setup demo" after the demo documents.
#include <QDate>

namespace orv::accounting::einvoice {

// True when an invoice got its file and its stamp.
bool writeDemoEInvoice(const QDate& today);

} // namespace orv::accounting::einvoice
