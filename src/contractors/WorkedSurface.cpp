#include "WorkedSurface.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/RowConflict.h"
#include "data/Session.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orv::contractors {

Decimal getSuperficieLavorata(const WorkedSurfaceFilter& f) {
    QVariantMap binds;
    const QString sql = workedSurfaceStatement(f, binds);
    QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
    Decimal mq;
    if (q.next())
        mq = db::figureFor(q, 0) + db::figureFor(q, 1);
    else if (q.lastError().isValid())
        db::throwStatementError(q.lastError());
    return mq / Decimal(10000);
}

WorkedSurfaceFilter workedSurfaceFilter(const QVariantMap& args) {
    WorkedSurfaceFilter f;
    f.table = args.value(QStringLiteral("tabella")).toString() == QLatin1String("LAVORAZIONI") ? WorkTable::Lavorazioni
                                                                                             : WorkTable::OreOperatori;
    f.workType = args.value(QStringLiteral("tipoLavoro")).toLongLong();
    f.machine = args.value(QStringLiteral("attrezzatura")).toLongLong();
    f.from = args.value(QStringLiteral("daData")).toDate();
    f.to = args.value(QStringLiteral("aData")).toDate();
    return f;
}

} // namespace orv::contractors
