#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QHBoxLayout;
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

// The colour choice of a company or a plot: the standard colour names with
// their swatches, the stored name as each item's data.
void fillColourCombo(QComboBox* combo);

// The form rows of an address: the municipality with its "Link" button, and
// the postcode with "Prov." and the province.
QHBoxLayout* municipalityRow(QComboBox* comune, QPushButton* link);
QHBoxLayout* postcodeRow(QWidget* owner, QLineEdit* cap, QLineEdit* provincia);

// The buttons under the place and farm editors: "+  APPEZZAMENTI" and
// "+  DOCUMENTI" on the left, "Annulla" and "Conferma" on the right.
QHBoxLayout* plotsDocsButtons(QWidget* owner, QPushButton*& btApz, QPushButton*& btDoc, QPushButton*& btAnnulla,
                              QPushButton*& btConferma);

// The map pictures downloaded with their progress told in info; a failure
// is told.
void downloadPicturesShowing(QLabel* info, const std::function<void(const std::function<void(const QString&)>&)>& download);

// The plots of a place or a farm shown in their grid, the figures (from the
// fourth column on) aligned right.
void showPlotRows(QTableWidget* grid, const QList<QStringList>& rows);

} // namespace orv::land
