/*
 * Runs a named SELECT and offers its rows as a Qt table model with a cursor, an optional filter,
 * aggregates and the editing of one row at a time. open() reads the first batch and lets its query
 * end; fetchMore() and fetchAll() go on through fetchBatch(), which resumes after the last row by
 * a condition on the ORDER BY columns. readRows() is their shared reader and passes over rows
 * already held, by key. Edits go to a buffer through append() or edit() and setField(), and post()
 * changes the model's rows only once the database has taken the write. The cursor counts positions
 * in m_rows; the Qt model methods go through m_visible while the filter is on.
 */
#include "NamedQuery.h"
#include "StoredFigure.h"
#include "ExactValues.h"
#include "ListColumns.h"
#include "RowConflict.h"
#include "Session.h"
#include "base/Clock.h"
#include "base/Decimal.h"

#include <QSqlError>
#include <QSqlField>
#include <QRegularExpression>

namespace orv {

// Gives the names of the :NAME parameters in upper case, each once, in the order they first
// appear. Quoted texts and "--" comments are jumped over, so a colon inside them starts no
// parameter.
QStringList parameterNames(const QString& sql) {
    QStringList out;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            // An unclosed quote, or a comment on the last line, ends the scan with the names found
            // so far.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // A letter or underscore must follow the colon, and no second colon may stand before it:
        // ":ID" is a parameter, while "::ID" and "12:30" are not.
        if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
            (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            if (!out.contains(name))
                out << name;
            // The loop adds one itself, so this stops on the name's last character.
            i = j - 1;
        }
    }
    return out;
}

// The names are read from m_def and not from def, which has been moved from by then; m_def must
// therefore stay declared ahead of m_paramNames in the class.
NamedQuery::NamedQuery(NamedQueryDef def, DBData* data, QObject* parent)
    : QAbstractTableModel(parent), m_def(std::move(def)), m_data(data), m_paramNames(parameterNames(m_def.sql)) {}

// Closes first, since the rows held belong to the old text. Values set earlier stay in m_params
// and serve the new statement wherever a parameter has the same name.
void NamedQuery::setSql(const QString& constantSql) {
    close();
    m_def.sql = constantSql;
    m_paramNames = parameterNames(constantSql);
}

// Changes the text and then its values; nothing is read until open(). An ACCOUNT among the binds
// is left out, because currentBinds() takes the account from the session.
void NamedQuery::setStatement(const QString& constantSql, const QVariantMap& binds) {
    setSql(constantSql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (it.key() != QLatin1String("ACCOUNT"))
            setParam(it.key(), it.value());
}

bool NamedQuery::hasParam(const QString& name) const { return m_paramNames.contains(name.toUpper()); }

// Names are kept in upper case, as parameterNames() gives them. A value set while the query is
// open does not touch the rows held: later batches still use m_bound, and the new value counts
// from the next open.
void NamedQuery::setParam(const QString& name, const QVariant& value) { m_params[name.toUpper()] = value; }

QVariant NamedQuery::param(const QString& name) const { return m_params.value(name.toUpper()); }

// Gives a value for each parameter of the statement. ACCOUNT and OGGI come from the session and
// the clock whatever was set, DATARIF falls back to today only when it has no valid value, and
// another parameter never set is bound as an empty QVariant.
QVariantMap NamedQuery::currentBinds() const {
    QVariantMap binds;
    for (const QString& p : m_paramNames) {
        if (p == QLatin1String("ACCOUNT"))
            binds[p] = Session::current().accountUtente;
        else if (p == QLatin1String("OGGI"))
            binds[p] = Clock::today();
        else if (p == QLatin1String("DATARIF") && !m_params.value(p).isValid())
            binds[p] = Clock::today();
        else
            binds[p] = m_params.value(p);
    }
    return binds;
}

// The values the rows were read with, which may differ from those set since.
QVariantMap NamedQuery::boundValues() const { return m_bound; }

// The rows, the cursor and the caches as a list read anew starts them.
void NamedQuery::clearRows() {
    // Clears the rows that the views count on, so the callers run it between beginResetModel() and
    // endResetModel().
    m_rows.clear();
    m_visible.clear();
    m_fetchedKeys.clear();
    m_order.clear();
    m_current = -1;
    m_state = State::Browse;
    m_aggCache.clear();
}

// The layout of the rows read, the computed fields after their columns.
void NamedQuery::takeRowLayout() {
    // m_rowColumns is counted before the computed fields are added: the readers fill the columns
    // below it from the statement and leave the rest to the compute function.
    m_layout = m_rowLayout;
    m_rowColumns = m_layout.count();
    for (const QString& f : m_def.computedFields)
        if (m_layout.indexOf(f) < 0)
            m_layout.append(QSqlField(f, QMetaType(QMetaType::QString)));
}

// Does nothing when already open. With whole set, the first read goes to the end of the statement
// instead of stopping after rowset rows.
void NamedQuery::open(bool whole) {
    if (m_open)
        return;
    beginResetModel();
    clearRows();
    const QVariantMap binds = currentBinds();
    // Kept as a lambda because it may run twice, the second time with m_def.sql replaced after an
    // overflow.
    const auto firstBatch = [&] {
        QSqlQuery q = data().read(m_def.role, m_def.sql, binds);
        // Set only after the read was accepted. Later batches, single-row reads and server
        // aggregates bind these same values, so they see the same selection as the first batch.
        m_bound = binds;
        // The layout is asked of the database once for a statement's text
        // on its connection, whichever instance reads it (a window opened
        // again makes a new one): QSqlQuery::record() sends a statement of
        // its own for every scaled column, which costs a short list more
        // than its rows.
        if (m_layoutSql != m_def.sql || m_rowLayout.isEmpty()) {
            m_rowLayout = data().statementLayout(m_def.role, m_def.sql, q);
            m_layoutSql = m_def.sql;
        }
        takeRowLayout();
        // Only a list of the posting table's rows has a key that names one row.
        if (m_def.rowset > 0 && (!m_def.table.isEmpty() || m_def.keyNamesOneRow) &&
            m_rowLayout.indexOf(m_def.keyField.toUpper()) >= 0)
            m_order = resumableOrder(m_def.sql, m_rowLayout);
        // Set before the rows are read, so a failure in readRows() leaves it true and the handlers
        // below must take it back.
        m_open = true;
        m_atEnd = false;
        // The first batch comes from the statement as it is; the query ends
        // with this block, and with it the statement's own transaction.
        readRows(q, pages() && !whole ? m_def.rowset : 0);
    };
    try {
        try {
            firstBatch();
        } catch (const DbError& e) {
            // The engine's own sums passed what it holds (they stop at the
            // open or at the first row): the rows again by the statement
            // that sums in parts, from now on.
            if (m_def.sqlPastRange.isEmpty() || m_def.sqlPastRange == m_def.sql || !db::isEngineOverflow(e))
                throw;
            // The first try may have kept some rows before it failed; they are dropped so that the
            // second one does not add them again.
            m_open = false;
            clearRows();
            // The replacement stays in m_def, so later batches, aggregates and reopenings use it
            // too. The changed text also makes firstBatch() ask for its layout again.
            m_def.sql = m_def.sqlPastRange;
            firstBatch();
        }
    } catch (...) {
        // The model reset begun above must be ended on this path too, or the views would stay in
        // the middle of it. The query is left closed and without rows.
        m_open = false;
        m_rows.clear();
        endResetModel();
        throw;
    }
    rebuildVisible();
    endResetModel();
    if (!m_rows.isEmpty())
        m_current = 0;
}

// Shows rows the caller already has, as if the statement had returned them. They count as the
// complete list, so no batch is fetched after them and aggregates are worked out here.
void NamedQuery::openRows(const QSqlRecord& layout, const QVector<QSqlRecord>& rows) {
    close();
    beginResetModel();
    clearRows();
    m_bound = currentBinds();
    m_rowLayout = layout;
    m_layoutSql.clear();   // the statement's own layout is asked at its next open
    takeRowLayout();
    m_open = true;
    m_atEnd = true;
    // Preparing the compute function may cost reads of its own, so it is skipped when there is no
    // row to fill.
    const std::function<void(QSqlRecord&)> fill = rows.isEmpty() ? nullptr : rowCompute();
    for (const QSqlRecord& r : rows) {
        QSqlRecord rec = m_layout;
        // Values are matched by field name, so the given records may have their columns in another
        // order.
        for (int i = 0; i < m_rowColumns; ++i)
            rec.setValue(i, r.value(m_layout.fieldName(i)));
        if (fill)
            fill(rec);
        m_rows.append(rec);
    }
    rebuildVisible();
    endResetModel();
    if (!m_rows.isEmpty())
        m_current = 0;
}

// Drops the rows and any edit in progress. The layout, the parameter values and the filter stay,
// so the column headings remain and the next open() filters as before.
void NamedQuery::close() {
    if (!m_open && m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_visible.clear();
    m_fetchedKeys.clear();
    m_open = false;
    m_atEnd = true;
    m_current = -1;
    m_state = State::Browse;
    m_aggCache.clear();
    endResetModel();
}

// Reads the list again and goes back to the row with the same key. The key must be taken before
// close() empties the rows; if the row is not found again, the cursor stays where open() put it,
// on the first row.
void NamedQuery::reopen() {
    QVariant key;
    if (m_current >= 0 && m_current < m_rows.size() && m_layout.indexOf(m_def.keyField) >= 0)
        key = m_rows[m_current].value(m_def.keyField);
    close();
    open();
    if (key.isValid())
        locate(m_def.keyField, key);
}

// Chooses how computed fields are filled: prepareComputeOf first, then prepareCompute, then the
// plain compute. The result may be an empty function, so callers test it before calling.
std::function<void(QSqlRecord&)> NamedQuery::rowCompute() const {
    if (m_def.prepareComputeOf)
        return m_def.prepareComputeOf(*this);
    return m_def.prepareCompute ? m_def.prepareCompute() : m_def.compute;
}

// For a record that was not built from m_layout, or not filled from it: adds the computed fields
// it lacks and then fills them.
void NamedQuery::completeRecord(QSqlRecord& rec, const std::function<void(QSqlRecord&)>& fill) const {
    for (const QString& f : m_def.computedFields)
        if (rec.indexOf(f) < 0)
            rec.append(QSqlField(f, QMetaType(QMetaType::QString)));
    if (fill)
        fill(rec);
}

// A NULL key gives an empty text, which the callers take as "no key" and do not record.
QString NamedQuery::keyText(const QSqlRecord& rec) const {
    const QVariant k = rec.value(m_def.keyField.toUpper());
    return k.isNull() ? QString() : k.toString();
}

// Appends up to n rows to m_rows, or all that are left when n is 0 or less, and returns how many
// it added. It sends no model signals, so the callers must tell the views. It sets m_atEnd when
// the statement has run out.
int NamedQuery::readRows(QSqlQuery& q, int n) {
    const int keyColumn = m_rowLayout.indexOf(m_def.keyField.toUpper());
    // Tells the first read, where a repeated key only means reading on to the end, from a later
    // batch, where it forces a fresh start.
    const bool firstRun = m_fetchedKeys.isEmpty();
    QSet<QString> run;   // keys read by this statement
    int got = 0;
    // The computed columns' reads are made once for the read, at its first row.
    std::function<void(QSqlRecord&)> fill;
    bool prepared = false;
    // A list read as its two columns is read whole into its own (ListColumns.h).
    const db::ListPairs lists(m_rowLayout);
    while (n <= 0 || got < n) {
        if (!q.next()) {
            if (q.lastError().isValid())
                db::throwStatementError(q.lastError());
            m_atEnd = true;
            return got;
        }
        // The layout is read once at open: QSqlQuery::record() asks the
        // database about every numeric column, which costs milliseconds a row.
        // It holds the computed columns too, after the statement's own.
        QSqlRecord rec = m_layout;
        for (int i = 0; i < m_rowColumns; ++i)
            rec.setValue(i, lists.value(q, i, &m_rowLayout));
        // Keys are followed only for a list read in batches; rows with a NULL key are kept without
        // a check.
        if (pages() && keyColumn >= 0) {
            const QVariant k = rec.value(keyColumn);
            const QString key = k.isNull() ? QString() : k.toString();
            if (!key.isEmpty()) {
                if (run.contains(key)) {
                    // A key that repeats names no single row: the list cannot
                    // resume by it. At open nothing was passed over yet, so
                    // the statement is read to its end; later the rows passed
                    // over may not be the ones shown, so the list is read again.
                    m_order.clear();
                    if (!firstRun) {
                        m_restarted = true;
                        return got;
                    }
                    // From here the loop has no limit, so this one statement gives the whole list
                    // and no later batch is needed.
                    n = 0;
                } else {
                    run.insert(key);
                    // The row is passed over without counting towards n, so a batch still brings n
                    // new rows if there are that many.
                    if (m_fetchedKeys.contains(key))
                        continue;   // read before: its order values moved on meanwhile
                    m_fetchedKeys.insert(key);
                }
            }
        }
        // A flag of its own, because rowCompute() may return an empty function and testing fill
        // would then prepare it again at each row.
        if (!prepared) {
            fill = rowCompute();
            prepared = true;
        }
        if (fill)
            fill(rec);
        m_rows.append(rec);
        ++got;
    }
    // One more row says whether the list goes on; the next batch reads it again.
    for (;;) {
        if (!q.next()) {
            if (q.lastError().isValid())
                db::throwStatementError(q.lastError());
            m_atEnd = true;
            break;
        }
        const QVariant k = q.value(keyColumn);
        // A row already held would be passed over by the next batch as well, so it does not count
        // as more to come. If only such rows are left, the loop reaches the end and m_atEnd is
        // set, and the views do not ask for a batch that brings nothing.
        if (k.isNull() || run.contains(k.toString()) || !m_fetchedKeys.contains(k.toString()))
            break;
    }
    return got;
}

// Adds the next n rows (0 for all the rest) without telling the views. The caller clears
// m_restarted before or after, and must reset the model when it comes back true, since the rows
// were then replaced and not just added to.
void NamedQuery::fetchBatch(int n) {
    if (!m_open || m_atEnd)
        return;
    // Without an order to resume by, or a last row to resume from, the list is taken as finished.
    if (!pages() || m_rows.isEmpty()) {
        m_atEnd = true;
        return;
    }
    // From the last row read on, in the statement's own order: the engine
    // keeps a derived table's order when the outer select only filters it,
    // and takes the filter inside, before its sort (an outer ORDER BY would
    // sort the whole wide rows again). Rows equal to the last one in every
    // order column come again and are passed over by key.
    const QSqlRecord& last = m_rows.last();
    QVariantMap binds = m_bound;
    QString cond;
    // Built from the last order column inwards, each step wrapping the one before. For ORDER BY A,
    // B DESC the result is (A > :R__0 OR (A = :R__0 AND ((B < :R__1 OR B IS NULL) OR B = :R__1))):
    // a later A, or the same A with a B that is later or equal.
    for (int i = int(m_order.size()) - 1; i >= 0; --i) {
        const OrderColumn& c = m_order[i];
        const QString col = QStringLiteral("Q__.") + c.column;
        const QVariant v = last.value(c.column);
        const QString p = QStringLiteral("R__%1").arg(i);
        QString after, equal;
        if (v.isNull()) {
            // After a NULL come the values that are not NULL if NULLs sort first; if they sort
            // last nothing comes after it, hence the condition that is never true.
            after = c.nullsFirst ? col + QStringLiteral(" IS NOT NULL") : QStringLiteral("1 = 0");
            equal = col + QStringLiteral(" IS NULL");
        } else {
            // With NULLs last, rows with a NULL still follow any value, and "<" or ">" alone would
            // lose them because a comparison with NULL is not true.
            binds[p] = v;
            const QString cmp = QStringLiteral("%1 %2 :%3").arg(col, c.descending ? QStringLiteral("<") : QStringLiteral(">"), p);
            after = c.nullsFirst ? cmp : QStringLiteral("(%1 OR %2 IS NULL)").arg(cmp, col);
            equal = QStringLiteral("%1 = :%2").arg(col, p);
        }
        // The innermost column keeps its equality, so rows tied with the last one are read again.
        // Leaving them out would lose a tied row that the previous batch had not reached.
        cond = cond.isEmpty() ? QStringLiteral("(%1 OR %2)").arg(after, equal)
                              : QStringLiteral("(%1 OR (%2 AND %3))").arg(after, equal, cond);
    }
    const QString sql = QStringLiteral("SELECT * FROM (%1) Q__ WHERE %2").arg(m_def.sql, cond);
    {
        // The block ends this query before a restart runs the statement again.
        QSqlQuery q = data().read(m_def.role, sql, binds);
        readRows(q, n);
    }
    // readRows() met a repeated key, so the list is read from the top to its end. The keys must be
    // emptied with the rows, or those rows would be passed over as already held. m_restarted stays
    // true for the caller.
    if (m_restarted) {
        m_rows.clear();
        m_fetchedKeys.clear();
        QSqlQuery q = data().read(m_def.role, m_def.sql, m_bound);
        readRows(q, 0);
        // The new list may be shorter; the cursor keeps its position if it can and otherwise moves
        // to the last row, or to -1 when there is none.
        if (m_current >= m_rows.size())
            m_current = m_rows.size() - 1;
    }
}

namespace {

// Position of the last top-level "ORDER BY" of sql (outside quotes,
// comments and parentheses), or -1.
int topLevelOrderBy(const QString& sql, int& clauseStart) {
    // Parentheses are counted so that the ORDER BY of a sub-select or a window function, which
    // sits at a depth above 0, is not taken for the statement's own.
    int depth = 0, found = -1;
    const int n = sql.size();
    // Compares a whole word without regard to case, so "BORDER" and "ORDER_ID" are not taken for
    // ORDER.
    auto wordAt = [&](int i, QLatin1String w) {
        if (i + w.size() > n || QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const bool before = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'));
        const int e = i + int(w.size());
        const bool after = e >= n || !(sql[e].isLetterOrNumber() || sql[e] == QLatin1Char('_'));
        return before && after;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && wordAt(i, QLatin1String("ORDER"))) {
            int j = i + 5;
            while (j < n && sql[j].isSpace())
                ++j;
            if (wordAt(j, QLatin1String("BY"))) {
                // A later match replaces an earlier one. clauseStart points just behind BY, where
                // the order items begin.
                found = i;
                clauseStart = j + 2;
            }
        }
    }
    return found;
}

} // namespace

// Reads the ORDER BY into columns that fetchBatch() can compare. One item it cannot use empties
// the whole answer, since a condition on only some of the columns would skip or repeat rows.
QVector<NamedQuery::OrderColumn> NamedQuery::resumableOrder(const QString& sql, const QSqlRecord& layout) {
    int start = 0;
    if (topLevelOrderBy(sql, start) < 0)
        return {};
    // The items, split at top-level commas.
    QStringList items;
    int depth = 0, from = start;
    // Runs one step past the end with a pretended comma, so that the last item is closed like the
    // others. Commas inside parentheses, as in COALESCE(A, B), do not split.
    for (int i = start; i <= sql.size(); ++i) {
        const QChar c = i < sql.size() ? sql[i] : QLatin1Char(',');
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items << sql.mid(from, i - from).simplified();
            from = i + 1;
        }
    }
    // Accepts a plain column with an optional table alias and captures the column alone: "P.DATA"
    // gives "DATA", since the outer select of a batch knows only the result's names.
    static const QRegularExpression column(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*)$"));
    QVector<OrderColumn> out;
    for (const QString& item : items) {
        QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        OrderColumn oc;
        bool nullsGiven = false;
        // Taken off first because it stands behind the direction: "B DESC NULLS LAST" leaves "B
        // DESC" for the next step.
        if (words.size() >= 3 && words[words.size() - 2].compare(QLatin1String("NULLS"), Qt::CaseInsensitive) == 0) {
            oc.nullsFirst = words.last().compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0;
            nullsGiven = true;
            words.resize(words.size() - 2);
        }
        if (words.size() >= 2) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC") || dir == QLatin1String("DESCENDING")) {
                oc.descending = true;
                words.removeLast();
            } else if (dir == QLatin1String("ASC") || dir == QLatin1String("ASCENDING")) {
                words.removeLast();
            }
        }
        // Firebird's own default: NULLs come first in ascending order and last in descending
        // order.
        if (!nullsGiven)
            oc.nullsFirst = !oc.descending;
        // More than one word left means an expression or a clause such as COLLATE, whose order a
        // plain comparison of the column might not follow.
        if (words.size() != 1)
            return {};
        bool isNumber = false;
        const int pos = words.first().toInt(&isNumber);
        // A number names a result column counted from 1, so "ORDER BY 2" is field 1 of the layout.
        if (isNumber) {
            if (pos < 1 || pos > layout.count())
                return {};
            oc.column = layout.fieldName(pos - 1).toUpper();
        } else {
            const auto m = column.match(words.first());
            if (!m.hasMatch())
                return {};
            oc.column = m.captured(1).toUpper();
        }
        // The column must be in the result: fetchBatch() reads its value from the last row and
        // filters on it by name. As the name is pasted into SQL, it must be a plain identifier
        // too.
        if (layout.indexOf(oc.column) < 0 || !db::isIdentifier(oc.column))
            return {};
        out << oc;
    }
    return out;
}

// Reads what is left of the list in one go; does nothing when closed or already at the end.
void NamedQuery::fetchAll() {
    if (!m_open || m_atEnd)
        return;
    const int before = rowCount();
    fetchBatch(0);
    // The full model reset below also covers a list that was read again from the top, so the flag
    // needs no handling of its own.
    m_restarted = false;
    const bool wasEmpty = m_current < 0;
    beginResetModel();
    rebuildVisible();
    endResetModel();
    Q_UNUSED(before);
    if (wasEmpty && !m_rows.isEmpty())
        m_current = 0;
}

// Here row is a position in m_rows, whatever the filter hides; data() is the one that takes a
// visible row.
QVariant NamedQuery::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(field);
}

QStringList NamedQuery::fieldNames() const {
    QStringList out;
    for (int i = 0; i < m_layout.count(); ++i)
        out << m_layout.fieldName(i);
    return out;
}

// A position outside the rows held means no current row (-1); no batch is fetched to reach it.
void NamedQuery::setCurrentRow(int row) { m_current = (row >= 0 && row < m_rows.size()) ? row : -1; }

bool NamedQuery::first() {
    m_current = m_rows.isEmpty() ? -1 : 0;
    return m_current == 0;
}

// Moves on by one and fetches a batch when the rows held are used up. Without a current row it
// returns false, so a loop starts with first(). The filter is not looked at.
bool NamedQuery::next() {
    if (m_current < 0)
        return false;
    if (m_current + 1 >= m_rows.size() && !m_atEnd)
        fetchMore();
    if (m_current + 1 >= m_rows.size()) {
        // One past the last row, where field() gives an empty value, so a loop that ran to its end
        // no longer reads the last row.
        m_current = m_rows.size();
        return false;
    }
    ++m_current;
    return true;
}

// Moves the cursor to the first row whose field has this value, fetching batches until it is found
// or the list ends. Values are compared as text, so the number 12 finds "12", and NULL finds only
// NULL. When nothing is found it returns false and does not look for a nearest row.
bool NamedQuery::locate(const QString& fieldName, const QVariant& v) {
    auto equal = [&](const QVariant& a) {
        if (a.isNull() || v.isNull())
            return a.isNull() && v.isNull();
        return a.toString() == v.toString();
    };
    for (int i = 0;; ++i) {
        if (i >= m_rows.size()) {
            if (m_atEnd)
                break;
            fetchMore();
            // A fetch may bring no new row; without this second test the loop would read past the
            // rows.
            if (i >= m_rows.size())
                break;
        }
        if (equal(m_rows[i].value(fieldName))) {
            m_current = i;
            return true;
        }
    }
    return false;
}

// During an insert or edit this reads the buffer, so callers see values not yet posted; otherwise
// it reads the current row, and gives an empty value when there is none.
QVariant NamedQuery::field(const QString& name) const {
    if (m_state != State::Browse)
        return m_buffer.value(name);
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows[m_current].value(name);
}

// The predicate alone hides nothing: it works only while setFiltered(true) is in force.
void NamedQuery::setFilter(std::function<bool(const QSqlRecord&)> pred) {
    beginResetModel();
    m_filter = std::move(pred);
    rebuildVisible();
    endResetModel();
}

void NamedQuery::setFiltered(bool on) {
    beginResetModel();
    m_filtered = on;
    rebuildVisible();
    endResetModel();
}

// m_visible holds positions in m_rows, so it must be made again when rows are added, removed or
// replaced as a list. It stays empty while no filter is active, which means "not used" and not "no
// rows".
void NamedQuery::rebuildVisible() {
    m_visible.clear();
    if (!(m_filtered && m_filter))
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_filter(m_rows[i]))
            m_visible << i;
}

QStringList NamedQuery::aggregateNames() const {
    QStringList out;
    for (const QueryAggregate& a : m_def.aggregates)
        out << a.name;
    return out;
}

// Works out the total over the rows in memory when they are complete or a filter is on, and
// otherwise asks the database, so that a long list need not be fetched for its total. The name is
// matched without regard to case.
QVariant NamedQuery::aggregate(const QString& name) const {
    const QueryAggregate* def = nullptr;
    for (const QueryAggregate& a : m_def.aggregates)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            def = &a;
    if (!def || !m_open)
        return {};
    const bool clientSide = m_atEnd || (m_filtered && m_filter);
    if (clientSide) {
        // The filter is a C++ predicate the database knows nothing of, so the remaining rows must
        // be fetched. This resets the model even though the method is const, so it must not be
        // called in the middle of another model change.
        if (!m_atEnd)
            const_cast<NamedQuery*>(this)->fetchAll();
        return clientAggregate(*def);
    }
    auto it = m_aggCache.constFind(def->name);
    if (it != m_aggCache.constEnd())
        return *it;
    const QVariant v = serverAggregate(*def);
    // Only answers from this path are kept, until a change of the rows empties the cache; totals
    // over rows in memory are worked out at each call.
    m_aggCache.insert(def->name, v);
    return v;
}

namespace {
// Brings the engine's raw result to the forms clientAggregate() returns: a sum as text, an average
// as a double that is 0.0 for no rows, a count as a 64-bit integer.
QVariant finishAggregate(QueryAggregate::Kind kind, const QVariant& raw) {
    switch (kind) {
    case QueryAggregate::Kind::Sum: {
        // A sum past what the program computes with stays whole, for its
        // reader to refuse by name (db::figure), never 0.
        const db::StoredFigure f = db::figure(raw);
        return f.isRead() ? QVariant(f.value().toString()) : QVariant(f.machine());
    }
    case QueryAggregate::Kind::Avg:
        return raw.isNull() ? QVariant(0.0) : QVariant(raw.toDouble());
    case QueryAggregate::Kind::Count:
        return QVariant(raw.toLongLong());
    default:
        return raw;
    }
}
} // namespace

// Wraps the statement as a derived table and aggregates over it, with the values it was opened
// with. The field is pasted into the SQL, so a name that is not a plain identifier gives no value.
QVariant NamedQuery::serverAggregate(const QueryAggregate& a) const {
    if (!db::isIdentifier(a.field))
        return {};
    QString expr;
    switch (a.kind) {
    case QueryAggregate::Kind::Sum: expr = QStringLiteral("SUM(Q__.%1)"); break;
    // Cast first, because Firebird averages integers as an integer: 1 and 2 would give 1 instead
    // of 1.5.
    case QueryAggregate::Kind::Avg: expr = QStringLiteral("AVG(CAST(Q__.%1 AS DOUBLE PRECISION))"); break;
    case QueryAggregate::Kind::Count: expr = QStringLiteral("COUNT(Q__.%1)"); break;
    case QueryAggregate::Kind::Min: expr = QStringLiteral("MIN(Q__.%1)"); break;
    case QueryAggregate::Kind::Max: expr = QStringLiteral("MAX(Q__.%1)"); break;
    }
    try {
        const QVariant raw = data().scalar(
            m_def.role, QStringLiteral("SELECT %1 FROM (%2) Q__").arg(expr.arg(a.field), m_def.sql), m_bound);
        return finishAggregate(a.kind, raw);
    } catch (const DbError&) {
        // The engine's sum passed its own integer: the rows are summed here,
        // where such a sum is kept whole.
        if (a.kind != QueryAggregate::Kind::Sum)
            return {};
    }
    const_cast<NamedQuery*>(this)->fetchAll();
    return clientAggregate(a);
}

// Aggregates over the visible rows when a filter is on, else over all rows held; the caller must
// have fetched the list to its end. With no values an average is 0.0, a count 0, and a minimum or
// maximum an empty value.
QVariant NamedQuery::clientAggregate(const QueryAggregate& a) const {
    const bool useVisible = m_filtered && m_filter;
    const int n = useVisible ? m_visible.size() : m_rows.size();
    db::FigureTotal sum;
    long double dsum = 0;
    qint64 count = 0;
    QVariant best;
    for (int i = 0; i < n; ++i) {
        const QSqlRecord& r = m_rows[useVisible ? m_visible[i] : i];
        const QVariant v = r.value(a.field);
        // NULLs are left out, as the SQL aggregates leave them out: 4, NULL and 6 count 2 and
        // average 5.
        if (v.isNull() || !v.isValid())
            continue;
        ++count;
        switch (a.kind) {
        case QueryAggregate::Kind::Sum: sum.add(db::figure(v)); break;
        case QueryAggregate::Kind::Avg: dsum += v.toString().toDouble(); break;
        case QueryAggregate::Kind::Min:
            if (!best.isValid() || QVariant::compare(v, best) == QPartialOrdering::Less)
                best = v;
            break;
        case QueryAggregate::Kind::Max:
            if (!best.isValid() || QVariant::compare(v, best) == QPartialOrdering::Greater)
                best = v;
            break;
        case QueryAggregate::Kind::Count: break;
        }
    }
    switch (a.kind) {
    case QueryAggregate::Kind::Sum: return sum.isRead() ? QVariant(sum.value().toString()) : QVariant(sum.figure().machine());
    case QueryAggregate::Kind::Avg: return count ? QVariant(double(dsum / count)) : QVariant(0.0);
    case QueryAggregate::Kind::Count: return QVariant(count);
    default: return best;
    }
}

// Reads one row again by its key through the full statement, so joined columns come too. No result
// means a NULL key, a key field unfit to paste into SQL, or a row the statement no longer selects.
std::optional<QSqlRecord> NamedQuery::readRow(const QVariant& key) {
    const QString keyField = m_def.keyField.toUpper();
    if (!db::isIdentifier(keyField) || key.isNull())
        return std::nullopt;
    // An open list is asked with the values it was read with, so that the row is judged by the
    // same conditions as its neighbours.
    QVariantMap binds = m_open ? m_bound : currentBinds();
    binds[QStringLiteral("KEY__")] = key;
    QSqlQuery q = data().read(
        m_def.role, QStringLiteral("SELECT * FROM (%1) Q__ WHERE Q__.%2 = :KEY__").arg(m_def.sql, keyField), binds);
    if (!q.next())
        return std::nullopt;
    // This record has only the statement's columns, so the computed ones are added and filled
    // next.
    QSqlRecord rec = q.record();
    completeRecord(rec, rowCompute());
    return rec;
}

// Returns false and keeps the old row when it can no longer be read.
bool NamedQuery::refreshCurrent() {
    if (m_current < 0 || m_current >= m_rows.size())
        return false;
    const auto rec = readRow(m_rows[m_current].value(m_def.keyField.toUpper()));
    if (!rec)
        return false;
    m_rows[m_current] = *rec;
    m_aggCache.clear();
    emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    return true;
}

// Asked of the database once and then kept; empty for a query without a table.
QStringList NamedQuery::tableColumns() {
    if (m_tableColumns.isEmpty() && !m_def.table.isEmpty())
        m_tableColumns = db::columnsOf(data().database(m_def.role), m_def.table);
    return m_tableColumns;
}

bool NamedQuery::tableHasAccount() { return tableColumns().contains(QStringLiteral("ACCOUNT")); }

// Starts a new row in the buffer only: m_rows and the cursor do not change until post(). A query
// without a table is read-only and throws.
void NamedQuery::append() {
    if (m_def.table.isEmpty())
        throw DbError(QStringLiteral("La query %1 è di sola lettura").arg(m_def.name));
    m_buffer = m_layout;
    for (int i = 0; i < m_buffer.count(); ++i)
        m_buffer.setNull(i);
    m_modified.clear();
    m_state = State::Insert;
}

void NamedQuery::edit() {
    if (m_def.table.isEmpty())
        throw DbError(QStringLiteral("La query %1 è di sola lettura").arg(m_def.name));
    if (m_current < 0 || m_current >= m_rows.size())
        throw DbError(QStringLiteral("Nessuna riga da modificare"));
    // A copy: the row in m_rows keeps the values as read, which post() needs for the key and for
    // comparing with the database.
    m_buffer = m_rows[m_current];
    m_modified.clear();
    m_state = State::Edit;
}

// While browsing, the first change starts an edit of the current row, and so throws when edit()
// does. The name goes into m_modified once however often it is set, and post() writes the names
// listed there.
void NamedQuery::setField(const QString& name, const QVariant& value) {
    if (m_state == State::Browse)
        edit();
    const QString up = name.toUpper();
    // A field the statement does not select can still be written: it is added to the buffer, and
    // post() keeps it if the table has such a column.
    if (m_buffer.indexOf(up) < 0)
        m_buffer.append(QSqlField(up, value.metaType()));
    m_buffer.setValue(up, value);
    if (!m_modified.contains(up))
        m_modified << up;
}

QVariant NamedQuery::editValue(const QString& name) const { return m_buffer.value(name.toUpper()); }

// Writes the buffer to the table and returns the row's key. The fields named in unchanged must
// still hold in the database the values read here, or the update is refused with a RowConflict. If
// a check or the write throws, the state remains Insert or Edit and the buffer keeps its values.
// While browsing there is nothing to write, and the current row's key is returned.
QVariant NamedQuery::post(const QStringList& unchanged) {
    if (m_state == State::Browse)
        return field(m_def.keyField);
    if (const QString tooLong = overlongText(); !tooLong.isEmpty())
        throw DbError(tooLong);
    const QStringList cols = tableColumns();
    const QString key = m_def.keyField.toUpper();
    const QString account = QStringLiteral("ACCOUNT");
    QVariantMap binds;
    QStringList names;
    if (m_state == State::Insert) {
        // A new row always belongs to the signed-in account, whatever the
        // buffer was given.
        if (cols.contains(account))
            setField(account, Session::current().accountUtente);
        // A key given by the caller is kept. setField() also marks the generated one as modified,
        // which brings it into the column list below.
        if (!m_def.generator.isEmpty() && cols.contains(key) && m_buffer.value(key).isNull())
            setField(key, db::nextId(data().database(m_def.role), m_def.generator));
        // Joined and computed fields may have been set in the buffer, but only the table's own
        // columns can be written.
        for (const QString& f : m_modified)
            if (cols.contains(f))
                names << f;
        QStringList ph;
        for (const QString& f : names) {
            ph << QLatin1Char(':') + f;
            binds[f] = data().exactFigure(m_def.role, m_def.table, f, m_buffer.value(f));
        }
        QString sql = names.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_def.table)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_def.table, names.join(QStringLiteral(", ")), ph.join(QStringLiteral(", ")));
        if (cols.contains(key)) {
            // The key as stored: the generator's, the caller's or the one a
            // trigger gave, so that the row's next edit finds it.
            sql += QStringLiteral(" RETURNING ") + key;
            const QVariantList back = data().writeReturning(m_def.role, sql, binds);
            if (!back.isEmpty()) {
                if (m_buffer.indexOf(key) < 0)
                    m_buffer.append(QSqlField(key, back.first().metaType()));
                m_buffer.setValue(key, back.first());
            }
        } else {
            data().write(m_def.role, sql, binds);
        }
    } else {
        QStringList sets;
        // The key and the owning account are never changed by an edit.
        for (const QString& f : m_modified)
            if (cols.contains(f) && f != key && f != account) {
                sets << QStringLiteral("%1 = :%1").arg(f);
                binds[f] = data().exactFigure(m_def.role, m_def.table, f, m_buffer.value(f));
            }
        // With nothing to write no statement is sent, but the row still goes through the refresh
        // below.
        if (!sets.isEmpty()) {
            QString where = QStringLiteral(" WHERE %1 = :KEY__").arg(key);
            // The key comes from the row as read and not from the buffer, so a key changed in the
            // buffer cannot point the update at another row.
            QVariantMap keyBinds{{QStringLiteral("KEY__"), m_rows[m_current].value(key)}};
            if (tableHasAccount()) {
                where += QStringLiteral(" AND ACCOUNT = :ACCOUNT__");
                keyBinds[QStringLiteral("ACCOUNT__")] = Session::current().accountUtente;
            }
            // The values as read, compared in the update itself: a row that
            // another program changed meanwhile is not overwritten.
            QString guard;
            int n = 0;
            for (const QString& f : unchanged) {
                const QString up = f.toUpper();
                // Only a column of the table that was read with the row can be compared; the key
                // and the account are already in the WHERE.
                if (!cols.contains(up) || up == key || up == account || m_rows[m_current].indexOf(up) < 0)
                    continue;
                const QString p = QStringLiteral("OLD%1__").arg(n++);
                // A plain "=" is not true for two NULLs, so a column that was and still is NULL
                // would look changed.
                guard += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :%2").arg(up, p);
                binds[p] = m_rows[m_current].value(up);
            }
            // keyBinds is kept apart as well, because the count below uses the WHERE without the
            // guard and so takes only those values.
            binds.insert(keyBinds);
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2").arg(m_def.table, sets.join(QStringLiteral(", "))) + where + guard;
            // No row updated has two possible causes. The count by key and account tells them
            // apart: 1 means the row is there but a guarded value differs (Changed), 0 that it is
            // gone.
            if (data().writeCount(m_def.role, sql, binds) == 0) {
                if (!guard.isEmpty() &&
                    data().scalar(m_def.role, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_def.table) + where, keyBinds)
                            .toInt() > 0)
                    throw RowConflict(RowConflict::Kind::Changed);
                throw DbError(rowGoneMessage());
            }
        }
        // The update left the account alone, so the buffer goes back to the stored value before it
        // becomes the displayed row.
        if (m_buffer.indexOf(account) >= 0)
            m_buffer.setValue(account, m_rows[m_current].value(account));
    }
    const QVariant keyValue = m_buffer.value(key);
    const bool inserted = m_state == State::Insert;
    // Reached only after the write succeeded. From here field() reads m_rows again, so the row
    // must be replaced or added below.
    m_state = State::Browse;
    m_aggCache.clear();
    // Whole-row refresh: the posted row is read again through the statement,
    // so that its joined and computed columns are filled in afresh.
    std::optional<QSqlRecord> fresh;
    // May still give nothing, for instance when the new values no longer meet the statement's
    // conditions; the buffer then serves as the row.
    if (m_def.refreshAll)
        fresh = readRow(keyValue);
    if (inserted) {
        beginInsertRows({}, m_rows.size(), m_rows.size());
        QSqlRecord rec = m_buffer;
        if (fresh)
            rec = *fresh;
        else
            completeRecord(rec, rowCompute());
        m_rows.append(rec);
        // Recorded so that a later batch that meets the row in its sorted place does not show it
        // twice.
        if (const QString k = keyText(rec); !k.isEmpty())
            m_fetchedKeys.insert(k);
        // The new row becomes the current one, at the end of the list whatever the statement's
        // order.
        m_current = m_rows.size() - 1;
        rebuildVisible();
        endInsertRows();
    } else {
        QSqlRecord rec = m_buffer;
        if (fresh)
            rec = *fresh;
        else
            completeRecord(rec, rowCompute());
        m_rows[m_current] = rec;
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    }
    m_modified.clear();
    return keyValue;
}

// Gives the message for the first changed text longer than its column, or an empty string when all
// fit. Only QString values are measured, in characters and not bytes, and a limit of 0 or less
// means no check.
QString NamedQuery::overlongText() {
    if (m_state == State::Browse || m_def.table.isEmpty())
        return {};
    for (const QString& f : m_modified) {
        const QVariant v = m_buffer.value(f);
        if (v.isNull() || v.metaType().id() != QMetaType::QString)
            continue;
        const int limit = data().textLength(m_def.role, m_def.table, f);
        const int length = db::characterCount(v.toString());
        if (limit > 0 && length > limit)
            return db::textTooLongMessage(db::columnWords(f), limit, length);
    }
    return {};
}

QString NamedQuery::rowGoneMessage() {
    return QStringLiteral("Il record non è più presente nel database: è stato eliminato o modificato "
                          "da un'altra operazione.");
}

// Copies the edit state together with the rows. Qt's containers share their data until one side
// changes, so taking it is cheap even for a long list.
NamedQuery::EditSnapshot NamedQuery::editSnapshot() const {
    return {m_state, m_buffer, m_modified, m_rows, m_visible, m_current, m_open};
}

void NamedQuery::restoreEditSnapshot(const EditSnapshot& s) {
    // Rows fetched since the snapshot belong to a cursor that no longer
    // matches: only a query that is still the one snapshotted is restored.
    if (s.open != m_open)
        return;
    beginResetModel();
    m_state = s.state;
    m_buffer = s.buffer;
    m_modified = s.modified;
    m_rows = s.rows;
    m_visible = s.visible;
    m_current = s.current;
    // The keys must match the rows put back: one left over from a row no longer held would make
    // readRows() pass that row over.
    m_fetchedKeys.clear();
    for (const QSqlRecord& r : m_rows)
        if (const QString k = keyText(r); !k.isEmpty())
            m_fetchedKeys.insert(k);
    m_aggCache.clear();
    endResetModel();
}

// The rows were never touched by the edit, so leaving the edit state is enough; append() and
// edit() fill the buffer anew.
void NamedQuery::cancel() {
    m_state = State::Browse;
    m_modified.clear();
}

// Deletes in the database first and from the model after, so a failure leaves the list as it was.
// Without a table or a current row it returns quietly.
void NamedQuery::deleteCurrent() {
    if (m_def.table.isEmpty() || m_current < 0 || m_current >= m_rows.size())
        return;
    const QString key = m_def.keyField.toUpper();
    QVariantMap binds{{QStringLiteral("KEY__"), m_rows[m_current].value(key)}};
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :KEY__").arg(m_def.table, key);
    // Where the table has an ACCOUNT column, a row of another account is not deleted, and the
    // count of 0 is reported as a row that is gone.
    if (tableHasAccount()) {
        sql += QStringLiteral(" AND ACCOUNT = :ACCOUNT__");
        binds[QStringLiteral("ACCOUNT__")] = Session::current().accountUtente;
    }
    if (data().writeCount(m_def.role, sql, binds) == 0)
        throw DbError(rowGoneMessage());
    m_aggCache.clear();
    beginRemoveRows({}, m_current, m_current);
    m_rows.remove(m_current);
    rebuildVisible();
    endRemoveRows();
    // The cursor stays at the same position, now the next row. After the last row was deleted it
    // moves to the new last one, or to -1 when the list is empty.
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
}

int NamedQuery::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return (m_filtered && m_filter) ? m_visible.size() : m_rows.size();
}

int NamedQuery::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_layout.count(); }

QVariant NamedQuery::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Turns the view's row into a position in m_rows; a row the filter no longer has gives -1 and
    // so an empty value.
    const int row = (m_filtered && m_filter) ? m_visible.value(idx.row(), -1) : idx.row();
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(idx.column());
}

QVariant NamedQuery::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_layout.count())
        return m_layout.fieldName(section);
    return QAbstractTableModel::headerData(section, o, role);
}

bool NamedQuery::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_open && !m_atEnd; }

// Called by the views as they scroll, and by next() and locate(). It reads one batch and then
// tells the views what changed.
void NamedQuery::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !canFetchMore())
        return;
    const int before = m_rows.size();
    m_restarted = false;
    fetchBatch(m_def.rowset);
    // The rows were read again from the top, so positions the views remember mean nothing and only
    // a full reset is right.
    if (m_restarted) {
        m_restarted = false;
        beginResetModel();
        rebuildVisible();
        endResetModel();
    } else if (m_rows.size() > before) {
        // With a filter the new rows may be hidden in part or altogether, so their number says
        // nothing about the visible rows, and the visible list is built again.
        if (m_filtered && m_filter) {
            beginResetModel();
            rebuildVisible();
            endResetModel();
        } else {
            beginInsertRows({}, before, m_rows.size() - 1);
            endInsertRows();
        }
    }
}

} // namespace orv
