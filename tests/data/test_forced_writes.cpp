// The engine's flush of every page it writes: switched off for a bulk
// generation and on again, and kept by the database between attachments.
#include "data/Db.h"
#include "data/FirebirdAdmin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(ForcedWrites, SwitchedOffAndOnAndKeptByTheDatabase) {
    QTemporaryDir dir;
    ConnectionParams p;
    p.path = dir.filePath(QStringLiteral("scritture.fdb"));
    firebird::createDatabase(p);
    const auto flag = [&p] {
        const QString name = QStringLiteral("forced_writes");
        int v = -1;
        {
            QSqlDatabase db = db::open(name, p);
            v = db::scalar(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt();
        }
        db::close(name);
        return v;
    };
    for (const bool on : {true, false, true}) {
        firebird::setForcedWrites(p, on);
        EXPECT_EQ(flag(), on ? 1 : 0) << on;
    }
    firebird::dropDatabase(p);
    ConnectionParams missing;
    missing.path = dir.filePath(QStringLiteral("nessuno.fdb"));
    EXPECT_THROW(firebird::setForcedWrites(missing, false), DbError);
}

} } // namespace ORV_FILE_NS
