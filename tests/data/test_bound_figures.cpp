// Every value bound to a statement is held to what its column keeps: the
// engine's storage of an exact number (a NUMERIC(9,2) and smaller in 32 bits,
// NUMERIC(10..18) in 64), SMALLINT, INTEGER, BIGINT and a text's length. At
// its limit a figure is stored and read back exactly, one past it is refused
// naming the column, and the row stays as it was; the driver never wraps it.
// A figure is read whole: a round figure is no exponent text, a figure of
// eighteen digits keeps them all.
#include "TestInstallation.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Db.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

struct Limit {
    const char* column;
    const char* type;
    const char* most;    // the largest value kept, as it reads back
    const char* least;   // the smallest
    const char* past;    // one unit past the largest
};

// The kinds of column the schema uses, each at the limits of its storage.
const QList<Limit>& limits() {
    static const QList<Limit> l{
        {"PICCOLO", "SMALLINT", "32767", "-32768", "32768"},
        {"INTERO", "INTEGER", "2147483647", "-2147483648", "2147483648"},
        {"GRANDE", "BIGINT", "9223372036854775807", "-9223372036854775808", "9223372036854775808"},
        {"NUM_4_2", "NUMERIC(4,2)", "327.67", "-327.68", "327.68"},
        {"DEC_3_2", "DECIMAL(3,2)", "21474836.47", "-21474836.48", "21474836.48"},
        {"DEC_5_2", "DECIMAL(5,2)", "21474836.47", "-21474836.48", "21474836.48"},
        {"DEC_5_3", "DECIMAL(5,3)", "2147483.647", "-2147483.648", "2147483.648"},
        {"DEC_8_2", "DECIMAL(8,2)", "21474836.47", "-21474836.48", "21474836.48"},
        {"DEC_9_2", "DECIMAL(9,2)", "21474836.47", "-21474836.48", "21474836.48"},
        {"DEC_9_4", "DECIMAL(9,4)", "214748.3647", "-214748.3648", "214748.3648"},
        {"DEC_15_2", "DECIMAL(15,2)", "92233720368547758.07", "-92233720368547758.08", "92233720368547758.08"},
        {"DEC_18_2", "DECIMAL(18,2)", "92233720368547758.07", "-92233720368547758.08", "92233720368547758.08"},
        {"DEC_18_3", "DECIMAL(18,3)", "9223372036854775.807", "-9223372036854775.808", "9223372036854775.808"},
        {"NUM_18_4", "NUMERIC(18,4)", "922337203685477.5807", "-922337203685477.5808", "922337203685477.5808"},
        {"DEC_18_7", "DECIMAL(18,7)", "922337203685.4775807", "-922337203685.4775808", "922337203685.4775808"},
    };
    return l;
}

class BoundFigures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_inst = new test::TestInstallation;
        s_inst->connectAccount();
        QStringList columns{QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("TESTO VARCHAR(10)")};
        for (const Limit& l : limits())
            columns << QStringLiteral("%1 %2").arg(QLatin1String(l.column), QLatin1String(l.type));
        const QSqlDatabase db = MDBData().main();
        db::inTransaction(db, [&] {
            db::execRaw(db, QStringLiteral("CREATE TABLE T_LIMITI (%1)").arg(columns.join(QStringLiteral(", "))));
        });
        MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO T_LIMITI (ID) VALUES (1)"));
    }
    static void TearDownTestSuite() {
        DBData::shutdown();
        delete s_inst;
        s_inst = nullptr;
    }
    static QString stored(const QString& column) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT %1 FROM T_LIMITI WHERE ID = 1").arg(column))
            .toString();
    }
    static void write(const QString& column, const QVariant& v) {
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE T_LIMITI SET %1 = :V WHERE ID = 1").arg(column),
                        {{QStringLiteral("V"), v}});
    }
    static test::TestInstallation* s_inst;
};
test::TestInstallation* BoundFigures::s_inst = nullptr;

TEST_F(BoundFigures, EveryColumnKindKeepsItsLimitsAndRefusesOnePast) {
    for (const Limit& l : limits()) {
        SCOPED_TRACE(l.type);
        const QString c = QString::fromLatin1(l.column);
        for (const char* edge : {l.least, l.most}) {
            write(c, QString::fromLatin1(edge));
            EXPECT_EQ(stored(c), QString::fromLatin1(edge));
        }
        // One past, as text, a Decimal where it holds one, a double: refused
        // naming the column, the row as it was.
        const QString least = QString::fromLatin1(l.least);
        QVariantList past{QString::fromLatin1(l.past), least.chopped(1) + QLatin1Char('9'),
                          QString::fromLatin1(l.past).toDouble() * 10};
        bool held = false;
        const Decimal asDecimal = Decimal::fromString(QString::fromLatin1(l.past), &held);
        if (held)
            past << QVariant::fromValue(asDecimal);
        for (const QVariant& v : past) {
            SCOPED_TRACE(v.toString().toStdString());
            try {
                write(c, v);
                ADD_FAILURE() << "stored";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("«%1»").arg(db::columnWords(c)))) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(QStringLiteral("Nulla è stato registrato"))) << e.text().toStdString();
            }
            EXPECT_EQ(stored(c), QString::fromLatin1(l.most));
        }
    }
}

// A text at its column's length is kept, one character more is refused
// naming the column; an emoji is one character.
TEST_F(BoundFigures, TextsKeepTheirLengthAndOneMoreIsRefusedNamingTheColumn) {
    const QString ten = QStringLiteral("àbcdefghi") + QString::fromUtf8("\xF0\x9F\x8D\x87");
    write(QStringLiteral("TESTO"), ten);
    EXPECT_EQ(stored(QStringLiteral("TESTO")), ten);
    try {
        write(QStringLiteral("TESTO"), ten + QLatin1Char('x'));
        ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Testo»"))) << e.text().toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("TESTO")), ten);
}

// Figures of every kind of value a writer binds are stored exactly, rounded
// once half away from zero to the column's decimals; a stored figure past
// its declared precision but within its storage stays writable.
TEST_F(BoundFigures, FiguresAreStoredExactlyWhateverTheirKind) {
    const struct {
        const char* column;
        QVariant value;
        const char* read;
    } cases[] = {
        {"DEC_5_2", QStringLiteral("225000"), "225000"},   // past DECIMAL(5,2), within its 32 bits
        {"DEC_5_2", QStringLiteral("1.005"), "1.01"},
        {"DEC_5_2", QStringLiteral("-1.005"), "-1.01"},
        {"DEC_18_2", 1.13, "1.13"},
        {"DEC_18_2", QVariant::fromValue(Decimal::fromString(QStringLiteral("1234567890123.45"))), "1234567890123.45"},
        {"NUM_18_4", QStringLiteral("922337203685.4775"), "922337203685.4775"},
        {"NUM_18_4", QStringLiteral("0.0001"), "0.0001"},
        {"DEC_18_3", qlonglong(100000), "100000"},
        {"DEC_18_3", QStringLiteral("2000000"), "2000000"},
        {"DEC_9_4", QStringLiteral("0.0001"), "0.0001"},
        {"INTERO", QStringLiteral("12.5"), "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        write(QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(stored(QString::fromLatin1(c.column)), QString::fromLatin1(c.read));
    }
}

// A figure is read whole by every reader of the data layer: round figures
// (which the driver hands as "1e+05"), a ten-thousandth ("1e-04") and a
// figure of eighteen digits (which the driver's double ends in ...4777).
TEST_F(BoundFigures, FiguresAreReadWholeByEveryReader) {
    DBData& d = MDBData();
    const struct {
        const char* column;
        const char* value;
    } cases[] = {{"DEC_18_3", "100000"},         {"DEC_18_3", "2000000"},          {"DEC_18_3", "1250"},
                 {"DEC_18_3", "1249.426"},       {"NUM_18_4", "0.0001"},          {"NUM_18_4", "922337203685.4775"},
                 {"DEC_9_2", "100000"},          {"DEC_9_4", "0.0001"},           {"DEC_18_2", "-2000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        const QString col = QString::fromLatin1(c.column);
        write(col, QString::fromLatin1(c.value));
        const QString sql = QStringLiteral("SELECT %1 AS V FROM T_LIMITI WHERE ID = 1").arg(col);
        EXPECT_EQ(d.scalar(DbRole::Main, sql).toString(), QString::fromLatin1(c.value));
        EXPECT_EQ(d.readRows(DbRole::Main, sql).value(0).value(QStringLiteral("V")).toString(), QString::fromLatin1(c.value));
        QSqlQuery q = d.read(DbRole::Main, sql);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(DBData::rowOf(q).value(QStringLiteral("V")).toString(), QString::fromLatin1(c.value));
        // A sum the engine makes is read the same way.
        EXPECT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT SUM(%1) FROM T_LIMITI").arg(col)).toString(),
                  QString::fromLatin1(c.value));
    }
}

}} // namespace
