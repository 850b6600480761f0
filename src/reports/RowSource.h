#pragma once
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <memory>

class QSqlQuery;

namespace orv {
class NamedQuery;
}

namespace orv::reports {

// The rows a print reads: a table of named columns with random access, so
// that the engine can paginate first and compute group and page totals over
// any range of rows. Field names are matched without regard to case.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // An unknown field or a row outside the table gives an invalid QVariant.
    virtual QVariant value(int row, const QString& field) const = 0;
    bool hasField(const QString& field) const;
};

class MemoryRows;
// Every row of a statement of the main database for a print; a statement
// the engine cannot run or read to its end throws DbError saying why in
// Italian.
std::shared_ptr<MemoryRows> readPrintRows(const QString& sql, const QVariantMap& binds);

// Rows held in memory: built by hand, or read once from a statement.
class MemoryRows : public RowSource {
public:
    MemoryRows() = default;
    explicit MemoryRows(const QStringList& fields);

    void setFields(const QStringList& fields);
    // Values in the order of the fields (missing ones are null).
    void addRow(const QVariantList& values);
    // Values by field name; names not yet known become new columns.
    void addRow(const QVariantMap& values);
    void clear() { m_rows.clear(); }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_rows.size(); }
    QVariant value(int row, const QString& field) const override;

    // Every row of a query, from its current position to its end; a
    // statement that fails on a fetch throws DbError naming its fault.
    static std::shared_ptr<MemoryRows> fromQuery(QSqlQuery& q);

private:
    QStringList m_fields;
    QHash<QString, int> m_index;   // upper-case name -> column
    QVector<QVariantList> m_rows;
};

// A named query of the data module as a row source: every row is fetched
// when the source is made; the query keeps its state.
class NamedQueryRows : public RowSource {
public:
    explicit NamedQueryRows(NamedQuery& q);
    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;

private:
    NamedQuery& m_query;
};

} // namespace orv::reports
