#pragma once
// The console's hours prints and hours CSV files. Every variant reads the
// rows of one statement built over the print selection (hoursPrintRows) and
// groups them here, in minutes, for its template or file.
#include "Attendance.h"

#include <QList>
#include <QVariantMap>

namespace orv::workforce {

// Which of the selection's conditions a variant applies.
struct HoursConditions {
    bool companies = true;     // operator's company and company where worked
    bool whereWorked = true;   // the company where worked (with companies)
};

// The hours rows of the current account under the selection, in order of
// operator, date and clock-in time, with the columns the templates read:
// NOME_OPE, COGNOME, LAVORAZIONE, NOME_AZ, NOME_AZ_CHE, NOME_AZIENDA_CHE,
// NOME_LUOGO, MESE, Anno, Mese_Numero, ANNO_MESE, TIPO_ORE, TITOLO,
// TITOLO_TIPO, NOME_ATR (with equipment only) and TOT_ORE_OP (all of the
// operator's hours in the range, whatever the other conditions).
QList<QVariantMap> hoursPrintRows(const HoursSelection& s, HoursConditions c = {}, bool withEquipment = false);

// "CASSA INT", "MALATTIA", "FERIE" or "LAVORO".
QString hoursKindName(int tipoLavo);

enum class CompanyMode { Che, Dove, DoveDett, DoveDettPod };
CompanyMode companyModeFromText(const QString& mode);   // "CHE ESEGUONO", "DOVE ESEGUONO", ...

// Month sums per company, operator, rates and kind (plus company where
// worked, farm and work type by mode): ORE, MINUTI, COSTO_MESE, RETRIBUZIONE_MESE.
QList<QVariantMap> companyRows(const QList<QVariantMap>& rows, CompanyMode mode,
                               const QHash<qint64, QStringList>& farmsOfPlace = {});
// Day sums per operator, day, rates and kind, with the weekday's contract
// hours (ORE_PREVISTE_GIORNO) as "h:mm".
QList<QVariantMap> daySummaryRows(const QList<QVariantMap>& rows);
// Day sums per company, operator and day, with ORE_TOTALI_PERIODO.
QList<QVariantMap> dayTotalRows(const QList<QVariantMap>& rows);

// File lines (without line ends).
QStringList detailCsvLines(const QList<QVariantMap>& rows, const HoursSelection& s, bool withEquipment,
                           bool hoursOrigin);
QStringList dayTotalsCsvLines(const QList<QVariantMap>& dayTotals, const HoursSelection& s);
QString detailCsvName(const QDate& from, bool withEquipment);   // "2024 mag Ore Dettaglio.csv"
QString dayTotalsCsvName(const QDate& today);                    // "2024 05 15 - Ore Totali Giorno.csv"

struct HoursPrintOutcome {
    QString path;      // the file written; empty when none
    QString message;   // why nothing was written or printed
};
// The two CSV files, written whole into Tmp; "Nessun record Rilevato" with no rows.
HoursPrintOutcome exportHoursDetail(const HoursSelection& s, bool withEquipment, bool hoursOrigin);
HoursPrintOutcome exportDayTotals(const HoursSelection& s);

} // namespace orv::workforce
