// What of an unfinished step a run has done: one row of VERSIONE_DB_PASSI
// for each action done, written in the action's own transaction, so that a
// run stopped anywhere is taken up by the next where it stopped.
#include "SchemaUpgrade.h"

#include "data/Db.h"

namespace orv::schema {

namespace {
const QString kProgressTable = QStringLiteral("VERSIONE_DB_PASSI");
} // namespace

void SchemaUpgrade::readProgress() {
    m_done.clear();
    m_progressTable = false;
    try {
        if (!db::tableExists(m_db, kProgressTable)) {
            db::inTransaction(m_db, [&] {
                db::execRaw(m_db, QStringLiteral("CREATE TABLE VERSIONE_DB_PASSI ("
                                                 " VERSIONE INTEGER NOT NULL,"
                                                 " AZIONE INTEGER NOT NULL,"
                                                 " CONSTRAINT PK_VERSIONE_DB_PASSI PRIMARY KEY (VERSIONE, AZIONE))"));
            });
        } else {
            // A step's rows go with its row of VERSIONE_DB: those left are of
            // steps still to run.
            db::inTransaction(m_db, [&] {
                QSqlQuery q = db::exec(m_db, QStringLiteral("SELECT VERSIONE, AZIONE FROM VERSIONE_DB_PASSI WHERE VERSIONE > :V"),
                                       {{QStringLiteral("V"), currentVersion}});
                while (q.next())
                    m_done.insert({q.value(0).toInt(), q.value(1).toInt()});
            });
        }
        m_progressTable = true;
    } catch (const DbError& e) {
        // Without it the run works as before: a stop inside a step repeats it whole.
        qWarning("Avanzamento dell'aggiornamento non annotato: %s", qPrintable(e.text()));
    }
}

void SchemaUpgrade::insertProgress() {
    m_stepNoted = true;
    db::exec(m_db, QStringLiteral("INSERT INTO VERSIONE_DB_PASSI (VERSIONE, AZIONE) VALUES (:V, :A)"),
             {{QStringLiteral("V"), currentVersion}, {QStringLiteral("A"), m_action}});
}

bool SchemaUpgrade::actionDone(int action) const { return m_done.count({currentVersion, action}) > 0; }

} // namespace orv::schema
