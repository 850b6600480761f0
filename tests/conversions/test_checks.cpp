/*
 * Checks the validation of Italian tax codes and VAT numbers, and the filters applied to single
 * typed keys. Tables of codes go through CheckCF and CheckPIVA, and each row carries the reason
 * for its verdict, which is printed on failure. CalcChecksum is tested on known codes and also
 * used to build codes that are wrong in the day alone.
 */
#include "toolkit/editors/Checks.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

namespace {

// why does not take part in the check; it only tells which rule a failing row stands for.
struct CodeCase {
    const char* code;
    bool valid;
    const char* why;
};

// A woman's day is raised by 40: 50 is the 10th, and 69 in 84B is 29 February 1984. Omocodic codes
// have digits replaced by set letters, counted from the right, and a check character computed on
// the replaced text.
TEST(TaxCode, PersonsCodes) {
    const CodeCase cases[] = {
        {"MRTMTT25D09F205Z", true, "valid"},
        {"RSSMRA85T10A562S", true, "valid"},
        {"RSSMRA85T50A562W", true, "woman, day + 40"},
        {"RSSMRA84B69A562C", true, "woman born 29 February of a leap year"},
        {"MRTMTT25D09F20RU", true, "omocodic, one substitution"},
        {"MRTMTT25D09F2LRF", true, "omocodic, two substitutions"},
        {"MRTMTT25D09F205A", false, "wrong check character"},
        {"RSSMRA85Z10A562B", false, "wrong month letter"},
        {"RSSMRA85B30A562G", false, "30 February"},
        {"RSSMRA85B29A562Z", false, "29 February of a year that is not leap"},
        {"RSSMRA85T32A562Y", false, "day 32"},
        {"MRTMTT25D09F20AZ", false, "A is not an omocodia letter"},
        {"MRTMTT25D09F205", false, "15 characters"},
        {"MRTMTT25D09F205ZZ", false, "17 characters"},
        {"mrtmtt25d09f205z", false, "lower case"},
        {"MRTMTT25D09F205Z ", false, "blank at the end"},
        {"", false, "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::CheckCF(QString::fromLatin1(c.code)), c.valid) << c.code << " (" << c.why << ")";
}

// The right check character is appended to each body, so only the day can make the code fail: 00,
// 40 (a woman's day 0), 72 (a woman's day 32) and 31 April.
TEST(TaxCode, ImpossibleDaysFailWithARightCheckCharacter) {
    for (const char* base : {"RSSMRA85T00A562", "RSSMRA85T40A562", "RSSMRA85T72A562", "RSSMRA85D31A562"}) {
        const QString body = QString::fromLatin1(base);
        EXPECT_FALSE(orv::CheckCF(body + orv::CalcChecksum(body))) << base;
    }
    // The same month with day 30 passes, which shows that the month's length decides and not the
    // way the code is built.
    const QString april30 = QStringLiteral("RSSMRA85D30A562");
    EXPECT_TRUE(orv::CheckCF(april30 + orv::CalcChecksum(april30)));
}

TEST(TaxCode, CheckCharacter) {
    EXPECT_EQ(orv::CalcChecksum(QStringLiteral("MRTMTT25D09F205")), QChar(u'Z'));
    EXPECT_EQ(orv::CalcChecksum(QStringLiteral("RSSMRA85T10A562")), QChar(u'S'));
    // An empty text adds up to zero, and remainder zero is written A.
    EXPECT_EQ(orv::CalcChecksum(QString()), QChar(u'A'));
}

// The eleventh digit closes the sum to a multiple of ten. For 1234567890 the odd places give 25
// and the doubled even places 22, in all 47, so the digit must be 3 and 1 is refused.
TEST(TaxCode, VatNumbers) {
    const CodeCase cases[] = {
        {"06363391001", true, "valid"},
        {"00743110157", true, "valid"},
        {"12345678903", true, "valid"},
        {"12345678901", false, "wrong check digit"},
        {"1234567890", false, "10 digits"},
        {"123456789012", false, "12 digits"},
        {"0636339100A", false, "a letter among the digits"},
        {"063633910-1", false, "a sign among the digits"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orv::CheckPIVA(QString::fromLatin1(c.code)), c.valid) << c.code << " (" << c.why << ")";
        // An 11-character code that does not start with letters is checked as a VAT number.
        EXPECT_EQ(orv::CheckCF(QString::fromLatin1(c.code)), c.valid) << c.code;
    }
}

TEST(KeyFilters, CancelAndTranslateKeys) {
    // A cancelled key comes back as the null character.
    for (char k : {'"', '\'', '<', '>'})
        EXPECT_EQ(orv::VerificaCaratteri(QChar(k)), QChar(0)) << k;
    EXPECT_EQ(orv::VerificaCaratteri(QChar(u'a')), QChar(u'a'));
    // A typed point becomes the Italian decimal comma.
    EXPECT_EQ(orv::CheckFloatFormat(QChar(u'.')), QChar(u','));
    EXPECT_EQ(orv::CheckFloatFormat(QChar(u'7')), QChar(u'7'));
    EXPECT_EQ(orv::CheckFloatFormat(QChar(u'-')), QChar(u'-'));
    // Character 8 is backspace, which has to pass or the user could not correct the text.
    EXPECT_EQ(orv::CheckFloatFormat(QChar(8)), QChar(8));
    EXPECT_EQ(orv::CheckFloatFormat(QChar(u'a')), QChar(0));
    EXPECT_EQ(orv::CheckFloatFormat(QChar(u'e')), QChar(0));
}

} // namespace

} } // namespace ORV_FILE_NS
