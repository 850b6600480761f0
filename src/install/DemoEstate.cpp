#include "DemoEstate.h"

#include "Connect.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "schema/SchemaUpgrade.h"

#include <QSqlQuery>

namespace orv {

void writeDemoEstate(const QString& folder, int account) {
    Installation::setCurrent(folder);
    connectAccountDatabases(account);
    schema::UpdateDatabaseSchema(account);
    estate::Writer w(account);
    DBData& d = DBData::instance();
    d.startTransaction();
    try {
        estate::buildEstate(w, estate::EstateSize::Demo, Clock::today());
        d.commit();
    } catch (...) {
        d.rollback();
        DBData::shutdown();
        throw;
    }
    DBData::shutdown();
}

} // namespace orv
