#pragma once
#include "data/Db.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// What the master-data browser's tabs check, delete and export, without a
// screen. Every delete is one unit of work: all of it or nothing; what the
// user is asked and told goes through the prompter.
namespace orv::registries {

// ---- Companies -------------------------------------------------------------------------

inline QString appEnabledRefusal() { return QStringLiteral("Record non Cancellabile xchè abilitato APP."); }
inline QString companyDeleteErrorText() { return QStringLiteral("Errore Cancellazione azienda\r\n"); }

// The guarded delete of a company (row: the companies list's current row).
// Refused when the company has an app login, or while treatments, planned
// treatments, works, planned works, operator hours or app events use it;
// otherwise, after the documents question, the company, its documents with
// their alerts and its work price list go in one unit of work, its files
// after the commit. True when it was deleted.
bool deleteCompany(const QSqlRecord& row);

inline QString noCompaniesText() { return QStringLiteral("Nessuna azienda presente"); }
// Tmp/RIEPILOGO_AZIENDE_TERRENI_<ddmmyyyy>.csv
QString landExportName(const QDate& today);
// The land summary of every plot with its company, place, crop type and
// variety: the title, the header and one row of fourteen values per plot.
struct LandExport {
    QString title, header;
    QList<QStringList> rows;
};
LandExport landExport(const QDate& today);
// Its lines as the file holds them (each value followed by ";"); empty when
// there is no plot.
QStringList landExportLines(const QDate& today);
// Writes the summary (none: "Nessuna azienda presente") and asks whether to
// open it. True when the file was written.
bool exportLandSummary();

// ---- Crop types, varieties, phases and pests -------------------------------------------

// A delete the database refuses ends in a message whose last line is
// "Eliminazione Impossibile."; nothing is deleted then. what: "la VARIETA'
// COLTURA SANGIOVESE" ...
QString refusedDeleteText(const QString& what, const DbError& error);

// The crop type row, after "Confermi l'eliminazione del record selezionato?".
bool deleteCropType(const QSqlRecord& row);
// "Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\n<name> ?"
bool deleteVariety(const QSqlRecord& row);
// "Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\n<name> ?"
bool deletePest(const QSqlRecord& row);
// Every phase of the crop type: "Sei SICURO di voler cancellare\r\nTUTTE LE
// FASI FENOLOGICHE \r\ndel Tipo Coltura <name> ?"
bool deletePhases(qint64 cropType, const QString& cropName);

// ---- Work types ------------------------------------------------------------------------

// Seed work types (ids up to 999) are refused to any account but the
// master ("RECORD NON MODIFICABILE"); others go after the navigator's
// question.
bool deleteWorkType(const QSqlRecord& row);

} // namespace orv::registries
