#include "DemoEstate.h"

#include "Connect.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"
#include "data/Session.h"
#include "estate/EstateSteps.h"
#include "schema/SchemaUpgrade.h"

#include <QSqlQuery>

namespace orv {

namespace {

// The account's main database, as connectAccountDatabases() finds it.
ConnectionParams mainDatabase(int account) {
    connectAccountDatabases(account);
    const ConnectionParams p = DBData::instance().params(DbRole::Main);
    DBData::shutdown();
    return p;
}

void fill(int account, const std::function<void(const QString&)>& step, const std::function<void()>& areas) {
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
        throw;
    }
    if (areas)
        areas();
}

} // namespace

void writeDemoEstate(const QString& folder, int account, const std::function<void(const QString&)>& step,
                     const std::function<void()>& areas) {
    Installation::setCurrent(folder);
    // The engine's flush of every page it writes is most of the time spent
    // on the demo's rows: it is left to the system while they are written and
    // switched on again once the database is closed, whatever the outcome.
    const ConnectionParams mainP = mainDatabase(account);
    firebird::setForcedWrites(mainP, false);
    try {
        fill(account, step, areas);
    } catch (...) {
        DBData::shutdown();
        firebird::setForcedWrites(mainP, true);
        throw;
    }
    DBData::shutdown();
    firebird::setForcedWrites(mainP, true);
}

} // namespace orv
