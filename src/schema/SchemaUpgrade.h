#pragma once
#include "UpgradeSteps.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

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
// moment waits for it (whileHeld), then finds the steps done.
//
// A run stopped anywhere is completed by the next: what of a step is done is
// noted in VERSIONE_DB_PASSI (the step's number and the action's index), in
// the transaction of the action itself, and the step's row is written once
// all of it is done. A statement that widens text columns and fails because
// they are already as wide or wider has its effect there: it is done.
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
    void inOneTransaction(const std::function<void(const QSqlDatabase&)>& fn) override;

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
    // Called at once when another program is found upgrading the database,
    // then again after each try, with the time waited so far; it spends the
    // pause before the next try (start-up keeps its windows answering).
    // Unset, the run sleeps between the tries.
    std::function<void(int waitedMs)> whileHeld;
    // The pause between two tries, which whileHeld is to spend.
    static constexpr int kHoldRetryMs = 250;

    // Waits for and holds the database's upgrade, as a run does before its
    // first step; throws DbError after holdWaitMs.
    std::unique_ptr<LockedWrite> hold();

private:
    struct PendingPart {
        int action = 0;
        StepDb db = StepDb::Reference;
        QString error;
    };
    void runStep(const UpgradeStep& step);
    // The step's row (and the parts kept for other databases) in a
    // transaction of its own; writeRecord writes them in the caller's.
    void record();
    void writeRecord();
    // Around the transaction of an action on the main database: what it
    // writes beside its work (the note that the action is done, or the
    // step's row for the last action).
    void beforeNote();
    void writeNote();
    void afterNote();
    // Runs a part of a step on db as runOn does; a statement that fails
    // because its effect is already there (a column already as wide or
    // wider) is done, one whose effect is partly there runs for the rest.
    // Throws DbError otherwise.
    void runPart(const QSqlDatabase& db, const QString& sql, bool script, bool noteDone);
    // Runs a statement or script in a transaction of its own; with noteDone,
    // the same transaction notes the current action done (writes the step's
    // row, for its last action).
    void runOn(const QSqlDatabase& db, const QString& sql, bool script, bool noteDone = false);
    QSqlDatabase dbOf(StepDb d) const;
    // The actions of unfinished steps that a run stopped before had done.
    void readProgress();
    void insertProgress();
    // Row 0, "Appena Creato"; an error leaves the run at version 0.
    void writeFirstRow();
    bool actionDone(int action) const;
    bool hasPending();
    void ensurePendingTable();
    // The parts kept for other databases, inside the caller's transaction.
    void writePending(int version);
    void retryPending(const std::vector<UpgradeStep>& steps);
    int m_action = 0;
    bool m_actionNoted = false;
    bool m_lastAction = false;
    bool m_recorded = false;
    bool m_inStep = false;
    bool m_stepNoted = false;   // rows of VERSIONE_DB_PASSI for the current step
    std::set<std::pair<int, int>> m_done;   // (version, action)
    bool m_progressTable = false;
    bool m_mainFailed = false;
    std::vector<PendingPart> m_pending;
    QSqlDatabase m_db;
    QSqlDatabase m_ref;
    QSqlDatabase m_storage;
    int m_account;
};

// The start-up's entry point. Returns the databases left behind (behind()).
// whileHeld: what to do while another program upgrades the same database
// (SchemaUpgrade::whileHeld).
QStringList UpdateDatabaseSchema(int account, std::function<void(int waitedMs)> whileHeld = {});
// What start-up tells when databases were left behind (empty when none).
QString behindMessage(const QStringList& databases);

} // namespace orv::schema
