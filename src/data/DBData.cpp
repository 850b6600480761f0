/*
 * Keeps the process's single data module: a connection per role with its transaction flag,
 * catalogue facts cached per role and table, and the named queries built over them. Statements go
 * through database(), which refuses a role that is not open, and then through db::exec or
 * db::scalar. A write joins the role's transaction when one is started and otherwise gets one of
 * its own. Column sizes and statement layouts are read at first need and dropped by disconnect(),
 * so they never outlive the connection they were read on. Query families live outside the module
 * and are registered into it when a query is looked up by name.
 */
#include "DBData.h"
#include "RowConflict.h"
#include "ExactValues.h"
#include "LockedWrite.h"
#include "ListColumns.h"
#include "NamedQuery.h"
#include "base/Decimal.h"

#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <string>

namespace orv {

namespace {
// Handed out by reference so that instance() can fill the pointer and shutdown() can empty it.
std::unique_ptr<DBData>& slot() {
    static std::unique_ptr<DBData> d;
    return d;
}
// The version tells a module that has already run this family whether the id was given a new
// function since.
struct Family {
    DBData::Catalogue fn;
    quint64 version = 0;
};
// Built at the first call, so a family can be added from another file's static initialiser,
// whatever order those run in.
std::map<QString, Family>& catalogues() {
    static std::map<QString, Family> c;
    return c;
}
// Raised before use, so the first family gets version 1 and each later addition a higher one, also
// under an id already taken.
quint64& catalogueVersion() {
    static quint64 v = 0;
    return v;
}
} // namespace

// These are the names the connections are opened, looked up and closed under, so two roles must
// not share one.
QString roleName(DbRole r) {
    switch (r) {
    case DbRole::Account: return QStringLiteral("orv_account");
    case DbRole::Main: return QStringLiteral("orv_main");
    case DbRole::Reference: return QStringLiteral("orv_reference");
    case DbRole::Storage: return QStringLiteral("orv_storage");
    case DbRole::MainAux: return QStringLiteral("orv_main_aux");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

DBData::DBData() = default;

DBData::~DBData() {
    // The shared queries go before their connections close; left to the members' own destruction
    // they would outlive them.
    m_queries.clear();
    for (auto& [role, c] : m_conns)
        if (c.open)
            db::close(roleName(role));
}

DBData& DBData::instance() {
    auto& d = slot();
    if (!d)
        d.reset(new DBData());
    return *d;
}

// References got from instance() end here. The next instance() starts with no connection and no
// family loaded, so the catalogues are run again on it.
void DBData::shutdown() { slot().reset(); }

void DBData::addCatalogue(const QString& id, Catalogue c) {
    catalogues()[id] = Family{std::move(c), ++catalogueVersion()};
}

void DBData::loadCatalogues() {
    // Runs the families this module has not yet seen at their present version. A family added
    // late, or replaced under its id, is therefore picked up at the next lookup.
    for (const auto& [id, f] : catalogues()) {
        auto it = m_loadedFamilies.find(id);
        if (it != m_loadedFamilies.end() && it->second == f.version)
            continue;
        // Noted before the function runs: a family that itself calls hasQuery() or definition()
        // comes back here, and would otherwise start itself again without end.
        m_loadedFamilies[id] = f.version;
        f.fn(*this);
    }
}

void DBData::connect(DbRole role, const ConnectionParams& p) {
    // A role connected again starts afresh: its old link, shared queries and cached column facts
    // belong to the previous database.
    disconnect(role);
    Conn& c = m_conns[role];
    c.params = p;
    db::open(roleName(role), p);
    // Set only once db::open has returned; when it throws, the role stays not connected while its
    // parameters are kept.
    c.open = true;
    c.inTx = false;
}

void DBData::disconnect(DbRole role) {
    // The caches are cleared even for a role with no connection. erase() gives the next entry, so
    // the loop advances only when nothing was removed.
    for (auto t = m_textLengths.begin(); t != m_textLengths.end();)
        t = t->first.first == role ? m_textLengths.erase(t) : std::next(t);
    for (auto t = m_decimals.begin(); t != m_decimals.end();)
        t = t->first.first == role ? m_decimals.erase(t) : std::next(t);
    for (auto t = m_layouts.begin(); t != m_layouts.end();)
        t = t->first.first == role ? m_layouts.erase(t) : std::next(t);
    for (auto t = m_wholeTypes.begin(); t != m_wholeTypes.end();)
        t = t->first.first == role ? m_wholeTypes.erase(t) : std::next(t);
    auto it = m_conns.find(role);
    if (it == m_conns.end())
        return;
    // The shared queries are closed while their connection is still open.
    closeQueries(role);
    if (it->second.open)
        db::close(roleName(role));
    it->second.open = false;
    it->second.inTx = false;
}

bool DBData::isConnected(DbRole role) const {
    auto it = m_conns.find(role);
    return it != m_conns.end() && it->second.open;
}

ConnectionParams DBData::params(DbRole role) const {
    auto it = m_conns.find(role);
    // The parameters remain after disconnect(), which keeps the role's entry; only a role without
    // an entry gives empty ones.
    return it == m_conns.end() ? ConnectionParams{} : it->second.params;
}

QSqlDatabase DBData::database(DbRole role) const {
    if (!isConnected(role))
        throw DbError(QStringLiteral("Database non connesso: ") + roleName(role));
    // With false, Qt does not open a closed connection by itself at this lookup.
    return QSqlDatabase::database(roleName(role), false);
}

void DBData::startTransaction(DbRole role) {
    Conn& c = m_conns[role];
    if (!c.open)
        throw DbError(QStringLiteral("Database non connesso: ") + roleName(role));
    // Starts do not nest: a second one joins the first, and a single commit or rollback ends both.
    if (c.inTx)
        return;
    QSqlDatabase d = database(role);
    // A write that meets a row another program's open editor holds fails
    // after a few seconds instead of waiting until that editor closes.
    if (!LockedWrite::startWithLockTimeout(d) && !d.transaction())
        db::throwStatementError(d.lastError());
    c.inTx = true;
}

bool DBData::inTransaction(DbRole role) const {
    auto it = m_conns.find(role);
    return it != m_conns.end() && it->second.inTx;
}

void DBData::commit(DbRole role) {
    Conn& c = m_conns[role];
    if (!c.inTx)
        return;
    QSqlDatabase d = database(role);
    if (!d.commit()) {
        db::throwStatementError(d.lastError());
    }
    // Not reached when the failure above throws: the role then still counts as in its transaction,
    // and the caller can roll it back.
    c.inTx = false;
}

void DBData::rollback(DbRole role) {
    Conn& c = m_conns[role];
    if (!c.inTx)
        return;
    QSqlDatabase d = database(role);
    d.rollback();
    // Cleared whatever the driver answered, unlike in commit().
    c.inTx = false;
}

// The count is the one kept by enterUnit() and leaveUnit(). commit() and rollback() do not ask it
// themselves.
void DBData::requireNoUnit(DbRole role, const char* what) const {
    if (openUnits(role) > 0)
        throw ProgrammingError(QStringLiteral("%1 chiamato mentre un'unità di lavoro è aperta su %2: "
                                              "solo l'unità conferma o annulla le sue modifiche.")
                                   .arg(QLatin1String(what), roleName(role)));
}

void DBData::write(DbRole role, const QString& sql, const QVariantMap& binds) {
    QSqlDatabase d = database(role);
    if (inTransaction(role)) {
        db::exec(d, sql, binds);
        return;
    }
    // The helper of the db namespace, not the member of the same name: it is given the work to run
    // inside a transaction.
    db::inTransaction(d, [&] { db::exec(d, sql, binds); });
}

int DBData::writeCount(DbRole role, const QString& sql, const QVariantMap& binds) {
    QSqlDatabase d = database(role);
    int n = 0;
    auto run = [&] {
        QSqlQuery q = db::exec(d, sql, binds);
        // Taken inside the work, while the query is alive and before its own transaction ends. Qt
        // gives -1 when the number cannot be determined.
        n = q.numRowsAffected();
    };
    if (inTransaction(role))
        run();
    else
        db::inTransaction(d, run);
    return n;
}

namespace {

// The values a statement's RETURNING clause names, counted in its constant
// text; -1 when it has none. (QSqlQuery::record() would ask the database
// about every numeric column: a query more for every insert.)
int returnedValues(const QString& sql) {
    // The word must stand between two spaces to be found; the last one counts. The 11 skipped
    // below are its nine letters and those spaces.
    const int at = sql.lastIndexOf(QLatin1String(" RETURNING "), -1, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    // Only commas outside brackets part the values: "ID, COALESCE(A, B)" has one at depth 0 and
    // one at depth 1, so n ends at 2.
    int depth = 0, n = 1;
    for (const QChar c : QStringView(sql).mid(at + 11)) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            ++n;
    }
    return n;
}

} // namespace

QVariantList DBData::writeReturning(DbRole role, const QString& sql, const QVariantMap& binds) {
    QSqlDatabase d = database(role);
    QVariantList out;
    auto run = [&] {
        QSqlQuery q = db::exec(d, sql, binds);
        // The row is read before the statement's own transaction ends; a statement that answers no
        // row leaves the list empty.
        if (q.next()) {
            int n = returnedValues(sql);
            if (n < 0)
                n = q.record().count();
            for (int i = 0; i < n; ++i)
                out << db::value(q, i);
        }
    };
    if (inTransaction(role))
        run();
    else
        db::inTransaction(d, run);
    return out;
}

QSqlQuery DBData::read(DbRole role, const QString& sql, const QVariantMap& binds) const {
    return db::exec(database(role), sql, binds);
}

namespace {

// The text lengths and the decimals of a table's columns, in one read of the
// catalogue: 14 is CHAR, 37 VARCHAR, 261 a blob (of text when its sub type
// is 1); 7, 8 and 16 are the exact numbers
// (SMALLINT, INTEGER, BIGINT and the NUMERIC and DECIMAL kept in them), whose
// scale is negative.
void readColumnSizes(const DBData& db, DbRole role, const QString& table, QHash<QString, int>& lengths,
                     QHash<QString, int>& decimals, QHash<QString, int>& wholeTypes) {
    // The table name must come trimmed and upper-cased, as both callers make it, since the
    // catalogue is compared exactly. Names are stored there padded, hence the trim.
    QSqlQuery q = db.read(role,
                          QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length, "
                                         "f.rdb$field_scale, f.rdb$field_sub_type "
                                         "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                         "where rf.rdb$relation_name = :T and f.rdb$field_type in (14, 37, 7, 8, 16, 261)"),
                          {{QStringLiteral("T"), table}});
    while (q.next()) {
        const int type = q.value(1).toInt();
        if (type == 14 || type == 37)
            lengths.insert(q.value(0).toString(), q.value(2).toInt());
        else if (type == 261) {
            if (q.value(4).toInt() == 1)   // a text blob, not a binary one
                lengths.insert(q.value(0).toString(), DBData::kAnyLength);
        } else {
            // The catalogue's scale -2 becomes 2 decimals. Decimals and storage type are entered
            // together, so a column has both or neither.
            decimals.insert(q.value(0).toString(), -q.value(3).toInt());
            wholeTypes.insert(q.value(0).toString(), type);
        }
    }
}

} // namespace

int DBData::textLength(DbRole role, const QString& table, const QString& column) {
    const QString t = table.trimmed().toUpper();
    if (t.isEmpty() || !isConnected(role))
        return 0;
    // One read fills the three maps for the table. The entries are made even when no column
    // matches, so an unknown table is not asked about at each call.
    if (m_textLengths.find({role, t}) == m_textLengths.end())
        readColumnSizes(*this, role, t, m_textLengths[{role, t}], m_decimals[{role, t}], m_wholeTypes[{role, t}]);
    return m_textLengths[{role, t}].value(column.trimmed().toUpper(), 0);
}

int DBData::numericDecimals(DbRole role, const QString& table, const QString& column) {
    const QString t = table.trimmed().toUpper();
    if (t.isEmpty() || !isConnected(role))
        return -1;
    if (m_decimals.find({role, t}) == m_decimals.end())
        readColumnSizes(*this, role, t, m_textLengths[{role, t}], m_decimals[{role, t}], m_wholeTypes[{role, t}]);
    // 0 is a real answer, a whole number without decimals; -1 means no exact number.
    return m_decimals[{role, t}].value(column.trimmed().toUpper(), -1);
}

// Turns the value into decimal digits according to its type, rounds them to the column's scale,
// checks them against the storage type and gives them back as text.
QVariant DBData::exactFigure(DbRole role, const QString& table, const QString& column, const QVariant& value,
                             const QString& label) {
    if (value.isNull() || !value.isValid())
        return value;
    const int scale = numericDecimals(role, table, column);
    // Also the way out for a role that is not connected, for which numericDecimals() gives -1.
    if (scale < 0)
        return value;
    const QString name = label.isEmpty() ? db::columnWords(column) : label;
    std::optional<detail::DigitText> digits;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // Left out before the default branch, where it would convert to 1 or 0 and come back as
        // text.
        return value;
    case QMetaType::Double:
    case QMetaType::Float:
        digits = detail::DigitText::fromDouble(value.toDouble());
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        digits = detail::DigitText::parseAny(t);
        if (!digits)
            throw DbError(db::notAFigureMessage(name, value.toString()));
        break;
    }
    default:
        // Decimal's type id is given at run time, so it cannot be a case label.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            digits = detail::DigitText::parse(value.value<Decimal>().toString());
            break;
        }
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            throw DbError(db::notAFigureMessage(name, value.toString()));
        digits = detail::DigitText::parse(QString::number(n));
        break;
    }
    // The figure as the column keeps it, rounded once, half away from zero.
    const detail::DigitText kept = digits->rounded(scale);
    // What the column's type holds, counted in units of its last decimal.
    std::string units = kept.whole + kept.frac + std::string(size_t(std::max(0, scale - int(kept.frac.size()))), '0');
    // The digits are padded to the full scale first: 12.5 at two decimals gives "12", "5" and one
    // "0", so 1250. Leading zeros go, so that the length below counts real digits; a zero becomes
    // an empty text.
    units.erase(0, std::min(units.find_first_not_of('0'), units.size()));
    const int type = m_wholeTypes[{role, table.trimmed().toUpper()}].value(column.trimmed().toUpper(), 16);
    const unsigned long long most = type == 7 ? 32767ULL : type == 8 ? 2147483647ULL : 9223372036854775807ULL;
    // The length is tested first because std::stoull throws past its range, which 19 digits cannot
    // reach, and the empty text of a zero must not get to it. In an INTEGER column with two
    // decimals 21474836.47 is 2147483647 units and passes; 21474836.48 is refused.
    if (units.size() > 19 || (!units.empty() && std::stoull(units) > most))
        throw DbError(db::figureTooLargeMessage(name));
    return kept.format(scale, QLatin1Char('.'));
}

QList<QVariantMap> DBData::readRows(DbRole role, const QString& sql, const QVariantMap& binds) const {
    QSqlQuery q = read(role, sql, binds);
    // The names once: QSqlQuery::record() asks the database about every
    // numeric column, which costs milliseconds a row.
    const QSqlRecord layout = q.record();
    // A list read as its two columns comes back as one (ListColumns.h).
    const db::ListPairs lists(layout);
    // The long part of a list pair gets an empty name, which keeps its place in the numbering but
    // leaves it out of the rows.
    QStringList names;
    for (int i = 0; i < layout.count(); ++i)
        names << (lists.isLongPart(i) ? QString() : layout.fieldName(i));
    // Every row copies one map of the names and fills it in the map's order
    // (a name given twice keeps its last column, as inserting them did).
    QVariantMap shape;
    for (const QString& n : std::as_const(names))
        if (!n.isEmpty())
            shape.insert(n, QVariant());
    // The column to read for each key, in the map's sorted order. Columns B, A, B give the keys A,
    // B and the positions 1, 2.
    std::vector<int> columnOf;
    for (auto it = shape.cbegin(); it != shape.cend(); ++it)
        columnOf.push_back(int(names.lastIndexOf(it.key())));
    QList<QVariantMap> out;
    while (q.next()) {
        // The copy already has its keys; k moves in step with the iterator, so only values are
        // written and no name is looked up.
        QVariantMap m = shape;
        size_t k = 0;
        if (lists.empty())
            for (auto it = m.begin(); it != m.end(); ++it)
                *it = db::value(q, columnOf[k++], &layout);
        else
            for (auto it = m.begin(); it != m.end(); ++it)
                *it = lists.value(q, columnOf[k++], &layout);
        out << m;
    }
    return out;
}

QSqlRecord DBData::statementLayout(DbRole role, const QString& sql, const QSqlQuery& q) {
    // Read before the query is asked, so a shape changed meanwhile makes the entry kept below out
    // of date instead of passing for current.
    const quint64 shapes = db::tableShapes();
    const auto it = m_layouts.find({role, sql});
    if (it != m_layouts.end() && it->second.first == shapes)
        return it->second.second;
    // q must be a query of this same sql: its columns are kept under the text and given to later
    // callers.
    QSqlRecord layout = q.record();
    m_layouts[{role, sql}] = {shapes, layout};
    return layout;
}

QVariantMap DBData::rowOf(const QSqlQuery& q) {
    QVariantMap m;
    // Asks for the layout at each call, so a loop over many rows is better served by readRows(),
    // which asks once.
    const QSqlRecord r = q.record();
    const db::ListPairs lists(r);
    for (int i = 0; i < r.count(); ++i)
        if (!lists.isLongPart(i))
            m.insert(r.fieldName(i), lists.value(q, i, &r));
    return m;
}

QVariant DBData::scalar(DbRole role, const QString& sql, const QVariantMap& binds) const {
    return db::scalar(database(role), sql, binds);
}

void DBData::registerQuery(const NamedQueryDef& def) {
    m_defs[def.name] = std::make_unique<NamedQueryDef>(def);
    // The shared instance was made from the definition just replaced, so it is dropped and query()
    // makes another when next asked. References held to either the old definition or that instance
    // end here.
    auto it = m_queries.find(def.name);
    if (it != m_queries.end())
        m_queries.erase(it);
}

bool DBData::hasQuery(const QString& name) const {
    // Even this const question may register families first, or a query of a family not yet loaded
    // would seem unknown.
    const_cast<DBData*>(this)->loadCatalogues();
    return m_defs.count(name) > 0;
}

const NamedQueryDef& DBData::definition(const QString& name) {
    loadCatalogues();
    auto it = m_defs.find(name);
    if (it == m_defs.end())
        throw DbError(QStringLiteral("Query sconosciuta: ") + name);
    // The reference holds until the name is registered again.
    return *it->second;
}

std::unique_ptr<NamedQuery> DBData::create(const QString& name, QObject* parent) {
    // The instance is not entered among the shared ones, so closeQueries(), and with it
    // disconnect(), does not reach it.
    return std::make_unique<NamedQuery>(definition(name), this, parent);
}

QStringList DBData::queryNames() {
    loadCatalogues();
    QStringList out;
    for (const auto& [name, def] : m_defs)
        out << name;
    return out;
}

NamedQuery& DBData::query(const QString& name) {
    auto it = m_queries.find(name);
    if (it == m_queries.end())
        it = m_queries.emplace(name, create(name)).first;
    return *it->second;
}

void DBData::closeQueries(DbRole role) {
    for (auto& [name, q] : m_queries)
        if (q->def().role == role || (role == DbRole::Main && q->def().role == DbRole::MainAux))
            q->close();
}

} // namespace orv
