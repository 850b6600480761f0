#pragma once
#include <QString>

namespace orv {

// Fills an account of the installation in folder with the demo estate
// (two companies, their vineyards, people, machines, products, a season of
// treatments, harvest, deadlines and costs) dated around today's clock:
// the main database is brought to the last schema version first, and the
// estate is written in one transaction. Throws DbError.
void writeDemoEstate(const QString& folder, int account);

} // namespace orv
