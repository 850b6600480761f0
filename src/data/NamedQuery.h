#pragma once
#include "DBData.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace orv {

// A named total over the rows of a query (a grid footer, a label). While
// the rows are not all fetched and no client filter is on, the server
// computes it over the whole statement; otherwise it is computed here over
// the rows shown. Sums are exact decimals (machine-form text), averages
// doubles, counts integers.
struct QueryAggregate {
    enum class Kind { Sum, Avg, Count, Min, Max };
    QString name;
    Kind kind = Kind::Sum;
    QString field;

    static QueryAggregate sum(const QString& name, const QString& field) { return {name, Kind::Sum, field}; }
    static QueryAggregate avg(const QString& name, const QString& field) { return {name, Kind::Avg, field}; }
    static QueryAggregate count(const QString& name, const QString& field) { return {name, Kind::Count, field}; }
    static QueryAggregate min(const QString& name, const QString& field) { return {name, Kind::Min, field}; }
    static QueryAggregate max(const QString& name, const QString& field) { return {name, Kind::Max, field}; }
};

// What a named query is: its statement, where it runs, which table its
// posts write and how new rows get their ids.
//
// Parameters filled by the query itself at every open:
//   :ACCOUNT  the signed-in account (Session), whatever a caller set;
//   :OGGI     today from orv::Clock;
//   :DATARIF  today from orv::Clock unless the caller set a date.
// Column names of the statement must be unique: totals and row refreshes
// read the statement as a derived table.
struct NamedQueryDef {
    QString name;                    // "SQLAzienda", "SQLTrattamenti", ...
    DbRole role = DbRole::Main;
    QString sql;                     // may hold :ACCOUNT and other parameters
    // The same rows by a statement that sums its figures in parts the
    // program joins whole (queries::splitSum), slower: run in place of sql
    // from the open on where the engine's own sums in sql pass what it
    // holds (a figure near its column's top). Empty: none.
    QString sqlPastRange;
    QString table;                   // posting table; empty for read-only queries
    QString generator;               // id generator for inserts (GEN_..._ID); empty: caller or trigger
    QString keyField = QStringLiteral("ID");
    bool refreshAll = false;         // re-read the whole row after a post
    int rowset = 100;                // rows fetched per batch; 0 fetches every row at open
    // A read-only list whose key names one row of its result (a summary's
    // group by the id of its first row) pages like a table's list.
    bool keyNamesOneRow = false;
    // Computed columns: names, and a routine filling them on each fetched row.
    QStringList computedFields;
    std::function<void(QSqlRecord&)> compute;
    // For computed columns that need reads, in place of compute: called once
    // for each read of rows (the open, a further batch, a row read again, a
    // posted row), it reads what the columns need for the whole read and
    // gives the routine that fills each of its rows without a statement.
    std::function<std::function<void(QSqlRecord&)>()> prepareCompute;
    // The same for columns whose reads take a value the list is read with
    // that its statement does not name (a year chosen beside the list): the
    // query is handed over as it stands at the read (its param()s).
    std::function<std::function<void(QSqlRecord&)>(const NamedQuery&)> prepareComputeOf;
    // Named totals (SUM_..., AVG_..., COUNT_...).
    QList<QueryAggregate> aggregates;
};

// A named query of the data module: a result set fetched in batches, a
// current row, and the insert/edit/post cycle that writes the posting table
// with bound values only. It is also the Qt model that grids show.
//
// A batch is read in one short statement that ends with it: between batches
// the query holds no cursor and no transaction, so a list left open keeps
// nothing back in the database. The next batch resumes after the last row
// read, by the statement's ORDER BY columns and the key (rows read already
// are not shown again), so rows committed meanwhile are neither skipped nor
// doubled. A statement whose order cannot be resumed (no ORDER BY, one by an
// expression, no key column) is read whole at open.
class NamedQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    // An instance of its own over a definition (DBData::create(name) finds
    // the definition by name); data null: the program's data module.
    explicit NamedQuery(NamedQueryDef def, DBData* data = nullptr, QObject* parent = nullptr);

    const NamedQueryDef& def() const { return m_def; }
    QString name() const { return m_def.name; }

    // Replaces the statement (closing the query first). For callers that
    // rebuild a list's statement from filters: the text must be made of
    // code constants only; every value goes in as a bound parameter.
    void setSql(const QString& constantSql);
    // The same, with the values of its parameters; the account's aside (the
    // query binds the account itself).
    void setStatement(const QString& constantSql, const QVariantMap& binds);

    // Parameters named in the statement (upper case, without the colon).
    QStringList paramNames() const { return m_paramNames; }
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Runs the statement and fetches the first batch; whole: every row, in
    // the one statement (for a caller that is about to read them all).
    void open(bool whole = false);
    // Shows rows read elsewhere as the statement's own, without sending it:
    // for lists that one read gives together. The statement and parameters
    // set must be those that give these rows (a reopen runs them); layout
    // holds the statement's columns, each row its values by column name.
    void openRows(const QSqlRecord& layout, const QVector<QSqlRecord>& rows);
    void close();
    bool isOpen() const { return m_open; }
    void reopen();                   // close + open, keeping the current key when possible
    void fetchAll();

    int count() const { return m_rows.size(); }   // rows fetched so far
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QSqlRecord& record(int row) const { return m_rows.at(row); }
    QVariant value(int row, const QString& field) const;
    QStringList fieldNames() const;

    // The current row (-1 when there is none).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool first();
    bool next();
    bool eof() const { return m_current < 0 || m_current >= m_rows.size(); }
    bool locate(const QString& field, const QVariant& value);
    QVariant field(const QString& name) const;

    // Client-side filter (no statement is sent).
    void setFilter(std::function<bool(const QSqlRecord&)> pred);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // A named total (null for an unknown name); see QueryAggregate.
    QVariant aggregate(const QString& name) const;
    QStringList aggregateNames() const;

    // The values bound at the last open (parameters filled in as above).
    QVariantMap boundValues() const;
    // Re-reads the current row from the database (joined and computed
    // columns included); false when the row no longer satisfies the statement.
    bool refreshCurrent();

    // Editing.
    State state() const { return m_state; }
    void append();
    void edit();
    void setField(const QString& name, const QVariant& value);
    QVariant editValue(const QString& name) const;
    // Writes the posting table's columns of the edited row; returns its key.
    // An insert writes the signed-in account and reads back the stored key
    // (a trigger's too); an edit never changes the key or the account. An
    // edit or delete whose row is gone throws DbError(rowGoneMessage()) and
    // leaves the query as it was.
    // An edit also compares the fields named in unchanged with the values
    // read: when another program changed one of them meanwhile, nothing is
    // written, the edit stays as typed and RowConflict(Changed) is thrown.
    // A text of the pending row longer than its column is refused before
    // anything is written: DbError(textTooLongMessage(...)).
    QVariant post(const QStringList& unchanged = {});
    // The Italian refusal of the first pending text longer than its column
    // (the posting table's, from the catalogue); empty when all fit.
    QString overlongText();
    void cancel();
    void deleteCurrent();
    static QString rowGoneMessage();

    // The editing cycle as it stands (state, pending row, fetched rows and
    // the current one), so that a failed confirm can put it back as it was
    // before its writes were undone.
    struct EditSnapshot {
        State state = State::Browse;
        QSqlRecord buffer;
        QStringList modified;
        QVector<QSqlRecord> rows;
        QVector<int> visible;
        int current = -1;
        bool open = false;
    };
    EditSnapshot editSnapshot() const;
    void restoreEditSnapshot(const EditSnapshot& s);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // True when the list reads in batches that resume by key.
    bool pages() const { return !m_order.isEmpty(); }

    // One column of the statement's order, as the statement's result names it.
    struct OrderColumn {
        QString column;
        bool descending = false;
        bool nullsFirst = true;
    };
    // The top-level ORDER BY of sql resolved to columns of layout (by name,
    // with or without a table alias, or by position); empty when any item is
    // an expression or names no column of the result.
    static QVector<OrderColumn> resumableOrder(const QString& sql, const QSqlRecord& layout);

private:
    QVariantMap currentBinds() const;
    int readRows(QSqlQuery& q, int n);
    QString keyText(const QSqlRecord& rec) const;
    std::optional<QSqlRecord> readRow(const QVariant& key);
    void fetchBatch(int n);
    // The routine filling the computed columns of one read's rows.
    std::function<void(QSqlRecord&)> rowCompute() const;
    void completeRecord(QSqlRecord& rec, const std::function<void(QSqlRecord&)>& fill) const;
    QVariant clientAggregate(const QueryAggregate& a) const;
    QVariant serverAggregate(const QueryAggregate& a) const;
    QStringList tableColumns();
    bool tableHasAccount();
    void clearRows();
    void takeRowLayout();
    void rebuildVisible();

    DBData& data() const { return m_data ? *m_data : DBData::instance(); }

    NamedQueryDef m_def;
    DBData* m_data;
    QStringList m_paramNames;
    QVariantMap m_params;
    bool m_open = false;
    QVector<OrderColumn> m_order;     // empty: read whole at open
    QSet<QString> m_fetchedKeys;
    bool m_restarted = false;          // a batch read the list again from its start
    bool m_atEnd = true;
    QVector<QSqlRecord> m_rows;
    QVector<int> m_visible;           // rows shown by the model when filtered
    QSqlRecord m_layout;
    QSqlRecord m_rowLayout;          // the statement's own columns, as read at open
    QString m_layoutSql;             // the statement m_rowLayout was read for
    int m_rowColumns = 0;
    int m_current = -1;
    std::function<bool(const QSqlRecord&)> m_filter;
    bool m_filtered = false;
    State m_state = State::Browse;
    QSqlRecord m_buffer;
    QStringList m_modified;
    QStringList m_tableColumns;
    QVariantMap m_bound;
    mutable QHash<QString, QVariant> m_aggCache;
};

// Parameter names (":NAME") of a statement, outside quotes and comments.
QStringList parameterNames(const QString& sql);

} // namespace orv
