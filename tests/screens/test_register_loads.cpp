// Every registered list with computed columns, loaded on the demo estate:
// the statements of a load stay the same whether it shows one row or all of
// them, so that no computed column reads once per row.
#include "ScreensFixture.h"

#include "accounting/register/DocumentRegister.h"
#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/NamedQuery.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class RegisterLoads : public DemoEstateFixture {};

struct Statement {
    QString sql;
    QVariantMap binds;
};

// The statements and rows of one whole load of a list.
int statementsOfLoad(NamedQueryDef def, const Statement& s, int* rows) {
    def.sql = s.sql;
    def.rowset = 0;
    NamedQuery q(def);
    for (auto it = s.binds.cbegin(); it != s.binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    int n = 0;
    db::setStatementTrace([&n](const QString&, const QString&, const QVariantMap&) { ++n; });
    try {
        q.open(true);
        q.fetchAll();
    } catch (...) {
        db::setStatementTrace({});
        throw;
    }
    db::setStatementTrace({});
    *rows = q.count();
    return n;
}

} // namespace

TEST_F(RegisterLoads, ComputedColumnsReadOncePerLoadNotPerRow) {
    // Lists whose statement the screen builds by a filter, loaded here over
    // every row of the demo estate.
    const QHash<QString, std::function<Statement()>> filtered{
        {QStringLiteral("SQLDoc"), [] {
             accounting::DocumentFilter f;
             f.da = QDate(2000, 1, 1);
             f.a = Clock::today().addYears(1);
             Statement s;
             s.sql = accounting::documentsSql(f, s.binds);
             return s;
         }},
        {QStringLiteral("SQLTrattaSINT"), [] {
             Statement s;
             s.sql = MDBData().definition(QStringLiteral("SQLTrattaSINT")).sql;
             s.binds = {{QStringLiteral("DADATA"), QDate(2000, 1, 1)}, {QStringLiteral("ADATA"), Clock::today().addYears(1)}};
             return s;
         }}};
    // The registered queries, and the registers that hold their own.
    QList<NamedQueryDef> defs{accounting::documentsQuery()};
    for (const QString& name : MDBData().queryNames())
        defs << MDBData().definition(name);
    QStringList checked, faults;
    for (const NamedQueryDef& def : defs) {
        const QString name = def.name;
        if (def.computedFields.isEmpty())
            continue;
        const Statement all = filtered.contains(name) ? filtered.value(name)() : Statement{def.sql, {}};
        const Statement first{QStringLiteral("SELECT FIRST 1 * FROM (%1) Q__").arg(all.sql), all.binds};
        int rows = 0, oneRow = 0;
        try {
            const int whole = statementsOfLoad(def, all, &rows);
            const int one = statementsOfLoad(def, first, &oneRow);
            if (rows < 2)
                faults << QStringLiteral("%1: the demo estate gives it %2 rows, too few to tell").arg(name).arg(rows);
            else if (whole != one)
                faults << QStringLiteral("%1: %2 statements for %3 rows, %4 for one").arg(name).arg(whole).arg(rows).arg(one);
        } catch (const DbError& e) {
            faults << name + QStringLiteral(": ") + e.text();
        }
        checked << name;
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("SQLDoc"))) << checked.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}} // namespace
