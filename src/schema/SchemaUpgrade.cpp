#include "SchemaUpgrade.h"

#include "BaseSchemaDdl.h"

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

int SchemaUpgrade::findVersion() {
    try {
        const QVariant v = db::scalar(m_db, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB"));
        currentVersion = v.isNull() ? 0 : v.toInt();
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
            exec(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (0, :D, 'Appena Creato', '')"),
                 {{QStringLiteral("D"), stamp(Clock::now())}});
        } catch (const DbError&) {
            // the run goes on from version 0
        }
    }
    scriptFlag = false;
    recordFlag = true;
    return currentVersion;
}

void SchemaUpgrade::runOn(const QSqlDatabase& db) { runOn(db, statement, scriptFlag); }

void SchemaUpgrade::runOn(const QSqlDatabase& db, const QString& sql, bool script) {
    if (script) {
        db::inTransaction(db, [&] { sqlscript::run(db, sql); });
        return;
    }
    QVariantMap binds;
    if (sql.contains(QStringLiteral(":ACCOUNT"), Qt::CaseInsensitive))
        binds[QStringLiteral("ACCOUNT")] = m_account;
    if (binds.isEmpty())
        db::inTransaction(db, [&] { db::execRaw(db, sql); });
    else
        db::inTransaction(db, [&] { db::exec(db, sql, binds); });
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
        for (StepDb target : statementDbs) {
            const QSqlDatabase db = dbOf(target);
            try {
                if (!db.isValid() || !db.isOpen())
                    throw DbError(QStringLiteral("database %1 non collegato").arg(dbName(target)));
                runOn(db);
            } catch (const DbError& e) {
                // One mark however many of the step's statements fail.
                if (!note.startsWith(QStringLiteral("ERR: ")))
                    note = QStringLiteral("ERR: ") + note;
                if (target == StepDb::Main)
                    m_mainFailed = true;
                else
                    m_pending.push_back({m_action, target, e.text().left(200)});
                const QString where = target == StepDb::Main ? QString() : QStringLiteral("[%1] ").arg(dbName(target));
                if (!errorText.isEmpty())
                    errorText += QLatin1Char(' ');
                errorText = (errorText + where + e.text()).left(200);
                ok = false;
            }
        }
    }
    if (recordFlag)
        record();
    return ok;
}

void SchemaUpgrade::record() {
    // Values are bound, so quotes in the note or the error reach the row whole.
    exec(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (:V, :D, :N, :E)"),
         {{QStringLiteral("V"), currentVersion},
          {QStringLiteral("D"), stamp(Clock::now())},
          {QStringLiteral("N"), note.left(78)},
          {QStringLiteral("E"), errorText}});
}

void SchemaUpgrade::runStep(const UpgradeStep& step) {
    currentVersion = step.number + 1;
    note = step.note;
    errorText.clear();
    m_mainFailed = false;
    m_pending.clear();
    int lastRecorded = -1;
    if (!step.actions.empty() && step.actions.back().kind != StepAction::Kind::Direct)
        lastRecorded = int(step.actions.size()) - 1;
    for (int i = 0; i < int(step.actions.size()); ++i) {
        const StepAction& a = step.actions[i];
        if (a.kind == StepAction::Kind::Direct) {
            a.direct(*this);
            continue;
        }
        m_action = i;
        statement = a.sql;
        statementDbs = a.dbs;
        scriptFlag = a.kind == StepAction::Kind::Script;
        recordFlag = i == lastRecorded;
        updateVersion();
        scriptFlag = false;
        recordFlag = true;
        statementDbs = {StepDb::Main};
    }
    if (lastRecorded < 0) {
        // The step ends with a data migration: its row is written once the
        // migration has run, with the error of the last statement before it.
        statement.clear();
        recordFlag = true;
        record();
    }
    savePending(currentVersion);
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

QStringList UpdateDatabaseSchema(int account) {
    DBData& d = DBData::instance();
    QSqlDatabase ref = d.isConnected(DbRole::Reference) ? d.reference() : QSqlDatabase();
    QSqlDatabase storage = d.isConnected(DbRole::Storage) ? d.storage() : QSqlDatabase();
    SchemaUpgrade up(d.main(), account, ref, storage);
    up.run();
    return up.behind();
}

} // namespace orv::schema
