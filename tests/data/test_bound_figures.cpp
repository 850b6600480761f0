// Every value bound to a statement is held to what its column keeps: the
// engine's storage of an exact number (a NUMERIC(9,2) and smaller in 32 bits,
// NUMERIC(10..18) in 64), SMALLINT, INTEGER, BIGINT and a text's length. At
// its limit a figure is stored and read back exactly, one past it is refused
// naming the column, and the row stays as it was; the driver never wraps it.
// A figure is read whole: a round figure is no exponent text, a figure of
// eighteen digits keeps them all.
#include "ColumnLimits.h"
#include "TestInstallation.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/FetchedFigures.h"
#include "data/StoredFigure.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

using test::LimitsTable;
using Way = test::WriteWay;
constexpr auto& kWays = test::kWriteWays;
const char* wayName(Way w) { return test::writeWayName(w); }

class BoundFigures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_inst = new test::TestInstallation;
        s_inst->connectAccount();
        LimitsTable::create();
    }
    static void TearDownTestSuite() {
        DBData::shutdown();
        delete s_inst;
        s_inst = nullptr;
    }
    static QString stored(const QString& column) { return LimitsTable::stored(column); }
    static int rows() { return LimitsTable::rows(); }
    static QString typeOf(const QString& column) { return LimitsTable::typeOf(column); }
    static qsizetype limitIndex(const QString& column) { return LimitsTable::indexOf(column); }
    static void write(const QString& column, const QVariant& v, Way way = Way::Update) {
        LimitsTable::write(column, v, way);
    }
    static test::TestInstallation* s_inst;
};
test::TestInstallation* BoundFigures::s_inst = nullptr;

// Every column kind at the limits of its storage, written every way.
TEST_F(BoundFigures, EveryColumnKindKeepsItsLimitsAndRefusesOnePastEveryWay) {
    LimitsTable::expectEveryLimitKeptEveryWay();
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

// A statement run again after its column changed scale elsewhere (another
// program's upgrade: nothing this process ran) stores the figure given, never
// its units read at the new scale (12,5 as 0,125).
TEST_F(BoundFigures, AColumnChangedElsewhereKeepsTheFigureGiven) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("RECREATE TABLE T_SCALA (ID INTEGER NOT NULL PRIMARY KEY, V NUMERIC(9,2))"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO T_SCALA (ID, V) VALUES (1, 0)"));
    const QString update = QStringLiteral("UPDATE T_SCALA SET V = :V WHERE ID = 1");
    const QString read = QStringLiteral("SELECT V FROM T_SCALA WHERE ID = 1");
    d.write(DbRole::Main, update, {{QStringLiteral("V"), QStringLiteral("12.5")}});
    EXPECT_EQ(d.scalar(DbRole::Main, read).toString().toStdString(), "12.5");
    // Another connection changes the column, as another program would: no
    // statement of this one's data layer runs it.
    const auto alter = [&](const char* type) {
        QSqlDatabase other = d.mainAux();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE T_SCALA ALTER V TYPE %1").arg(QLatin1String(type))))
            << q.lastError().text().toStdString();
        other.commit();
    };
    d.commit(DbRole::Main);
    alter("NUMERIC(18,4)");
    d.commit(DbRole::Main);
    ASSERT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT -F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                                    "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                                                    "RF.RDB$RELATION_NAME = 'T_SCALA' AND RF.RDB$FIELD_NAME = 'V'"))
                  .toInt(),
              4);
    d.write(DbRole::Main, update, {{QStringLiteral("V"), QStringLiteral("12.5")}});
    EXPECT_EQ(d.scalar(DbRole::Main, read).toString().toStdString(), "12.5");
    d.write(DbRole::Main, update, {{QStringLiteral("V"), QStringLiteral("7.1234")}});
    EXPECT_EQ(d.scalar(DbRole::Main, read).toString().toStdString(), "7.1234");
}

// A list's figures read row by row ask nothing more of the database than
// the rows themselves: naming a figure (for a figure that cannot be read)
// never sends the driver back to the catalogue at each row.
TEST_F(BoundFigures, FiguresReadRowByRowSendNoStatementARow) {
    DBData& d = DBData::instance();
    const qint64 main = d.scalar(DbRole::Main, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    // The pages the main attachment has fetched, seen from another one.
    const auto fetches = [main] {
        qint64 n = 0;
        {
            QSqlDatabase mon = db::open(QStringLiteral("figure_reads_monitor"), DBData::instance().params(DbRole::Main));
            QSqlQuery q = db::exec(mon,
                                   QStringLiteral("SELECT i.MON$PAGE_FETCHES FROM MON$ATTACHMENTS a JOIN MON$IO_STATS i "
                                                  "ON i.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = :A"),
                                   {{QStringLiteral("A"), main}});
            if (q.next())
                n = q.value(0).toLongLong();
        }
        db::close(QStringLiteral("figure_reads_monitor"));
        return n;
    };
    // A scaled figure a row, as a grouped list's sums come.
    const QString sql = QStringLiteral("SELECT CAST(r.RDB$RELATION_ID AS NUMERIC(18,2)) FROM RDB$RELATIONS r");
    const auto readAll = [&](bool figures) {
        int rows = 0;
        QSqlQuery q = d.read(DbRole::Main, sql);
        while (q.next()) {
            if (figures)
                (void)db::figureFor(q, 0);
            else
                (void)q.value(0);
            ++rows;
        }
        return rows;
    };
    readAll(true);   // the statement prepared and its pages cached for both
    qint64 before = fetches();
    const int rows = readAll(false);
    const qint64 plain = fetches() - before;
    before = fetches();
    readAll(true);
    const qint64 withFigures = fetches() - before;
    ASSERT_GT(rows, 20);
    EXPECT_LT(withFigures - plain, rows) << "rows " << rows << ", pages " << plain << " and " << withFigures;
}

}} // namespace
