#pragma once
#include <QString>
#include <functional>

namespace orv {

// Fills an account of the installation in folder with the demo estate
// (two companies, their vineyards, people, machines, products, a season of
// treatments, harvest, deadlines and costs) dated around today's clock:
// the main database is brought to the last schema version first, and the
// estate is written in one transaction. Throws DbError. Each step, when
// asked, is told as it starts ("Aggiornamento dello schema", "Terreni" ...).
// Work of the areas that writes through their own logic (the documents of
// the accounting area), run once the estate is committed, on the same
// connection.
void writeDemoEstate(const QString& folder, int account, const std::function<void(const QString&)>& step = {},
                     const std::function<void()>& areas = {});

} // namespace orv
