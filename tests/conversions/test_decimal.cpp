/*
 * Checks the fixed-point number with four decimals, stored as a whole count of ten-thousandths
 * that raw() exposes. The tests follow a value from text, variant or double through arithmetic to
 * rounding and formatted text. Two rules run through them: halves round away from zero, and
 * results beyond the range stop at its ends. Failed conversions give zero and tell of it through
 * ok.
 */
#include "base/Decimal.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using orv::Decimal;

namespace {

// raw is the expected value times 10000: 1234.5 is 12345000. It must be 0 where ok is false.
struct ParseCase {
    const char* text;
    bool ok;
    qint64 raw;
};

TEST(Decimal, ParsesMachineAndItalianText) {
    const ParseCase cases[] = {
        {"1234.5", true, 12345000},
        {"1.234,50", true, 12345000},
        {"1,234.50", true, 12345000},
        {"-3,5", true, -35000},
        {"1.234.567", true, 12345670000},
        {" 12 € ", true, 120000},
        {"1e3", true, 10000000},
        {"0.00005", true, 1},        // half away from zero
        {"-0.00005", true, -1},
        {"0.00004", true, 0},
        {"1234.5000", true, 12345000},   // as the database gives NUMERIC(15,4)
        {"", false, 0},
        {"abc", false, 0},
        {"1,2,3.4.5", false, 0},
        {"99999999999999999", false, 0},   // beyond the range
    };
    for (const auto& c : cases) {
        // Set opposite to the expected value, so the parser has to write it in both outcomes.
        bool ok = !c.ok;
        const Decimal d = Decimal::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(d.raw(), c.raw) << c.text;
    }
}

TEST(Decimal, FromVariantAndDouble) {
    EXPECT_EQ(Decimal::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.3400"))).raw(), 123400);
    EXPECT_EQ(Decimal::fromVariant(QVariant(qlonglong(7))).raw(), 70000);
    // 2.675 has no exact binary form; four decimals are enough to get back the number that was
    // meant.
    EXPECT_EQ(Decimal::fromVariant(QVariant(2.675)).toString(3), QStringLiteral("2.675"));
    EXPECT_EQ(Decimal::fromVariant(QVariant::fromValue(Decimal(5))).raw(), 50000);
    // Starts true, so the check below proves that a NaN clears it.
    bool ok = true;
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), &ok).isZero());
    EXPECT_FALSE(ok);
    EXPECT_EQ(Decimal::fromDouble(0.1).raw(), 1000);
}

TEST(Decimal, ArithmeticIsExact) {
    const Decimal a = Decimal::fromString(QStringLiteral("0.1"));
    const Decimal b = Decimal::fromString(QStringLiteral("0.2"));
    // In binary floating point 0.1 + 0.2 differs from 0.3; as counts, 1000 + 2000 is exactly 3000.
    EXPECT_EQ(a + b, Decimal::fromString(QStringLiteral("0.3")));
    EXPECT_EQ((Decimal(1) - a).toString(2), QStringLiteral("0.90"));
    EXPECT_EQ((Decimal::fromString(QStringLiteral("1.2345")) * Decimal(2)).toString(), QStringLiteral("2.4690"));
    EXPECT_EQ((Decimal::fromRaw(1) * Decimal::fromString(QStringLiteral("0.5"))).raw(), 1);   // 0.00005 -> 0.0001
    EXPECT_EQ((Decimal(1) / Decimal(3)).toString(), QStringLiteral("0.3333"));
    // 0.66666 rounds up in the fourth decimal, and the negative quotient mirrors it.
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), QStringLiteral("0.6667"));
    EXPECT_EQ((Decimal(-2) / Decimal(3)).toString(), QStringLiteral("-0.6667"));
    // Dividing by zero gives zero instead of failing.
    EXPECT_TRUE((Decimal(5) / Decimal()).isZero());
    EXPECT_EQ(Decimal::max() + Decimal(1), Decimal::max());   // saturates, never wraps
    EXPECT_EQ(Decimal::min() - Decimal(1), Decimal::min());
    // Negation stays within the range as well: the least value turns into the greatest.
    EXPECT_EQ(-Decimal::min(), Decimal::max());
}

TEST(Decimal, RoundsHalfAwayFromZeroAndFormats) {
    const Decimal v = Decimal::fromString(QStringLiteral("2.675"));
    EXPECT_EQ(v.rounded(2).toString(2), QStringLiteral("2.68"));
    EXPECT_EQ((-v).rounded(2).toString(2), QStringLiteral("-2.68"));
    EXPECT_EQ(Decimal::fromString(QStringLiteral("2.5")).rounded(0).toString(0), QStringLiteral("3"));
    // toString rounds by itself to the decimals asked for, with no call to rounded before it.
    EXPECT_EQ(Decimal::fromString(QStringLiteral("-2.5")).toString(0), QStringLiteral("-3"));
    // What rounds to zero is written without the minus sign.
    EXPECT_EQ(Decimal::fromString(QStringLiteral("-0.004")).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Decimal::fromString(QStringLiteral("1234567.891")).toItalian(2), QStringLiteral("1.234.567,89"));
    // The second argument set to false leaves out the grouping of thousands.
    EXPECT_EQ(Decimal::fromString(QStringLiteral("-1234.5")).toItalian(2, false), QStringLiteral("-1234,50"));
    // The variant's text has all four decimals, even for a whole number.
    EXPECT_EQ(Decimal(12).toVariant().toString(), QStringLiteral("12.0000"));
}

// One strip of a decimal text's ending zeros serves the database's machine
// form, the lists' amounts, the weather's coordinates and the dashboard's
// figures alike.
TEST(Decimal, DropsTheZerosThatEndADecimalText) {
    // Only zeros after the given point are dropped, and the point goes with them if nothing is
    // left behind it. So 120 stays whole, and 1.250,0000 with a comma as point becomes 1.250,
    // where the last zero belongs to the thousands.
    const struct {
        const char* text;
        char point;
        const char* plain;
    } cases[] = {{"2.500", '.', "2.5"},          {"3.000", '.', "3"},        {"120", '.', "120"},
                 {"0.0000", '.', "0"},           {"-0.70", '.', "-0.7"},     {"43.0586000", '.', "43.0586"},
                 {"1.234,5000", ',', "1.234,5"}, {"1.250,0000", ',', "1.250"}, {"100", ',', "100"},
                 {"0,013", ',', "0,013"},        {"", '.', ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decimal::withoutTrailingZeros(QString::fromLatin1(c.text), QLatin1Char(c.point)),
                  QString::fromLatin1(c.plain));
    }
}

} // namespace

} } // namespace ORV_FILE_NS
