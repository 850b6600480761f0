#pragma once
#include "toolkit/AreaRegistry.h"

// What the accounting area offers the rest of the program.
namespace orv::accounting {

// Prints a document by its internal number (the request's record) in the
// preview; the lists of the registries, products and notebook open it.
inline constexpr const char* kPrintDocumentOpener = "accounting.printDocument";

// The main menu's accounting tile and its window (TfrmMainContabilita).
inline constexpr int kAccountingTile = 111;
FormFactory accountingWindowForm();

// The document entry form, as the opener "accounting.document" opens it.
int openDocumentEntry(const OpenRequest& r);
// The nursery-plant document form (opener "accounting.nurseryDocument").
int openNurseryDocument(const OpenRequest& r);

void registerAccountingArea(AreaRegistry& areas);

} // namespace orv::accounting
