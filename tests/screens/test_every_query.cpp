// Every named query of every family the program's areas register, opened with
// its default parameters and read to its end under the tenant check: none
// reaches beyond the current account. (This program registers every area, as
// the program's main does.)
#include "ScreensFixture.h"
#include "TenantCheck.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/SqlHelpers.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {
class EveryQuery : public ScreensFixture {};
} // namespace

TEST_F(EveryQuery, NoNamedQueryOfAnyFamilyReachesAnotherAccount) {
    TenantCheck check;
    QStringList unscoped, unopened;
    const QStringList names = MDBData().queryNames();
    for (const QString& name : names) {
        NamedQuery& q = MDBData().query(name);
        check.clear();
        try {
            q.close();
            CustomOpenQuery(q);
            q.fetchAll();
        } catch (const DbError& e) {
            unopened << name + QStringLiteral(": ") + e.text();
        }
        q.close();
        QStringList tables;
        for (const auto& f : check.findings())
            if (!tables.contains(f.table))
                tables << f.table;
        if (!tables.isEmpty())
            unscoped << name + QStringLiteral(": ") + tables.join(QStringLiteral(", "));
    }
    // The areas' own families are there, not only the catalogue's.
    for (const char* areaQuery : {"SQLDisciplinare", "SQLConsorzi", "SQLAnagraficaTerreni"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(areaQuery))) << areaQuery;
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unscoped.isEmpty()) << unscoped.join(QLatin1Char('\n')).toStdString();
}
