#pragma once
// A document line's description and note as an e-invoice carries them: one
// Descrizione, "description (note)", of at most kInvoiceLineText characters.
// The document form, the billing of counted work and the e-invoice writer
// hold a line to it, so that every line stored can be e-invoiced.
#include <QList>
#include <QString>

#include <algorithm>

namespace orv {

inline constexpr int kInvoiceLineText = 1000;

// The characters a note may have beside a description in that Descrizione
// (its brackets and blank counted); 0 when no note fits.
inline int invoiceNoteRoom(const QString& description) {
    return std::max(0, kInvoiceLineText - int(description.toUcs4().size()) - 3);
}

} // namespace orv
