#pragma once
// The statements of the treatment models (TIPO_TRATTAMENTO): every one
// restricted to the current account, every value bound.
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::notebook::modelq {

// The account's models with their crop's name (NOME_COLTURA), by name.
QList<QVariantMap> models();
// The distinct places (LUOGO) of the farms, as an id list.
QString placesOfFarms(const QString& farmIds);
// A new model named name; answers its id.
qint64 insertModel(const QString& name);
// Writes the columns of the model (column names are code constants).
void updateModel(qint64 id, const QVariantMap& values);
void deleteModel(qint64 id);
// The treatment rows (register and planned) that use the model.
int rowsUsingModel(qint64 id);

} // namespace orv::notebook::modelq
