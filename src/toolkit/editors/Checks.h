#pragma once
#include <QChar>
#include <QString>

// Input checks: keystroke filters of edit fields and the Italian tax code
// (codice fiscale) and VAT number (partita IVA). Pure functions.
namespace orv {

// Keystroke filters: the result replaces the key; QChar(0) cancels it.
// Keeps the double quote, the single quote, "<" and ">" out of texts.
QChar VerificaCaratteri(QChar Key);
// Decimal edits: a point becomes a comma; Backspace, Tab, comma, minus and
// the digits pass; every other key is cancelled.
QChar CheckFloatFormat(QChar Key);

// A tax code or a VAT number. Empty: false. When one of the first three
// characters (blanks left out) is a letter the text is a person's tax code
// (VerifyCodiceFiscale), otherwise a VAT number (CheckPIVA). The text is
// checked as it is, blanks included.
bool CheckCF(const QString& cf);
// A person's tax code in capitals: 16 characters; surname and name letters;
// year, day and place digits, each possibly replaced by its omocodia letter
// (L M N P Q R S T U V for 0 to 9); a month letter (A B C D E H L M P R S T);
// a day of 1 to 31, or 41 to 71 for women, that exists in that month (29
// February only in a year that can be a leap year); a place letter; and the
// check character.
bool VerifyCodiceFiscale(const QString& cf);
// The check character of a tax code over its first 15 characters (odd and
// even position tables); characters other than A-Z and 0-9 count 0.
QChar CalcChecksum(const QString& cf);
// An Italian VAT number: exactly 11 digits with a valid check digit.
bool CheckPIVA(const QString& piva);
// The longest VAT number the party register keeps (a foreign one too).
inline constexpr int kMaxPartyVat = 13;
// A VAT number fit to be stored and to name files (an e-invoice's name is
// made of it): letters and digits only, 1 to kMaxPartyVat of them.
bool PlainVat(const QString& vat);

} // namespace orv
