#pragma once
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <map>

class QSqlQuery;
#include <memory>
#include <utility>

namespace orv {

// What the dashboard panels read, with no widget involved: each panel's
// statements (restricted to the account, values bound) and its figures.
// Every reader throws DbError when a statement fails.

// The figures of one refresh: the year of the year box, the harvest choice
// and today (orv::Clock in the program, fixed in tests).
struct DashYearReads;

struct DashContext {
    QSqlDatabase db;            // the main database
    QSqlDatabase writeDb;       // where the balance rows are written (the second link)
    int account = 0;
    int year = 0;
    bool planned = true;        // harvest: planned (true) or delivered
    QDate today;

    // Today in the current year, otherwise 31 December of the year.
    QDate referenceDate() const;

    // The year's treatment and hour costs, read once for the monthly costs
    // and the balance of one refresh; without it each reads its own.
    std::shared_ptr<DashYearReads> yearReads;
};

// The year's product costs of the treatments and day costs of the hours, by
// month up to the monthly costs' last day, and over the whole year; beside
// them, from the same passes over the hours, the treatments and the document
// lines, what the cost per kilogram and the balance read of those tables.
struct DashYearReads {
    bool read = false;
    std::map<int, Decimal> fitoByMonth, fertiByMonth, operatorsByMonth;
    Decimal fitoYear, fertiYear, operatorsYear;
    // By place list (LUOGHI_IDS): the hours' all-in day costs of the works
    // other than 950-952 (by the day's date), the treatments' total costs
    // (by their register date).
    std::map<QString, Decimal> operatorsByPlaces, treatmentsByPlaces;
    // Document lines of the year: fuels, consumables, maintenance items, and
    // the machines' maintenance invoices of suppliers.
    Decimal fuels, consumables, maintenanceItems, machineMaintenance;
};
// Reads them into c.yearReads (once), or into a new set without it.
const DashYearReads& yearReads(const DashContext& c, DashYearReads& own);

// A line of a text panel.
struct DashTextLine {
    QString text;
    QColor color;
    bool bold = false;
    bool operator==(const DashTextLine&) const = default;
};
using DashText = QList<DashTextLine>;
// The lines as rich text for the text boxes.
// On a ground (the text panel's colour), each colour kept readable there;
// lines without a colour take the ground's text colour.
// A text column as the panels read it (the engine may hand one as bytes).
QString dashText(const QVariant& v);
// A number as the panels show it: Italian form without trailing zeros, 3
// gives "3", 2.5 "2,5".
QString dashPlainNumber(const Decimal& d);
QString dashTextToHtml(const DashText& lines, const QColor& ground = QColor(0x34, 0x37, 0x3E));

// Colours of the text panels.
namespace dashcolor {
inline const QColor kDateHeader{0x1F, 0xC1, 0x96};
inline const QColor kCream{0xFF, 0xFB, 0xF0};
inline const QColor kEmpty{0xAD, 0xFF, 0x2F};
inline const QColor kOrange{0xFF, 0xA5, 0x00};
inline const QColor kEquipment{0xAD, 0xFF, 0x2F};
} // namespace dashcolor

// One bar of the harvest, deadlines and monitoring charts.
struct DashBar {
    int prog = 0;               // position from 1
    QString label;              // the bar's short name
    Decimal value;
    QString detail;             // DESCRIZIONE_AGG
    bool operator==(const DashBar&) const = default;
};

// ---- Land surfaces ----------------------------------------------------------
struct DashSurfaces {
    QList<std::pair<QString, Decimal>> places;   // place short name, vine surface
    Decimal total;
    int toAssign = 0;                            // plots of the placeholder company 999
    QString totalText() const;                   // "mq. 12.345"
    QString noticeText() const;                  // "N. 1 APZ DA ASSEGNARE" or "..."
};
DashSurfaces loadSurfaces(const DashContext& c);

// ---- Treatments whose coverage ends -----------------------------------------
struct DashCoverageRow {
    QString places;             // NOME_LUOGHI
    QString pest;               // AVVERSITA
    QDate end;                  // DATA_FINE_COP
    QString delta;              // DESC_DELTA_SCADENZA2
};
// Always the current calendar year of c.today, whatever c.year.
QList<DashCoverageRow> loadCoverage(const DashContext& c);
QString coverageDeltaText(const QDate& end, const QDate& today);
DashText coverageText(const QList<DashCoverageRow>& rows);

// ---- Harvest ----------------------------------------------------------------
QList<DashBar> loadHarvest(const DashContext& c);

// ---- Deadlines --------------------------------------------------------------
QList<DashBar> loadDeadlines(const DashContext& c);
// The detail box of a deadline bar.
DashText deadlineHint(const QString& detail);
// The detail box of a harvest or monitoring bar.
DashText barHint(const QString& title, const QString& detail);

// ---- Works of the last 10 days ----------------------------------------------
struct DashWorkRow {
    QDate date;
    QString place;
    QString work;
};
QList<DashWorkRow> loadWorks(const DashContext& c);
DashText worksText(const QList<DashWorkRow>& rows);

// ---- Messages with the app (last 20 days) -----------------------------------
struct DashMessageRow {
    QDate date;
    QString time;               // "hh:mm"
    int type = 0;               // 905 .. 908
    QString user;
    QString color;              // the event type's COLOR text
    QString place;
    QString comunica;           // NOME_COMUNICA
    QString equipment;          // NOME_ATR
    QString note;
};
QList<DashMessageRow> loadMessages(const DashContext& c);
// A message of the messages' read, its columns in their order: the event's
// time, type, user, type colour, place, work, quantity, article, machine and
// note.
DashMessageRow dashMessageRow(const QSqlQuery& q);
// The colour of an event type's COLOR text: "orange" is $008CFF, "clblue"
// is clAqua, a name without "cl" or "$" gets "cl"; empty or unknown: cream.
QColor messageColor(const QString& colorText);
DashText messagesText(const QList<DashMessageRow>& rows);

// ---- Monitoring -------------------------------------------------------------
QList<DashBar> loadMonitoring(const DashContext& c);

// ---- Monthly costs ----------------------------------------------------------
struct DashMonthCosts {
    int month = 0;
    QString name;               // "GEN" ...
    Decimal operators, fito, ferti;
    Decimal total() const { return operators + fito + ferti; }
    bool operator==(const DashMonthCosts&) const = default;
};
struct DashCosts {
    QDate from, to;
    QList<DashMonthCosts> months;
    Decimal total;
    QString totalText() const;  // "€. 1.234"
    bool operator==(const DashCosts&) const = default;
};
DashCosts loadCosts(const DashContext& c);

// ---- Cost per kilogram of grapes --------------------------------------------
struct DashKgUva {
    QList<std::pair<QString, Decimal>> sources;  // "OPERATORI" ...
    Decimal cost;
    Decimal quintals;
    bool planned = true;
    Decimal perKg;              // 4 decimals
    QString costText() const;   // "€ 0,1234 al Kg" or "€ al Kg"
    QString qtyText() const;    // "sul Producibile (Qli 120)" ...
};
DashKgUva loadKgUva(const DashContext& c);

// ---- Balance ----------------------------------------------------------------
struct DashBalance {
    Decimal revenue, rents, operators, fito, ferti, maintenance;
    Decimal delta() const { return revenue - rents - operators - fito - maintenance - ferti; }
    // The seven slices in order, each rounded to a whole number (halves to even).
    QList<std::pair<QString, qint64>> slices(bool planned) const;
};
DashBalance computeBalance(const DashContext& c);
// Computes the balance, rewrites the account's seven scratch rows of
// DISCIPLINARE_RESE_APPO (empty MAPPALI) in one transaction on c.writeDb
// and returns the slices as written.
QList<std::pair<QString, qint64>> refreshBalanceRows(const DashContext& c);
// Whether the balance's slices hold anything of the year itself: revenue or
// a cost of the year. The rents (today's leases) and the delta they make
// alone say nothing of a year, and its pie stays empty.
bool balanceHasYearData(const QList<std::pair<QString, qint64>>& slices);
qint64 roundHalfEven(const Decimal& d);

} // namespace orv
