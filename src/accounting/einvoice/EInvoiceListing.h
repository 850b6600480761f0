#pragma once
// The plain-text look-ups of one e-invoice file shown by the maker's tools
// menu: its header, item lines and VAT summary, or its payments; one
// record a line, fields as the readers give them.
#include <QString>

namespace orv::accounting::einvoice {

// "TESTATA", the header line; "RIGHE", one line per item line; "RIEPILOGO",
// one line per VAT summary. A file that cannot be read gives the reason.
QString eInvoiceItemsText(const QString& path);
// "PAGAMENTI", one line per payment, or the reason the file cannot be read.
QString eInvoicePaymentsText(const QString& path);

} // namespace orv::accounting::einvoice
