#pragma once
#include <QString>

namespace orv {

// Deletes the accounting document of the internal number through the accounting area,
// in a unit of its own. A failure is told to the user ("Errore ...") and returns false.
bool deleteAccountingDocument(const QString& nDocInterno);

} // namespace orv
