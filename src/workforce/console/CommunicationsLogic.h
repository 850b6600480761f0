#pragma once
// The communications the operators send from the app ("Comunicazioni"):
// the list under its filters, its colours and sort, and the CSV summary
// "Riepilogo Comunicazioni_<from>_<to>.csv" in the Tmp folder.
#include "ClockEventsLogic.h"

#include <QDate>
#include <functional>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::workforce {

struct CommunicationFilter {
    QDate from, to;
    EventValidity validity = EventValidity::Valid;
    qint64 operatore = 0;      // an operator without app user filters nothing
    qint64 luogo = 0;
    qint64 tipo = 0;           // the communication type (a work type)
    qint64 attrezzatura = 0;   // matched as a whole id of the event's list
    qint64 articolo = 0;
};

QString communicationStatement(const CommunicationFilter& f, QVariantMap& binds);
QList<QVariantMap> loadCommunications(const CommunicationFilter& f);

// The communication types of the account, by name: (ID, NOME) rows.
QList<QVariantMap> communicationTypes();

// Colours of the list, as colour names; empty for the default.
QString communicationCellColour(const QVariantMap& row, const QString& column);

// The columns of the grid, in order, and the sort key of one of them.
QStringList communicationTitles();
QVariant communicationSortKey(const QVariantMap& row, int column);

// The CSV file name for the period, without folder.
QString communicationsCsvName(const QDate& from, const QDate& to);
// Writes the rows in their order; progress(n, total) after every row.
// True when the file was written (an empty list writes the head alone).
bool writeCommunicationsCsv(const QList<QVariantMap>& rows, const QDate& from, const QDate& to,
                            const std::function<void(int, int)>& progress = {}, QString* path = nullptr);

} // namespace orv::workforce
