#pragma once
#include "data/NamedQuery.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QWidget;

// Monitoring visits (rows of the operators' hours) and the written report
// of each visit (RAPPORTI): the list, its filter, the report's five texts
// and the print "RapportoMonitoraggio.rtm".
namespace orv::monitoring {

// The hours rows of a period (:DA, :A) with their place (ID_LUOGO,
// NOME_LUOGO), plots' names (NOME_APZ) and COMPILATO_RAPPORTO; a visit is
// a row whose list names one place (VisitFilter shows only those).
NamedQueryDef monitoraggiDef();

struct VisitFilter {
    qint64 azienda = 0, operatore = 0, luogo = 0, tipoLavo = 0;
    // A visit (one place named) that passes the choices made.
    bool matches(const QSqlRecord& r) const;
};

// The five texts, in the order of RAPPORTI's columns.
QStringList reportFields();
QStringList reportCaptions();
using ReportTexts = std::array<QString, 5>;

struct VisitReport {
    qint64 id = 0;
    ReportTexts texts;
};
// The reports of a visit (normally one).
QList<VisitReport> reportsOf(qint64 visitId);
// Stores a report of the visit (a new one when reportId is 0). A report
// whose five texts are all blank is never stored: false, nothing written.
bool saveReport(qint64 visitId, qint64 reportId, const ReportTexts& texts);

inline const QString kRapportoTemplate = QStringLiteral("RapportoMonitoraggio.rtm");
// The print's rows for the visits (only those with a report).
// Sets the print up; the number of report rows.
int prepareReportPrint(const QList<qint64>& visitIds);
// Prints the reports of the visits: "Nessun Monitoraggio Selezionato" with
// no visit, "Nessun Rapporto Compilato" when none has a report.
bool stampaRapporti(const QList<qint64>& visitIds, QWidget* owner = nullptr);

} // namespace orv::monitoring
