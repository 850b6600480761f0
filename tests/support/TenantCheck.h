#pragma once
// Watches the statements a test runs and checks that none reaches beyond the
// current account.
//
// While a TenantCheck lives, every statement sent to the main database (its
// shared link, its second link and the locked option writes) is read before
// it runs: each per-account table it names (after FROM, JOIN, UPDATE, INTO,
// also in sub-selects and comma lists) must carry its account condition,
// "<alias>.ACCOUNT = :param" with the current account bound, or a join on
// another table's ACCOUNT ("x.ACCOUNT = a.ACCOUNT"). A global temporary
// table without ACCOUNT passes: its rows belong to the connection that wrote
// them. Any other table without an ACCOUNT column that the toolkit does not
// name as shared is reported too, but a child table of a per-account parent (a parcel of its farm unit)
// passes when the statement joins it by its link column to that parent.
//
// snapshot() sums up every row of another account in every per-account
// table, so that a test can compare it before and after and see that nothing of
// that account was changed or deleted.
//
// Use:
//     test::TenantCheck check;           // after the account is connected
//     ... run the statements ...
//     EXPECT_TRUE(check.findings().isEmpty()) << check.report();
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv::test {

class TenantCheck {
public:
    struct Finding {
        QString sql;
        QString table;
        QString why;
    };

    // Reads the tables of the main database (before the trace starts) and
    // installs the trace.
    TenantCheck();
    ~TenantCheck();
    TenantCheck(const TenantCheck&) = delete;
    TenantCheck& operator=(const TenantCheck&) = delete;

    const QList<Finding>& findings() const { return m_findings; }
    int statements() const { return m_statements; }
    // One line per finding, for a test's failure message.
    QString report() const;
    void clear();

    // Checks one statement as it would run on the main database (also usable
    // without the trace).
    void check(const QString& sql, const QVariantMap& binds);

    // The rows of account in every per-account table: their count and a
    // checksum of their stored columns, table by table.
    QHash<QString, QString> snapshot(int account) const;

    // Opens every named query of the data module with its default
    // parameters and reads it to its end. Gives "name: tables" for each one
    // that reached beyond the account; the ones that could not open go to
    // unopened ("name: error") and count is how many did.
    QStringList checkNamedQueries(QStringList* unopened = nullptr, int* opened = nullptr);

private:
    void add(const QString& sql, const QString& table, const QString& why);
    QSet<QString> m_accountTables;   // tables with an ACCOUNT column
    QSet<QString> m_otherTables;     // tables without one
    QSet<QString> m_connectionTables;   // global temporary tables without one (per connection)
    QSet<QString> m_views;
    QList<Finding> m_findings;
    int m_statements = 0;
    int m_account = 0;
    mutable bool m_paused = false;
    // Per table, the checksum's terms over its stored columns (the tables keep
    // their shape through a test).
    mutable QHash<QString, QString> m_checksums;
};

} // namespace orv::test
