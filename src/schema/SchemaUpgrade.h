#pragma once
#include "UpgradeSteps.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace orv {
class LockedWrite;
}

namespace orv::schema {

// Brings the main database from the version it finds in VERSIONE_DB up to
// the last step, running the missing steps in order.
//
// A statement that reaches another database (the reference or the storage
// database) and fails there is kept in VERSIONE_DB_SOSPESI and run again at
// each start, before the new steps, until it succeeds; its step's row is
// marked "ERR: " meanwhile and gets its plain note back once nothing of it
// is left (and its main part ran well).
//
// One program at a time upgrades a database: the run holds the lowest row of
// VERSIONE_DB while it works, and a second program starting at the same
// moment waits for it, then finds the steps done.
class SchemaUpgrade : public UpgradeRun {
public:
    SchemaUpgrade(QSqlDatabase mainDb, int account, QSqlDatabase referenceDb = {}, QSqlDatabase storageDb = {});

    // The whole run. Throws DbError when a direct migration or the recording
    // of a step fails; the steps recorded so far stay.
    void run();
    // Same, over a given list of steps (tests).
    void run(const std::vector<UpgradeStep>& steps);

    // The version the database is at (largest VERSIONE; 0 for an empty table),
    // creating VERSIONE_DB with row 0 when it is missing.
    int findVersion();

    int account() const override { return m_account; }
    QSqlDatabase mainDb() const override { return m_db; }
    QSqlDatabase referenceDb() const override { return m_ref; }
    QSqlDatabase storageDb() const override { return m_storage; }
    void exec(const QString& sql, const QVariantMap& binds = {}) override;
    void report(const QString& text) override;

    // The runner of one statement, as the steps use it.
    bool updateVersion();

    // State of the run.
    int currentVersion = 0;
    QString statement;
    std::vector<StepDb> statementDbs{StepDb::Main};
    QString note;
    QString errorText;
    bool scriptFlag = false;
    bool recordFlag = true;

    static QString stamp(const QDateTime& t);

    // The databases (in Italian: "di riferimento", "archivio") that still
    // miss a part of a step after the run.
    QStringList behind();
    // How long a run waits for another program's upgrade of the same
    // database before it gives up with an Italian message.
    int holdWaitMs = 15 * 60 * 1000;

private:
    struct PendingPart {
        int action = 0;
        StepDb db = StepDb::Reference;
        QString error;
    };
    void runStep(const UpgradeStep& step);
    void record();
    void runOn(const QSqlDatabase& db);
    void runOn(const QSqlDatabase& db, const QString& sql, bool script);
    QSqlDatabase dbOf(StepDb d) const;
    // Waits for and holds the database's upgrade; throws DbError after holdWaitMs.
    std::unique_ptr<LockedWrite> hold();
    bool hasPending();
    void ensurePendingTable();
    void savePending(int version);
    void retryPending(const std::vector<UpgradeStep>& steps);
    int m_action = 0;
    bool m_mainFailed = false;
    std::vector<PendingPart> m_pending;
    QSqlDatabase m_db;
    QSqlDatabase m_ref;
    QSqlDatabase m_storage;
    int m_account;
};

// The start-up's entry point. Returns the databases left behind (behind()).
QStringList UpdateDatabaseSchema(int account);
// What start-up tells when databases were left behind (empty when none).
QString behindMessage(const QStringList& databases);

} // namespace orv::schema
