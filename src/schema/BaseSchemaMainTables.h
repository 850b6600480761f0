#pragma once
// The main database's base tables by area, one function per area, put
// together by mainBaseSchema (internal to the schema sources).
#include <QString>
#include <QStringList>

namespace orv::schema::maintables {

QStringList landTables();
QStringList registryTables();
QStringList productTables();
QStringList treatmentTables();
QStringList monitoringTables();
QStringList harvestTables();
QStringList workTables();
QStringList accountingTables();

} // namespace orv::schema::maintables
