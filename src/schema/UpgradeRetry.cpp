// The upgrade's parts left on other databases, run again at each start, and
// the hold that lets one program at a time upgrade a database.
#include "SchemaUpgrade.h"

#include "data/LockedWrite.h"
#include "data/RowConflict.h"

#include <QElapsedTimer>
#include <QThread>

namespace orv::schema {

namespace {

const QString kPendingTable = QStringLiteral("VERSIONE_DB_SOSPESI");

// How a database is named in VERSIONE_DB_SOSPESI.DB and to the user.
QString pendingDbCode(StepDb d) {
    return d == StepDb::Reference ? QStringLiteral("RIFERIMENTO") : QStringLiteral("ARCHIVIO");
}

// Trimmed so that padding does not matter; a text other than RIFERIMENTO is read as the storage
// database.
StepDb pendingDbFromCode(const QString& code) {
    return code.trimmed() == QLatin1String("RIFERIMENTO") ? StepDb::Reference : StepDb::Storage;
}

// Worded to follow the word "database" in behindMessage.
QString pendingDbTitle(StepDb d) {
    return d == StepDb::Reference ? QStringLiteral("di riferimento (comuni e fitofarmaci)")
                                  : QStringLiteral("archivio dei documenti");
}

// The list being run is searched first, then the program's full list, because a kept part may
// belong to a step the given list does not hold. The pointer goes into one of the two lists, so
// the given one must outlive its use.
const UpgradeStep* stepNumbered(const std::vector<UpgradeStep>& steps, int number) {
    for (const UpgradeStep& s : steps)
        if (s.number == number)
            return &s;
    for (const UpgradeStep& s : upgradeSteps())
        if (s.number == number)
            return &s;
    return nullptr;
}

} // namespace

// Tries to lock the row with a new LockedWrite each time, and pauses only on a RowConflict; other
// errors leave at once. The upgrade is held as long as the caller keeps the returned object, so
// run keeps it to its end. findVersion comes first, since it makes the table and the row that is
// locked here.
std::unique_ptr<LockedWrite> SchemaUpgrade::hold() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            // Tried without waiting on the engine: the time between two
            // tries is the caller's (whileHeld), so that its windows answer.
            auto held = std::make_unique<LockedWrite>(m_db, LockedWrite::kNoWait);
            // The lowest row is held, not changed: the rollback at the end
            // frees it and leaves it as it was.
            held->exec(QStringLiteral("UPDATE VERSIONE_DB SET DATA = DATA "
                                      "WHERE VERSIONE = (SELECT MIN(VERSIONE) FROM VERSIONE_DB)"));
            return held;
        } catch (const RowConflict&) {
            // Measured after a failed try, so even a holdWaitMs of 0 gives one try. The limit is
            // checked before each pause, not during it.
            const int ms = int(waited.elapsed());
            if (ms >= holdWaitMs)
                throw DbError(QStringLiteral("Il database è in aggiornamento da un altro computer: "
                                             "riavviare il programma fra qualche minuto."));
            if (whileHeld)
                whileHeld(ms);
            else
                QThread::msleep(kHoldRetryMs);
        }
    }
}

// Asked by run before it takes the hold: with no step to run and nothing kept, start-up ends
// without locking. The table is made only when a part is first kept, so a missing one means none.
bool SchemaUpgrade::hasPending() {
    if (!db::tableExists(m_db, kPendingTable))
        return false;
    return db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB_SOSPESI")).toInt() > 0;
}

// Has a transaction of its own because Firebird lets rows into a new table only after its creation
// is committed. Callers must therefore call it before they open the transaction that runs
// writePending.
void SchemaUpgrade::ensurePendingTable() {
    if (db::tableExists(m_db, kPendingTable))
        return;
    db::inTransaction(m_db, [&] {
        db::execRaw(m_db, QStringLiteral("CREATE TABLE VERSIONE_DB_SOSPESI ("
                                         " VERSIONE INTEGER NOT NULL,"
                                         " AZIONE INTEGER NOT NULL,"
                                         " DB VARCHAR(20) NOT NULL,"
                                         " PRINCIPALE_OK CHAR(1) DEFAULT 'S' NOT NULL,"
                                         " ERRORE VARCHAR(200),"
                                         " CONSTRAINT PK_VERSIONE_DB_SOSPESI PRIMARY KEY (VERSIONE, AZIONE, DB))"));
    });
}

// A part already kept is overwritten, not added twice, as the key is version, action and database.
// PRINCIPALE_OK tells of the whole step: a main statement that failed in one action gives "N" to
// the rows of the step's other actions too.
void SchemaUpgrade::writePending(int version) {
    for (const PendingPart& p : m_pending)
        db::exec(m_db,
                 QStringLiteral("UPDATE OR INSERT INTO VERSIONE_DB_SOSPESI (VERSIONE, AZIONE, DB, PRINCIPALE_OK, "
                                "ERRORE) VALUES (:V, :A, :D, :P, :E) MATCHING (VERSIONE, AZIONE, DB)"),
                 {{QStringLiteral("V"), version},
                  {QStringLiteral("A"), p.action},
                  {QStringLiteral("D"), pendingDbCode(p.db)},
                  {QStringLiteral("P"), m_mainFailed ? QStringLiteral("N") : QStringLiteral("S")},
                  {QStringLiteral("E"), p.error}});
}

// Runs under the hold, before the new steps, and takes the parts in the order of their steps and
// actions, so a later part finds the work of an earlier one. A part that fails again keeps its
// row, and the loop goes on with the next.
void SchemaUpgrade::retryPending(const std::vector<UpgradeStep>& steps) {
    if (!db::tableExists(m_db, kPendingTable))
        return;
    struct Row {
        int version;
        int action;
        QString db;
        bool mainOk;
    };
    // All rows are read before the first retry, since the loop changes and deletes rows of this
    // same table in transactions of its own.
    std::vector<Row> rows;
    {
        QSqlQuery q = db::exec(m_db, QStringLiteral("SELECT VERSIONE, AZIONE, DB, PRINCIPALE_OK FROM VERSIONE_DB_SOSPESI "
                                                    "ORDER BY VERSIONE, AZIONE, DB"));
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toString().trimmed() == QLatin1String("S")});
    }
    for (const Row& r : rows) {
        const QVariantMap key{{QStringLiteral("V"), r.version}, {QStringLiteral("A"), r.action}, {QStringLiteral("D"), r.db}};
        // Rows carry the version a step leads to, one more than its number: a row with VERSIONE 66
        // belongs to step 65.
        const UpgradeStep* step = stepNumbered(steps, r.version - 1);
        if (!step || r.action < 0 || r.action >= int(step->actions.size()) ||
            step->actions[r.action].kind == StepAction::Kind::Direct) {
            // A part this program no longer knows cannot be run: it is dropped.
            db::inTransaction(m_db, [&] {
                db::exec(m_db, QStringLiteral("DELETE FROM VERSIONE_DB_SOSPESI WHERE VERSIONE = :V AND AZIONE = :A AND DB = :D"),
                         key);
            });
            continue;
        }
        const StepAction& a = step->actions[r.action];
        const QSqlDatabase target = dbOf(pendingDbFromCode(r.db));
        // A database not connected this time keeps its row untouched, for a later start.
        if (!target.isValid() || !target.isOpen())
            continue;
        try {
            // A part whose effect is there by now (a column already as wide
            // or wider) is done like one that ran.
            runPart(target, a.sql, a.kind == StepAction::Kind::Script, false);
        } catch (const DbError& e) {
            // Only the error text is replaced, cut to the 200 characters of ERRORE; the step's row
            // keeps its "ERR: " note.
            QVariantMap b = key;
            b[QStringLiteral("E")] = e.text().left(200);
            db::inTransaction(m_db, [&] {
                db::exec(m_db,
                         QStringLiteral("UPDATE VERSIONE_DB_SOSPESI SET ERRORE = :E "
                                        "WHERE VERSIONE = :V AND AZIONE = :A AND DB = :D"),
                         b);
            });
            continue;
        }
        // The part was run in a transaction on its own database, so its row is deleted only
        // afterwards: a stop between the two leaves the row, and the part is not forgotten.
        db::inTransaction(m_db, [&] {
            db::exec(m_db, QStringLiteral("DELETE FROM VERSIONE_DB_SOSPESI WHERE VERSIONE = :V AND AZIONE = :A AND DB = :D"),
                     key);
            // Counted after the delete, in the same transaction. If a step left a part on both
            // databases, the first success counts 1 and changes nothing, the second counts 0 and
            // restores the note, unless the main part had failed.
            const int left = db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB_SOSPESI WHERE VERSIONE = :V"),
                                        {{QStringLiteral("V"), r.version}})
                                 .toInt();
            // The step is whole now: its row says so.
            if (left == 0 && r.mainOk)
                db::exec(m_db, QStringLiteral("UPDATE VERSIONE_DB SET NOTE = :N, ERRORE = '' WHERE VERSIONE = :V"),
                         {{QStringLiteral("N"), step->note.left(78)}, {QStringLiteral("V"), r.version}});
        });
    }
}

QStringList SchemaUpgrade::behind() {
    QStringList out;
    if (!db::tableExists(m_db, kPendingTable))
        return out;
    // One entry for each database, however many parts it misses; the descending order puts
    // RIFERIMENTO before ARCHIVIO.
    QSqlQuery q = db::exec(m_db, QStringLiteral("SELECT DISTINCT DB FROM VERSIONE_DB_SOSPESI ORDER BY DB DESC"));
    while (q.next())
        out << pendingDbTitle(pendingDbFromCode(q.value(0).toString()));
    return out;
}

QString behindMessage(const QStringList& databases) {
    if (databases.isEmpty())
        return {};
    // Two titles are joined by " e sul database ", so the sentence names each with its own "sul
    // database".
    return QStringLiteral("Aggiornamento NON completato sul database %1.\r\n"
                          "L'aggiornamento sarà ripetuto al prossimo avvio.")
        .arg(databases.join(QStringLiteral(" e sul database ")));
}

} // namespace orv::schema
