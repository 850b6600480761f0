#include "SchemaUpgrade.h"

#include "BaseSchemaDdl.h"
#include "UpgradeEffects.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/SqlScript.h"

#include <algorithm>

namespace orv::schema {

SchemaUpgrade::SchemaUpgrade(QSqlDatabase mainDb, int account, QSqlDatabase referenceDb, QSqlDatabase storageDb)
    : m_db(std::move(mainDb)), m_ref(std::move(referenceDb)), m_storage(std::move(storageDb)), m_account(account) {}

QString SchemaUpgrade::stamp(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

void SchemaUpgrade::exec(const QString& sql, const QVariantMap& binds) {
    db::inTransaction(m_db, [&] { db::exec(m_db, sql, binds); });
}

void SchemaUpgrade::report(const QString& text) { errorText = text.left(200); }

void SchemaUpgrade::inOneTransaction(const std::function<void(const QSqlDatabase&)>& fn) {
    if (m_actionNoted)
        throw DbError(QStringLiteral("Passo %1 dell'aggiornamento: una sola transazione per azione").arg(currentVersion - 1));
    beforeNote();
    db::inTransaction(m_db, [&] {
        fn(m_db);
        writeNote();
    });
    afterNote();
}

void SchemaUpgrade::beforeNote() {
    // The step's row goes with its last action, and the parts kept for
    // other databases with it: their table is made before.
    if (m_lastAction && !m_pending.empty())
        ensurePendingTable();
}

void SchemaUpgrade::writeNote() {
    if (m_lastAction)
        writeRecord();
    else if (m_progressTable)
        insertProgress();
}

void SchemaUpgrade::afterNote() {
    m_actionNoted = true;
    if (m_lastAction) {
        m_recorded = true;
        m_pending.clear();
    }
}

int SchemaUpgrade::findVersion() {
    try {
        const QVariant v = db::scalar(m_db, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB"));
        currentVersion = v.isNull() ? 0 : v.toInt();
        if (v.isNull())
            writeFirstRow();   // a run stopped between the table and its first row
    } catch (const DbError&) {
        currentVersion = 0;
        try {
            db::inTransaction(m_db, [&] {
                db::execRaw(m_db, QStringLiteral("CREATE TABLE VERSIONE_DB ("
                                                 " VERSIONE INTEGER NOT NULL,"
                                                 " DATA VARCHAR(20) NOT NULL,"
                                                 " NOTE VARCHAR(80),"
                                                 " ERRORE VARCHAR(200),"
                                                 " CONSTRAINT PK_VERSIONE_DB_VERS PRIMARY KEY (VERSIONE))"));
            });
        } catch (const DbError&) {
            // the run goes on from version 0
        }
        writeFirstRow();
    }
    scriptFlag = false;
    recordFlag = true;
    return currentVersion;
}

void SchemaUpgrade::writeFirstRow() {
    try {
        exec(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (0, :D, 'Appena Creato', '')"),
             {{QStringLiteral("D"), stamp(Clock::now())}});
    } catch (const DbError&) {
        // the run goes on from version 0
    }
}

void SchemaUpgrade::runOn(const QSqlDatabase& db, const QString& sql, bool script, bool noteDone) {
    QVariantMap binds;
    if (!script && sql.contains(QStringLiteral(":ACCOUNT"), Qt::CaseInsensitive))
        binds[QStringLiteral("ACCOUNT")] = m_account;
    if (noteDone)
        beforeNote();
    db::inTransaction(db, [&] {
        if (script)
            sqlscript::run(db, sql);
        else if (binds.isEmpty())
            db::execRaw(db, sql);
        else
            db::exec(db, sql, binds);
        if (noteDone)
            writeNote();
    });
    if (noteDone)
        afterNote();
}

void SchemaUpgrade::runPart(const QSqlDatabase& db, const QString& sql, bool script, bool noteDone) {
    try {
        runOn(db, sql, script, noteDone);
        return;
    } catch (const DbError&) {
        const std::optional<QString> left = script ? std::nullopt : wideningLeft(db, sql);
        if (!left || *left == sql)
            throw;
        if (!left->isEmpty()) {
            runOn(db, *left, false, noteDone);
            return;
        }
    }
    // Nothing to run: noted on its own (the last action's is the step's row, written by the step).
    if (noteDone && !m_lastAction && m_progressTable) {
        db::inTransaction(m_db, [&] { insertProgress(); });
        m_actionNoted = true;
    }
}

QSqlDatabase SchemaUpgrade::dbOf(StepDb d) const {
    return d == StepDb::Main ? m_db : d == StepDb::Reference ? m_ref : m_storage;
}

namespace {

QString dbName(StepDb d) {
    switch (d) {
    case StepDb::Main: return QStringLiteral("principale");
    case StepDb::Reference: return QStringLiteral("di riferimento");
    case StepDb::Storage: return QStringLiteral("archivio");
    }
    return {};
}

} // namespace

bool SchemaUpgrade::updateVersion() {
    errorText.clear();
    bool ok = true;
    if (!statement.isEmpty()) {
        // The other databases first, so that the main database's part, which
        // commits with the step's row when it is the last, knows their outcome.
        std::vector<StepDb> targets = statementDbs;
        std::stable_partition(targets.begin(), targets.end(), [](StepDb d) { return d != StepDb::Main; });
        for (StepDb target : targets) {
            const QSqlDatabase db = dbOf(target);
            try {
                if (!db.isValid() || !db.isOpen())
                    throw DbError(QStringLiteral("database %1 non collegato").arg(dbName(target)));
                runPart(db, statement, scriptFlag, target == StepDb::Main && m_inStep);
            } catch (const DbError& e) {
                // One mark however many of the step's statements fail.
                if (!note.startsWith(QStringLiteral("ERR: ")))
                    note = QStringLiteral("ERR: ") + note;
                if (target == StepDb::Main)
                    m_mainFailed = true;
                else
                    m_pending.push_back({m_action, target, e.logged().left(200)});
                const QString where = target == StepDb::Main ? QString() : QStringLiteral("[%1] ").arg(dbName(target));
                if (!errorText.isEmpty())
                    errorText += QLatin1Char(' ');
                errorText = (errorText + where + e.logged()).left(200);
                ok = false;
            }
        }
    }
    if (recordFlag)
        record();
    return ok;
}

void SchemaUpgrade::writeRecord() {
    // Values are bound, so quotes in the note or the error reach the row whole.
    db::exec(m_db, QStringLiteral("INSERT INTO VERSIONE_DB VALUES (:V, :D, :N, :E)"),
             {{QStringLiteral("V"), currentVersion},
              {QStringLiteral("D"), stamp(Clock::now())},
              {QStringLiteral("N"), note.left(78)},
              {QStringLiteral("E"), errorText}});
    // The parts kept for other databases go with the row: a step is never
    // recorded with a part of it forgotten.
    writePending(currentVersion);
    // What was noted of the step goes with it.
    if (m_stepNoted)
        db::exec(m_db, QStringLiteral("DELETE FROM VERSIONE_DB_PASSI WHERE VERSIONE = :V"),
                 {{QStringLiteral("V"), currentVersion}});
}

void SchemaUpgrade::record() {
    if (!m_pending.empty())
        ensurePendingTable();
    db::inTransaction(m_db, [&] { writeRecord(); });
    m_pending.clear();
    m_recorded = true;
}

void SchemaUpgrade::runStep(const UpgradeStep& step) {
    currentVersion = step.number + 1;
    note = step.note;
    errorText.clear();
    m_mainFailed = false;
    m_pending.clear();
    m_recorded = false;
    m_inStep = true;
    m_stepNoted = std::any_of(m_done.begin(), m_done.end(), [&](const auto& d) { return d.first == currentVersion; });
    const int last = int(step.actions.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const StepAction& a = step.actions[i];
        m_action = i;
        m_actionNoted = false;
        m_lastAction = i == last;
        const bool done = actionDone(i);
        if (a.kind == StepAction::Kind::Direct) {
            if (done)
                continue;
            a.direct(*this);
            // The last is noted by the step's row, written next.
            if (!m_actionNoted && !m_lastAction && m_progressTable)
                db::inTransaction(m_db, [&] { insertProgress(); });
            continue;
        }
        // A statement done on the main database by a run that stopped is not
        // run there again; its parts on other databases are, when it has any
        // (each is done once its effect is there).
        statement = a.sql;
        statementDbs.clear();
        for (StepDb d : a.dbs)
            if (!(done && d == StepDb::Main))
                statementDbs.push_back(d);
        scriptFlag = a.kind == StepAction::Kind::Script;
        recordFlag = false;
        if (statementDbs.empty())
            errorText.clear();   // as a statement that ran well
        else
            updateVersion();
        scriptFlag = false;
        recordFlag = true;
        statementDbs = {StepDb::Main};
    }
    m_inStep = false;
    m_lastAction = false;
    // The step's row, when its last action did not write it: with the error
    // of its last statement (a data migration that ends it has none of its own).
    statement.clear();
    if (!m_recorded)
        record();
}

void SchemaUpgrade::run(const std::vector<UpgradeStep>& steps) {
    findVersion();
    const bool stepsToRun = std::any_of(steps.begin(), steps.end(),
                                        [&](const UpgradeStep& s) { return s.number >= currentVersion; });
    if (!stepsToRun && !hasPending())
        return;
    // Another program may be upgrading the same database: wait for it, then
    // read again where the database stands.
    const std::unique_ptr<LockedWrite> held = hold();
    findVersion();
    retryPending(steps);
    const bool toRun = std::any_of(steps.begin(), steps.end(),
                                   [&](const UpgradeStep& s) { return s.number >= currentVersion; });
    if (!toRun)
        return;
    readProgress();
    for (const UpgradeStep& step : steps)
        if (currentVersion == step.number)
            runStep(step);
}

void SchemaUpgrade::run() { run(upgradeSteps()); }

std::vector<StepAction> generatorActions(const QString& generator) {
    return {StepAction::statement(QStringLiteral("CREATE GENERATOR %1").arg(generator)),
            StepAction::statement(QStringLiteral("SET GENERATOR %1 TO 999").arg(generator))};
}

StepAction idTriggerAction(const QString& table, const QString& generator, const QString& trigger) {
    return StepAction::script(ddl::idTrigger(table, generator, trigger));
}

std::vector<StepAction> idGeneratorActions(const QString& table, const QString& generator, const QString& trigger) {
    std::vector<StepAction> a = generatorActions(generator);
    a.push_back(idTriggerAction(table, generator, trigger));
    return a;
}

const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps = [] {
        std::vector<UpgradeStep> s;
        appendSteps0to64(s);
        appendSteps65to129(s);
        appendSteps141to149(s);
        appendSteps150on(s);
        return s;
    }();
    return steps;
}

QStringList UpdateDatabaseSchema(int account, std::function<void(int waitedMs)> whileHeld) {
    DBData& d = DBData::instance();
    QSqlDatabase ref = d.isConnected(DbRole::Reference) ? d.reference() : QSqlDatabase();
    QSqlDatabase storage = d.isConnected(DbRole::Storage) ? d.storage() : QSqlDatabase();
    SchemaUpgrade up(d.main(), account, ref, storage);
    up.whileHeld = std::move(whileHeld);
    up.run();
    return up.behind();
}

} // namespace orv::schema
