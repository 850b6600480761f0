#pragma once
// The kinds of exact column the schema uses, each at the limits of what the
// engine stores, written by every way a statement runs: the table of limits
// that the data layer's tests check on the embedded engine and the server
// test on a real server.
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::test {

struct ColumnLimit {
    const char* column;
    const char* type;
    const char* most;    // the largest value kept, as it reads back
    const char* least;   // the smallest
    const char* past;    // one unit past the largest
};
const QList<ColumnLimit>& columnLimits();

// The ways a statement writes a figure: the driver runs a plain statement
// through one entry of the client and a statement that answers with its row
// at once (RETURNING, an EXECUTE BLOCK without SUSPEND, a procedure) through
// another; each keeps the figure exactly or refuses it.
enum class WriteWay { Update, UpdateReturning, InsertReturning, Block };
inline constexpr WriteWay kWriteWays[] = {WriteWay::Update, WriteWay::UpdateReturning, WriteWay::InsertReturning,
                                          WriteWay::Block};
const char* writeWayName(WriteWay w);

// The table T_LIMITI (a row 1, a column per limit and TESTO VARCHAR(10)) and
// the procedure P_LIMITI that answers row 1's figures, on the current main
// database.
class LimitsTable {
public:
    static void create();
    // Writes the value the given way (a refusal throws DbError); a way that
    // answers with the row must answer the figure stored (checked).
    static void write(const QString& column, const QVariant& v, WriteWay way = WriteWay::Update);
    // The column as the last write left it: the row it wrote.
    static QString stored(const QString& column);
    static int rows();
    static QString typeOf(const QString& column);
    static qsizetype indexOf(const QString& column);
    // Every limit written every way: kept at both ends, one past refused
    // naming the column (as text, as a Decimal where it holds one, as a
    // double), nothing written.
    static void expectEveryLimitKeptEveryWay();

private:
    static int s_row;
};

} // namespace orv::test
