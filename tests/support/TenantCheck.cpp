/*
 * Reads SQL as text and records a finding when a statement names a table without tying it to the
 * current account. The constructor sorts the main database's tables into sets from the system
 * catalogue, then hands check to the statement trace, and the destructor takes it away. check
 * blanks quoted constants, gathers the table mentions with tableRefs and judges them by kind:
 * table without ACCOUNT, insert, or other access. Findings pile up until clear. snapshot pauses
 * the trace while its own queries run, whereas checkNamedQueries depends on the trace to fill the
 * findings for the queries it opens.
 */
#include "TenantCheck.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace orv::test {

namespace {

// Words that may stand right after a table name and must not be taken for its alias. In "UPDATE T
// SET ..." a missing SET here would make SET the qualifier, and the search for the account
// condition would then look for "SET.ACCOUNT".
const QStringList& keywords() {
    static const QStringList k = {
        QStringLiteral("WHERE"),  QStringLiteral("JOIN"),   QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),
        QStringLiteral("INNER"),  QStringLiteral("OUTER"),  QStringLiteral("FULL"),     QStringLiteral("CROSS"),
        QStringLiteral("ON"),     QStringLiteral("ORDER"),  QStringLiteral("GROUP"),    QStringLiteral("HAVING"),
        QStringLiteral("SET"),    QStringLiteral("VALUES"), QStringLiteral("UNION"),    QStringLiteral("PLAN"),
        QStringLiteral("ROWS"),   QStringLiteral("USING"),  QStringLiteral("RETURNING"), QStringLiteral("MATCHING"),
        QStringLiteral("SELECT"), QStringLiteral("NATURAL"), QStringLiteral("DEFAULT"), QStringLiteral("FOR"),
        QStringLiteral("WITH"),   QStringLiteral("AS")};
    return k;
}

// The text without the contents of quoted constants, so that a name inside a
// string is never read as a table.
QString withoutLiterals(const QString& sql) {
    // A doubled quote belongs to the constant, so 'dell''orto' is replaced as one piece. Emptying
    // constants also keeps their commas and parentheses from upsetting the column and value lists
    // that check splits.
    static const QRegularExpression lit(QStringLiteral("'(?:[^']|'')*'"));
    return QString(sql).replace(lit, QStringLiteral("''"));
}

// Looks a parameter up by its name as written, then with a leading colon, then in either form
// ignoring case. A name that is not bound gives an invalid QVariant; its text is empty and so
// never equals an account number, which makes check treat it as a mismatch.
QVariant bound(const QVariantMap& binds, const QString& name) {
    if (binds.contains(name))
        return binds.value(name);
    if (binds.contains(QLatin1Char(':') + name))
        return binds.value(QLatin1Char(':') + name);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0 ||
            it.key().compare(QLatin1Char(':') + name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// One mention of a table, not one table: a statement naming the same table under two aliases gives
// two of these, each checked by its own qualifier. Both names are held in upper case, to compare
// with the sets the constructor fills.
struct TableRef {
    QString table;
    QString qualifier;   // alias, or the table's own name
    // Set when the mention follows INTO and may add rows. check then looks at the inserted columns
    // and values instead of searching for a condition.
    bool insert = false;
};

// Finds each introducing word, then reads the names behind it. "FROM A x, B WHERE ..." gives A
// with qualifier X and B with qualifier B. A parenthesis after FROM matches no name, so nothing is
// taken there, and the FROM inside the sub-select is found by the same outer search.
QList<TableRef> tableRefs(const QString& text) {
    QList<TableRef> out;
    static const QRegularExpression head(QStringLiteral("\\b(FROM|JOIN|UPDATE|INTO)\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The optional second word is taken for an alias whatever it is, so a keyword can land in it;
    // the loop sorts that out with keywords().
    static const QRegularExpression item(
        QStringLiteral("\\G\\s*([A-Za-z][A-Za-z0-9_$]*)(?:\\s+(?:AS\\s+)?([A-Za-z][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comma(QStringLiteral("\\G\\s*,"));
    auto it = head.globalMatch(text);
    while (it.hasNext()) {
        const auto h = it.next();
        const QString kw = h.captured(1).toUpper();
        int pos = h.capturedEnd();
        while (true) {
            const auto m = item.match(text, pos, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                break;
            TableRef r;
            r.table = m.captured(1).toUpper();
            QString alias = m.captured(2);
            int end = m.capturedEnd();
            if (!alias.isEmpty() && keywords().contains(alias.toUpper())) {
                // The word was a keyword, so the mention ends at the table name, and the search
                // for a comma starts there instead of behind the keyword.
                alias.clear();
                end = m.capturedEnd(1);
            }
            r.qualifier = alias.isEmpty() ? r.table : alias.toUpper();
            // A MERGE that only updates matched rows is checked as an update.
            const bool mergeUpdate = kw == QLatin1String("INTO") &&
                                     text.left(h.capturedStart()).trimmed().endsWith(QLatin1String("MERGE"),
                                                                                     Qt::CaseInsensitive) &&
                                     !text.contains(QLatin1String("NOT MATCHED"), Qt::CaseInsensitive);
            r.insert = kw == QLatin1String("INTO") && !mergeUpdate;
            out << r;
            // Only FROM is followed by a comma list of tables; the other words introduce a single
            // one.
            if (kw != QLatin1String("FROM"))
                break;
            const auto c = comma.match(text, end, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
            if (!c.hasMatch())
                break;
            pos = c.capturedEnd();
        }
    }
    return out;
}

// Tables without an ACCOUNT column that belong to a per-account parent: a
// statement reaches their rows only through the parent, joined by the link
// column to a parent that is itself restricted to the account.
struct ChildTable {
    const char* table;
    const char* parent;
    const char* link;   // the child's column holding the parent's ID
};
// Names must be in upper case: childTable compares them exactly with names that tableRefs has
// already put in upper case.
constexpr ChildTable kChildTables[] = {
    {"MAPPALE", "PODERE", "PODERE"},
};

// Gives null for a table that is not listed, which check then reports as neither shared nor a
// known child.
const ChildTable* childTable(const QString& table) {
    for (const ChildTable& c : kChildTables)
        if (table == QLatin1String(c.table))
            return &c;
    return nullptr;
}

// The child (qualifier child) is joined by its link column to one of the
// parent tables the statement names.
bool joinedToParent(const QString& text, const TableRef& child, const ChildTable& c, const QList<TableRef>& refs) {
    // Tests only the link. The parent is itself among the statement's mentions, so its own account
    // condition is judged when the loop in check comes to it.
    for (const TableRef& p : refs) {
        if (p.table != QLatin1String(c.parent) || p.insert)
            continue;
        // The qualifier is escaped because it may be a table name, and tableRefs lets those
        // contain "$", which has a meaning of its own in a pattern.
        const QString link = QStringLiteral("\\b%1\\s*\\.\\s*%2\\b")
                                 .arg(QRegularExpression::escape(child.qualifier), QLatin1String(c.link));
        const QString id = QStringLiteral("\\b%1\\s*\\.\\s*ID\\b").arg(QRegularExpression::escape(p.qualifier));
        // Either order will do: with MAPPALE m and PODERE p, both "m.PODERE = p.ID" and "p.ID =
        // m.PODERE" count as the link.
        const QRegularExpression re(QStringLiteral("(?:%1\\s*=\\s*%2|%2\\s*=\\s*%1)").arg(link, id),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(text).hasMatch())
            return true;
    }
    return false;
}

} // namespace

// The account is read once here. A test that connects another account afterwards needs a new
// TenantCheck, or its statements are compared with the old number.
TenantCheck::TenantCheck() : m_account(accountUtente()) {
    const QSqlDatabase d = MDBData().main();
    // Per relation: its name, how many columns are called ACCOUNT (0 or 1), whether it is a view,
    // and whether it is a global temporary table. System relations are left out, so statements on
    // the catalogue give no findings.
    QSqlQuery q = db::exec(d, QStringLiteral(
                                  "select trim(r.rdb$relation_name), "
                                  "(select count(*) from rdb$relation_fields f where f.rdb$relation_name = "
                                  "r.rdb$relation_name and trim(f.rdb$field_name) = 'ACCOUNT'), "
                                  "r.rdb$view_blr is not null, coalesce(r.rdb$relation_type, 0) in (4, 5) "
                                  "from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0"));
    while (q.next()) {
        const QString name = q.value(0).toString().toUpper();
        // A global temporary table without ACCOUNT holds rows private to the
        // connection that wrote them: nothing of another account is in it.
        if (q.value(3).toBool() && q.value(1).toInt() == 0) {
            // Kept out of both other sets, so check passes over the name as it does over an
            // unknown one.
            m_connectionTables.insert(name);
            continue;
        }
        (q.value(1).toInt() > 0 ? m_accountTables : m_otherTables).insert(name);
        // A view is also in one of the two sets above, so reading through it is checked as for a
        // table; this set only lets snapshot skip it.
        if (q.value(2).toBool())
            m_views.insert(name);
    }
    const QStringList mainLinks = {roleName(DbRole::Main), roleName(DbRole::MainAux)};
    // The callback holds this object's address, so it must not outlive the object; the destructor
    // removes it.
    db::setStatementTrace([this, mainLinks](const QString& connection, const QString& sql, const QVariantMap& binds) {
        if (!m_paused && mainLinks.contains(connection))
            check(sql, binds);
    });
}

TenantCheck::~TenantCheck() { db::setStatementTrace({}); }

// Forgets the findings and the statement count only; the table sets, the account and the cached
// checksum terms stay.
void TenantCheck::clear() {
    m_findings.clear();
    m_statements = 0;
}

QString TenantCheck::report() const {
    QStringList lines;
    // The three texts go in through one arg call, so a "%1" within a statement is not taken for a
    // place to fill.
    for (const Finding& f : m_findings)
        lines << QStringLiteral("%1: %2\n    %3").arg(f.table, f.why, f.sql.simplified().left(400));
    return lines.join(QLatin1Char('\n'));
}

void TenantCheck::add(const QString& sql, const QString& table, const QString& why) {
    m_findings.append(Finding{sql, table, why});
}

// Patterns run on the text without constants, while findings keep the statement as it was sent.
// One statement can give several findings, one for each mention that fails.
void TenantCheck::check(const QString& sql, const QVariantMap& binds) {
    ++m_statements;
    const QString text = withoutLiterals(sql);
    const QList<TableRef> refs = tableRefs(text);
    for (const TableRef& r : refs) {
        if (m_otherTables.contains(r.table)) {
            if (isSharedTable(DbRole::Main, r.table))
                continue;
            if (const ChildTable* c = childTable(r.table)) {
                if (!joinedToParent(text, r, *c, refs))
                    add(sql, r.table, QStringLiteral("tabella senza ACCOUNT non legata a ") + QLatin1String(c->parent));
                continue;
            }
            add(sql, r.table, QStringLiteral("tabella senza ACCOUNT non dichiarata comune"));
            continue;
        }
        if (!m_accountTables.contains(r.table))
            continue;   // a procedure, a derived table's name or a temporary name
        if (r.insert) {
            const QRegularExpression ins(
                QStringLiteral("\\bINTO\\s+%1\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)").arg(r.table),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = ins.match(text);
            if (!m.hasMatch()) {
                // Without a VALUES list, as in INSERT ... SELECT, there is no single value to
                // compare, so only the column list is looked at. Tables in the SELECT are mentions
                // of their own and get their own check.
                const QRegularExpression cols(QStringLiteral("\\bINTO\\s+%1\\s*\\(([^)]*)\\)").arg(r.table),
                                              QRegularExpression::CaseInsensitiveOption);
                const auto c = cols.match(text);
                if (!c.hasMatch() || !c.captured(1).toUpper().split(QLatin1Char(',')).contains(QStringLiteral("ACCOUNT"),
                                                                                              Qt::CaseInsensitive))
                    add(sql, r.table, QStringLiteral("inserimento senza ACCOUNT"));
                continue;
            }
            QStringList columns = m.captured(1).split(QLatin1Char(','));
            QStringList values = m.captured(2).split(QLatin1Char(','));
            // Columns and values are paired by index: for "(ID, ACCOUNT) VALUES (:I, :A)" the
            // index is 1 and the value to compare is ":A".
            int at = -1;
            for (int i = 0; i < columns.size(); ++i)
                if (columns.at(i).trimmed().compare(QLatin1String("ACCOUNT"), Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0 || at >= values.size()) {
                add(sql, r.table, QStringLiteral("inserimento senza ACCOUNT"));
                continue;
            }
            const QString v = values.at(at).trimmed();
            // A value marked "?" is bound by position (traced as "1", "2", ...).
            int position = 0;
            // Counts the question marks up to and including the account's value. With ACCOUNT
            // third in "VALUES (?, :N, ?)" the count is 2, so the value bound as "2" is read.
            for (int i = 0; i <= at; ++i)
                position += values.at(i).trimmed() == QLatin1String("?") ? 1 : 0;
            // Anything that is neither a named nor a positional parameter is compared as written,
            // so a plain 7 passes for account 7. The comparison is between texts, so a number and
            // a string bound with the same digits are equal.
            const QVariant b = v.startsWith(QLatin1Char(':')) ? bound(binds, v.mid(1))
                               : v == QLatin1String("?") ? binds.value(QString::number(position))
                                                         : QVariant(v);
            if (b.toString() != QString::number(m_account))
                add(sql, r.table, QStringLiteral("inserimento per un altro account: ") + b.toString());
            continue;
        }
        const QString q = QRegularExpression::escape(r.qualifier);
        // Without an alias a bare ACCOUNT counts too, provided no letter, digit, dot or "$" comes
        // before it, so that "x.ACCOUNT" is not read as this table's. With an alias the column
        // must carry it: for "PODERE p" only "p.ACCOUNT" will do.
        const QString acc = r.qualifier == r.table
                                ? QStringLiteral("(?:(?<![\\w.$])|\\b%1\\s*\\.\\s*)ACCOUNT").arg(q)
                                : QStringLiteral("\\b%1\\s*\\.\\s*ACCOUNT").arg(q);
        const QRegularExpression toParam(QStringLiteral("%1\\s*=\\s*:(\\w+)").arg(acc),
                                         QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression fromParam(QStringLiteral(":(\\w+)\\s*=\\s*%1\\b").arg(acc),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression toColumn(
            QStringLiteral("(?:%1\\s*=\\s*\\w+\\s*\\.\\s*ACCOUNT\\b|\\b\\w+\\s*\\.\\s*ACCOUNT\\s*=\\s*%1\\b)").arg(acc),
            QRegularExpression::CaseInsensitiveOption);
        // One parameter holding the current account is enough, even if another holds a different
        // one. For account 7 with only ":A" bound to 9, scoped stays false and the finding names
        // 9. A parameter with no binding leaves wrong empty, so the finding says that there is no
        // condition.
        bool scoped = false;
        QString wrong;
        for (const QRegularExpression* re : {&toParam, &fromParam}) {
            auto it = re->globalMatch(text);
            while (it.hasNext()) {
                const QVariant b = bound(binds, it.next().captured(1));
                if (b.toString() == QString::number(m_account))
                    scoped = true;
                else
                    wrong = b.toString();
            }
        }
        // A join on another table's ACCOUNT is considered only when no parameter has already
        // settled the matter.
        if (!scoped && toColumn.match(text).hasMatch())
            scoped = true;
        if (!scoped)
            add(sql, r.table,
                wrong.isEmpty() ? QStringLiteral("nessuna condizione sull'account per ") + r.qualifier
                                : QStringLiteral("condizione su un altro account: ") + wrong);
    }
}

QHash<QString, QString> TenantCheck::snapshot(int account) const {
    QHash<QString, QString> out;
    const QSqlDatabase d = MDBData().main();
    // The queries below name an account that is usually not the current one, and would be recorded
    // as findings if the trace were listening.
    m_paused = true;
    // Switches the trace back on however the function is left, also when a query throws.
    struct Resume {
        bool& paused;
        ~Resume() { paused = false; }
    } resume{m_paused};
    for (const QString& t : m_accountTables) {
        if (m_views.contains(t))
            continue;   // what a view shows is in its tables
        // The rows' count and a checksum of their stored columns, computed by
        // the server (a computed column may run a statement per row).
        auto sum = m_checksums.find(t);
        if (sum == m_checksums.end()) {
            QSqlQuery c = db::exec(d, QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                                                     "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                     "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null "
                                                     "order by rf.rdb$field_position"),
                                   {{QStringLiteral("T"), t}});
            QStringList terms;
            // Terms are weighted by column position, 1 for the first, 2 for the second, so
            // swapping the values of two columns changes the sum. The 7 replaces a null hash: a
            // null term would make the whole row's sum null, and SUM would leave the row out. MOD
            // keeps the terms small enough to add up over many rows.
            while (c.next())
                terms << QStringLiteral("%1 * MOD(COALESCE(HASH(\"%2\"), 7), 1000003)")
                             .arg(terms.size() + 1)
                             .arg(c.value(0).toString());
            sum = m_checksums.insert(t, terms.join(QStringLiteral(" + ")));
        }
        QSqlQuery q = db::exec(d, QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2 WHERE ACCOUNT = :A").arg(*sum, t),
                               {{QStringLiteral("A"), account}});
        // The text is "count/sum". A table with no rows for the account gives "0/", as the SUM of
        // no rows is null. Neither part depends on the order of the rows.
        if (q.next())
            out.insert(t, q.value(0).toString() + QLatin1Char('/') + q.value(1).toString());
    }
    return out;
}

// Works through the installed trace: opening a query sends its statement, and check files the
// findings read below. Findings gathered before the call are lost, and none remain after it.
QStringList TenantCheck::checkNamedQueries(QStringList* unopened, int* opened) {
    QStringList unscoped;
    int n = 0;
    for (const QString& name : MDBData().queryNames()) {
        NamedQuery& q = MDBData().query(name);
        // Starts each query with no findings, so that those present after it are its own.
        clear();
        try {
            q.close();
            CustomOpenQuery(q);
            q.fetchAll();
            // Reached only when the query opened and was read to its end without an error.
            ++n;
        } catch (const DbError& e) {
            if (unopened)
                *unopened << name + QStringLiteral(": ") + e.text();
        }
        // Also run after a failure. Findings are looked at in that case too, since a statement is
        // checked before it runs, so one name can appear in both lists.
        q.close();
        QStringList tables;
        for (const Finding& f : m_findings)
            if (!tables.contains(f.table))
                tables << f.table;
        if (!tables.isEmpty())
            unscoped << name + QStringLiteral(": ") + tables.join(QStringLiteral(", "));
    }
    clear();
    if (opened)
        *opened = n;
    return unscoped;
}

} // namespace orv::test
