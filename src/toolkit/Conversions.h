#pragma once
#include "base/Decimal.h"

#include <QChar>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Conversions between stored values and the texts of the screen, of CSV
// lines and of statements. None of them keeps state, touches a database or
// shows anything, and no input makes them fail: a text that is not a number
// reads as 0, a bad time as 0 minutes.
namespace orv {

// ---- Dates and times -------------------------------------------------------

// "dd.mm.yyyy"; the time part is dropped. An invalid date gives "".
QString dtos(const QDate& d);
QString dtos(const QDateTime& dt);

// A time written "h:mm" or "h.mm" (also "hh:m", a bare "h", a leading "-")
// as whole minutes: "1:45" is 105, "8" is 480. Minutes must be below 60.
// Anything else is 0 with ok false.
int TimeToMinutes(const QString& text, bool* ok = nullptr);
// Minutes as "hh:mm" (at least two digits each; "-" before a negative time).
QString MinutesToTimeString(qint64 minutes);

// Hours as a decimal number from a time text: "8:30" is 8.5, "8" is 8,
// "1.45" is 1.75. Not a time: 0. Sums of times should be made in minutes
// (TimeToMinutes) or turned back with SingleToTimeString, which absorbs
// the binary error of the sum.
double TimeToSingle(const QString& OreMinString);
// Hours and minutes joined by ":", each with at least two digits: 7.5 is
// "07:30". Minutes are cut, never rounded up (7.999 is "07:59"); the value
// is first taken to the nearest second so that 0.1666.. + 0.3333.. is "00:30".
QString SingleToTimeString(double S);
// A time of day typed by the user: "h", "h:mm" or "h.mm" with hours 0 to 24
// and minutes 0 to 59 (24 only as 24:00). A blank field is accepted (no time);
// letters and other text are not.
bool EntryValidHour(const QString& text);
// A time typed short, padded to "hh:mm" as the time fields complete it:
// "7" is "07:00", "12" is "12:00", "07:" is "07:00", "07:3" is "07:30"; three
// or four digits without the colon are hours and minutes, as every time field
// reads them ("730" and "0730" are "07:30", "1555" is "15:55"). The text is
// neither trimmed nor checked.
QString CompleteTypedTime(QString text);
// The text of a time field after one more key typed at its end, the same in
// every time field that formats what is typed: digits stay as typed until a
// fourth gives hours and minutes, shown "hh:mm" ("7", "73", "730", then
// "0730" is "07:30"), so that a text left short is read as CompleteTypedTime
// reads it; a ":" after one digit puts a "0" before it ("8:" is "08:"). No
// text (the key refused) for a ":" first, a second ":", a ":" after three
// digits, a key that is no digit, or a key past the five characters of a
// time.
std::optional<QString> TypedTimeKey(const QString& text, QChar key);
// "GENNAIO" ... "DICEMBRE"; "" outside 1..12.
QString getMeseNome(int n);

// ---- Numbers ---------------------------------------------------------------

// A number typed or shown in Italian form: "1.234,50€" is 1234.5. Points are
// thousands separators when the text has a comma or when they split groups
// of three digits ("1.234", "1.234.567"); otherwise a single point is the
// decimal point ("1.5" is 1.5). Blanks and "€" are ignored; a text that is not
// a number gives 0.
double stof(const QString& value);
// The same reading into an exact decimal (for money and quantities).
Decimal stoDecimal(const QString& value, bool* ok = nullptr);
// A number written with a decimal point (XML files); "€" is ignored. 0 when
// the text is not a number.
double stofXML(const QString& value);
Decimal stoDecimalXML(const QString& value, bool* ok = nullptr);

// Number writers. They take a variant (a double, an integer, a Decimal, or a
// QString at high precision as the database gives it) and round it exactly,
// half away from zero. A Null or invalid value gives "0"; a value that is not
// a number counts as 0.
// Italian form with 2 decimals: 1234.5 gives "1.234,50".
QString ftos(const QVariant& value);
QString ftos(const Decimal& value);
// Italian form with n decimals; n <= 0 gives a whole number.
QString ftosNdec(const QVariant& value, int n);
QString ftosNdec(const Decimal& value, int n);
// Machine form for statement text and files: 2 decimals, a point, no
// thousands separator, never exponent notation: 1234.5 gives "1234.50".
QString ftosSQL(const QVariant& value);
QString ftosSQL(const Decimal& value);
// Machine form with n decimals: 3.14159 with n = 4 gives "3.1416".
QString ftosSQL_nDecimal(const QVariant& value, int n);
QString ftosSQL_nDecimal(const Decimal& value, int n);
// Italian form with decimals by size: 3 up to 5 (and for negative values),
// 2 up to 50, 1 up to 99, none above.
QString getStrFromFloatAutoDec(double value);

// ---- Texts and colours -----------------------------------------------------

// Field col (from 1) of the line riga cut at deli; "" when there is no such
// field. A field that starts with a double quote is read as a CSV quoted
// field: the delimiter inside the quotes does not cut and "" stands for one
// quote, so "a;b" comes back as a;b. A field with a quote at both ends but
// no proper closing is taken as written without its two end quotes.
QString CsvCol(const QString& riga, QChar deli, int col);
QString CsvCol(const QString& riga, const QString& deli, int col);

// Padding with points to nChar characters; longer texts stay as they are.
struct TMCFP {
    static QString FormatDx(const QString& text, int nChar);   // text + "..."
    static QString FormatSx(const QString& text, int nChar);   // "..." + text
};

// Latitude and longitude pasted as "45.1234567, 11.98765" turned into
// "45,1234567;11,98765" (each part without blanks, cut to 10 characters).
// A text without a point gives "45;11".
QString getLAT_LNG_FromString(const QString& value);

// A random light colour: red, green and blue each between 155 and 255.
QColor getcolor();

} // namespace orv
