// The figure fields of the registries under the one rule: a customer's
// discount lies between 0 and 100, a work type's hours per hectare are a
// time of day and its speed one that gives such a time; what a field would
// clamp is refused naming it, and nothing changes.
#include "RegistriesFixture.h"

#include "data/DBData.h"
#include "estate/EstateWriter.h"
#include "registries/customers/CliFor.h"
#include "registries/worktypes/TipoLavo.h"
#include "toolkit/editors/FormOpen.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

TEST_F(RegistriesTest, ACustomersDiscountOutsideZeroToHundredIsRefusedAndNothingWritten) {
    estate::Writer w(100);
    const qint64 pagamento = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "RIMESSA DIRETTA"}});
    const struct {
        const char* sconto;
        bool stored;
    } cases[] = {{"150", false}, {"-5", false}, {"100.01", false}, {"100", true}, {"0", true}, {"12.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sconto);
        const QString name = QStringLiteral("ENOTECA SCONTO ") + QString::fromLatin1(c.sconto);
        CliForLogic l;
        l.load();
        l.applyDefaults();
        l.chooseKind(QStringLiteral("CLI"));
        l.setValue(QStringLiteral("DENOMINAZIONE"), name);
        l.setValue(QStringLiteral("PAGAMENTO"), pagamento);
        l.setValue(QStringLiteral("PERC_SCONTO"), Decimal::fromString(QString::fromLatin1(c.sconto)).toVariant());
        UnitOfWork unit;
        try {
            l.save();
            unit.commit();
            EXPECT_TRUE(c.stored) << "taken";
        } catch (const DbError& e) {
            EXPECT_FALSE(c.stored) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("«Sconto %»"))) << e.text().toStdString();
            unit.rollback();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR WHERE DENOMINAZIONE = :N"),
                        {{QStringLiteral("N"), name}}),
                  c.stored ? 1 : 0);
    }
}

TEST_F(RegistriesTest, HoursPerHectarePastADayAreRefusedNotClamped) {
    const struct {
        const char* typed;
        const char* hours;   // empty: refused
        const char* speed;
    } cases[] = {
        {"1555", "", ""}, {"25", "", ""},  {"24:00", "", ""}, {"1:75", "", ""},
        {"1:30", "01:30", "2,07"}, {"1.30", "01:30", "2,07"}, {"8", "08:00", "0,39"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TipoLavoLogic l;
        l.load();
        l.applyDefaults();
        ASSERT_TRUE(l.setHours(QStringLiteral("2:00")).isEmpty());
        const QString hoursBefore = l.hoursText(), speedBefore = l.speedText();
        const QString no = l.setHours(QString::fromLatin1(c.typed));
        if (!*c.hours) {
            EXPECT_TRUE(no.contains(QStringLiteral("«Tempo Stimato Ore/Ha»"))) << no.toStdString();
            EXPECT_EQ(l.hoursText(), hoursBefore);
            EXPECT_EQ(l.speedText(), speedBefore);
            continue;
        }
        EXPECT_TRUE(no.isEmpty()) << no.toStdString();
        EXPECT_EQ(l.hoursText(), QString::fromLatin1(c.hours));
        EXPECT_EQ(l.speedText(), QString::fromLatin1(c.speed));
    }
}

TEST_F(RegistriesTest, ASpeedThatIsNoFigureOrGivesMoreThanADayIsRefused) {
    TipoLavoLogic l;
    l.load();
    l.applyDefaults();
    ASSERT_TRUE(l.setSpeed(QStringLiteral("3,1")).isEmpty());
    EXPECT_EQ(l.hoursText(), QStringLiteral("01:00"));
    for (const char* typed : {"abc", "12 q", "0,05"}) {
        SCOPED_TRACE(typed);
        const QString no = l.setSpeed(QString::fromLatin1(typed));
        EXPECT_TRUE(no.contains(QStringLiteral("«Velocità Km/h»"))) << no.toStdString();
        EXPECT_EQ(l.speedText(), QStringLiteral("3,10"));
        EXPECT_EQ(l.hoursText(), QStringLiteral("01:00"));
    }
    // A point typed is the decimal comma.
    EXPECT_TRUE(l.setSpeed(QStringLiteral("6.2")).isEmpty());
    EXPECT_EQ(l.hoursText(), QStringLiteral("00:30"));
}

} } // namespace ORV_FILE_NS
