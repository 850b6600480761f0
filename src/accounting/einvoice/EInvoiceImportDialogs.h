#pragma once
// The windows of the supplier e-invoice import: the choices in the shared
// chooser, the new supplier in the customer editor and the imported document
// in the document entry form, each opened over owner.
class QWidget;

namespace orv::accounting::einvoice {

class EInvoiceImport;

void wireImportDialogs(EInvoiceImport& import, QWidget* owner);

} // namespace orv::accounting::einvoice
