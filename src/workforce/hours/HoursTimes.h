#pragma once
// The typing of clock times in the hours dialog and the hours register: the
// key filter of a time edit, the completion of a time left half typed, the
// order of a pair, the day totals. Pure functions over texts "hh:mm".
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv::workforce {

inline constexpr const char* kOutBeforeIn = "Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA";
inline constexpr const char* kInvalidValue = "Valore non Valido ";

// A complete time of day "hh:mm", hours 0 to 23, minutes 0 to 59.
bool isTimeText(const QString& text);
// Minutes of a complete time; nullopt when it is not one.
std::optional<int> timeTextMinutes(const QString& text);
// Minutes as "hh:mm" (hours may pass 24 only in totals).
QString hhmm(int minutes);

// Completes a time left in an edit: one character without ":" becomes "0" +
// it + ":00", two characters without ":" get ":00", three get "00", four get
// "0" (8 -> 08:00, 14 -> 14:00, 14: -> 14:00, 14:3 -> 14:30), but three or
// four digits alone are hours and minutes (730 and 0730 -> 07:30, 1555 ->
// 15:55); the first five characters are kept.
QString completeTime(const QString& text);

// A time typed in a correction box ("08.30", "18:45"): points become colons,
// then completed as above. Empty when the answer is refused, with the text
// shown after "Valore non Valido " in refused.
std::optional<QString> correctionTime(const QString& answer, QString* refused = nullptr);

// One key typed in a time edit. The edit's text, whether it is all
// selected, the key; what the edit holds afterwards, whether the key is
// taken and whether the focus moves on (only Enter moves it: a whole time
// waits for Tab or Enter, so nothing typed after it is lost). Digits stay as
// typed until a fourth shows "hh:mm" (TypedTimeKey): "730" is read 07:30.
struct TimeKey {
    QString text;
    bool accepted = false;
    bool moveFocus = false;
};
inline constexpr QChar kBackspace = QChar(8);
inline constexpr QChar kTab = QChar(9);
inline constexpr QChar kEnter = QChar(13);
TimeKey timeKey(const QString& text, bool allSelected, QChar key);

// Leaving one time of a pair: the completed texts of both and the pair's
// hours, or the refusal. An emptied entry empties its pair.
struct PairLeave {
    QString in, out, hours;
    QString message;        // kOutBeforeIn when the order is broken
    bool refocus = false;   // the edit just left is emptied and keeps the focus
};
PairLeave leavePair(const QString& in, const QString& out, bool leftIn);

// Enter in one of the day's four times (0 IN, 1 OUT, 2 IN 2, 3 OUT 2), the
// texts as they stand after the edit was completed: the time to go to, or
// -1 when the day is typed and Enter stores it. A pair with one time goes
// to the other; a whole first pair goes to an empty second pair, where
// Enter again stores the morning alone; a day with nothing missing stores.
int enterTarget(const QStringList& dayTimes, int at);

} // namespace orv::workforce
