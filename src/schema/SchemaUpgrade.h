#pragma once
#include "UpgradeSteps.h"

#include <QDateTime>

namespace orv::schema {

// Brings the main database from the version it finds in VERSIONE_DB up to
// the last step, running the missing steps in order.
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

private:
    void runStep(const UpgradeStep& step);
    void record();
    void runOn(const QSqlDatabase& db);
    QSqlDatabase m_db;
    QSqlDatabase m_ref;
    QSqlDatabase m_storage;
    int m_account;
};

// The start-up's entry point.
void UpdateDatabaseSchema(int account);

} // namespace orv::schema
