#pragma once
// The monthly attendance file for the payroll office and the print
// selection the console's prints and exports read from the active tab.
//
// The attendance file holds, for every operator and every day of one month,
// the contract hours of the weekday, the hours worked and their split into
// ordinary hours, overtime, permits, holidays, wage fund and sickness, with
// totals and day counts; horizontally (a row per kind, a column per day) or
// vertically (a line per day, a block of 50 lines per operator). The lines
// are built by attendanceLines() from plain values, so tests drive it
// without a database; exportAttendance() reads the month and writes the
// file in Windows-1252 with CR LF into Tmp.
#include "workforce/hours/HoursRegister.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

namespace orv::workforce {

// ---- Print selection ------------------------------------------------------------

// The filter values of the active tab, as typed values: ids (0 for none),
// the range, the kind of hours and an optional work type, and the captions
// of the picked rows for the subtitle. Statements bind them; nothing here is
// statement text.
struct HoursSelection {
    qint64 aziendaChe = 0;    // the company the operators work for
    qint64 aziendaDove = 0;   // the company where the work was done
    qint64 operatore = 0, luogo = 0;
    HoursKind kind = HoursKind::All;
    qint64 tipoLavo = 0;      // a work type, with All or Worked
    QDate from, to;
    QString aziendaCheName, aziendaDoveName, operatoreName, luogoName;
    QString tipoLavoCaption;  // "ORE LAVORATE", "CASSA INTEGRAZIONE", ... or the picked work type's text

    bool empty() const { return !from.isValid() && !to.isValid() && aziendaChe == 0 && aziendaDove == 0 &&
                                operatore == 0 && luogo == 0 && kind == HoursKind::All && tipoLavo == 0; }
    // "AZ.CHE  <name>    " "  AZ.DOVE  <name>    " "<from> -->  <to>    " then the
    // operator, the work-type caption and the place, each followed by four blanks.
    QString subtitle() const;
    // The conditions of the kind of hours and the work type on ORE_OPERATORI
    // (alias a), each beginning with " AND ", with their values bound.
    QString kindCondition(QVariantMap& binds) const;
};

// The selection of tab "Operatori": its period and pickers (the work type
// picker's text as caption).
HoursSelection selectionFromOperatorsTab(const QDate& from, const QDate& to, qint64 aziendaChe,
                                         qint64 aziendaDove, qint64 operatore, qint64 luogo, qint64 tipoLavo,
                                         const QString& tipoLavoText);
// The selection of tab "Entrate Uscite": the register's filter; the company
// counts as employing or as the place of work by its radio.
HoursSelection selectionFromRegister(const RegisterFilter& f);
// The caption of a kind of hours: "ORE LAVORATE", "CASSA INTEGRAZIONE",
// "MALATTIA", "FERIE"; empty for all.
QString kindCaption(HoursKind k);

// ---- Attendance file -------------------------------------------------------------

enum class Completion { OnlyClocked, ExtraAndPermits, Everything };
struct AttendanceMode {
    bool vertical = false;
    Completion completion = Completion::OnlyClocked;
    // From the menu's mode text: "VERTICALE" anywhere makes it vertical;
    // "SOLO ORE", "EXT PERM" or "TUTTO" the completion.
    static AttendanceMode fromText(const QString& mode);
};

// One operator as the registry gives him.
struct AttendanceOperator {
    QString company;                 // the employing company's short name, capitals
    QString name;                    // surname and first name
    QString type, level, hired, contractEnd;   // hired and contractEnd as dd/mm/yyyy or empty
    std::array<int, 7> contract{};   // contract minutes, Monday to Sunday
};

// One day of an operator: the minutes of his worked rows of that day
// (absences excluded) and their notes joined by commas.
struct AttendanceDay {
    qint64 operatore = 0;
    QDate data;
    int minutes = 0;
    QString note;
};

struct AttendanceInput {
    QDate month;                               // any day of the export month
    QList<AttendanceDay> days;                 // by operator in order, then by date
    QHash<qint64, AttendanceOperator> operators;
    // Absence days per operator: wage fund, sickness, holidays.
    QHash<qint64, QSet<QDate>> wageFund, sickness, holidays;
};

// The file's lines, without line ends; empty when there are no days.
QStringList attendanceLines(const AttendanceInput& in, AttendanceMode mode);

// The file name inside Tmp, e.g. "2024 mar ROSSI Tutti Dip  Completa TUTTO  Oriz.csv".
QString attendanceFileName(const QDate& month, const QString& firstCompany, const QString& oneOperatorName,
                           AttendanceMode mode);

// Why the selection cannot be exported (no range, a range beyond one
// month); empty when it can.
QString attendanceRangeError(const HoursSelection& s);

// Reads the rows of the selection's month and the operators' registry rows
// and absences (a few grouped statements of the current account).
AttendanceInput loadAttendance(const HoursSelection& s);

struct AttendanceOutcome {
    QString path;      // the file written; empty when none
    QString message;   // why nothing was written
};
// The whole export: checks the range, reads, writes the file (a temporary
// file put in place when complete) and returns its path. With no rows the
// message is "Nessun record Rilevato".
AttendanceOutcome exportAttendance(const HoursSelection& s, AttendanceMode mode);

} // namespace orv::workforce
