#pragma once
#include "toolkit/grids/GridRules.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateTimeEdit;
class QSpinBox;

// Month and year pickers and the periods they give.
namespace orv {

class NamedQuery;

// ---- Periods ---------------------------------------------------------------------------

void setCBMeseeAnno(QComboBox* cbMese, QComboBox* cbAnno, bool AncheilMese);
// First and last day of the month Mese ("02", "02-FEBBRAIO") of Anno, or of
// the whole year when Mese is empty or "ANNO"; an empty Anno is this year.
QPair<QDate, QDate> periodOf(const QString& Mese, const QString& Anno, const QDate& today);
void setDTPDate(QDateTimeEdit* dtpDaData, QDateTimeEdit* dtpAData, const QString& Mese, const QString& Anno);
// A picker that shows no date gets "dd/MM/yyyy" and today.
void DTPFormatData(QDateTimeEdit* DTP);

// ---- Year lists ------------------------------------------------------------------------

// Every year list of the program is built around the current year: from
// `ahead` years after it (none unless asked: a list opens on its first
// year) down to `back` years before it (newest first), or
// the other way round. The lists never stop at a fixed year.
enum class YearOrder { NewestFirst, OldestFirst };
inline constexpr int kYearsBack = 6;
inline constexpr int kYearsAhead = 0;
QStringList yearList(const QDate& today, int back = kYearsBack, int ahead = kYearsAhead,
                     YearOrder order = YearOrder::NewestFirst);
// Puts a year list (from yearList) into a combo and shows the clock's year:
// a list reaching years ahead still opens on now, so the dates a window
// reads beside it are the year it shows. A combo whose first entry is blank
// ("every year") stays on it.
void addYearItems(QComboBox* cb, const QStringList& years, const QDate& today);
// Brings a year combo back to the clock's year (a filter's reset), or to its
// blank first entry where it has one.
void showClockYear(QComboBox* cb, const QDate& today);
// A year spin box over the same years as yearList, showing the current year.
// The period spins of the windows reach ten years back and the next year.
inline constexpr int kYearSpinBack = 10;
inline constexpr int kYearSpinAhead = 1;
void setYearRange(QSpinBox* spin, const QDate& today, int back = kYearsBack, int ahead = kYearsAhead);

} // namespace orv
