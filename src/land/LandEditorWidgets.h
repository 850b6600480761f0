#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// Controls the farm, place and plot editors share.
namespace orv::land {

inline QString clearDateHint() { return QStringLiteral("Doppio Click sulla label per azzerare la Data"); }

// A press on a picker that shows no date makes it show today, so that its
// calendar opens on this month.
void pickerShowsTodayOnPress(QDateTimeEdit* picker);
// A double click on the caption empties the picker's date; cleared, when
// given, runs afterwards. The caption gets the hint that says so.
void captionClearsDate(QLabel* caption, QDateTimeEdit* picker, std::function<void()> cleared = {});

// A text field typed in capitals (or in small letters).
void forceCase(QLineEdit* e, bool upper);

// The "Link" button that opens the web site of the municipality whose national
// code the function gives.
QPushButton* municipalityLink(QWidget* parent, std::function<QString()> code);

// Typing a double or single quote, "<" or ">" in the field does nothing: a
// name or an address must not hold them.
void dropQuotesWhileTyping(QWidget* field);

// The plots of a place or a farm shown in their grid, the figures (from the
// fourth column on) aligned right.
void showPlotRows(QTableWidget* grid, const QList<QStringList>& rows);

} // namespace orv::land
