#pragma once
// Small helpers shared by the base-schema sources: the id generator and
// before-insert trigger that every table with an ID gets.
#include <QString>
#include <QStringList>

namespace orv::schema::ddl {

// Before-insert trigger that fills a null ID from the generator and moves
// the generator up to an ID written explicitly, so that it never falls
// behind.
inline QString idTrigger(const QString& table, const QString& generator, const QString& trigger) {
    return QStringLiteral(
               "SET TERM ^ ;\n"
               "CREATE TRIGGER %3 FOR %1 ACTIVE BEFORE INSERT POSITION 0 AS\n"
               "DECLARE VARIABLE tmp BIGINT;\n"
               "BEGIN\n"
               "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(%2, 1);\n"
               "  ELSE BEGIN\n"
               "    tmp = GEN_ID(%2, 0);\n"
               "    IF (tmp < NEW.ID) THEN tmp = GEN_ID(%2, NEW.ID - tmp);\n"
               "  END\n"
               "END^\n"
               "SET TERM ; ^")
        .arg(table, generator, trigger);
}

// A generator standing at 999, so that the first id it hands out is 1000
// (created and set in one statement: every statement of a new database
// costs a synchronous write).
inline QStringList generator(const QString& name) {
    return {QStringLiteral("CREATE SEQUENCE %1 START WITH 999").arg(name)};
}

// Generator GEN_<TABLE>_ID and trigger <TABLE>_BI, or the names given.
inline QStringList idObjects(const QString& table, QString gen = {}, QString trig = {}) {
    if (gen.isEmpty())
        gen = QStringLiteral("GEN_%1_ID").arg(table);
    if (trig.isEmpty())
        trig = QStringLiteral("%1_BI").arg(table);
    QStringList out = generator(gen);
    out << idTrigger(table, gen, trig);
    return out;
}

// CREATE TABLE followed by its id generator and trigger.
inline QStringList tableWithId(const QString& table, const QString& body, const QString& gen = {},
                               const QString& trig = {}) {
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(table, body)};
    out << idObjects(table, gen, trig);
    return out;
}

} // namespace orv::schema::ddl

namespace orv::schema {
// System rows of a new account's main database (":ACCOUNT" bound to it).
QStringList mainBaseSeed();
// The sample rows of the reference database's lists.
QStringList referenceSeed();
} // namespace orv::schema
