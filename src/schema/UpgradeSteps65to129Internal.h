#pragma once
// Internal to the sources of upgrade steps 65 to 140 of the main database: the
// small actions their steps are made of and the two ranges they register.
#include "UpgradeSteps.h"

#include "data/Db.h"

#include <QSqlQuery>
#include <QStringList>

#include <tuple>

namespace orv::schema::steps65 {

using A = StepAction;

inline A stmt(const QString& sql) { return A::statement(sql); }

// The procedure GETINTEGERLIST (a comma list of ids as rows of ID), for
// lists of up to `length` characters.
QString getIntegerListProcedure(int length);
// The same for a list of any length, taken as a text blob.
QString getIntegerListBlobProcedure();

// "ALTER TABLE t ADD c1 type1, ADD c2 type2": several columns in one statement.
inline A addColumns(const QString& table, const QStringList& columns) {
    QString sql = QStringLiteral("ALTER TABLE %1").arg(table);
    for (int i = 0; i < columns.size(); ++i)
        sql += (i ? QStringLiteral(", ADD ") : QStringLiteral(" ADD ")) + columns[i];
    return stmt(sql);
}

inline A dropColumn(const QString& table, const QString& column) {
    return stmt(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column));
}

inline A alterType(const QString& table, const QString& column, const QString& type) {
    return stmt(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, type));
}

// Foreign key to the parent's ID, following it when the parent's id changes.
inline A foreignKey(const QString& table, const QString& name, const QString& column, const QString& parent) {
    return stmt(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (ID) "
                               "ON UPDATE CASCADE")
                    .arg(table, name, column, parent));
}

// Runs fn in one transaction of its own on the main database, the step's
// progress noted in it.
inline A migrate(std::function<void(const QSqlDatabase&)> fn) {
    return A::directly([fn = std::move(fn)](UpgradeRun& run) { run.inOneTransaction(fn); });
}

inline void add(std::vector<UpgradeStep>& steps, int number, const QString& note, std::vector<A> actions) {
    steps.push_back(UpgradeStep{number, note, std::move(actions)});
}

inline std::vector<A> operator+(std::vector<A> a, const std::vector<A>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Declared length in characters of a text column (0 when unknown).
inline int textLength(const QSqlDatabase& db, const QString& table, const QString& column) {
    const QVariant v = db::scalar(db,
                                  QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                                                 "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                 "WHERE rf.RDB$RELATION_NAME = :T AND rf.RDB$FIELD_NAME = :C"),
                                  {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}});
    return v.isNull() ? 0 : v.toInt();
}

inline bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column) {
    return db::columnsOf(db, table).contains(column);
}

// Steps 65 to 99 and 100 to 140, in this order, registered by appendSteps65to129.
void appendSteps65to99(std::vector<UpgradeStep>& steps);
void appendSteps100to140(std::vector<UpgradeStep>& steps);

} // namespace orv::schema::steps65
