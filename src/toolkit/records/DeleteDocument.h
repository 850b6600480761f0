#pragma once
#include <QString>

namespace orv {

// Deletes the accounting document of the internal number through the accounting area,
// in a unit of its own. A failure is told to the user ("Errore ...") and returns false;
// so does a document that is no longer there, with its own message.
bool deleteAccountingDocument(const QString& nDocInterno);

} // namespace orv
