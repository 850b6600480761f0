#pragma once
// Reading a list kept as a text blob. The driver fetches a blob with calls
// of its own for every row, which costs a read of many rows far more than
// the rows themselves. A statement therefore reads such a list as two
// columns: the list as a plain text when it is short (nearly every list),
// and as the blob only when it is longer. The data layer's readers join
// the two back into one text under the list's name, so a long list still
// comes whole.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

class QSqlQuery;

namespace orv::db {

// The longest list, in bytes, read as a plain text.
inline constexpr int kInlineListBytes = 240;

// The name of the column that holds a list's long text.
QString longListName(const QString& alias);

// "CASE WHEN OCTET_LENGTH(x) <= n THEN CAST(x AS VARCHAR(n)) END AS alias,
// CASE WHEN OCTET_LENGTH(x) > n THEN x END AS alias$L": the list x read as
// its two columns, for the data layer's readers to join.
QString listColumns(const QString& expr, const QString& alias);
// Each of the two alone, for a statement whose columns are read by their
// places (the short part where the list stood, the long one after them).
QString shortListPart(const QString& expr, const QString& alias);
QString longListPart(const QString& expr, const QString& alias);

// Every column of a table as "alias.COLUMN", in the table's order, the
// lists named among them read as their two columns: what "alias.*" reads,
// its lists read as above. The names come from the catalogue.
QString columnsWithLists(const QSqlDatabase& db, const QString& table, const QString& alias, const QStringList& lists);

// A list's whole text from its two columns.
QVariant listText(const QVariant& shortPart, const QVariant& longPart);

// The pairs of columns of a statement that hold a list (the list's column
// and its long text's), found once from the statement's layout.
class ListPairs {
public:
    ListPairs() = default;
    explicit ListPairs(const QSqlRecord& layout);
    bool empty() const { return m_pairs.empty(); }
    // Whether column i holds a long text that its list's column takes.
    bool isLongPart(int i) const;
    // The value of column i of the current row: a list's column whole.
    QVariant value(const QSqlQuery& q, int i, const QSqlRecord* layout) const;

private:
    std::vector<std::pair<int, int>> m_pairs;   // list column, long text's column
    std::vector<int> m_longs;
};

// Joins, in a row read as names and values, each list's long text into
// its list's column and drops the long text's column.
void joinListColumns(QVariantMap& row);

} // namespace orv::db
