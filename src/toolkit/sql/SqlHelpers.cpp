/*
 * Builds and runs SQL on the account's tables and keeps each statement inside the signed-in
 * account. Names and fragments that must stand in the statement text are checked by pattern first,
 * while values travel as bound parameters. A Where gathers typed parts; whereClause writes the
 * account conditions, then those parts, and fills one bind map on the way. Writes pass through
 * runWrite, which can insist on exactly one touched row, and reads go through DBData. The rest
 * opens, commits and filters NamedQuery objects, the filters working on rows in the client.
 */
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/OperatorName.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/ListMatch.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QRegularExpression>

namespace orv {

namespace {

// Accepts a plain name or one with a single qualifier, such as NOME or L.NOME. An expression such
// as MAX(ID) or a name with two dots fails.
bool isColumnRef(const QString& c) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9_]{0,30}\\.)?[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(c).hasMatch();
}

// A column name cannot be a bound parameter and goes into the statement as text, so this pattern
// is what keeps other SQL out of it.
void checkColumn(const QString& c) {
    if (!isColumnRef(c))
        throw DbError(QStringLiteral("Nome di colonna non valido: ") + c.left(60));
}

// Tables whose rows belong to no account. The reference database is shared
// by every account; the account database keeps the accounts themselves; the
// main database is the database of one account, and these few tables of it
// have no account column. Every other table is per account.
struct SharedTables {
    DbRole role;
    std::initializer_list<const char*> tables;
};
// A name listed here gets no account condition, so a table that does have an ACCOUNT column must
// stay off the list. MainAux is a second link for the main database's role, and its list repeats
// that of Main.
const SharedTables kSharedTables[] = {
    {DbRole::Main, {"ACCOUNT", "CALENDARIO", "CONSORZIO", "UTENTE", "VERSIONE_DB", "VERSIONE_DB_SOSPESI", "RDB$DATABASE"}},
    {DbRole::MainAux, {"ACCOUNT", "CALENDARIO", "CONSORZIO", "UTENTE", "VERSIONE_DB", "VERSIONE_DB_SOSPESI", "RDB$DATABASE"}},
    {DbRole::Reference,
     {"AVVERSITA", "COMUNI_IT", "CONSORZI_VITE", "FITOFARMACI", "FITO_COLTURA", "INDICAZIONI_PERICOLO", "INSETTI",
      "LIMITI_COMUNE_INDPER", "TIPO_COLTURA", "VARIETA_COLTURA", "RDB$DATABASE"}},
    {DbRole::Account, {"ACCOUNT", "SUPERVISOR", "UTENTE", "RDB$DATABASE"}},
};

// The whole condition of a helper statement: the account conditions of the
// tables, then the caller's condition in its own parentheses.
QString whereClause(DbRole role, const QList<FromTable>& tables, const Where& w, QVariantMap& binds) {
    // Where::sql() starts its text with AND, so something must stand before it: TRUE fills that
    // place when all the tables are shared. Binding the account first also lets the numbering of
    // the W parameters start after it.
    const QString acc = accountConditions(role, tables, binds);
    return QStringLiteral(" WHERE ") + (acc.isEmpty() ? QStringLiteral("TRUE") : acc) + w.sql(binds);
}

// Writes take one table without an alias, because the statement is built from the table name
// alone. A shared table is refused too, since no account condition would limit which of its rows
// are changed.
FromTable singleTable(const QString& table) {
    const QList<FromTable> t = parseFromTables(table);
    if (t.size() != 1 || !t.first().alias.isEmpty())
        throw DbError(QStringLiteral("Tabella non valida: ") + table.left(60));
    if (isSharedTable(DbRole::Main, t.first().table))
        throw DbError(QStringLiteral("La tabella non appartiene all'account: ") + table.left(60));
    return t.first();
}

// Runs a write and answers the rows it touched. With Rows::One a count other
// than one undoes the statement (its own transaction, or a savepoint inside
// the shared one) and throws.
void runWrite(const QString& sql, const QVariantMap& binds, Rows expect, const QString& what) {
    DBData& d = DBData::instance();
    QSqlDatabase db = d.main();
    auto check = [&](int n) {
        if (expect == Rows::One && n != 1)
            throw RowCountError(n == 0 ? QStringLiteral("Il record da %1 non esiste più.").arg(what)
                                       : QStringLiteral("Il record da %1 non è unico (%2 righe).").arg(what).arg(n));
    };
    // The count is checked inside the callback, so a wrong count throws before the transaction can
    // end normally.
    if (!d.inTransaction(DbRole::Main)) {
        db::inTransaction(db, [&] { check(db::exec(db, sql, binds).numRowsAffected()); });
        return;
    }
    // With any count accepted there is nothing to undo here, so no savepoint is set and an error
    // simply passes to the caller.
    if (expect == Rows::Any) {
        db::exec(db, sql, binds);
        return;
    }
    // The savepoint limits the undo to this one statement; work done earlier in the shared
    // transaction stays pending for its owner.
    db::execRaw(db, QStringLiteral("SAVEPOINT ORV_KEYED_WRITE"));
    int n = 0;
    try {
        n = db::exec(db, sql, binds).numRowsAffected();
    } catch (...) {
        db::execRaw(db, QStringLiteral("ROLLBACK TO SAVEPOINT ORV_KEYED_WRITE"));
        throw;
    }
    // Zero or several rows are undone before check() throws, so the caller meets the error with
    // the transaction as it was before the write.
    if (n != 1)
        db::execRaw(db, QStringLiteral("ROLLBACK TO SAVEPOINT ORV_KEYED_WRITE"));
    else
        db::execRaw(db, QStringLiteral("RELEASE SAVEPOINT ORV_KEYED_WRITE"));
    check(n);
}

} // namespace

void checkConstantSql(const QString& fragment) {
    // No text constant, comment or statement break, and no statement of its
    // own (a sub-select would read a table outside the account condition).
    static const QRegularExpression bad(QStringLiteral("['\";]|--|/\\*|\\b(SELECT|FROM|UNION)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The words match only when they stand alone: FROM_DATE passes, but EXTRACT(YEAR FROM X) is
    // refused, as is COALESCE(X, '') for its quotes.
    if (bad.match(fragment).hasMatch())
        throw DbError(QStringLiteral("Frammento SQL non ammesso: ") + fragment.left(60));
}

// Splits "Luogo L, AZIENDA" into {LUOGO, L} and {AZIENDA, no alias}. Table names are put in
// capitals for the lookup of shared tables, aliases stay as written. An empty text still yields
// one empty element, which fails the pattern, so a returned list has at least one table.
QList<FromTable> parseFromTables(const QString& fromTables) {
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_$]{0,62})(?:\\s+(?:AS\\s+)?([A-Za-z][A-Za-z0-9_]{0,30}))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<FromTable> out;
    for (const QString& part : fromTables.split(QLatin1Char(','))) {
        const auto m = item.match(part);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("Elenco di tabelle non valido: ") + fromTables.left(60));
        const QString alias = m.captured(2);
        // An unfinished clause such as "LUOGO WHERE" has the shape of a table and its alias, so
        // these words are refused by name.
        static const QStringList keywords = {QStringLiteral("JOIN"), QStringLiteral("WHERE"), QStringLiteral("ON"),
                                             QStringLiteral("LEFT"), QStringLiteral("INNER"), QStringLiteral("ORDER")};
        if (keywords.contains(alias.toUpper()))
            throw DbError(QStringLiteral("Elenco di tabelle non valido: ") + fromTables.left(60));
        out.append(FromTable{m.captured(1).toUpper(), alias});
    }
    return out;
}

// Only an exact name, capitals aside, counts as shared. A table absent from the list answers false
// and is therefore restricted to the account or refused by accountConditions.
bool isSharedTable(DbRole role, const QString& table) {
    const QString t = table.toUpper();
    for (const SharedTables& s : kSharedTables)
        if (s.role == role)
            for (const char* name : s.tables)
                if (t == QLatin1String(name))
                    return true;
    return false;
}

// Gives one condition per account table, joined by AND, all using the same parameter. An empty
// result means that every table is shared.
QString accountConditions(DbRole role, const QList<FromTable>& tables, QVariantMap& binds, const QString& name) {
    QStringList parts;
    for (const FromTable& t : tables) {
        if (isSharedTable(role, t.table))
            continue;
        // The other databases hold no per-account tables here, so a name missing from their lists
        // stops the statement instead of running without a restriction.
        if (role != DbRole::Main && role != DbRole::MainAux)
            throw DbError(QStringLiteral("Tabella sconosciuta in questo database: ") + t.table);
        parts << QStringLiteral("(%1.ACCOUNT = :%2)").arg(t.qualifier(), name);
    }
    // The account is bound only when some condition names the parameter, so a statement on shared
    // tables alone carries no value without a placeholder.
    if (!parts.isEmpty())
        binds[name] = accountUtente();
    return parts.join(QStringLiteral(" AND "));
}

// Says "every row of the account" on purpose. The TRUE part makes it different from a default
// Where, which has no parts and which deleteWhere and updateWhere take as a reason to do nothing.
Where Where::all() {
    Where w;
    w.m_parts.append(Part{{}, QStringLiteral("TRUE"), {}, {}, {}});
    return w;
}

// Most builders end here, so a bad column name throws while the condition is being built, before
// any statement exists. The name is tested without its qualifier: "P.X" gives "X", and without a
// dot indexOf gives -1, so mid(0) keeps the whole name.
Where& Where::add(const QString& column, const QString& op, const QVariantList& values) {
    checkColumn(column);
    // A list kept with a copy in its row is a blob: comparing it, or testing
    // it without its table, would open the blob of every row.
    if (op != QLatin1String("IS NULL") && op != QLatin1String("IS NOT NULL") &&
        db::isListWithCopy(column.mid(column.indexOf(QLatin1Char('.')) + 1)))
        throw DbError(QStringLiteral("Lista senza la sua tabella: ") + column.left(60));
    m_parts.append(Part{column, op, values, {}, {}});
    return *this;
}

Where& Where::eq(const QString& c, const QVariant& v) { return add(c, QStringLiteral("="), {v}); }
Where& Where::ne(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<>"), {v}); }
Where& Where::lt(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<"), {v}); }
Where& Where::le(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<="), {v}); }
Where& Where::gt(const QString& c, const QVariant& v) { return add(c, QStringLiteral(">"), {v}); }
Where& Where::ge(const QString& c, const QVariant& v) { return add(c, QStringLiteral(">="), {v}); }
Where& Where::in(const QString& c, const QVariantList& v) { return add(c, QStringLiteral("IN"), v); }
Where& Where::notIn(const QString& c, const QVariantList& v) { return add(c, QStringLiteral("NOT IN"), v); }
// With 200 ids the statement has 200 parameters; with 201 it has one text such as "5,12,40". An
// empty list takes the first way and becomes a condition that no row meets.
Where& Where::inIds(const QString& c, const QList<qint64>& ids) {
    // Up to this many ids each id is a parameter of its own (the index
    // serves); beyond it the list travels as one text.
    constexpr int kMaxParams = 200;
    QVariantList values;
    if (ids.size() <= kMaxParams) {
        for (qint64 id : ids)
            values << id;
        return add(c, QStringLiteral("IN"), values);
    }
    QStringList text;
    for (qint64 id : ids)
        text << QString::number(id);
    return add(c, QStringLiteral("IDTEXT"), {text.join(QLatin1Char(','))});
}
Where& Where::isNull(const QString& c) { return add(c, QStringLiteral("IS NULL"), {}); }
Where& Where::notNull(const QString& c) { return add(c, QStringLiteral("IS NOT NULL"), {}); }
Where& Where::startsWith(const QString& c, const QString& v) { return add(c, QStringLiteral("LIKE"), {v}); }
Where& Where::listContains(const QString& c, qint64 id) { return add(c, QStringLiteral("LIST"), {id}); }
// Appends the part directly because add() refuses lists kept with a copy. The table stored in the
// part is what later lets partSql rebuild the TableList.
Where& Where::listContains(const db::TableList& list, qint64 id) {
    checkColumn(list.expr());
    m_parts.append(Part{list.expr(), QStringLiteral("LIST"), {id}, {}, list.table});
    return *this;
}
Where& Where::listEquals(const db::TableList& list, const QVariant& text) {
    checkColumn(list.expr());
    m_parts.append(Part{list.expr(), QStringLiteral("LISTEQ"), {text}, {}, list.table});
    return *this;
}
Where& Where::nullOrAfter(const QString& c, const QDate& d) { return add(c, QStringLiteral("ACTIVE"), {d}); }
Where& Where::nullOrTrue(const QString& c, bool numericOnly) {
    return add(c, numericOnly ? QStringLiteral("FLAGN") : QStringLiteral("FLAG"), {});
}

// The second column is kept as a value but written into the statement as text, not bound, so it
// needs the same name check as the first.
Where& Where::eqColumn(const QString& c, const QString& other) {
    checkColumn(other);
    return add(c, QStringLiteral("COL"), {other});
}

// Each group is an AND of its own parts and the groups are alternatives. Without groups the result
// holds for no row, while one empty group makes it hold for all.
Where& Where::anyOf(const QList<Where>& groups) {
    m_parts.append(Part{{}, QStringLiteral("OR"), {}, groups, {}});
    return *this;
}

// The other condition's parts are added by AND. Its order is taken only if none is set here, so
// the first order wins.
Where& Where::also(const Where& other) {
    m_parts.append(other.m_parts);
    if (m_order.isEmpty())
        m_order = other.m_order;
    return *this;
}

// Takes names or column positions, each with an optional direction, as in "DATA DESC, 2".
// Expressions are refused, and so is an empty text. The order is stored only after each element
// has passed, so a throw leaves the former one in place.
Where& Where::orderBy(const QString& columns) {
    for (const QString& c : columns.split(QLatin1Char(','))) {
        QString col = c.trimmed();
        static const QRegularExpression dir(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
        col.remove(dir);
        bool position = false;
        col.toInt(&position);
        if (!position)
            checkColumn(col);
    }
    m_order = columns;
    return *this;
}

// Turns one part into text in its own parentheses and binds its values as it goes. The counter is
// shared with nested groups, so the names stay distinct across the whole condition.
QString Where::partSql(const Part& p, QVariantMap& binds, int& counter) const {
    auto bind = [&](const QVariant& v) {
        const QString name = QStringLiteral("W%1").arg(++counter);
        binds[name] = v;
        return QLatin1Char(':') + name;
    };
    if (p.op == QLatin1String("TRUE"))
        return QStringLiteral("(TRUE)");
    if (p.op == QLatin1String("IS NULL") || p.op == QLatin1String("IS NOT NULL"))
        return QStringLiteral("(%1 %2)").arg(p.column, p.op);
    if (p.op == QLatin1String("COL"))
        return QStringLiteral("(%1 = %2)").arg(p.column, p.values.value(0).toString());
    if (p.op == QLatin1String("IN") || p.op == QLatin1String("NOT IN")) {
        // SQL does not allow an empty pair of parentheses after IN, so the meaning is written out:
        // nothing is in an empty list, and everything is outside it.
        if (p.values.isEmpty())
            return p.op == QLatin1String("IN") ? QStringLiteral("(1 = 0)") : QStringLiteral("(1 = 1)");
        QStringList ph;
        for (const QVariant& v : p.values)
            ph << bind(v);
        return QStringLiteral("(%1 %2 (%3))").arg(p.column, p.op, ph.join(QStringLiteral(", ")));
    }
    if (p.op == QLatin1String("LIKE"))
        return QStringLiteral("(%1 LIKE (%2 || '%'))").arg(p.column, bind(p.values.value(0)));
    if (p.op == QLatin1String("LIST") || p.op == QLatin1String("LISTEQ")) {
        // How a list is searched or compared depends on its table, so the text comes from the db
        // functions. An id is first turned into a number and back, so what is bound is plain
        // digits.
        const db::TableList list = db::tableList(p.table, p.column);
        if (p.op == QLatin1String("LISTEQ"))
            return db::listEquals(list, QStringLiteral("CAST(%1 AS VARCHAR(240))").arg(bind(p.values.value(0))));
        const QString ph = bind(QString::number(p.values.value(0).toLongLong()));
        return db::listHolds(list, QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(ph));
    }
    // Commas around both sides make whole ids match: in ",5,12," the pattern "%,12,%" is found but
    // "%,1,%" is not. A null column gives null and the row is left out.
    if (p.op == QLatin1String("IDTEXT"))
        return QStringLiteral("((',' || CAST(%2 AS VARCHAR(32000) CHARACTER SET ASCII) || ',') LIKE ('%,' || %1 || ',%'))")
            .arg(p.column, bind(p.values.value(0)));
    // The comparison is strict: a row whose end date is the given day itself no longer counts as
    // active.
    if (p.op == QLatin1String("ACTIVE"))
        return QStringLiteral("(%1 IS NULL OR %1 > %2)").arg(p.column, bind(p.values.value(0)));
    // Null counts as true in both flag forms. Comparing as text lets FLAG accept 1 as well as TRUE
    // in any case, while FLAGN accepts only 1.
    if (p.op == QLatin1String("FLAGN"))
        return QStringLiteral("(%1 IS NULL OR CAST(%1 AS VARCHAR(8)) = '1')").arg(p.column);
    if (p.op == QLatin1String("FLAG"))
        return QStringLiteral("(%1 IS NULL OR UPPER(CAST(%1 AS VARCHAR(8))) IN ('1', 'TRUE'))").arg(p.column);
    if (p.op == QLatin1String("OR")) {
        QStringList alts;
        for (const Where& g : p.groups) {
            // An empty group has no conditions and so accepts every row; it is written as TRUE
            // because empty parentheses would not parse.
            const QString inner = g.sqlInner(binds, counter);
            alts << (inner.isEmpty() ? QStringLiteral("(TRUE)") : QStringLiteral("(%1)").arg(inner));
        }
        return alts.isEmpty() ? QStringLiteral("(1 = 0)") : QStringLiteral("(%1)").arg(alts.join(QStringLiteral(" OR ")));
    }
    // The remaining operators are plain comparisons with one value. With a null value the
    // comparison is never true in SQL, so eq() does not find null rows; isNull() does.
    return QStringLiteral("(%1 %2 %3)").arg(p.column, p.op, bind(p.values.value(0)));
}

QString Where::sqlInner(QVariantMap& binds, int& counter) const {
    QStringList parts;
    for (const Part& p : m_parts)
        parts << partSql(p, binds, counter);
    return parts.join(QStringLiteral(" AND "));
}

// Gives text to append after an existing condition, or nothing when there are no parts. The outer
// parentheses keep the whole condition together behind the account's.
QString Where::sql(QVariantMap& binds) const {
    // Numbering starts after the values already bound: with only the account in the map the first
    // name is W2, and with two assigned columns besides it is W4.
    int counter = int(binds.size());
    while (binds.contains(QStringLiteral("W%1").arg(counter + 1)))
        ++counter;
    const QString inner = sqlInner(binds, counter);
    return inner.isEmpty() ? QString() : QStringLiteral(" AND (") + inner + QLatin1Char(')');
}

// --- statements ---------------------------------------------------------

void deleteWhere(const QString& fromTable, const Where& where, Rows expect) {
    // An empty condition deletes nothing and reports nothing, even with Rows::One. To clear the
    // account's rows of a table the caller has to pass Where::all().
    if (where.isEmpty())
        return;
    const FromTable t = singleTable(fromTable);
    QVariantMap binds;
    const QString sql = QStringLiteral(" DELETE FROM %1").arg(t.table) + whereClause(DbRole::Main, {t}, where, binds);
    runWrite(sql, binds, expect, QStringLiteral("eliminare"));
}

// Answers false when there is nothing to set, when the condition is empty or when a DbError
// occurs, which includes a refused table or column name. A wrong row count is thrown instead.
bool updateWhere(const QString& updTable, const Assignments& set, const Where& where, Rows expect) {
    if (where.isEmpty() || set.isEmpty())
        return false;
    try {
        const FromTable t = singleTable(updTable);
        QVariantMap binds;
        QStringList sets;
        int n = 0;
        for (const auto& [col, val] : set) {
            if (!db::isIdentifier(col))
                throw DbError(QStringLiteral("Nome di colonna non valido: ") + col.left(60));
            // Assigned values are named S1, S2 and so on, apart from the W names of the condition,
            // so one column can be both set and tested.
            const QString ph = QStringLiteral("S%1").arg(++n);
            sets << QStringLiteral("%1 = :%2").arg(col, ph);
            binds[ph] = val;
        }
        const QString sql = QStringLiteral(" UPDATE %1    SET %2").arg(t.table, sets.join(QStringLiteral(", "))) +
                            whereClause(DbRole::Main, {t}, where, binds);
        runWrite(sql, binds, expect, QStringLiteral("modificare"));
        return true;
    } catch (const RowCountError&) {
        // This handler stands first so that a missing or repeated record reaches the caller and is
        // not reduced to false.
        throw;
    } catch (const DbError&) {
        return false;
    }
}

// A null id equals no row, so it ends in the row count error for a missing record.
void deleteKeyed(const QString& fromTable, const QVariant& id) {
    deleteWhere(fromTable, Where().eq(QStringLiteral("ID"), id), Rows::One);
}

// Turns the false of updateWhere into an exception, so a caller need not test a result. An empty
// set of assignments throws as well.
void updateKeyed(const QString& updTable, const Assignments& set, const QVariant& id) {
    if (!updateWhere(updTable, set, Where().eq(QStringLiteral("ID"), id), Rows::One))
        throw DbError(QStringLiteral("Impossibile modificare il record ") + id.toString());
}

// The function name and the fields become part of the statement text, hence the fixed list of
// names and the fragment check. The result is restricted to the account like any other read.
QString getValueFieldsWhereText(const QString& kindValue, const QString& nFields, const QString& fromTables,
                                const Where& where) {
    static const QStringList kinds = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                      QStringLiteral("MIN"), QStringLiteral("MAX")};
    if (!kinds.contains(kindValue.trimmed().toUpper()))
        throw DbError(QStringLiteral("Funzione di aggregazione non ammessa: ") + kindValue.left(20));
    checkConstantSql(nFields);
    const QList<FromTable> tables = parseFromTables(fromTables);
    QVariantMap binds;
    const QString sql = QStringLiteral("SELECT %1 (%2) FROM  %3").arg(kindValue, nFields, fromTables) +
                        whereClause(DbRole::Main, tables, where, binds);
    const QVariant v = DBData::instance().scalar(DbRole::Main, sql, binds);
    // SUM, AVG, MIN and MAX over no rows give null, which is answered as "0"; the caller cannot
    // tell that from a real zero.
    return (v.isNull() || !v.isValid()) ? QStringLiteral("0") : v.toString();
}

// Suits numeric results only: the MAX of a date or a text does not parse and throws. For those the
// text form above is the one to call.
Decimal getValueFieldsWhere(const QString& kindValue, const QString& nFields, const QString& fromTables,
                            const Where& where) {
    bool ok = false;
    const QString text = getValueFieldsWhereText(kindValue, nFields, fromTables, where);
    const Decimal d = Decimal::fromString(text, &ok);
    if (!ok)
        throw DbError(QStringLiteral("Valore non numerico: ") + text.left(40));
    return d;
}

// Joins the distinct values of one expression with commas, without double quotes. Only the first
// column of each row is read, and no rows give an empty text.
QString getFieldsWhere(const QString& nFields, const QString& fromTables, const Where& where) {
    checkConstantSql(nFields);
    const QList<FromTable> tables = parseFromTables(fromTables);
    QVariantMap binds;
    QString sql = QStringLiteral("SELECT DISTINCT  %1 FROM  %2").arg(nFields, fromTables) +
                  whereClause(DbRole::Main, tables, where, binds);
    // An aggregate such as LIST(X) may not stand in a WHERE clause, so the null test is left out
    // whenever the fields contain "list", in any case and at any place.
    if (!nFields.toLower().contains(QStringLiteral("list")))
        sql += QStringLiteral("    AND (%1 IS NOT NULL) ").arg(nFields);
    if (!where.orderByText().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + where.orderByText();
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString().remove(QLatin1Char('"'));
    return out.join(QLatin1Char(','));
}

// Fills sl with one text per row, the columns joined by ";", as in "12;Nord". The list is emptied
// first, so it holds no old rows if a check or the read throws.
void getFieldsWhereToSL(const QString& nFields, const QString& fromTables, const Where& where, QStringList& sl) {
    sl.clear();
    checkConstantSql(nFields);
    const QList<FromTable> tables = parseFromTables(fromTables);
    QVariantMap binds;
    QString sql = QStringLiteral("SELECT  %1 FROM  %2").arg(nFields, fromTables) +
                  whereClause(DbRole::Main, tables, where, binds);
    // Without an order of its own the result is sorted by the selected fields; "DISTINCT NOME"
    // becomes "nome", since the keyword may not appear in ORDER BY.
    if (!where.orderByText().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + where.orderByText();
    else
        sql += QStringLiteral(" ORDER BY ") + nFields.toLower().remove(QStringLiteral("distinct"));
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    const int columns = q.record().count();   // once: record() asks the database
    while (q.next()) {
        QStringList cols;
        // A null column becomes an empty text and keeps its place, so the position of each field
        // is the same in every row.
        for (int i = 0; i < columns; ++i)
            cols << q.value(i).toString();
        sl << cols.join(QLatin1Char(';'));
    }
}

namespace {
// Generators are outside transactions: reading them on the second link keeps
// an editor's unit of work untouched.
QSqlDatabase idDb() {
    DBData& d = DBData::instance();
    return d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main();
}
} // namespace

// Every call uses up a number. One drawn for a record that is never saved is not given back, so
// gaps in the ids are normal.
int getUniqueID() { return int(db::nextId(idDb(), QStringLiteral("GEN_UNIQUE_ID"))); }

// The outer trim removes the joining blank when one part is empty: no surname and "Mario" give
// "Mario", not " Mario".
QString operatorName(const QString& surname, const QString& name) {
    return (surname.trimmed() + QLatin1Char(' ') + name.trimmed()).trimmed();
}

// The counterpart of operatorName inside a statement; a change to one form needs the same change
// in the other. COALESCE is needed because joining a null name would make the whole text null.
QString operatorNameSql(const QString& alias) {
    return QStringLiteral("TRIM(TRIM(COALESCE(%1.COGNOME, '')) || ' ' || TRIM(COALESCE(%1.NOME, '')))").arg(alias);
}

// Only the prefix is used: "F" and the new number 1234 give "F1234". Each call takes a fresh
// number, so calling twice gives two codes.
QString GetCodice(const QString&, const QString& prefisso, const QString&) {
    return prefisso + QString::number(getUniqueID());
}

// Looks the name up in the EMAIL column of the accounts database with no account condition, so a
// name used by any account is found.
bool EsisteUserNameUtente(const QString& userName) {
    return DBData::instance()
               .scalar(DbRole::Account, QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE EMAIL = :E"),
                       {{QStringLiteral("E"), userName}})
               .toInt() > 0;
}

// --- named-query wrappers ----------------------------------------------------

void CustomOpenQuery(NamedQuery& q) {
    // The account must be set before the query is opened, because opening runs the statement with
    // the parameters it has then.
    if (q.hasParam(QStringLiteral("ACCOUNT")))
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    // A query that is already open is not run again here; only its filter is switched off, so all
    // its rows show.
    if (!q.isOpen())
        q.open();
    q.setFiltered(false);
}

// Closes the query first and opens it only when everything is set, so on failure it is left closed
// rather than showing the former period. A DbError is not passed on: the caller has to look at
// whether the query is open.
void CustomOpenQueryDaDataAData(NamedQuery& q, const QDateTime& daData, const QDateTime& aData) {
    try {
        q.close();
        // A statement without the date range stays closed, as any error does.
        if (!q.hasParam(QStringLiteral("DADATA")) || !q.hasParam(QStringLiteral("ADATA")))
            return;
        q.setParam(QStringLiteral("DADATA"), daData);
        q.setParam(QStringLiteral("ADATA"), aData);
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        q.setFiltered(false);
        q.open();
    } catch (const DbError&) {
        q.close();
    }
}

void CustomCommit(NamedQuery& q) {
    // Stands outside the try block, so an exception from this check goes to the caller and not
    // into the message below.
    DBData::instance().requireNoUnit(q.def().role, "CustomCommit");
    try {
        DBData& d = DBData::instance();
        const DbRole role = q.def().role;
        // The commit comes before the query is read again. If it fails, the query is not reopened,
        // the user sees the message and the caller gets no error.
        d.commit(role);
        if (q.hasParam(QStringLiteral("ACCOUNT")))
            q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        if (q.isOpen())
            q.reopen();
        else
            q.open();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void CustomCommitTransaction(DbRole role) {
    // The check precedes the commit, so when it throws the transaction is left untouched. The
    // rollback below keeps the same order.
    DBData::instance().requireNoUnit(role, "CustomCommitTransaction");
    DBData::instance().commit(role);
}

void CustomRollBackTransaction(DbRole role) {
    DBData::instance().requireNoUnit(role, "CustomRollBackTransaction");
    DBData::instance().rollback(role);
}

// --- client-side filters -------------------------------------------------------

void FilterByCompanyAndState(NamedQuery& q, const QString& fToCheck, const QString& mode, const QString& fExtraName,
                             const QString& fExtraValue, const QVariant& idAzienda, bool attivoCHK, bool nonAttivoCHK,
                             bool cbSospesi) {
    // The former filter is switched off first, so a call without any criterion returns with the
    // full list showing.
    q.setFiltered(false);
    const bool hasCompany = idAzienda.isValid() && !idAzienda.isNull();
    if (!hasCompany && !attivoCHK && !nonAttivoCHK && fExtraValue.isEmpty() && !cbSospesi)
        return;
    // Taken once and copied into the filter, so all rows are judged against the same day until the
    // filter is set again.
    const QDate today = Clock::today();
    q.setFilter([=](const QSqlRecord& r) {
        if (hasCompany && r.value(QStringLiteral("AZIENDA")).toString() != idAzienda.toString())
            return false;
        const QVariant v = r.value(fToCheck);
        // Tests the checked column for the active or the inactive state. With NULL an empty column
        // is active. With BOOLEAN a null is neither active nor inactive. With DEADLINE the day
        // itself is still active: if today is 10 June, 10 June and null are active and 9 June is
        // not. Any other mode accepts every row.
        auto check = [&](bool active) {
            if (mode == QLatin1String("NULL"))
                return active ? v.isNull() : !v.isNull();
            if (mode == QLatin1String("BOOLEAN")) {
                const QString s = v.toString().toUpper();
                const bool t = s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("T");
                return active ? t : (!v.isNull() && !t);
            }
            if (mode == QLatin1String("DEADLINE")) {
                const QDate d = v.toDate();
                return active ? (v.isNull() || d >= today) : (!v.isNull() && d < today);
            }
            return true;
        };
        if (attivoCHK && !check(true))
            return false;
        if (nonAttivoCHK && !check(false))
            return false;
        if (!fExtraName.isEmpty() && !fExtraValue.isEmpty() && r.value(fExtraName).toString() != fExtraValue)
            return false;
        if (cbSospesi && r.value(QStringLiteral("DATA_SOSPENSIONE")).isNull())
            return false;
        return true;
    });
    q.setFiltered(true);
}

void FilterByFields(NamedQuery& q, const QList<QPair<QString, QString>>& fieldValues, bool chkTrue,
                    const QString& fChkTrue, bool chkFalse, const QString& fChkFalse) {
    q.setFiltered(false);
    // An empty value puts no limit on its field; only when both flags are off and all the values
    // are empty does the list stay unfiltered.
    bool any = chkTrue || chkFalse;
    for (const auto& fv : fieldValues)
        any = any || !fv.second.isEmpty();
    if (!any)
        return;
    q.setFilter([=](const QSqlRecord& r) {
        for (const auto& [f, v] : fieldValues)
            if (!v.isEmpty() && r.value(f).toString() != v)
                return false;
        // The flag columns are compared as text in capitals, so a null matches neither TRUE nor
        // FALSE and such a row is hidden by either switch.
        if (chkTrue && r.value(fChkTrue).toString() != QLatin1String("TRUE"))
            return false;
        if (chkFalse && r.value(fChkFalse).toString() != QLatin1String("FALSE"))
            return false;
        return true;
    });
    q.setFiltered(true);
}

} // namespace orv
