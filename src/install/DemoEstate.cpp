#include "DemoEstate.h"

#include "Connect.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/EstateSteps.h"
#include "schema/SchemaUpgrade.h"

#include <QSqlQuery>

namespace orv {

void writeDemoEstate(const QString& folder, int account, const std::function<void(const QString&)>& step,
                     const std::function<void()>& areas) {
    Installation::setCurrent(folder);
    connectAccountDatabases(account);
    if (step)
        step(QStringLiteral("Aggiornamento dello schema del database"));
    schema::UpdateDatabaseSchema(account);
    estate::Writer w(account);
    DBData& d = DBData::instance();
    d.startTransaction();
    try {
        estate::buildEstate(w, estate::EstateSize::Demo, Clock::today(), step);
        d.commit();
    } catch (...) {
        d.rollback();
        DBData::shutdown();
        throw;
    }
    if (areas) {
        try {
            areas();
        } catch (...) {
            DBData::shutdown();
            throw;
        }
    }
    DBData::shutdown();
}

} // namespace orv
