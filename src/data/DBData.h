#pragma once
#include "Db.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace orv {

class NamedQuery;
struct NamedQueryDef;

// The databases of one running program.
enum class DbRole {
    Account,    // the installation's account database (accounts, supervisors, app logins)
    Main,       // the account's main database, with the shared transaction
    Reference,  // the shared reference database (municipalities, national registers)
    Storage,    // the account's storage database
    MainAux     // a second link to the main database for work that must not join
                // an editor's unit of work (options, alerts, ids)
};

QString roleName(DbRole r);

// A call the program must never make (a form ending an editor's transaction
// behind its back). Not a database failure: it is not caught with DbError.
class ProgrammingError : public std::logic_error {
public:
    explicit ProgrammingError(const QString& msg) : std::logic_error(msg.toStdString()) {}
};

// The database data module: one connection per database, the shared
// transaction of the main database and the named queries of every area.
class DBData {
public:
    static DBData& instance();
    // Closes every connection and forgets the named queries (tests, exit).
    static void shutdown();

    void connect(DbRole role, const ConnectionParams& p);   // throws DbError
    void disconnect(DbRole role);
    bool isConnected(DbRole role) const;
    ConnectionParams params(DbRole role) const;
    QSqlDatabase database(DbRole role) const;

    QSqlDatabase account() const { return database(DbRole::Account); }
    QSqlDatabase main() const { return database(DbRole::Main); }
    QSqlDatabase reference() const { return database(DbRole::Reference); }
    QSqlDatabase storage() const { return database(DbRole::Storage); }
    QSqlDatabase mainAux() const { return database(DbRole::MainAux); }

    // Explicit transactions. While none is started on a connection, each
    // write commits by itself; once started, writes stay pending until
    // commit or rollback.
    void startTransaction(DbRole role = DbRole::Main);
    bool inTransaction(DbRole role = DbRole::Main) const;
    void commit(DbRole role = DbRole::Main);
    void rollback(DbRole role = DbRole::Main);

    // Units of work open on a connection (kept by UnitOfWork). While one is
    // open only the unit ends the transaction.
    void enterUnit(DbRole role) { ++m_units[role]; }
    void leaveUnit(DbRole role) { --m_units[role]; }
    int openUnits(DbRole role) const {
        auto it = m_units.find(role);
        return it == m_units.end() ? 0 : it->second;
    }
    // Throws ProgrammingError naming what when a unit is open on role.
    void requireNoUnit(DbRole role, const char* what) const;

    // A statement that changes data: inside the connection's transaction when
    // one is started, otherwise in a transaction of its own that commits at
    // once. Throws DbError.
    void write(DbRole role, const QString& sql, const QVariantMap& binds = {});
    // The same, answering how many rows the statement inserted, changed or
    // deleted.
    int writeCount(DbRole role, const QString& sql, const QVariantMap& binds = {});
    // INSERT ... RETURNING and other writes that answer with a row.
    QVariantList writeReturning(DbRole role, const QString& sql, const QVariantMap& binds = {});
    // A read; the query lives as long as the caller keeps it.
    QSqlQuery read(DbRole role, const QString& sql, const QVariantMap& binds = {}) const;
    QVariant scalar(DbRole role, const QString& sql, const QVariantMap& binds = {}) const;
    // A read kept whole: every row as column name to value.
    QList<QVariantMap> readRows(DbRole role, const QString& sql, const QVariantMap& binds = {}) const;

    // What a text blob holds: any text, with no length to keep to.
    static constexpr int kAnyLength = -1;
    // The characters a text column holds (CHAR or VARCHAR), from the
    // database's catalogue, read once per table and connection; kAnyLength
    // for a text blob; 0 for a column that is not text or not there.
    int textLength(DbRole role, const QString& table, const QString& column);
    // The decimals an exact numeric column keeps (its scale), read the same
    // way; -1 for a column that is not an exact number or not there.
    int numericDecimals(DbRole role, const QString& table, const QString& column);
    // A value written to a column as the driver must get it: for an exact
    // numeric column, the figure rounded once, half away from zero, to the
    // column's scale, as machine-form text ("1.01"), so that it never passes
    // through binary floating point on its way (the driver rounds a longer
    // text through a double: 1.005 would be stored 1.00); an empty text is
    // null. Other columns' values are returned as they are. Throws DbError
    // naming the field (label, else the column in words) when the value is
    // no figure ("12 q") or is too large for the column.
    QVariant exactFigure(DbRole role, const QString& table, const QString& column, const QVariant& value,
                         const QString& label = {});
    // The current row of a query as column name to value.
    static QVariantMap rowOf(const QSqlQuery& q);

    // Named queries. The areas register definitions through their query
    // families; a form makes its own instance with create(), with its own
    // current row, parameters and filter. query(name) is the one instance
    // shared by every window that shows the same dataset.
    void registerQuery(const NamedQueryDef& def);
    bool hasQuery(const QString& name) const;
    // The definition registered under name; throws DbError when unknown.
    const NamedQueryDef& definition(const QString& name);
    // The columns a statement gives, as its query describes them
    // (QSqlQuery::record()), asked of the database once for a statement's
    // text on a connection: the driver sends a statement of its own for
    // every scaled column, which costs a list more than its first screen.
    // Forgotten when the connection closes, asked again after a statement
    // changed a table's shape.
    QSqlRecord statementLayout(DbRole role, const QString& sql, const QSqlQuery& q);
    // A new instance of the named query, owned by the caller.
    std::unique_ptr<NamedQuery> create(const QString& name, QObject* parent = nullptr);
    // Every registered name, sorted.
    QStringList queryNames();
    NamedQuery& query(const QString& name);
    void closeQueries(DbRole role);

    // A family of named queries under an id (AreaRegistry::addQueryFamily).
    // Families stay for the whole process; every data module registers each
    // one once, also a family added after it was made. An id added again
    // replaces its family.
    using Catalogue = std::function<void(DBData&)>;
    static void addCatalogue(const QString& id, Catalogue c);

    ~DBData();

private:
    DBData();
    void loadCatalogues();

    struct Conn {
        ConnectionParams params;
        bool open = false;
        bool inTx = false;
    };
    std::map<DbRole, Conn> m_conns;
    std::map<DbRole, int> m_units;
    std::map<QString, std::unique_ptr<NamedQueryDef>> m_defs;
    std::map<QString, std::unique_ptr<NamedQuery>> m_queries;   // the shared instances
    std::map<QString, quint64> m_loadedFamilies;                  // id -> version registered
    std::map<std::pair<DbRole, QString>, QHash<QString, int>> m_textLengths;   // (role, table) -> column -> length
    std::map<std::pair<DbRole, QString>, QHash<QString, int>> m_decimals;      // (role, table) -> column -> scale
    std::map<std::pair<DbRole, QString>, QHash<QString, int>> m_wholeTypes;    // (role, table) -> column -> storage type
    // (role, statement) -> the tables' shapes it was asked at, its columns
    std::map<std::pair<DbRole, QString>, std::pair<quint64, QSqlRecord>> m_layouts;
};

inline DBData& MDBData() { return DBData::instance(); }

} // namespace orv
