/*
 * Turns rows of column names and values into SQL for one account and one database role. Table and
 * column names become part of the statement text, so they pass checkName first, while values are
 * bound. insert and insertShared meet in insertRow and differ only in the account column;
 * insertMany prepares one statement and runs it for many rows.
 */
#include "EstateWriter.h"

#include "data/RowConflict.h"
#include "data/Db.h"

#include <QSqlQuery>

namespace orv::estate {

namespace {

const QString kAccount = QStringLiteral("ACCOUNT");
const QString kId = QStringLiteral("ID");

// A plain name, or a reserved word written quoted ("\"VALUE\"", for the
// prepared inserts of insertMany).
void checkName(const QString& name) {
    // The quotes are stripped only when something stands between them; otherwise the name is
    // tested as it is.
    const bool quoted = name.size() > 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'));
    if (!db::isIdentifier(quoted ? name.mid(1, name.size() - 2) : name))
        throw DbError(QStringLiteral("Nome non valido nella tenuta: ") + name);
}

} // namespace

Row with(Row base, const Row& more) {
    // On a column present in both, more wins.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QVariant noDate() { return QVariant(QMetaType(QMetaType::QDate)); }

Writer::Writer(int account, DbRole role) : m_account(account), m_role(role) {}

qint64 Writer::insert(const QString& table, Row row) {
    // This replaces an ACCOUNT the caller may have put in the row, so insert can't write for
    // another account.
    row.insert(kAccount, m_account);
    return insertRow(table, row);
}

qint64 Writer::insertShared(const QString& table, Row row) { return insertRow(table, row); }

qint64 Writer::insertRow(const QString& table, const Row& row) {
    checkName(table);
    QStringList cols, ph;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        checkName(it.key());
        cols << it.key();
        ph << QLatin1Char(':') + it.key();
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", ")));
    // A row that brings its own ID gets that ID back. With a missing or null one the database is
    // asked for it through RETURNING, and 0 means that no row came back.
    if (row.contains(kId) && !row.value(kId).isNull()) {
        MDBData().write(m_role, sql, row);
        return row.value(kId).toLongLong();
    }
    sql += QStringLiteral(" RETURNING ID");
    const QVariantList back = MDBData().writeReturning(m_role, sql, row);
    return back.isEmpty() ? 0 : back.first().toLongLong();
}

void Writer::insertMany(const QString& table, const QStringList& columns, int count,
                        const std::function<QVariantList(int)>& values) {
    checkName(table);
    QStringList cols{kAccount}, ph{QStringLiteral("?")};
    for (const QString& c : columns) {
        checkName(c);
        cols << c;
        ph << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", ")));
    auto run = [&] {
        QSqlQuery q(MDBData().database(m_role));
        if (!q.prepare(sql))
            db::throwStatementError(q.lastError());
        for (int i = 0; i < count; ++i) {
            // Values fill the question marks in order, so the account goes first, as in cols, and
            // values(i) must give one value per column.
            q.addBindValue(m_account);
            for (const QVariant& v : values(i))
                q.addBindValue(v);
            if (!q.exec())
                throw DbError(table + QStringLiteral(": ") + db::engineFailureText(q.lastError().text()),
                              q.lastError().text());
        }
        q.finish();
    };
    // Inside a caller's transaction the rows join it; otherwise the whole batch gets one of its
    // own.
    if (MDBData().inTransaction(m_role))
        run();
    else
        db::inTransaction(MDBData().database(m_role), run);
}

qint64 Writer::nextValue(const QString& generator) {
    return db::nextId(MDBData().database(m_role), generator);
}

void Writer::update(const QString& table, const Row& set, const QString& keyColumn, const QVariant& key) {
    checkName(table);
    checkName(keyColumn);
    QStringList parts;
    QVariantMap binds;
    int n = 0;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        checkName(it.key());
        // Binds are numbered V1, V2 and so on, which keeps them apart from KEY__ and ACCOUNT__
        // even when the key column is also being set.
        const QString p = QStringLiteral("V%1").arg(++n);
        parts << QStringLiteral("%1 = :%2").arg(it.key(), p);
        binds.insert(p, it.value());
    }
    binds.insert(QStringLiteral("KEY__"), key);
    binds.insert(QStringLiteral("ACCOUNT__"), m_account);
    MDBData().write(m_role,
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :KEY__ AND ACCOUNT = :ACCOUNT__")
                        .arg(table, parts.join(QStringLiteral(", ")), keyColumn),
                    binds);
}

} // namespace orv::estate
