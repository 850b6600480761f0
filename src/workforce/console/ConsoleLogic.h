#pragma once
// What the human-resources console (TfrmMainRisorseUmane) decides without a
// screen: the accounts that see the consultant's import, the month periods
// of its tabs, the register's month label, the print selection of the
// operators tab and the guarded deletion of an operator.
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace orv::workforce {

// The installation setting of the accounts that see "- Importa ORE da file
// Esterno" (default "100,1022,1055").
inline constexpr const char* kImportAccountsSetting = "RisorseUmane/AccountImportaOreEsterne";
inline constexpr const char* kImportAccountsDefault = "100,1022,1055";
bool consultantImportShown(int account);

// First and last day of a month of a year; of the whole year when month is 0.
struct Period {
    QDate from, to;
};
Period monthPeriod(int month, int year);

// The register's label: the month's Italian name in capitals, two blanks
// and the year ("DICEMBRE  2026").
QString monthYearLabel(const QDate& today);

// The print selection of the operators tab ("STAMPE"): its period and the
// five selectors; every value is a record id, 0 for none.
struct PrintSelection {
    int month = 0;   // 1..12, 0 for the whole year
    int year = 0;
    QDate from, to;
    qint64 aziendaDove = 0, tipoLavo = 0, azienda = 0, operatore = 0, luogo = 0;

    // The current month, its first and last day, the selectors cleared.
    void reset(const QDate& today);
    // A month or year chosen: the period follows (the whole year without a month).
    void choose(int newMonth, int newYear);
};

// The tab captions of the console, in their order, and the tab it opens on.
QStringList consoleTabCaptions();
inline constexpr int kOpeningTab = 1;   // "Entrate Uscite"

// Deleting an operator from the console: refused while the operator has an
// app login ("Record non Cancellabile xchè abilitato APP.") or is used by
// treatments, planned treatments, works, planned works or operator hours
// (the usage check's message); else, after the documents question, the row,
// its documents and pictures go in one unit of work, the files after the
// commit. True when deleted.
bool deleteOperatoreRU(const QSqlRecord& row);
QString appLoginRefusal();

} // namespace orv::workforce
