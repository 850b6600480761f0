#pragma once
#include "data/DBData.h"

#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace orv {

class NamedQuery;

// The condition that follows the account condition of a helper statement.
// Columns are code constants (checked); values are always bound.
class Where {
public:
    Where() = default;

    // "AND TRUE": every row of the current account.
    static Where all();

    Where& eq(const QString& column, const QVariant& value);
    Where& ne(const QString& column, const QVariant& value);
    Where& lt(const QString& column, const QVariant& value);
    Where& le(const QString& column, const QVariant& value);
    Where& gt(const QString& column, const QVariant& value);
    Where& ge(const QString& column, const QVariant& value);
    Where& in(const QString& column, const QVariantList& values);
    Where& isNull(const QString& column);
    Where& notNull(const QString& column);
    // The comma-separated id list in column holds id as a whole element
    // (12 never matches 112).
    Where& listContains(const QString& column, qint64 id);
    // (a OR b OR ...), each group being a Where of its own.
    Where& anyOf(const QList<Where>& groups);
    // A fixed condition written in code (no data in it), e.g. "a.ID = b.LUOGO".
    Where& raw(const QString& constantSql);
    Where& orderBy(const QString& columns);

    bool isEmpty() const { return m_parts.isEmpty(); }
    bool usesAliasA() const;
    QString orderByText() const { return m_order; }
    // " AND ..." text with ":W1", ":W2" ... placeholders; binds are added to the map.
    QString sql(QVariantMap& binds) const;

private:
    struct Part {
        QString column;
        QString op;                 // "=", "<>", "<", "<=", ">", ">=", "IN", "IS NULL", "IS NOT NULL", "LIST", "RAW", "OR"
        QVariantList values;
        QList<Where> groups;
    };
    QString partSql(const Part& p, QVariantMap& binds, int& counter) const;
    QString sqlInner(QVariantMap& binds, int& counter) const;
    Where& add(const QString& column, const QString& op, const QVariantList& values);
    QList<Part> m_parts;
    QString m_order;
};

using Assignments = QList<QPair<QString, QVariant>>;

// Account-scoped statements of the toolkit. Table and field arguments are
// code constants; every statement is restricted to the current account.
void deleteWhere(const QString& fromTable, const Where& where);
bool updateWhere(const QString& updTable, const Assignments& set, const Where& where);
double getValueFieldsWhere(const QString& kindValue, const QString& nFields, const QString& fromTables,
                           const Where& where = {});
// The same aggregate as exact text (money and quantities), "0" when empty.
QString getValueFieldsWhereText(const QString& kindValue, const QString& nFields, const QString& fromTables,
                                const Where& where = {});
QString getFieldsWhere(const QString& nFields, const QString& fromTables, const Where& where = {});
void getFieldsWhereToSL(const QString& nFields, const QString& fromTables, const Where& where, QStringList& sl);

// GEN_UNIQUE_ID: numbers unique across tables.
int getUniqueID();
int getTempID(const QString& generatore);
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
// aliases (no quotes, comments or statement breaks); throws DbError.
void checkConstantSql(const QString& fragment);

} // namespace orv
