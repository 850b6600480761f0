/*
 * Builds SQL text from names written in code and values bound as parameters, runs it through
 * DBData for the current account, and wraps named queries and their row filters. A Where gathers
 * its parts as the caller chains calls; the statement functions then put the account into a bind
 * map and let Where::sql append its conditions and binds to it. Names are joined into the text, so
 * they must pass checkColumn or checkConstantSql first, while values travel only as placeholders.
 * The commit and rollback wrappers first make sure that no unit of work is open on their
 * connection.
 */
#include "SqlHelpers.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QRegularExpression>

namespace orv {

namespace {

// Accepts a plain name or one alias before a dot: "a.ID" passes, while "a.b.ID" and "COUNT(*)" do
// not. An expression has to go through Where::raw instead.
bool isColumnRef(const QString& c) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9_]{0,30}\\.)?[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(c).hasMatch();
}

// Must run before a column name is joined into a statement, since a name cannot be bound as a
// value can.
void checkColumn(const QString& c) {
    if (!isColumnRef(c))
        throw DbError(QStringLiteral("Nome di colonna non valido: ") + c);
}

QSqlDatabase mainDb() { return DBData::instance().main(); }

// Once the condition speaks of alias a, the account column is qualified too, as a bare ACCOUNT is
// ambiguous when several joined tables have one. The WHERE written here is what the " AND ..."
// text of Where::sql attaches to.
QString accountCondition(const Where& w) {
    return w.usesAliasA() ? QStringLiteral("  WHERE a.ACCOUNT = :ACCOUNT__") : QStringLiteral("  WHERE ACCOUNT = :ACCOUNT__");
}

} // namespace

// Parentheses, commas, spaces and operators pass, so "SUM(a.X)" or "a.ID = b.LUOGO" is accepted; a
// text literal is not, because of its quotes.
void checkConstantSql(const QString& fragment) {
    static const QRegularExpression bad(QStringLiteral("['\";]|--|/\\*"));
    if (bad.match(fragment).hasMatch())
        throw DbError(QStringLiteral("Frammento SQL non ammesso: ") + fragment);
}

// Gives a Where that is not empty, which deleteWhere and updateWhere require before they touch
// every row of the account. A default Where() makes both do nothing.
Where Where::all() { return Where().raw(QStringLiteral("TRUE")); }

// The column is checked while the condition is being built, so a bad name throws in the caller's
// own code, before updateWhere could turn it into false. The operator is not checked: it comes
// from the fixed texts below.
Where& Where::add(const QString& column, const QString& op, const QVariantList& values) {
    checkColumn(column);
    m_parts.append(Part{column, op, values, {}});
    return *this;
}

Where& Where::eq(const QString& c, const QVariant& v) { return add(c, QStringLiteral("="), {v}); }
Where& Where::ne(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<>"), {v}); }
Where& Where::lt(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<"), {v}); }
Where& Where::le(const QString& c, const QVariant& v) { return add(c, QStringLiteral("<="), {v}); }
Where& Where::gt(const QString& c, const QVariant& v) { return add(c, QStringLiteral(">"), {v}); }
Where& Where::ge(const QString& c, const QVariant& v) { return add(c, QStringLiteral(">="), {v}); }
Where& Where::in(const QString& c, const QVariantList& v) { return add(c, QStringLiteral("IN"), v); }
Where& Where::isNull(const QString& c) { return add(c, QStringLiteral("IS NULL"), {}); }
Where& Where::notNull(const QString& c) { return add(c, QStringLiteral("IS NOT NULL"), {}); }
Where& Where::listContains(const QString& c, qint64 id) { return add(c, QStringLiteral("LIST"), {id}); }

// The part has no column of its own; usesAliasA and partSql go down into the groups instead.
Where& Where::anyOf(const QList<Where>& groups) {
    m_parts.append(Part{{}, QStringLiteral("OR"), {}, groups});
    return *this;
}

// The text is kept in the column field, which lets usesAliasA find an "a." in it as in any other
// part.
Where& Where::raw(const QString& constantSql) {
    checkConstantSql(constantSql);
    m_parts.append(Part{constantSql, QStringLiteral("RAW"), {}, {}});
    return *this;
}

// Kept apart from the parts: an order alone leaves isEmpty() true. Only getFieldsWhere and
// getFieldsWhereToSL use it.
Where& Where::orderBy(const QString& columns) {
    checkConstantSql(columns);
    m_order = columns;
    return *this;
}

// Looks inside nested groups as well, because an alias used only within anyOf still calls for
// a.ACCOUNT.
bool Where::usesAliasA() const {
    for (const Part& p : m_parts) {
        if (p.column.contains(QStringLiteral("a.")))
            return true;
        for (const Where& g : p.groups)
            if (g.usesAliasA())
                return true;
    }
    return false;
}

// Renders one part and adds its values to binds. The counter is shared by reference through nested
// groups, so that no two values of a statement get the same placeholder.
QString Where::partSql(const Part& p, QVariantMap& binds, int& counter) const {
    auto bind = [&](const QVariant& v) {
        const QString name = QStringLiteral("W%1").arg(++counter);
        binds[name] = v;
        return QLatin1Char(':') + name;
    };
    if (p.op == QLatin1String("RAW"))
        return p.column;
    if (p.op == QLatin1String("IS NULL") || p.op == QLatin1String("IS NOT NULL"))
        return p.column + QLatin1Char(' ') + p.op;
    if (p.op == QLatin1String("IN")) {
        // An empty list matches no row; "IN ()" would not be valid SQL.
        if (p.values.isEmpty())
            return QStringLiteral("FALSE");
        QStringList ph;
        for (const QVariant& v : p.values)
            ph << bind(v);
        return QStringLiteral("%1 IN (%2)").arg(p.column, ph.join(QStringLiteral(", ")));
    }
    if (p.op == QLatin1String("LIST")) {
        // Blanks are removed and both sides wrapped in commas: the list "12, 112" becomes
        // ",12,112," and id 12 searches for ",12,", which also finds the first and last elements.
        const QString ph = bind(QString::number(p.values.value(0).toLongLong()));
        return QStringLiteral("(',' || REPLACE(%1, ' ', '') || ',') LIKE ('%,' || CAST(%2 AS VARCHAR(20)) || ',%')")
            .arg(p.column, ph);
    }
    if (p.op == QLatin1String("OR")) {
        QStringList alts;
        // A group without conditions restricts nothing, so it counts as TRUE and makes the whole
        // alternative true. No groups at all give FALSE, as an empty IN does.
        for (const Where& g : p.groups) {
            const QString inner = g.sqlInner(binds, counter);
            alts << (inner.isEmpty() ? QStringLiteral("TRUE") : QStringLiteral("(%1)").arg(inner));
        }
        return alts.isEmpty() ? QStringLiteral("FALSE") : QStringLiteral("(%1)").arg(alts.join(QStringLiteral(" OR ")));
    }
    return QStringLiteral("%1 %2 %3").arg(p.column, p.op, bind(p.values.value(0)));
}

// Leaves out the leading AND so that a group's text can stand within parentheses.
QString Where::sqlInner(QVariantMap& binds, int& counter) const {
    QStringList parts;
    for (const Part& p : m_parts)
        parts << partSql(p, binds, counter);
    return parts.join(QStringLiteral(" AND "));
}

// Numbering starts from the size of the map: with only ACCOUNT__ in it the first placeholder is
// :W2, and after two assignments of updateWhere it is :W4. A second condition rendered into the
// same map therefore goes on with fresh names.
QString Where::sql(QVariantMap& binds) const {
    int counter = int(binds.size());
    const QString inner = sqlInner(binds, counter);
    return inner.isEmpty() ? QString() : QStringLiteral(" AND ") + inner;
}

// --- statements ---------------------------------------------------------

void deleteWhere(const QString& fromTable, const Where& where) {
    // An empty condition deletes nothing rather than the whole account. A DbError reaches the
    // caller here, unlike in updateWhere.
    if (where.isEmpty())
        return;
    checkConstantSql(fromTable);
    QVariantMap binds{{QStringLiteral("ACCOUNT__"), accountUtente()}};
    const QString sql =
        QStringLiteral(" DELETE FROM %1 WHERE ACCOUNT = :ACCOUNT__").arg(fromTable) + where.sql(binds);
    DBData::instance().write(DbRole::Main, sql, binds);
}

bool updateWhere(const QString& updTable, const Assignments& set, const Where& where) {
    // Nothing to set or no condition counts as a failure, and no statement is sent.
    if (where.isEmpty() || set.isEmpty())
        return false;
    // True means that the statement ran without a DbError, not that it changed a row.
    try {
        checkConstantSql(updTable);
        QVariantMap binds{{QStringLiteral("ACCOUNT__"), accountUtente()}};
        QStringList sets;
        int n = 0;
        for (const auto& [col, val] : set) {
            checkColumn(col);
            // The S prefix keeps the new values apart from the W placeholders, so one column can
            // be both set and tested.
            const QString ph = QStringLiteral("S%1").arg(++n);
            sets << QStringLiteral("%1 = :%2").arg(col, ph);
            binds[ph] = val;
        }
        const QString sql = QStringLiteral(" UPDATE %1    SET %2 WHERE ACCOUNT = :ACCOUNT__")
                                .arg(updTable, sets.join(QStringLiteral(", "))) +
                            where.sql(binds);
        DBData::instance().write(DbRole::Main, sql, binds);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// With "SUM" and "IMPORTO" this sends SELECT SUM (IMPORTO). An empty Where is allowed here and
// covers all the account's rows.
QString getValueFieldsWhereText(const QString& kindValue, const QString& nFields, const QString& fromTables,
                                const Where& where) {
    checkConstantSql(kindValue);
    checkConstantSql(nFields);
    checkConstantSql(fromTables);
    QVariantMap binds{{QStringLiteral("ACCOUNT__"), accountUtente()}};
    const QString sql = QStringLiteral("SELECT %1 (%2) FROM  %3").arg(kindValue, nFields, fromTables) +
                        accountCondition(where) + where.sql(binds);
    const QVariant v = DBData::instance().scalar(DbRole::Main, sql, binds);
    // SUM, MIN and MAX over no rows give NULL, which callers receive as "0".
    return (v.isNull() || !v.isValid()) ? QStringLiteral("0") : v.toString();
}

// A result that is not a number, such as the MAX of a text column, comes back as 0.
double getValueFieldsWhere(const QString& kindValue, const QString& nFields, const QString& fromTables,
                           const Where& where) {
    return getValueFieldsWhereText(kindValue, nFields, fromTables, where).toDouble();
}

QString getFieldsWhere(const QString& nFields, const QString& fromTables, const Where& where) {
    checkConstantSql(nFields);
    checkConstantSql(fromTables);
    QVariantMap binds{{QStringLiteral("ACCOUNT__"), accountUtente()}};
    QString sql = QStringLiteral("SELECT DISTINCT  %1 FROM  %2").arg(nFields, fromTables) + accountCondition(where);
    // NULLs are left out of the result, except when the field is an aggregate such as LIST(X),
    // which may not stand in a WHERE clause.
    if (!nFields.toLower().contains(QStringLiteral("list")))
        sql += QStringLiteral("    AND %1 IS NOT NULL ").arg(nFields);
    sql += where.sql(binds);
    if (!where.orderByText().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + where.orderByText();
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    // Only the first column is read, and double quotes are dropped from it. No rows give an empty
    // string.
    QStringList out;
    while (q.next())
        out << q.value(0).toString().remove(QLatin1Char('"'));
    return out.join(QLatin1Char(','));
}

// Fills sl with one entry per row, its columns joined by semicolons. The list is cleared before
// anything can throw, so after an error it holds no rows of an earlier call.
void getFieldsWhereToSL(const QString& nFields, const QString& fromTables, const Where& where, QStringList& sl) {
    sl.clear();
    checkConstantSql(nFields);
    checkConstantSql(fromTables);
    QVariantMap binds{{QStringLiteral("ACCOUNT__"), accountUtente()}};
    QString sql = QStringLiteral("SELECT  %1 FROM  %2").arg(nFields, fromTables) + accountCondition(where) +
                  where.sql(binds);
    // Without an order of its own the query sorts by the selected fields. The word "distinct" is
    // cut out, as ORDER BY does not take it: "distinct NOME" sorts by "nome". Lower case does no
    // harm, since quoted names cannot get past checkConstantSql.
    if (!where.orderByText().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + where.orderByText();
    else
        sql += QStringLiteral(" ORDER BY ") + nFields.toLower().remove(QStringLiteral("distinct"));
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        sl << cols.join(QLatin1Char(';'));
    }
}

namespace {
// Generators are outside transactions: reading them on the second link keeps
// an editor's unit of work untouched.
QSqlDatabase idDb() {
    // Falls back to the main link when the second one is not connected, so that numbers can still
    // be drawn.
    DBData& d = DBData::instance();
    return d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main();
}
} // namespace

int getUniqueID() { return int(db::nextId(idDb(), QStringLiteral("GEN_UNIQUE_ID"))); }

int getTempID(const QString& generatore) { return int(db::currentId(idDb(), generatore)); }

// The table and field names are ignored: uniqueness comes from the generator alone. Prefix "F" and
// number 1234 give "F1234".
QString GetCodice(const QString&, const QString& prefisso, const QString&) {
    return prefisso + QString::number(getUniqueID());
}

bool EsisteUserNameUtente(const QString& userName) {
    return DBData::instance()
               .scalar(DbRole::Account, QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE EMAIL = :E"),
                       {{QStringLiteral("E"), userName}})
               .toInt() > 0;
}

// --- named-query wrappers ----------------------------------------------------

void CustomOpenQuery(NamedQuery& q) {
    // The account is set before opening, because the query needs its parameters by then. A query
    // already open is not opened again; its filter is just switched off.
    if (q.hasParam(QStringLiteral("ACCOUNT")))
        q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    if (!q.isOpen())
        q.open();
    q.setFiltered(false);
}

void CustomOpenQueryDaDataAData(NamedQuery& q, const QDateTime& daData, const QDateTime& aData) {
    // Closed first so that the new period is used when it opens. A DbError is swallowed and leaves
    // the query closed, so callers must look at isOpen() to learn of it.
    try {
        q.close();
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
    // Stands outside the try block so that its error reaches the caller instead of ending as a
    // message to the user.
    DBData::instance().requireNoUnit(q.def().role, "CustomCommit");
    try {
        DBData& d = DBData::instance();
        const DbRole role = q.def().role;
        // The commit comes before the reopening, so that the rows are read again in a new
        // transaction. If it fails, the query is not reopened.
        d.commit(role);
        if (q.hasParam(QStringLiteral("ACCOUNT")))
            q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
        if (q.isOpen())
            q.reopen();
        else
            q.open();
    } catch (const DbError& e) {
        // The user is told, but the caller gets no sign of the failure.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Unlike CustomCommit, this lets a failed commit reach the caller.
void CustomCommitTransaction(DbRole role) {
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
    // The old filter goes first, so that returning early without criteria shows every row.
    q.setFiltered(false);
    const bool hasCompany = idAzienda.isValid() && !idAzienda.isNull();
    if (!hasCompany && !attivoCHK && !nonAttivoCHK && fExtraValue.isEmpty() && !cbSospesi)
        return;
    // The filter runs after this call has returned, so it holds copies of the arguments and of
    // today's date. It goes on using that date until it is set again.
    const QDate today = Clock::today();
    q.setFilter([=](const QSqlRecord& r) {
        // Compared as text, so a number 7 and a string "7" are the same company.
        if (hasCompany && r.value(QStringLiteral("AZIENDA")).toString() != idAzienda.toString())
            return false;
        const QVariant v = r.value(fToCheck);
        auto check = [&](bool active) {
            if (mode == QLatin1String("NULL"))
                return active ? v.isNull() : !v.isNull();
            // A NULL flag is neither active nor inactive, and fails both tests.
            if (mode == QLatin1String("BOOLEAN")) {
                const QString s = v.toString().toUpper();
                const bool t = s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("T");
                return active ? t : (!v.isNull() && !t);
            }
            // A row is active through its last day, and without a date it never expires. If today
            // is 10 March, a deadline of 10 March is active and one of 9 March is not.
            if (mode == QLatin1String("DEADLINE")) {
                const QDate d = v.toDate();
                return active ? (v.isNull() || d >= today) : (!v.isNull() && d < today);
            }
            // Another mode text makes the two state boxes let every row through.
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
    // An empty value means that the field is not filtered on, so it cannot be used to look for
    // empty fields.
    bool any = chkTrue || chkFalse;
    for (const auto& fv : fieldValues)
        any = any || !fv.second.isEmpty();
    if (!any)
        return;
    q.setFilter([=](const QSqlRecord& r) {
        for (const auto& [f, v] : fieldValues)
            if (!v.isEmpty() && r.value(f).toString() != v)
                return false;
        // The text must be exactly "TRUE", or "FALSE" below; the "1" and "T" that
        // FilterByCompanyAndState accepts do not count here.
        if (chkTrue && r.value(fChkTrue).toString() != QLatin1String("TRUE"))
            return false;
        if (chkFalse && r.value(fChkFalse).toString() != QLatin1String("FALSE"))
            return false;
        return true;
    });
    q.setFiltered(true);
}

} // namespace orv
