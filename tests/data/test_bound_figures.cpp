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
#include "data/FetchedFigures.h"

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

// The ways a statement writes a figure: the driver runs a plain statement
// through one entry of the client and a statement that answers with its row
// at once (RETURNING, an EXECUTE BLOCK without SUSPEND, a procedure) through
// another; each keeps the figure exactly or refuses it.
enum class Way { Update, UpdateReturning, InsertReturning, Block };

const char* wayName(Way w) {
    switch (w) {
    case Way::Update: return "UPDATE";
    case Way::UpdateReturning: return "UPDATE ... RETURNING";
    case Way::InsertReturning: return "INSERT ... RETURNING";
    case Way::Block: return "EXECUTE BLOCK";
    }
    return "";
}

constexpr Way kWays[] = {Way::Update, Way::UpdateReturning, Way::InsertReturning, Way::Block};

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
        // A procedure that answers the first row's figures.
        QStringList outputs, names, into;
        for (const Limit& l : limits()) {
            outputs << QStringLiteral("%1 %2").arg(QLatin1String(l.column), QLatin1String(l.type));
            names << QLatin1String(l.column);
            into << QLatin1Char(':') + QLatin1String(l.column);
        }
        db::inTransaction(db, [&] {
            db::execRaw(db, QStringLiteral("CREATE PROCEDURE P_LIMITI RETURNS (%1) AS BEGIN SELECT %2 FROM T_LIMITI "
                                           "WHERE ID = 1 INTO %3; END")
                                .arg(outputs.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
                                     into.join(QStringLiteral(", "))));
        });
    }
    static qsizetype limitIndex(const QString& column) {
        for (qsizetype i = 0; i < limits().size(); ++i)
            if (column == QLatin1String(limits()[i].column))
                return i;
        return -1;
    }
    static void TearDownTestSuite() {
        DBData::shutdown();
        delete s_inst;
        s_inst = nullptr;
    }
    // The column as the last write left it: the row it wrote.
    static QString stored(const QString& column) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT %1 FROM T_LIMITI WHERE ID = :ID").arg(column),
                    {{QStringLiteral("ID"), s_row}})
            .toString();
    }
    static int rows() {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM T_LIMITI")).toInt();
    }
    static QString typeOf(const QString& column) {
        for (const Limit& l : limits())
            if (column == QLatin1String(l.column))
                return QString::fromLatin1(l.type);
        return QStringLiteral("VARCHAR(10)");
    }
    // Writes the value the given way; a way that answers with the row
    // answers the figure stored.
    static void write(const QString& column, const QVariant& v, Way way = Way::Update) {
        DBData& d = MDBData();
        const QVariantMap binds{{QStringLiteral("V"), v}, {QStringLiteral("ID"), 1}};
        QVariantList back;
        switch (way) {
        case Way::Update:
            d.write(DbRole::Main, QStringLiteral("UPDATE T_LIMITI SET %1 = :V WHERE ID = :ID").arg(column), binds);
            s_row = 1;
            return;
        case Way::UpdateReturning:
            back = d.writeReturning(
                DbRole::Main, QStringLiteral("UPDATE T_LIMITI SET %1 = :V WHERE ID = :ID RETURNING %1").arg(column), binds);
            s_row = 1;
            break;
        case Way::InsertReturning: {
            const int id = rows() + 100;
            back = d.writeReturning(DbRole::Main,
                                    QStringLiteral("INSERT INTO T_LIMITI (ID, %1) VALUES (:ID, :V) RETURNING %1").arg(column),
                                    {{QStringLiteral("V"), v}, {QStringLiteral("ID"), id}});
            s_row = id;
            break;
        }
        case Way::Block: {
            const QSqlDatabase db = d.main();
            db::inTransaction(db, [&] {
                db::Prepared(db, QStringLiteral("EXECUTE BLOCK (V %2 = ?) AS BEGIN "
                                                "UPDATE T_LIMITI SET %1 = :V WHERE ID = 1; END")
                                     .arg(column, typeOf(column)))
                    .run(QVariantList{v});
            });
            s_row = 1;
            return;
        }
        }
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back.first().toString().toStdString(), stored(column).toStdString()) << wayName(way) << " answers what it stored";
    }
    static test::TestInstallation* s_inst;
    static int s_row;
};
test::TestInstallation* BoundFigures::s_inst = nullptr;
int BoundFigures::s_row = 1;

TEST_F(BoundFigures, EveryColumnKindKeepsItsLimitsAndRefusesOnePastEveryWay) {
    for (const Way way : kWays)
    for (const Limit& l : limits()) {
        SCOPED_TRACE(std::string(wayName(way)) + " " + l.type);
        const QString c = QString::fromLatin1(l.column);
        for (const char* edge : {l.least, l.most}) {
            write(c, QString::fromLatin1(edge), way);
            EXPECT_EQ(stored(c).toStdString(), edge);
        }
        const int before = rows();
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
                write(c, v, way);
                ADD_FAILURE() << "stored";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("«%1»").arg(db::columnWords(c)))) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(QStringLiteral("Nulla è stato registrato"))) << e.text().toStdString();
            }
            EXPECT_EQ(stored(c).toStdString(), l.most);
            EXPECT_EQ(rows(), before);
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
// once half away from zero to the column's decimals, whichever way the
// statement runs; a stored figure past its declared precision but within its
// storage stays writable.
TEST_F(BoundFigures, FiguresAreStoredExactlyWhateverTheirKindEveryWay) {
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
        {"DEC_9_2", QStringLiteral("0.285"), "0.29"},
        {"DEC_18_2", QVariant::fromValue(Decimal::fromString(QStringLiteral("1.005"))), "1.01"},
        {"NUM_18_4", QVariant::fromValue(Decimal::fromString(QStringLiteral("-12.3456"))), "-12.3456"},
        {"DEC_9_4", QVariant::fromValue(Decimal::fromString(QStringLiteral("7.5"))), "7.5"},
    };
    for (const Way way : kWays)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(wayName(way)) + " " + c.column + " " + c.value.toString().toStdString());
            write(QString::fromLatin1(c.column), c.value, way);
            EXPECT_EQ(stored(QString::fromLatin1(c.column)).toStdString(), c.read);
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
        EXPECT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT SUM(%1) FROM T_LIMITI WHERE ID = 1").arg(col)).toString(),
                  QString::fromLatin1(c.value));
        // So is the row a procedure answers at once.
        EXPECT_EQ(d.writeReturning(DbRole::Main, QStringLiteral("EXECUTE PROCEDURE P_LIMITI"))
                      .value(int(limitIndex(col)))
                      .toString()
                      .toStdString(),
                  c.value);
    }
}

// What the data layer keeps of the rows statements answer lives no longer
// than the statements: after many reads and writes of a scaled figure, by
// every way, no more is kept than before; a statement still open keeps its
// row.
TEST_F(BoundFigures, RowsKeptLiveNoLongerThanTheirStatements) {
    DBData& d = MDBData();
    write(QStringLiteral("NUM_18_4"), QStringLiteral("922337203685.4775"));
    const QString sql = QStringLiteral("SELECT NUM_18_4 FROM T_LIMITI WHERE ID = 1");
    const qsizetype before = db::keptStatements();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(d.scalar(DbRole::Main, sql).toString(), QStringLiteral("922337203685.4775"));
        ASSERT_EQ(d.readRows(DbRole::Main, sql).size(), 1);
        QSqlQuery q = d.read(DbRole::Main, sql);
        ASSERT_TRUE(q.next());
        write(QStringLiteral("NUM_18_4"), QStringLiteral("922337203685.4775"), Way::UpdateReturning);
    }
    EXPECT_EQ(db::keptStatements(), before);
    QSqlQuery open = d.read(DbRole::Main, sql);
    ASSERT_TRUE(open.next());
    EXPECT_EQ(db::keptStatements(), before + 1);
    EXPECT_FALSE(open.next());
    EXPECT_EQ(db::keptStatements(), before);
}

// Exact units counted for a value the statement's run does not carry are
// never dropped for the driver's double: the statement is refused before it
// runs, naming the value, and the row stays as it was.
TEST_F(BoundFigures, UnitsCountedButNotGivenAreRefusedAndNothingRuns) {
    write(QStringLiteral("NUM_18_4"), QStringLiteral("1.5"));
    const QSqlDatabase db = MDBData().main();
    db::inTransaction(db, [&] {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE T_LIMITI SET NUM_18_4 = 2 WHERE ID = ?")));
        q.addBindValue(1);
        const db::ExactUnits units{std::nullopt, qint64(25000)};
        const db::ExactBinding exact(q, units, {QStringLiteral("ID"), QStringLiteral("NUM_18_4")});
        const bool ran = q.exec();
        EXPECT_FALSE(ran);
        try {
            exact.requireApplied(ran);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("«Num 18 4»"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Nulla è stato registrato"))) << e.text().toStdString();
        }
    });
    EXPECT_EQ(stored(QStringLiteral("NUM_18_4")).toStdString(), "1.5");
}

}} // namespace
