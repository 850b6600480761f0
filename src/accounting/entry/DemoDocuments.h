#pragma once
// A season of demo documents written through the document entry logic, as a
// user would enter them: sales invoices, supplier invoices and a delivery
// note of the account's first own company, each confirmed with its due
// dates. Used by "orvantia-setup demo" after the demo estate.
#include <QDate>

namespace orv::accounting {

// Writes the documents dated in the months before today; the number of
// documents confirmed comes back (0 when the account lacks an own company,
// a customer, a supplier or items). Messages and questions of the form are
// answered silently.
int writeDemoDocuments(const QDate& today);

} // namespace orv::accounting
