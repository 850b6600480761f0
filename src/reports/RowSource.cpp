/*
 * Supplies the rows a print reads, either held in memory or taken from a named query that this
 * code only refers to. A statement is run by readPrintRows and copied by fromQuery, which sets the
 * columns first and then adds row after row. In memory a value is found through an index of
 * upper-case names that must agree with the field list, so the two change together. Database
 * failures come out as DbError, while an unknown field or row is just an invalid QVariant.
 */
#include "RowSource.h"
#include "data/RowConflict.h"

#include "data/ExactValues.h"
#include "data/ListColumns.h"
#include "data/NamedQuery.h"

#include "data/DBData.h"
#include "data/Db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::reports {

std::shared_ptr<MemoryRows> readPrintRows(const QString& sql, const QVariantMap& binds) {
    QSqlQuery q;
    try {
        q = DBData::instance().read(DbRole::Main, sql, binds);
    } catch (const DbError& e) {
        // A refusal of the program's own is told as it is.
        if (e.engineText().isEmpty())
            throw;
        throw DbError(QStringLiteral("La lettura dei dati della stampa non è riuscita: %1.")
                          .arg(db::engineFailureReason(e.engineText())),
                      e.engineText());
    }
    return MemoryRows::fromQuery(q);
}

bool RowSource::hasField(const QString& field) const {
    for (const QString& f : fieldNames())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

MemoryRows::MemoryRows(const QStringList& fields) { setFields(fields); }

void MemoryRows::setFields(const QStringList& fields) {
    // Rows already held are not rearranged: they are read by the new positions from here on.
    m_fields = fields;
    m_index.clear();
    // Names that differ only in case share one key and the later column wins: with ID and id, both
    // find column 1.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toUpper(), i);
}

void MemoryRows::addRow(const QVariantList& values) {
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row << QVariant();
    m_rows.push_back(row);
}

void MemoryRows::addRow(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!m_index.contains(it.key().toUpper())) {
            // The size before the append is the new column's number: after two fields, the third
            // gets 2.
            m_index.insert(it.key().toUpper(), m_fields.size());
            m_fields << it.key();
        }
    }
    QVariantList row;
    row.resize(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[m_index.value(it.key().toUpper())] = it.value();
    m_rows.push_back(row);
}

QVariant MemoryRows::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    // Names come in capitals almost always: looked for as they are first.
    auto it = m_index.constFind(field);
    if (it == m_index.cend())
        it = m_index.constFind(field.toUpper());
    if (it == m_index.cend())
        return {};
    const QVariantList& r = m_rows[row];
    // A row added before a map brought in new columns is shorter than the field list; its missing
    // values read as null.
    return *it < r.size() ? r[*it] : QVariant();
}

std::shared_ptr<MemoryRows> MemoryRows::fromQuery(QSqlQuery& q) {
    auto rows = std::make_shared<MemoryRows>();
    const QSqlRecord rec = q.record();
    // A list read as its two columns is one field (data/ListColumns.h).
    const db::ListPairs lists(rec);
    QStringList fields;
    // Positions in the query, which skipped parts set apart from those in fields: with 1 skipped
    // out of 0, 1 and 2, this holds 0 and 2.
    std::vector<int> columns;
    for (int i = 0; i < rec.count(); ++i)
        if (!lists.isLongPart(i)) {
            fields << rec.fieldName(i);
            columns.push_back(i);
        }
    rows->setFields(fields);
    while (q.next()) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i : columns)
            values << lists.value(q, i, &rec);
        rows->addRow(values);
    }
    // A statement that fails on a fetch ends its rows there: its print is
    // none, never the rows read so far, nor "nothing to print".
    if (q.lastError().isValid())
        throw DbError(QStringLiteral("La lettura dei dati della stampa non è riuscita: %1.")
                          .arg(db::engineFailureReason(q.lastError().text())));
    return rows;
}

NamedQueryRows::NamedQueryRows(NamedQuery& q) : m_query(q) {
    if (!q.isOpen())
        q.open();
    // Fetched up front, as rowCount and the range check in value both rest on the query's count.
    q.fetchAll();
}

QStringList NamedQueryRows::fieldNames() const { return m_query.fieldNames(); }

int NamedQueryRows::rowCount() const { return m_query.count(); }

QVariant NamedQueryRows::value(int row, const QString& field) const {
    if (row < 0 || row >= m_query.count())
        return {};
    const QSqlRecord& r = m_query.record(row);
    // QSqlRecord::indexOf ignores case, as field names here require, and gives -1 for an unknown
    // one.
    const int i = r.indexOf(field);
    return i < 0 ? QVariant() : r.value(i);
}

} // namespace orv::reports
