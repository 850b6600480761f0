// The lists the program composes, on the largest estate at full length and
// just past what the columns held before: each action keeps its lists whole
// (read back), or is refused before anything is written naming the record
// and the field.
#include "AppPeer.h"
#include "SweepFixture.h"

#include "estate/HarvestEstate.h"
#include "harvest/window/HarvestPrints.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/operations/PlannedWorkLogic.h"

#include <algorithm>
#include <stdexcept>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

QStringList farmNames(const QList<qint64>& farms) {
    QStringList out;
    for (qint64 f : farms)
        out << MDBData()
                   .scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM PODERE WHERE ID = :ID"), {{QStringLiteral("ID"), f}})
                   .toString();
    return out;
}

// A planned work over the company's farms keeps its farms, their names and
// its plots whole.
TEST_F(SweepTest, APlannedWorkKeepsItsListsWhole) {
    struct Case {
        const char* name;
        int farms;      // the first farms of the company, chosen
        int farmName;   // characters of each farm's name
    };
    const Case cases[] = {
        // (every farm of the company is stored as "TUTTI I PODERI")
        {"at full length: all farms but one, 128-character names", full::kFarms - 1, 128},
        {"just past 1,024: 48 farms of 21 characters", 48, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("UPDATE PODERE SET NOME = SUBSTRING(NOME FROM 1 FOR %1) WHERE ACCOUNT = 100").arg(c.farmName));
        workforce::ops::PlannedWorkEntry e;
        e.code = workforce::ops::newPlannedCode();
        e.executing = e.companyWhere = full::kCompany;
        e.crop = full::kCrop;
        e.workType = full::kWorkType;
        e.operatore = full::kOperator;
        e.team = QStringLiteral("SQUADRA 1");
        e.from = QDate(2024, 6, 10);
        e.to = QDate(2024, 6, 10);
        e.farms = idRange(full::kFirstFarm, c.farms);
        e.farmNames = farmNames(e.farms);
        e.listedFarms = full::kFarms;
        try {
            workforce::ops::savePlannedWork(e);
        } catch (const std::invalid_argument& x) {
            FAIL() << x.what();
        }
        workforce::ops::PlannedWorkEntry back;
        ASSERT_TRUE(workforce::ops::loadPlannedWork(e.code, back));
        EXPECT_EQ(back.farms, e.farms);
        const QVariantMap row =
            rows(QStringLiteral("SELECT * FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO = :R"),
                 {{QStringLiteral("R"), e.code}})
                .value(0);
        EXPECT_EQ(row.value(QStringLiteral("NOME_PODERI")).toString(), e.farmNames.join(QLatin1Char(',')));
        EXPECT_EQ(row.value(QStringLiteral("APPEZZAMENTI")).toInt(), c.farms * (full::kPlots / full::kFarms));
    }
}

// The clock-event list and its print name every plot of an event whole.
TEST_F(SweepTest, TheClockEventsNameEveryPlotWhole) {
    AppPeer app;
    // The estate's operator clocks through the app.
    const qint64 user = app.user(7603, full::kCompany);
    write(QStringLiteral("UPDATE UTENTE SET TIPO_UTENTE = 'OPERATORE' WHERE ID = :U"), {{QStringLiteral("U"), user}});
    write(QStringLiteral("UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID"),
          {{QStringLiteral("U"), user}, {QStringLiteral("ID"), full::kOperator}});
    struct Case {
        const char* name;
        int plots;   // of the first farm on, names of 128 characters
    };
    const Case cases[] = {{"at full length: the app's list of 96 plots", 96}, {"just past 256: two plots", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list;
        for (qint64 p : idRange(full::kFirstPlot, c.plots))
            list << QString::number(p);
        const qint64 id = app.clock(900, user, 0, full::kFirstPlace, kNow.addSecs(-600), 0, {}, list.join(QLatin1Char(',')));
        workforce::ClockEventFilter f;
        f.from = f.to = kNow.date();
        f.validity = workforce::EventValidity::All;
        QVariantMap row;
        for (const QVariantMap& r : workforce::loadClockEvents(f))
            if (r.value(QStringLiteral("ID")).toLongLong() == id)
                row = r;
        QStringList names;
        for (const QVariantMap& r :
             rows(QStringLiteral("SELECT NOME FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID BETWEEN :A AND :B"),
                  {{QStringLiteral("A"), full::kFirstPlot}, {QStringLiteral("B"), full::kFirstPlot + c.plots - 1}}))
            names << r.value(QStringLiteral("NOME")).toString();
        names.sort();
        EXPECT_EQ(row.value(QStringLiteral("NOME_APZ")).toString(), names.join(QLatin1Char('\n')));
    }
}

// A harvest document's line names every plot and farm of its deliveries
// whole, as the registers print it.
TEST_F(SweepTest, TheHarvestRegistersNameEveryPlotAndFarmWhole) {
    struct Case {
        const char* name;
        int deliveries;   // one plot of its own farm each
    };
    const Case cases[] = {{"at full length: 20 plots on 20 farms", 20}, {"just past 640 and 240: five plots", 5}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        QStringList plots, farms;
        for (int i = 0; i < c.deliveries; ++i) {
            const qint64 plot = full::kFirstPlot + 5 * i, farm = full::kFirstFarm + i;
            estate::Writer w(100);
            estate::harvest::delivery(w, full::kCompany, full::kCustomer, 0, 2024,
                                      {{"NUMERO_DOC", QString::number(number)}, {"DATA_DOC", kNow.date().addDays(-number)},
                                       {"APPEZZAMENTI_IDS", QString::number(plot)}, {"PODERI_IDS", QString::number(farm)},
                                       {"QLI_CONSEGNATI", QStringLiteral("10.00")}});
            plots << scalar(QStringLiteral("SELECT NOME FROM APPEZZAMENTO WHERE ID = :ID"), {{QStringLiteral("ID"), plot}})
                         .toString();
            farms << scalar(QStringLiteral("SELECT NOME FROM PODERE WHERE ID = :ID"), {{QStringLiteral("ID"), farm}}).toString();
        }
        plots.sort();
        farms.sort();
        harvest::HarvestRegisterFilter f;
        f.from = f.to = kNow.date().addDays(-number);
        const QList<QVariantMap> lines = harvest::documentsPrintRows(f);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].value(QStringLiteral("NOME_APZ")).toString(), plots.join(QStringLiteral("\r\n")));
        EXPECT_EQ(lines[0].value(QStringLiteral("NOME_POD")).toString(), farms.join(QStringLiteral("\r\n")));
    }
}

} } // namespace ORV_FILE_NS
