/*
 * Hands nine query families to the area registry, each as an id with the address of its register
 * function. No query is registered here: the functions are only passed on, and each needs a DBData
 * to add its definitions to.
 */
#include "Catalogue.h"
#include "QueryKit.h"

#include "toolkit/AreaRegistry.h"

namespace orv::queries {

void registerQueryFamilies(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("core"), &registerCore);
    areas.addQueryFamily(QStringLiteral("databases"), &registerOtherDatabases);
    areas.addQueryFamily(QStringLiteral("documents"), &registerDocuments);
    areas.addQueryFamily(QStringLiteral("registries"), &registerRegistries);
    areas.addQueryFamily(QStringLiteral("notebook"), &registerNotebook);
    areas.addQueryFamily(QStringLiteral("monitoring"), &registerMonitoring);
    areas.addQueryFamily(QStringLiteral("harvest"), &registerHarvest);
    areas.addQueryFamily(QStringLiteral("work"), &registerWork);
    areas.addQueryFamily(QStringLiteral("accounting"), &registerAccounting);
}

} // namespace orv::queries
