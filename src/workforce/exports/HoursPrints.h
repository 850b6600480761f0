#pragma once
// The console's hours prints and hours CSV files. Every variant reads the
// rows of one statement built over the print selection (hoursPrintRows) and
// groups them here, in minutes, for its template or file.
#include "Attendance.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

class QWidget;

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
QStringList dayTotalsCsvLines(const QList<QVariantMap>& dayTotals, const HoursSelection& s);
QString detailCsvName(const QDate& from, bool withEquipment);   // "2024 mag Ore Dettaglio.csv"
QString dayTotalsCsvName(const QDate& today);                    // "2024 05 15 - Ore Totali Giorno.csv"

struct HoursPrintOutcome {
    QString path;      // the file written; empty when none
    QString message;   // why nothing was written or printed
    bool printed = false;
    bool nothingFound = false;   // no row (the message already told)
    // The console's status label afterwards: "..." after a print or a file,
    // "Nessun record Trovato." when there was nothing.
    QString status() const {
        return nothingFound || message == QLatin1String("Nessun record Rilevato") ? QStringLiteral("Nessun record Trovato.")
                                                                                  : QStringLiteral("...");
    }
};
// The two CSV files, written into Tmp (the file in place only once whole);
// "Nessun record Rilevato" with no rows. The detail file reads only the
// columns it writes and writes each row as it is read.
HoursPrintOutcome exportHoursDetail(const HoursSelection& s, bool withEquipment, bool hoursOrigin);
HoursPrintOutcome exportDayTotals(const HoursSelection& s);

// The rows handed to the query SQLOre and printed through the report ppOre
// with the layout (its preview, unless the report's device says otherwise);
// without rows nothing is printed and the message is "Nessun record Rilevato".
HoursPrintOutcome printOnOre(const QList<QVariantMap>& rows, const QString& layout, QWidget* parent = nullptr);

// The farm names of the account per place (PODERE.LUOGO), by name.
QHash<qint64, QStringList> farmsOfPlaces();

// The prints and files of the consoles' menus. Statement errors are told to
// the user and give an outcome without print or file.
// "DETTAGLIO" (OreDettaglio.rtm), "ESTESO" (OreEsteso.rtm), "EXCEL" and
// "EXCEL ATR" (the detail file; hoursOrigin adds the origin columns).
HoursPrintOutcome StampaOre(const HoursSelection& s, const QString& modo, bool hoursOrigin = false,
                            QWidget* parent = nullptr);
// "CHE ESEGUONO" (OreSinteticoAzChe.rtm), "DOVE ESEGUONO", "DOVE ESEGUONO CON
// DETT", "DOVE ESEGUONO CON DETT E POD" (OreSinteticoAzDove.rtm).
HoursPrintOutcome StampaOreAziende(const HoursSelection& s, const QString& modo, QWidget* parent = nullptr);
// Day sums with the contract hours (TotOreGiornoSint.rtm); the company
// choices do not apply.
HoursPrintOutcome OreTotaliGiorno(const HoursSelection& s, QWidget* parent = nullptr);
// "STAMPA" (OreTotaliGiornoDipendente.rtm) or "EXCEL" (the day-totals file).
HoursPrintOutcome StampaOreGiorno(const HoursSelection& s, const QString& modo, QWidget* parent = nullptr);

} // namespace orv::workforce
