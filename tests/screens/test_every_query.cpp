// Every named query of every family the program's areas register, opened with
// its default parameters and read to its end under the tenant check: none
// reaches beyond the current account. (This program registers every area, as
// the program's main does.)
#include "ScreensFixture.h"
#include "TenantCheck.h"

#include "data/DBData.h"
#include "toolkit/AreaRegistry.h"

#include <QDate>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {
class EveryQuery : public ScreensFixture {};
} // namespace

TEST_F(EveryQuery, NoNamedQueryOfAnyFamilyReachesAnotherAccount) {
    TenantCheck check;
    QStringList unopened;
    const QStringList unscoped = check.checkNamedQueries(&unopened);
    const QStringList names = MDBData().queryNames();
    // The areas' own families are there, not only the catalogue's.
    for (const char* areaQuery : {"SQLDisciplinare", "SQLConsorzi", "SQLAnagraficaTerreni"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(areaQuery))) << areaQuery;
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unscoped.isEmpty()) << unscoped.join(QLatin1Char('\n')).toStdString();
}

// Every window opener aimed at a record of another account of the same
// database: no statement leaves the current account and nothing of the
// other account changes.
TEST_F(EveryQuery, NoWindowOpensAnotherAccountsRecord) {
    constexpr int kOther = 200;
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (:A) MATCHING (ID)"),
                    {{QStringLiteral("A"), kOther}});
    writeDemoEstate(kOther, QDate::currentDate());
    const qint64 foreign = MDBData()
                               .scalar(DbRole::Main, QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = :A"),
                                       {{QStringLiteral("A"), kOther}})
                               .toLongLong();
    ASSERT_GT(foreign, 0);
    TenantCheck check;
    const auto before = check.snapshot(kOther);
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList unscoped;
    int statements = 0;
    for (const QString& id : windowOpeners(*areas)) {
        // In every way the opener declares on a stored record (else its first way).
        QList<OpenWay> ways;
        for (const OpenWay& w : areas->ways(id))
            if (w.mode != OpenMode::Insert)
                ways << w;
        if (ways.isEmpty())
            ways << areas->ways(id).value(0);
        for (const OpenWay& way : std::as_const(ways)) {
            check.clear();
            openAndLook(*areas, id, requestIn(*areas, id, way, &owner, foreign), [](QDialog*) {});
            for (const auto& f : check.findings())
                unscoped << id + QLatin1Char('|') + openWayText(way) + QStringLiteral(": ") + f.table;
            statements += check.statements();
        }
    }
    EXPECT_GT(statements, 50) << "the windows read their records";
    EXPECT_TRUE(unscoped.isEmpty()) << unscoped.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(check.snapshot(kOther), before);
}

} } // namespace ORV_FILE_NS
