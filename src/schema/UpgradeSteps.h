#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace orv::schema {

class UpgradeRun;

// One thing a step does, in order:
//  - Statement: plain SQL run through the runner (its failure is noted in the
//    step's row as "ERR: " and the upgrade goes on). ":ACCOUNT" in the text is
//    bound to the account being upgraded; no other value is ever pasted in.
//  - Script: a trigger or procedure definition, written as the database tools
//    write it ("SET TERM ^ ;" ... "END^" "SET TERM ; ^"), run through the runner.
//  - Direct: a data migration in code, outside the runner's error trap; when
//    it throws, the run stops there and the step is not recorded, so it is
//    tried again at the next start.
//
// A run may stop anywhere (a power cut, the program killed): the next start
// takes the step up where it stopped. Each Statement and Script commits on
// the main database together with the note that it is done, and is not run
// again; a Direct is noted once it has returned, and one made of a single
// transaction (UpgradeRun::inOneTransaction) is noted inside it. A Direct of
// several transactions must therefore leave, wherever it stops, a state that
// a second run of it completes (each part looks in the catalogue whether its
// effect is there).
//
// A Statement names the databases it reaches: the account's main database
// unless told otherwise. A table that also lives in the reference or the
// storage database (the national product list, the stored files) is changed
// in each of them by the same step, so that what the program writes to both
// fits both. A database the run has no connection to is an error of the step.
enum class StepDb { Main, Reference, Storage };

struct StepAction {
    enum class Kind { Statement, Script, Direct };
    Kind kind = Kind::Statement;
    QString sql;
    std::function<void(UpgradeRun&)> direct;
    std::vector<StepDb> dbs{StepDb::Main};

    static StepAction statement(const QString& sql) { return {Kind::Statement, sql, {}}; }
    // The same statement on each database named (main included only when named).
    static StepAction statementOn(std::vector<StepDb> dbs, const QString& sql) {
        return {Kind::Statement, sql, {}, std::move(dbs)};
    }
    static StepAction script(const QString& sql) { return {Kind::Script, sql, {}}; }
    static StepAction directly(std::function<void(UpgradeRun&)> fn) { return {Kind::Direct, {}, std::move(fn)}; }
};

// Step N takes a database from version N to N + 1 and writes exactly one row
// of VERSIONE_DB. The last action, when it is a Statement or a Script, is the
// recorded one (its error text goes into the row); when the last action is
// Direct, or there is none, the row is written after everything ran with an
// empty statement.
struct UpgradeStep {
    int number = 0;
    QString note;                    // at most 78 characters reach the row
    std::vector<StepAction> actions;
};

// What a Direct action may use.
class UpgradeRun {
public:
    virtual ~UpgradeRun() = default;
    virtual int account() const = 0;
    virtual QSqlDatabase mainDb() const = 0;
    // The reference database, when it is connected (an invalid QSqlDatabase otherwise).
    virtual QSqlDatabase referenceDb() const = 0;
    // The account's storage database, when it is connected.
    virtual QSqlDatabase storageDb() const { return {}; }
    // Runs a statement with bound values on the main database; throws DbError.
    virtual void exec(const QString& sql, const QVariantMap& binds = {}) = 0;
    // What the step found and left as it was, written in its row of
    // VERSIONE_DB (ERRORE) beside its note.
    virtual void report(const QString& text) { (void)text; }
    // Runs fn in one transaction of its own on the main database, with the
    // note that this action of the step is done: a stop never leaves it half
    // made nor runs it twice. At most once per action.
    virtual void inOneTransaction(const std::function<void(const QSqlDatabase&)>& fn) = 0;
};

// The id generator of a table a step creates (set to 999, so that the first
// id it hands out is 1000) and the table's before-insert trigger, as actions.
std::vector<StepAction> generatorActions(const QString& generator);
StepAction idTriggerAction(const QString& table, const QString& generator, const QString& trigger);
std::vector<StepAction> idGeneratorActions(const QString& table, const QString& generator, const QString& trigger);

// Every step, in ascending order. The tables are split by range only to keep
// each source file readable.
const std::vector<UpgradeStep>& upgradeSteps();
void appendSteps0to64(std::vector<UpgradeStep>& steps);
void appendSteps65to129(std::vector<UpgradeStep>& steps);
void appendSteps141to149(std::vector<UpgradeStep>& steps);
void appendSteps150on(std::vector<UpgradeStep>& steps);

constexpr int kTargetVersion = 160;

} // namespace orv::schema
