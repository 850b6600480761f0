#pragma once
#include "base/Decimal.h"
#include "data/DBData.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace orv {

class NamedQuery;
namespace db {
struct TableList;
}

// The condition that follows the account condition of a helper statement.
// Columns are code constants (checked to be plain names, optionally with an
// alias: "a.ID"); values are always bound. Every part is written in its own
// parentheses and the whole condition in one more pair, so nothing in it can
// reach past the account condition.
class Where {
public:
    Where() = default;

    // Every row of the current account.
    static Where all();

    Where& eq(const QString& column, const QVariant& value);
    Where& ne(const QString& column, const QVariant& value);
    Where& lt(const QString& column, const QVariant& value);
    Where& le(const QString& column, const QVariant& value);
    Where& gt(const QString& column, const QVariant& value);
    Where& ge(const QString& column, const QVariant& value);
    // column IN (the values, each bound); an empty list matches nothing.
    Where& in(const QString& column, const QVariantList& values);
    Where& notIn(const QString& column, const QVariantList& values);
    // column IN the ids; a long list travels as one bound text matched by
    // whole elements. An empty list matches nothing.
    Where& inIds(const QString& column, const QList<qint64>& ids);
    Where& isNull(const QString& column);
    Where& notNull(const QString& column);
    // Column-to-column equality (join condition): "a.PODERE = b.ID".
    Where& eqColumn(const QString& column, const QString& otherColumn);
    // Text column starting with the value (LIKE value || '%', value bound).
    Where& startsWith(const QString& column, const QString& value);
    // The comma-separated id list in column holds id as a whole element
    // (12 never matches 112). A list that a table keeps with a copy in its
    // row (LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS) is named with its table
    // (db::TableList), so that the copy is tested and the blob opened only
    // where the copy is NULL; naming it by its column alone throws DbError.
    Where& listContains(const QString& column, qint64 id);
    Where& listContains(const db::TableList& list, qint64 id);
    // The list is the text (one id's): compared on its copy as above.
    Where& listEquals(const db::TableList& list, const QVariant& text);
    // Active at a date: the column (an end-of-validity date) is null or later.
    Where& nullOrAfter(const QString& column, const QDate& date);
    // A flag column that is null or set (1, or 'TRUE' unless numericOnly).
    Where& nullOrTrue(const QString& column, bool numericOnly = false);
    // (a OR b OR ...), each group being a Where of its own.
    Where& anyOf(const QList<Where>& groups);
    // Every part of other, appended.
    Where& also(const Where& other);
    Where& orderBy(const QString& columns);

    bool isEmpty() const { return m_parts.isEmpty(); }
    QString orderByText() const { return m_order; }
    // " AND (...)" text with ":W1", ":W2" ... placeholders; binds are added to
    // the map. Empty for an empty condition.
    QString sql(QVariantMap& binds) const;

private:
    struct Part {
        QString column;
        QString op;                 // "=", "<>", "<", "<=", ">", ">=", "IN", "NOT IN", "IS NULL", "IS NOT NULL",
                                    // "COL", "LIKE", "LIST", "LISTEQ", "IDTEXT", "ACTIVE", "FLAG", "FLAGN", "TRUE", "OR"
        QVariantList values;
        QList<Where> groups;
        QString table;              // "LIST", "LISTEQ": the list's table
    };
    QString partSql(const Part& p, QVariantMap& binds, int& counter) const;
    QString sqlInner(QVariantMap& binds, int& counter) const;
    Where& add(const QString& column, const QString& op, const QVariantList& values);
    QList<Part> m_parts;
    QString m_order;
};

using Assignments = QList<QPair<QString, QVariant>>;

// How many rows a write must touch. A keyed write (one record by its id)
// that touches none, or more than one, throws RowCountError and leaves the
// data as it was.
enum class Rows { Any, One };

class RowCountError : public DbError {
public:
    using DbError::DbError;
};

// One table of a FROM list: "APPEZZAMENTO a" gives {APPEZZAMENTO, a}.
struct FromTable {
    QString table;
    QString alias;   // empty when the table has none
    QString qualifier() const { return alias.isEmpty() ? table : alias; }
};

// Reads a FROM list written in code: tables with optional aliases, separated
// by commas ("APPEZZAMENTO a, PODERE b"). Anything else throws DbError.
QList<FromTable> parseFromTables(const QString& fromTables);

// True for a table whose rows belong to no account (reference data, or a
// table of the database of one account without an account column). Every
// other table is per account.
bool isSharedTable(DbRole role, const QString& table);

// The account conditions of a FROM list: one "(x.ACCOUNT = :name)" per
// per-account table, joined with " AND " (empty when there is none); the
// current account is bound to name. On any database but the main one a
// per-account table cannot be scoped and throws DbError.
QString accountConditions(DbRole role, const QList<FromTable>& tables, QVariantMap& binds,
                          const QString& name = QStringLiteral("ACCOUNT__"));

// Account-scoped statements of the toolkit. Table and field arguments are
// code constants; every per-account table named is restricted to the current
// account. With Rows::One the write must touch exactly one row.
void deleteWhere(const QString& fromTable, const Where& where, Rows expect = Rows::Any);
bool updateWhere(const QString& updTable, const Assignments& set, const Where& where, Rows expect = Rows::Any);
// Keyed forms: the row of the current account with this ID, which must exist.
void deleteKeyed(const QString& fromTable, const QVariant& id);
void updateKeyed(const QString& updTable, const Assignments& set, const QVariant& id);
// An aggregate (COUNT, SUM, AVG, MIN, MAX) in the exact decimal type; 0 when
// there is no row or the value is NULL.
Decimal getValueFieldsWhere(const QString& kindValue, const QString& nFields, const QString& fromTables,
                            const Where& where = {});
// The same aggregate as exact text (money and quantities), "0" when empty.
QString getValueFieldsWhereText(const QString& kindValue, const QString& nFields, const QString& fromTables,
                                const Where& where = {});
QString getFieldsWhere(const QString& nFields, const QString& fromTables, const Where& where = {});
void getFieldsWhereToSL(const QString& nFields, const QString& fromTables, const Where& where, QStringList& sl);

// GEN_UNIQUE_ID: numbers unique across tables.
int getUniqueID();
QString GetCodice(const QString& tableName, const QString& prefisso, const QString& nField);
// True when an app user with exactly this login name exists (any account).
bool EsisteUserNameUtente(const QString& userName);

// Named-query wrappers.
void CustomOpenQuery(NamedQuery& q);
void CustomOpenQueryDaDataAData(NamedQuery& q, const QDateTime& daData, const QDateTime& aData);
// The three below end the shared transaction; called while a unit of work
// (an editor) is open on that connection they throw ProgrammingError.
void CustomCommit(NamedQuery& q);
void CustomCommitTransaction(DbRole role = DbRole::Main);
void CustomRollBackTransaction(DbRole role = DbRole::Main);

// Client-side filters of the data module (no statement is sent).
void FilterByCompanyAndState(NamedQuery& q, const QString& fToCheck, const QString& nullOrDeadlineOrBool,
                             const QString& fExtraName, const QString& fExtraValue, const QVariant& idAzienda,
                             bool attivoCHK, bool nonAttivoCHK, bool cbSospesi);
void FilterByFields(NamedQuery& q, const QList<QPair<QString, QString>>& fieldValues, bool chkTrue,
                    const QString& fChkTrue, bool chkFalse, const QString& fChkFalse);

// Checks that a fragment written in code names only columns, tables and
// aliases (no quotes, comments, statement breaks or sub-selects); throws
// DbError.
void checkConstantSql(const QString& fragment);

} // namespace orv
