#pragma once
// The statements of the treatment charts and statistics; every statement is
// restricted to the current account, every value bound.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::notebook::chartq {

// Places with a planted plot (over 10 m2) active at the day: ID, NOME.
QList<QVariantMap> plantedPlaces(const QDate& day);
// Operators in service at the day: ID, NOME, ID_UTENTE_ACC_APP.
QList<QVariantMap> operatorsInService(const QDate& day);
// The id lists (LUOGHI_IDS, OPERATORI_IDS) of the treatment's rows.
QList<QVariantMap> treatmentLists(bool planned, qint64 treatment);
// Live clock events of the plan with the document number (empty: none):
// LUOGO, UTENTE.
QList<QVariantMap> appClockEvents(qint64 plan, const QString& docNumber);
// The statistics rows of the year: NOME_LUOGO, NOME_COLTURA, SUPERFICIE_LUOGO,
// COSTO_FITO, COSTO_FERTI.
QList<QVariantMap> statisticsRows(int year, qint64 company, qint64 place, qint64 crop);

} // namespace orv::notebook::chartq
