/*
 * Runs schema commands on a database in list order, first splitting script entries into single
 * statements.
 */
#include "BaseSchema.h"

#include "data/Db.h"
#include "data/SqlScript.h"

namespace orv::schema {

void applySchema(const QSqlDatabase& db, const QStringList& commands, int account) {
    for (const QString& entry : commands) {
        for (const QString& cmd : sqlscript::split(entry)) {
            db::inTransaction(db, [&] {
                // A CREATE goes out unbound, as a colon in a trigger or procedure body marks a
                // variable, not a bind.
                if (cmd.contains(QStringLiteral(":ACCOUNT"), Qt::CaseInsensitive) &&
                    !cmd.trimmed().startsWith(QStringLiteral("CREATE"), Qt::CaseInsensitive))
                    db::exec(db, cmd, {{QStringLiteral("ACCOUNT"), account}});
                else
                    db::execRaw(db, cmd);
            });
        }
    }
}

} // namespace orv::schema
