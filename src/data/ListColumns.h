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

// The id lists of places, farms and plots that the works, hours and
// treatments keep are text blobs, and every touch of a blob (its length, a
// cast, a hash) costs the engine about as much as reading its row. Each of
// them therefore keeps beside it a copy in the row: the same text when it
// is plain ASCII (digits, commas, blanks) and no longer than the copy,
// otherwise NULL. A trigger of each table fills the copies from the lists
// on every insert and update, so no writer sets them and none can let them
// differ. Readers take a list from its copy and open the blob only where
// the copy is NULL. The copies are of one byte a character (a text of no
// character set, which the engine hands over as it is: only ASCII goes in),
// so a record is no larger than when the lists were narrow text columns.
struct RowCopy {
    const char* list;
    int chars;
};
inline constexpr RowCopy kRowCopies[] = {{"LUOGHI_IDS", 240}, {"PODERI_IDS", 240}, {"APPEZZAMENTI_IDS", 480}};
// The tables whose lists of those names are text blobs with their copies.
inline constexpr const char* kTablesWithRowCopies[] = {"TRATTAMENTI",      "TRATTAMENTI_PROG", "TIPO_TRATTAMENTO",
                                                       "LAVORAZIONI",      "LAVORAZIONI_PROG", "ORE_OPERATORI",
                                                       "FITO_APPO"};
// "LUOGHI_IDS_BREVE": the copy's column of a list.
QString rowCopyColumn(const QString& list);
// Whether a column is a list's copy (not a value of its own).
bool isRowCopy(const QString& column);
// Whether a column (without its alias) is named as a list that the tables
// above keep with a copy.
bool isListWithCopy(const QString& column);
// The trigger's statements that set the copy of NEW.list (`chars`
// characters at most) through its variable V, a VARCHAR of at least `chars`.
QString rowCopyStatements(const QString& list, int chars);
// A list column of a table as a statement names it: the table, the alias
// the statement gives it and the column. The readers below take a list
// named so from its copy where the table keeps one.
struct TableList {
    QString table, alias, column;
    QString expr() const { return alias.isEmpty() ? column : alias + QLatin1Char('.') + column; }
};
// "alias.COLUMN" of `table` as a TableList; any other expression is kept
// whole (with no alias), and is read as before.
TableList tableList(const QString& table, const QString& qualified);
// "alias.COLUMN_BREVE" where the table keeps a copy of the list, else an
// empty text.
QString rowCopyOf(const TableList& list);

// The name of the column that holds a list's long text.
QString longListName(const QString& alias);

// "CASE WHEN OCTET_LENGTH(x) <= n THEN CAST(x AS VARCHAR(n)) END AS alias,
// CASE WHEN OCTET_LENGTH(x) > n THEN x END AS alias$L": the list x read as
// its two columns, for the data layer's readers to join. A list with a copy
// in its row is read as "copy AS alias, CASE WHEN copy IS NULL THEN x END
// AS alias$L", which opens no blob where the copy holds the list.
QString listColumns(const QString& expr, const QString& alias);
QString listColumns(const TableList& list, const QString& alias);
// Each of the two alone, for a statement whose columns are read by their
// places (the short part where the list stood, the long one after them).
QString shortListPart(const QString& expr, const QString& alias);
QString longListPart(const QString& expr, const QString& alias);
QString shortListPart(const TableList& list, const QString& alias);
QString longListPart(const TableList& list, const QString& alias);

// Every column of a table as "alias.COLUMN", in the table's order, the
// lists named among them read as their two columns: what "alias.*" reads,
// its lists read as above, the lists' copies left out. The names come from
// the catalogue.
QString columnsWithLists(const QSqlDatabase& db, const QString& table, const QString& alias, const QStringList& lists);

// A list's whole text from its two columns. Where both hold a part (the
// short lists and the long ones of a group, ListMatch.h), the two joined
// by a comma.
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
