/*
 * Checks the conversions between screen, XML and SQL text and dates, times, numbers, CSV fields,
 * coordinates and colours. Most tests run a table of texts with the expected result, including
 * texts that must be refused, where the converters give zero or an empty text instead of throwing.
 * Times are tested both as decimal hours and as whole minutes, because sums of hours carry binary
 * rounding errors. The last test feeds random and extreme texts to the converters and only
 * requires that they return.
 */
#include "toolkit/Conversions.h"

#include <gtest/gtest.h>
#include <random>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

TEST(Dates, DtosAndMonthNames) {
    // The time of day is dropped, the year is padded to four digits, and an invalid date gives an
    // empty text.
    EXPECT_EQ(dtos(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), QStringLiteral("05.03.2024"));
    EXPECT_EQ(dtos(QDate(987, 12, 31)), QStringLiteral("31.12.0987"));
    EXPECT_EQ(dtos(QDate()), QString());
    EXPECT_EQ(getMeseNome(1), QStringLiteral("GENNAIO"));
    EXPECT_EQ(getMeseNome(12), QStringLiteral("DICEMBRE"));
    // Months run from 1 to 12; a number outside gives an empty text.
    EXPECT_EQ(getMeseNome(0), QString());
    EXPECT_EQ(getMeseNome(13), QString());
}

// A point separates hours from minutes just as a colon does, so 1.45 is 1 hour 45, or 1.75 hours.
// Minutes after a point need two digits: 8.5 is refused, while 8:5 is five past eight. The sign
// covers the minutes too: -1:30 is -90.
TEST(Times, TextToHoursAndMinutes) {
    const struct {
        const char* text;
        double hours;
        int minutes;
        bool ok;
    } cases[] = {
        {"8:30", 8.5, 510, true},   {"8", 8.0, 480, true},        {"1.45", 1.75, 105, true},
        {"8:5", 8.0 + 5.0 / 60, 485, true},   {"-1:30", -1.5, -90, true}, {"120:15", 120.25, 7215, true},
        {"abc", 0, 0, false},       {"8:75", 0, 0, false},        {"8.5", 0, 0, false},
        {"", 0, 0, false},          {":30", 0, 0, false},         {"8:30:00", 0, 0, false},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_DOUBLE_EQ(TimeToSingle(t), c.hours) << c.text;
        // Starts opposite to the expected value, so the check also proves that ok is written both
        // on success and on failure.
        bool ok = !c.ok;
        EXPECT_EQ(TimeToMinutes(t, &ok), c.minutes) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

// 105 and 90 minutes make 195, shown as 03:15; the same sum in decimal hours, 1.75 and 1.5, must
// give the same text.
TEST(Times, SumsAreMadeInMinutes) {
    EXPECT_EQ(MinutesToTimeString(TimeToMinutes(QStringLiteral("1:45")) + TimeToMinutes(QStringLiteral("1:30"))),
              QStringLiteral("03:15"));
    EXPECT_EQ(SingleToTimeString(TimeToSingle(QStringLiteral("1:45")) + TimeToSingle(QStringLiteral("1.30"))),
              QStringLiteral("03:15"));
    // Ten times six minutes in binary floating point is 0.9999999999999999 hours.
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += TimeToSingle(QStringLiteral("0:06"));
    // The sum falls just short of 60 minutes and must still show a full hour, not 00:59.
    EXPECT_EQ(SingleToTimeString(sum), QStringLiteral("01:00"));
    EXPECT_EQ(SingleToTimeString(7.5), QStringLiteral("07:30"));
    // 7.999 hours are 479.94 minutes. They show as 07:59, so minutes are cut and not rounded, and
    // only a tiny binary shortfall like the one above is made up.
    EXPECT_EQ(SingleToTimeString(7.999), QStringLiteral("07:59"));
    EXPECT_EQ(SingleToTimeString(-1.5), QStringLiteral("-01:30"));
    // Infinity has no minutes to show and falls back to zero.
    EXPECT_EQ(SingleToTimeString(std::numeric_limits<double>::infinity()), QStringLiteral("00:00"));
    // Hours are a duration and not a time of day, so they go past 24 and take three digits when
    // needed.
    EXPECT_EQ(MinutesToTimeString(6000), QStringLiteral("100:00"));
}

// 24:00 is the last hour allowed, so 24:01 fails. An empty text is valid, which lets a field stay
// blank.
TEST(Times, EntryValidHour) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"8", true},      {"08:30", true}, {"8.30", true},  {"24:00", true},  {"0:00", true},  {"", true},
        {"24:60", false}, {"24:01", false}, {"25", false},  {"10:61", false}, {"abc", false}, {"-1", false},
        {"8:3x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryValidHour(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// With both separators present the last one is the decimal one. A single point before three digits
// groups thousands, so 1.234 is 1234, but after a lone zero it is decimal: 0.500 is 0.5. Text that
// is no number gives 0.
TEST(Numbers, ScreenTextToNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,50€", 1234.5}, {"1.5", 1.5},       {"1.25", 1.25},          {"1.234", 1234},
        {"0.500", 0.5},        {"-3,25", -3.25},   {"1.234.567,8", 1234567.8}, {"1,234.50", 1234.5},
        {" 12 ", 12},          {"1e3", 1000},      {"abc", 0},              {"", 0},
        {"1,2,3", 0},          {"1.2.3", 0},       {"-", 0},                {"€", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stof(QString::fromUtf8(c.text)), c.value) << c.text;
    // raw() counts ten-thousandths, so 1234.5678 is 12345678.
    EXPECT_EQ(stoDecimal(QStringLiteral("1.234,5678")).raw(), 12345678);
    bool ok = true;
    // Zero alone does not tell a refused text from a real zero; ok does.
    EXPECT_TRUE(stoDecimal(QStringLiteral("dodici"), &ok).isZero());
    EXPECT_FALSE(ok);
}

// Here a single point or comma is decimal and nothing groups thousands, so a second point makes
// the text invalid and gives 0.
TEST(Numbers, XmlTextToNumber) {
    EXPECT_DOUBLE_EQ(stofXML(QStringLiteral("1234.56")), 1234.56);
    EXPECT_DOUBLE_EQ(stofXML(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(stofXML(QString::fromUtf8("12€")), 12);
    EXPECT_DOUBLE_EQ(stofXML(QStringLiteral("1.234.5")), 0);
    EXPECT_DOUBLE_EQ(stofXML(QStringLiteral("abc")), 0);
    EXPECT_EQ(stoDecimalXML(QStringLiteral("0.10")).raw(), 1000);
}

// ftos writes the Italian form with grouped thousands, ftosSQL the plain form with a decimal
// point. A null value gives a bare 0 without decimals, text that is no number gives a zero with
// decimals, and a negative that rounds to zero loses its sign.
TEST(Numbers, Writers) {
    const struct {
        QVariant value;
        const char* ftos;
        const char* sql;
    } cases[] = {
        {QVariant(), "0", "0"},
        {QVariant(1234.5), "1.234,50", "1234.50"},
        {QVariant(-2.346), "-2,35", "-2.35"},
        {QVariant(2.675), "2,68", "2.68"},   // as shown, not as stored in binary
        {QVariant(1234567.891), "1.234.567,89", "1234567.89"},
        {QVariant(123456789012.345), "123.456.789.012,35", "123456789012.35"},
        {QVariant(-0.001), "0,00", "0.00"},
        {QVariant(42), "42,00", "42.00"},
        {QVariant(QStringLiteral("1234.5000")), "1.234,50", "1234.50"},
        {QVariant::fromValue(Decimal::fromString(QStringLiteral("0.005"))), "0,01", "0.01"},
        {QVariant(QStringLiteral("niente")), "0,00", "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ftos(c.value), QString::fromLatin1(c.ftos)) << c.value.toString().toStdString();
        EXPECT_EQ(ftosSQL(c.value), QString::fromLatin1(c.sql)) << c.value.toString().toStdString();
    }
    EXPECT_EQ(ftos(Decimal(1234)), QStringLiteral("1.234,00"));
    EXPECT_EQ(ftosNdec(QVariant(3.14159), 3), QStringLiteral("3,142"));
    // Halves go away from zero: 1234.5 becomes 1.235, where the point groups thousands, and -2.5
    // becomes -3.
    EXPECT_EQ(ftosNdec(QVariant(1234.5), 0), QStringLiteral("1.235"));
    EXPECT_EQ(ftosNdec(QVariant(-2.5), 0), QStringLiteral("-3"));
    // For a null value the number of decimals asked for is not applied.
    EXPECT_EQ(ftosNdec(QVariant(), 3), QStringLiteral("0"));
    EXPECT_EQ(ftosSQL_nDecimal(QVariant(3.14159), 4), QStringLiteral("3.1416"));
    EXPECT_EQ(ftosSQL_nDecimal(QVariant(3.14159), 7), QStringLiteral("3.1415900"));
    EXPECT_EQ(ftosSQL_nDecimal(QVariant(2.5), 0), QStringLiteral("3"));
    EXPECT_EQ(ftosSQL_nDecimal(Decimal::fromString(QStringLiteral("1.23456")), 2), QStringLiteral("1.23"));
}

// The larger the number, the fewer the decimals: three up to 5, two up to 50, one at 75.26 and 99,
// none at 120.7. The limits 5 and 50 belong to the finer side, and -7 keeps three.
TEST(Numbers, AutomaticDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {4.5, "4,500"}, {5, "5,000"},   {5.5, "5,50"}, {50, "50,00"},
        {75.26, "75,3"}, {99, "99,0"},  {120.7, "121"}, {-7, "-7,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getStrFromFloatAutoDec(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Columns count from 1, and a column outside the line gives an empty text. Quotes that enclose a
// field are removed and may hold separators and line breaks; a doubled quote stands for one. An
// opening quote that is not closed is an ordinary character, so its separator still splits.
TEST(Texts, CsvCol) {
    const struct {
        const char* line;
        int col;
        const char* field;
    } cases[] = {
        {"a;b;c", 3, "c"},
        {"a;b;c", 4, ""},
        {"a;b;c", 0, ""},
        {"a;;c", 2, ""},
        {"a;b;", 3, ""},
        {"\"x\";y", 1, "x"},
        {"\"a;b\";c", 1, "a;b"},
        {"\"a;b\";c", 2, "c"},
        {"\"he said \"\"hi\"\"\";z", 1, "he said \"hi\""},
        {"\"riga1\nriga2\";z", 1, "riga1\nriga2"},
        {"\"open;x", 1, "\"open"},
        {"\"open;x", 2, "x"},
        {"\"a\"b\";c", 1, "a\"b"},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvCol(QString::fromLatin1(c.line), QChar(u';'), c.col), QString::fromLatin1(c.field))
            << c.line << " col " << c.col;
    // The separator can also be a text of several characters, matched whole.
    EXPECT_EQ(CsvCol(QStringLiteral("8:30"), QStringLiteral(":"), 2), QStringLiteral("30"));
    EXPECT_EQ(CsvCol(QStringLiteral("uno - due"), QStringLiteral(" - "), 2), QStringLiteral("due"));
}

// FormatDx adds points on the right and FormatSx on the left. A text longer than the width is not
// cut, and a negative width adds nothing.
TEST(Texts, PaddingAndCoordinates) {
    EXPECT_EQ(TMCFP::FormatDx(QStringLiteral("AB"), 5), QStringLiteral("AB..."));
    EXPECT_EQ(TMCFP::FormatDx(QStringLiteral("ABCDEF"), 5), QStringLiteral("ABCDEF"));
    EXPECT_EQ(TMCFP::FormatSx(QStringLiteral("AB"), 5), QStringLiteral("...AB"));
    EXPECT_EQ(TMCFP::FormatSx(QStringLiteral("AB"), -3), QStringLiteral("AB"));
    EXPECT_EQ(getLAT_LNG_FromString(QStringLiteral("45.1234567, 11.98765")), QStringLiteral("45,1234567;11,98765"));
    // Decimals past the seventh are cut, not rounded: 45.123456789 would round to 45,1234568.
    EXPECT_EQ(getLAT_LNG_FromString(QStringLiteral("45.123456789, 11.1")), QStringLiteral("45,1234567;11,1"));
    // A text without coordinates gives the pair 45;11.
    EXPECT_EQ(getLAT_LNG_FromString(QStringLiteral("senza punto")), QStringLiteral("45;11"));
}

// The colour is random, so the range of each channel is checked over many draws.
TEST(Texts, RandomColoursAreLight) {
    for (int i = 0; i < 200; ++i) {
        const QColor c = getcolor();
        for (int v : {c.red(), c.green(), c.blue()}) {
            EXPECT_GE(v, 155);
            EXPECT_LE(v, 255);
        }
    }
}

} // namespace

namespace {

// No text makes the converters fail: random texts over the characters that
// matter to them, and a few extreme ones.
TEST(Totality, NoTextMakesTheConvertersFail) {
    QStringList texts{QString(),
                      QStringLiteral("1e4000"),
                      QStringLiteral("1e-4000"),
                      QStringLiteral("9").repeated(5000),
                      QStringLiteral("0.") + QStringLiteral("9").repeated(5000),
                      QStringLiteral("-.e"),
                      QStringLiteral("\"\"\""),
                      QStringLiteral("99999999999:59"),
                      QString::fromUtf8("١٢٣")};
    const QString alphabet = QString::fromUtf8("0123456789.,;:-+e\"€ aZ\n");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        QString s;
        // Lengths go from 0 to 11, so empty texts come up as well.
        const int len = int(rng() % 12);
        for (int k = 0; k < len; ++k)
            s += alphabet[int(rng() % alphabet.size())];
        texts << s;
    }
    // The results are thrown away: a converter passes by returning, without a crash or an
    // exception.
    for (const QString& t : texts) {
        (void)stof(t);
        (void)stofXML(t);
        (void)stoDecimal(t);
        (void)Decimal::fromString(t);
        (void)ftos(QVariant(t));
        (void)ftosSQL_nDecimal(QVariant(t), 30);
        (void)TimeToSingle(t);
        (void)EntryValidHour(t);
        (void)CsvCol(t, QChar(u';'), 2);
        (void)CsvCol(t, QStringLiteral("\""), 2);
        (void)getLAT_LNG_FromString(t);
    }
    // 1e30 is far beyond a 64-bit count of ten-thousandths, yet it is written in full.
    EXPECT_EQ(ftosSQL(QVariant(QStringLiteral("1e30"))), QStringLiteral("1000000000000000000000000000000.00"));
    EXPECT_EQ(ftosSQL(QVariant(std::numeric_limits<double>::quiet_NaN())), QStringLiteral("0.00"));
}

} // namespace

} } // namespace ORV_FILE_NS
