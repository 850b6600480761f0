// The treatment rows' contract: grouping code, month, plots text, dosage
// PDF names and the keys of the lists of products and fertilisers.
#include "notebook/editor/TreatmentRows.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;

namespace {

TEST(TreatmentRows, GroupingCodeOnceModelAndCropAreChosen) {
    const QDate d(2024, 5, 3);
    // The date is written year first. The longest code has 3 + 10 + 1 + 10 + 1 + 10 = 35
    // characters, which leaves room within the column's 40.
    EXPECT_EQ(groupingCode(d, 1203, 1170), QStringLiteral("TP;2024-05-03;1203;1170"));
    // A null value and -1 both count as not chosen, and one of the two ids missing is enough for
    // the dots.
    EXPECT_EQ(groupingCode(d, QVariant(), 1170), QStringLiteral("...."));
    EXPECT_EQ(groupingCode(d, 1203, QVariant()), QStringLiteral("...."));
    EXPECT_EQ(groupingCode(d, -1, 1170), QStringLiteral("...."));
    // The widest ids still fit the column (40 characters).
    EXPECT_LE(groupingCode(d, 2147483647, 2147483647).size(), 40);
}

TEST(TreatmentRows, MonthCodeIsTheItalianMonthsFirstThreeLetters) {
    const char* expected[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    // The 28th exists in every month, so the loop needs no special case for February.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthCode(QDate(2024, m, 28)), QString::fromLatin1(expected[m - 1]));
    EXPECT_TRUE(monthCode(QDate()).isEmpty());
}

TEST(TreatmentRows, PlotsAndDosagePdfNames) {
    EXPECT_EQ(plotsOfFarm(3, 5), QStringLiteral("3 di 5"));
    EXPECT_EQ(dosagePdfName(7001, DosagePdf::HaAtr), QStringLiteral("7001_ha_atr.pdf"));
    EXPECT_EQ(dosagePdfName(7001, DosagePdf::AtrHa), QStringLiteral("7001_atr_ha.pdf"));
    EXPECT_EQ(dosagePdfName(7001, DosagePdf::QtaLuogo), QStringLiteral("7001_qta_lu.pdf"));
}

TEST(TreatmentRows, ProductListKeys) {
    // Products and fertilisers share one list, so a fertiliser's key is its id plus 10000: 3101
    // becomes 13101. The suffix of the text decides the kind; without it there is no key, even for
    // a number that would fit.
    struct Case {
        qint64 key;
        const char* text;
        std::optional<ProductKey> expected;
    } cases[] = {
        {3001, "RAMATO (FI)", ProductKey::fito(3001)},
        {13101, "CONCIME (FE)", ProductKey::ferti(3101)},
        {3001, "RAMATO", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductKey::fromListEntry(c.key, QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(ProductKey::ferti(3101).listKey(), 13101);
    EXPECT_EQ(ProductKey::ferti(3101).listText(QStringLiteral("CONCIME")), QStringLiteral("CONCIME (FE)"));
    EXPECT_STREQ(ProductKey::fito(1).column(), "FITOFARMACO");
    // The suffix is removed, blanks are trimmed and ten characters are kept: RAMATO BLU EXTRA is
    // cut to RAMATO BLU.
    EXPECT_EQ(summaryProductName(QStringLiteral("RAMATO BLU EXTRA (FI)")), QStringLiteral("RAMATO BLU"));
    EXPECT_EQ(summaryProductName(QStringLiteral("  CU (FE)")), QStringLiteral("CU"));
}

} // namespace

} } // namespace ORV_FILE_NS
