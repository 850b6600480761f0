// The statement of the worked surface: constant text, every value bound.
#include "WorkedSurface.h"

#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::contractors {

namespace {

// The row's machine list holds the machine as a whole element.
const char* const kMachineMatch =
    " AND ((',' || REPLACE(COALESCE(r.ATR_IDS, ''), ' ', '') || ',') LIKE ('%,' || CAST(:ATR AS VARCHAR(20)) || ',%'))";

// The print period of the work type as one number: the day, the ISO week of
// its year, the month of its year or the year.
QString periodKey(const QString& date) {
    return QStringLiteral(
               "CASE tl.RAGGRUPPAMENTO_STAMPA "
               "WHEN 'ANNO' THEN EXTRACT(YEAR FROM %1) * 10000 "
               "WHEN 'MESE' THEN EXTRACT(YEAR FROM %1) * 10000 + EXTRACT(MONTH FROM %1) * 100 "
               "WHEN 'SETTIMANA' THEN EXTRACT(YEAR FROM (%1 + 3 - MOD(EXTRACT(WEEKDAY FROM %1) + 6, 7))) * 10000 "
               "+ EXTRACT(WEEK FROM %1) "
               "ELSE EXTRACT(YEAR FROM %1) * 10000 + EXTRACT(MONTH FROM %1) * 100 + EXTRACT(DAY FROM %1) END")
        .arg(date);
}

} // namespace

QString workedSurfaceStatement(const WorkedSurfaceFilter& f, QVariantMap& binds) {
    const bool hours = f.table == WorkTable::OreOperatori;
    const QString table = hours ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
    const QString date = hours ? QStringLiteral("r.DATA") : QStringLiteral("r.DATA_LAVORAZIONE");
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString cond;
    if (f.workType > 0) {
        cond += QStringLiteral(" AND r.TIPOLAVO = :TL");
        binds.insert(QStringLiteral("TL"), f.workType);
    }
    if (f.machine > 0) {
        cond += QLatin1String(kMachineMatch);
        binds.insert(QStringLiteral("ATR"), QString::number(f.machine));
    }
    if (f.from.isValid()) {
        cond += QStringLiteral(" AND %1 >= :DA").arg(date);
        binds.insert(QStringLiteral("DA"), f.from);
    }
    if (f.to.isValid()) {
        cond += QStringLiteral(" AND %1 <= :A").arg(date);
        binds.insert(QStringLiteral("A"), f.to);
    }
    if (f.executingCompany || !f.workedForCompanies.isEmpty()) {
        Where w;
        if (f.executingCompany)
            w.eq(hours ? QStringLiteral("r.AZIENDA_CHE_ESEGUE") : QStringLiteral("r.AZIENDA_DA_ADDEBITARE"),
                 *f.executingCompany);
        if (!f.workedForCompanies.isEmpty())
            w.inIds(QStringLiteral("r.AZIENDA"), f.workedForCompanies);
        cond += w.sql(binds);
    }
    // The plot list is expanded by a left join: Firebird takes a procedure's
    // argument from an earlier table of the join only so.
    // A plot belongs to one place, so each plot once per work type and
    // period is each plot once per place, work type and period.
    return QStringLiteral(
               "SELECT "
               "(SELECT SUM(X.SUPERFICIE_VITATA) FROM ("
               "SELECT DISTINCT r.TIPOLAVO, %3 AS PERIODO, p.ID, p.SUPERFICIE_VITATA "
               "FROM %1 r "
               "JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
               "LEFT JOIN GETINTEGERLIST(r.APPEZZAMENTI_IDS) g ON 1 = 1 "
               "JOIN APPEZZAMENTO p ON p.ID = g.ID AND p.ACCOUNT = r.ACCOUNT "
               "WHERE r.ACCOUNT = :ACCOUNT AND r.SUPERFICIE IS NULL AND r.TIPOLAVO <> 900%2) X), "
               "(SELECT SUM(r.SUPERFICIE) FROM %1 r WHERE r.ACCOUNT = :ACCOUNT AND r.SUPERFICIE IS NOT NULL%2) "
               "FROM RDB$DATABASE")
        .arg(table, cond, periodKey(date));
}

} // namespace orv::contractors
