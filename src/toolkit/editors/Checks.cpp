/*
 * Filters single keystrokes and checks Italian tax codes and VAT numbers by form and check
 * character, without looking anything up. The key filters return the key to use, or a null
 * character for one to refuse. CheckCF chooses between the personal code and the VAT number and
 * passes the text on unchanged, so blanks or lower-case letters in a personal code make it fail.
 */
#include "toolkit/editors/Checks.h"

namespace orv {

QChar VerificaCaratteri(QChar Key) {
    if (Key == u'"' || Key == u'\'' || Key == u'<' || Key == u'>')
        return QChar(0);
    return Key;
}

QChar CheckFloatFormat(QChar Key) {
    // A point is taken as the decimal comma. Backspace and tab must pass too, or the user could
    // not correct or leave the field.
    if (Key == u'.')
        Key = u',';
    if (Key == QChar(8) || Key == QChar(9) || Key == u',' || Key == u'-' || (Key >= u'0' && Key <= u'9'))
        return Key;
    return QChar(0);
}

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A digit of the tax code, written as itself or as its omocodia letter; -1 otherwise.
int omocodicDigit(QChar c) {
    if (isDigit(c))
        return c.unicode() - u'0';
    static const char16_t letters[] = u"LMNPQRSTUV";
    for (int i = 0; i < 10; ++i)
        if (c == QChar(letters[i]))
            return i;
    return -1;
}

// The position in the list is the month: A is 1 and T is 12. 0 means that the letter stands for no
// month.
int monthOfLetter(QChar c) {
    static const char16_t letters[] = u"ABCDEHLMPRST";
    for (int i = 0; i < 12; ++i)
        if (c == QChar(letters[i]))
            return i + 1;
    return 0;
}

} // namespace

// Uses at most the first 15 characters, so a full code can be passed with its check letter. "A1"
// gives 1 for the A and 1 for the digit, a total of 2 and so 'C'.
QChar CalcChecksum(const QString& cf) {
    // Values of the characters in odd positions, for 0-9 and for A-Z.
    static const int oddDigits[10] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    static const int oddLetters[26] = {1,  0, 5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                       20, 11, 3, 6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    int total = 0;
    const int n = int(qMin<qsizetype>(cf.size(), 15));
    for (int i = 0; i < n; ++i) {
        const QChar c = cf[i];
        const bool odd = (i % 2) == 0;   // positions 1, 3, 5 ... counted from 1
        if (isDigit(c)) {
            const int d = c.unicode() - u'0';
            total += odd ? oddDigits[d] : d;
        } else if (isUpper(c)) {
            const int l = c.unicode() - u'A';
            total += odd ? oddLetters[l] : l;
        }
    }
    return QChar(u'A' + total % 26);
}

bool VerifyCodiceFiscale(const QString& cf) {
    if (cf.size() != 16)
        return false;
    for (int i : {0, 1, 2, 3, 4, 5, 8, 11, 15})
        if (!isUpper(cf[i]))
            return false;
    int digits[16] = {};
    // Other positions of digits stay 0 and are not read.
    for (int i : {6, 7, 9, 10, 12, 13, 14}) {
        digits[i] = omocodicDigit(cf[i]);
        if (digits[i] < 0)
            return false;
    }
    const int month = monthOfLetter(cf[8]);
    if (month == 0)
        return false;
    const int year = digits[6] * 10 + digits[7];
    int day = digits[9] * 10 + digits[10];
    // Day 62 becomes 22. A 40 is left as it is and fails the limit below.
    if (day > 40)
        day -= 40;   // women
    static const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int maxDay = monthDays[month - 1];
    // The code has only two digits of the year, so 00 is accepted as a leap year: it may be 2000.
    if (month == 2 && year % 4 != 0)
        maxDay = 28;
    if (day < 1 || day > maxDay)
        return false;
    // The check letter is computed on the characters as written, with omocodia letters not turned
    // back into digits.
    return cf[15] == CalcChecksum(cf);
}

bool CheckPIVA(const QString& piva) {
    if (piva.size() != 11)
        return false;
    // Each entry is the digit doubled, less 9 when that exceeds 9: 7 gives 14 and so 5. The check
    // digit, the eleventh, is added as it is and must bring the total to a multiple of 10.
    static const int evenTable[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int total = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = piva[i];
        if (!isDigit(c))
            return false;
        const int d = c.unicode() - u'0';
        total += (i % 2 == 0) ? d : evenTable[d];
    }
    return total % 10 == 0;
}

// Tests only length and ASCII letters or digits, with no check digit, so it also suits numbers
// that CheckPIVA would refuse.
bool PlainVat(const QString& vat) {
    if (vat.isEmpty() || vat.size() > kMaxPartyVat)
        return false;
    for (const QChar c : vat)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
            return false;
    return true;
}

bool CheckCF(const QString& cf) {
    if (cf.isEmpty())
        return false;
    int seen = 0;
    bool person = false;
    // A letter among the first three non-blank characters means a personal code; three digits
    // settle for a VAT number.
    for (const QChar c : cf) {
        if (c == u' ')
            continue;
        if (isAsciiLetter(c)) {
            person = true;
            break;
        }
        if (++seen >= 3)
            break;
    }
    return person ? VerifyCodiceFiscale(cf) : CheckPIVA(cf);
}

} // namespace orv
