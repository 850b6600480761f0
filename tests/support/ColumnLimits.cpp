/*
 * Checks that exact numeric columns keep their extreme values and refuse the next one, whichever
 * kind of statement writes them. The list of limits drives everything: create() turns it into a
 * table and a procedure, and the full check loops over it once per way of writing. create() has to
 * run first on the current main database. write() notes in s_row which row it wrote and stored()
 * reads that row back, so the two work as a pair.
 */
#include "ColumnLimits.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Db.h"

#include <gtest/gtest.h>

namespace orv::test {

// The limits follow from the integer that holds the scaled value, not from the declared precision.
// NUMERIC(4,2) sits in 16 bits, so its top is 32767 / 100 = 327.67. DECIMAL(3,2) sits in 32 bits
// and reaches 2147483647 / 100 = 21474836.47, far beyond three digits. From DECIMAL(15,2) on, 64
// bits are used. The strings must have the form in which the value reads back, because they are
// compared as text.
const QList<ColumnLimit>& columnLimits() {
    static const QList<ColumnLimit> l{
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

const char* writeWayName(WriteWay w) {
    switch (w) {
    case WriteWay::Update: return "UPDATE";
    case WriteWay::UpdateReturning: return "UPDATE ... RETURNING";
    case WriteWay::InsertReturning: return "INSERT ... RETURNING";
    case WriteWay::Block: return "EXECUTE BLOCK";
    }
    return "";
}

int LimitsTable::s_row = 1;

// The four lists are filled in the same loop, so they share one order; the procedure's SELECT and
// INTO match by position and depend on it.
void LimitsTable::create() {
    QStringList columns{QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("TESTO VARCHAR(10)")};
    QStringList outputs, names, into;
    for (const ColumnLimit& l : columnLimits()) {
        columns << QStringLiteral("%1 %2").arg(QLatin1String(l.column), QLatin1String(l.type));
        outputs << QStringLiteral("%1 %2").arg(QLatin1String(l.column), QLatin1String(l.type));
        names << QLatin1String(l.column);
        // The colon marks the output variable, which has the same name as the column.
        into << QLatin1Char(':') + QLatin1String(l.column);
    }
    const QSqlDatabase db = MDBData().main();
    // The table is created in a transaction of its own, which has to be committed before the
    // insert below can use the table.
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("CREATE TABLE T_LIMITI (%1)").arg(columns.join(QStringLiteral(", "))));
    });
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO T_LIMITI (ID) VALUES (1)"));
    // A procedure that answers the first row's figures.
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("CREATE PROCEDURE P_LIMITI RETURNS (%1) AS BEGIN SELECT %2 FROM T_LIMITI "
                                       "WHERE ID = 1 INTO %3; END")
                            .arg(outputs.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
                                 into.join(QStringLiteral(", "))));
    });
    // s_row is static and outlives a table, so it may still point to a row inserted in an earlier
    // test's table.
    s_row = 1;
}

// A column name cannot be bound as a parameter, so it is placed in the statement text. A NULL
// reads back as an empty string.
QString LimitsTable::stored(const QString& column) {
    return MDBData()
        .scalar(DbRole::Main, QStringLiteral("SELECT %1 FROM T_LIMITI WHERE ID = :ID").arg(column),
                {{QStringLiteral("ID"), s_row}})
        .toString();
}

int LimitsTable::rows() {
    return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM T_LIMITI")).toInt();
}

// Any name outside the list of limits gets the text type, which is what TESTO has.
QString LimitsTable::typeOf(const QString& column) {
    for (const ColumnLimit& l : columnLimits())
        if (column == QLatin1String(l.column))
            return QString::fromLatin1(l.type);
    return QStringLiteral("VARCHAR(10)");
}

qsizetype LimitsTable::indexOf(const QString& column) {
    for (qsizetype i = 0; i < columnLimits().size(); ++i)
        if (column == QLatin1String(columnLimits()[i].column))
            return i;
    return -1;
}

// s_row changes only after a statement has succeeded. When a write throws, it still names the last
// row written, and stored() then shows whether that row was left untouched.
void LimitsTable::write(const QString& column, const QVariant& v, WriteWay way) {
    DBData& d = MDBData();
    const QVariantMap binds{{QStringLiteral("V"), v}, {QStringLiteral("ID"), 1}};
    QVariantList back;
    switch (way) {
    case WriteWay::Update:
        d.write(DbRole::Main, QStringLiteral("UPDATE T_LIMITI SET %1 = :V WHERE ID = :ID").arg(column), binds);
        s_row = 1;
        return;
    case WriteWay::UpdateReturning:
        back = d.writeReturning(DbRole::Main,
                                QStringLiteral("UPDATE T_LIMITI SET %1 = :V WHERE ID = :ID RETURNING %1").arg(column), binds);
        s_row = 1;
        break;
    case WriteWay::InsertReturning: {
        // Inserts need a fresh id: with only row 1 present this gives 101, then 102 and so on. A
        // refused insert does not raise the count, so its id is used again.
        const int id = rows() + 100;
        back = d.writeReturning(DbRole::Main,
                                QStringLiteral("INSERT INTO T_LIMITI (ID, %1) VALUES (:ID, :V) RETURNING %1").arg(column),
                                {{QStringLiteral("V"), v}, {QStringLiteral("ID"), id}});
        s_row = id;
        break;
    }
    case WriteWay::Block: {
        const QSqlDatabase db = d.main();
        db::inTransaction(db, [&] {
            // A parameter of EXECUTE BLOCK must be declared with a type, hence typeOf(): for
            // NUM_4_2 the header reads V NUMERIC(4,2) = ?. The value is bound by position.
            db::Prepared(db, QStringLiteral("EXECUTE BLOCK (V %2 = ?) AS BEGIN "
                                            "UPDATE T_LIMITI SET %1 = :V WHERE ID = 1; END")
                                 .arg(column, typeOf(column)))
                .run(QVariantList{v});
        });
        s_row = 1;
        return;
    }
    }
    // Only the RETURNING ways get here; the other two have no answer to compare and return above.
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().toString().toStdString(), stored(column).toStdString())
        << writeWayName(way) << " answers what it stored";
}

void LimitsTable::expectEveryLimitKeptEveryWay() {
    for (const WriteWay way : kWriteWays)
        for (const ColumnLimit& l : columnLimits()) {
            SCOPED_TRACE(std::string(writeWayName(way)) + " " + l.type);
            const QString c = QString::fromLatin1(l.column);
            // The order matters: the largest value is written last, so it is what the row must
            // still hold after each refusal below.
            for (const char* edge : {l.least, l.most}) {
                write(c, QString::fromLatin1(edge), way);
                EXPECT_EQ(stored(c).toStdString(), edge);
            }
            // Counted after the two accepted writes, since the INSERT way adds a row for each of
            // them.
            const int before = rows();
            // One past, as text, a Decimal where it holds one, a double:
            // refused naming the column, the row as it was.
            const QString least = QString::fromLatin1(l.least);
            // Every lower limit ends in 8, so changing the last digit to 9 goes one unit below it:
            // -327.68 becomes -327.69. The double is multiplied by ten so that its rounding cannot
            // bring it back inside the range.
            QVariantList past{QString::fromLatin1(l.past), least.chopped(1) + QLatin1Char('9'),
                              QString::fromLatin1(l.past).toDouble() * 10};
            bool held = false;
            const Decimal asDecimal = Decimal::fromString(QString::fromLatin1(l.past), &held);
            // The Decimal form is tried only if fromString() reports that it could hold the value.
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

} // namespace orv::test
