#pragma once
// What the event editor reads: its lists and the row it edits. Every
// statement is restricted to the current account and its values are bound.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv::monitoring::eventq {

// One item of a list: the record's id, the text shown and further columns.
struct Choice {
    qint64 id = 0;
    QString text;
    QVariantMap extra;
};

// Which event types a mode offers.
enum class TypeSet { Clock, Unload, Communication, Reports };

QList<Choice> users();                                     // extra: AZ_CHE_ESEGUE_ID, AZ_CHE_ESEGUE_NOME
QList<Choice> companies();                                 // own and customer companies
QList<Choice> places(qint64 company, const QDate& day);    // extra: LAT, LNG
QList<Choice> plots(qint64 place, const QDate& day);
// The company holding the largest vine surface on the place at the day; 0 none.
qint64 mainCompanyOfPlace(qint64 place, const QDate& day);
QList<Choice> workTypes(bool communicationsOnly);
QList<Choice> eventTypes(TypeSet set);
QList<Choice> products(const QDate& today);
QList<Choice> fertilisers();
QList<Choice> articles();
QList<Choice> equipment(const QString& search);
QList<Choice> equipmentByIds(const QList<qint64>& ids);
QList<Choice> plotsByIds(const QList<qint64>& ids);
// Planned treatments dated in the year, newest first.
QList<Choice> plannedTreatments(int year);
// The import stamp of the planned treatment's events; empty when not imported.
QString importedStamp(qint64 plannedTreatment);
// The account's event row, or nullopt.
std::optional<QVariantMap> event(qint64 id);

} // namespace orv::monitoring::eventq
