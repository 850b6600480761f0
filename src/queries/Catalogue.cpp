#include "Catalogue.h"
#include "QueryKit.h"

#include "data/DBData.h"

namespace orv::queries {

namespace {
QStringList& names() {
    static QStringList n;
    return n;
}
} // namespace

void add(DBData& data, const NamedQueryDef& def) {
    if (!names().contains(def.name))
        names() << def.name;
    data.registerQuery(def);
}

QStringList allNames() {
    if (names().isEmpty()) {
        // Filled by a registration; the list is the same for every run.
        DBData::instance().hasQuery(QStringLiteral("SQLAzienda"));
    }
    return names();
}

void registerAll(DBData& data) {
    registerLand(data);
    registerCore(data);
    registerOtherDatabases(data);
    registerRegistries(data);
    registerProducts(data);
    registerMonitoring(data);
    registerHarvest(data);
    registerWork(data);
    registerAccounting(data);
}

} // namespace orv::queries
