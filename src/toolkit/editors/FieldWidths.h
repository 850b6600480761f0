#pragma once
// Time, date and amount fields wide enough for their widest value, used by
// every editor that has them (hours dialog, deliveries, documents,
// treatments) and by the tests that measure them.
#include <QString>

class QWidget;

namespace orv {

// The widest texts of the common kinds of field at a widget's font: every
// '0' of the pattern becomes the font's widest digit.
QString widestText(const QWidget* field, const QString& pattern);
QString widestTime(const QWidget* field);                               // "00:00"
QString widestDate(const QWidget* field);                               // "00/00/0000"
QString widestAmount(const QWidget* field, int wholeDigits, int decimals); // "-000.000,00"

// The pixels a field (line edit, spin box, date or time edit, editable
// combo) has for its text once its frame, margins and buttons are counted.
int fieldTextRoom(const QWidget* field);
// The pixels the text takes at the field's font.
int fieldTextWidth(const QWidget* field, const QString& text);

// Makes the field never narrower than it needs to show `widest` whole: its
// minimum width is raised and a smaller maximum width raised with it.
void fitFieldToText(QWidget* field, const QString& widest);
inline void fitTimeField(QWidget* field) { fitFieldToText(field, widestTime(field)); }
inline void fitDateField(QWidget* field) { fitFieldToText(field, widestDate(field)); }
inline void fitAmountField(QWidget* field, int wholeDigits, int decimals = 2) {
    fitFieldToText(field, widestAmount(field, wholeDigits, decimals));
}

} // namespace orv
