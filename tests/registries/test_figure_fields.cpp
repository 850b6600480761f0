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

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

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
        {"2575", "", ""}, {"25", "", ""},  {"24:00", "", ""}, {"1:75", "", ""},
        // Typed without its colon, as the hours dialog reads it.
        {"1555", "15:55", "0,19"},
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

// The hours follow the speed over the row length: whichever way the row
// length or the speed changes, hours past 23:59 are refused naming the field
// changed, and the row length, the speed and the hours stay as they were.
TEST_F(RegistriesTest, HoursComputedPastADayAreRefusedWhateverChangesThem) {
    const struct {
        const char* name;
        const char* speed;                      // set at 3100 m
        const char* length;                     // then the row length
        const char* hours;                      // what they give
        std::function<QString(TipoLavoLogic&)> act;
        const char* field;                      // named by the refusal
    } cases[] = {
        {"row length typed", "0,4", "3100", "07:45", [](TipoLavoLogic& l) { return l.setRowLength(QStringLiteral("10000")); },
         "«Metri di Filare per Ha»"},
        {"row length's spin up", "0,4", "9500", "23:45", [](TipoLavoLogic& l) { return l.stepRowLength(true); },
         "«Metri di Filare per Ha»"},
        {"speed's spin down", "0,9", "10000", "11:07", [](TipoLavoLogic& l) { return l.stepSpeed(false); },
         "«Velocità Km/h»"},
        {"speed typed", "0,9", "10000", "11:07", [](TipoLavoLogic& l) { return l.setSpeed(QStringLiteral("0,41")); },
         "«Velocità Km/h»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipoLavoLogic l;
        l.load();
        l.applyDefaults();
        ASSERT_TRUE(l.setSpeed(QString::fromUtf8(c.speed)).isEmpty());
        ASSERT_TRUE(l.setRowLength(QString::fromLatin1(c.length)).isEmpty());
        ASSERT_EQ(l.hoursText(), QString::fromLatin1(c.hours));
        const QString speed = l.speedText();
        const QString no = c.act(l);
        EXPECT_TRUE(no.contains(QString::fromUtf8(c.field))) << no.toStdString();
        EXPECT_TRUE(no.contains(QStringLiteral("«Tempo Stimato Ore/Ha»"))) << no.toStdString();
        EXPECT_TRUE(no.contains(QStringLiteral("23:59"))) << no.toStdString();
        EXPECT_EQ(l.hoursText(), QString::fromLatin1(c.hours));
        EXPECT_EQ(l.speedText(), speed);
        EXPECT_EQ(l.rowLength(), QString::fromLatin1(c.length).toInt());
    }
    // The spins inside a day still move the hours: one step short of 24:00.
    TipoLavoLogic l;
    l.load();
    l.applyDefaults();
    ASSERT_TRUE(l.setSpeed(QStringLiteral("0,4")).isEmpty());
    ASSERT_TRUE(l.setRowLength(QStringLiteral("9400")).isEmpty());
    EXPECT_TRUE(l.stepRowLength(true).isEmpty());
    EXPECT_EQ(l.rowLength(), 9500);
    EXPECT_EQ(l.hoursText(), QStringLiteral("23:45"));
}

TEST_F(RegistriesTest, ARowLengthOutsideItsRangeIsRefusedNotCut) {
    for (const char* typed : {"12000", "-100", "", "abc"}) {
        SCOPED_TRACE(typed);
        TipoLavoLogic l;
        l.load();
        l.applyDefaults();
        ASSERT_TRUE(l.setHours(QStringLiteral("1:00")).isEmpty());
        const QString no = l.setRowLength(QString::fromLatin1(typed));
        EXPECT_TRUE(no.contains(QStringLiteral("«Metri di Filare per Ha»"))) << no.toStdString();
        EXPECT_EQ(l.rowLength(), 3100);
        EXPECT_EQ(l.hoursText(), QStringLiteral("01:00"));
    }
}

// The window tells the refusal of the row length's field and of a spin, and
// shows the values as they were.
TEST_F(RegistriesTest, TheWorkTypeWindowTellsHoursPastADayAndKeepsItsFields) {
    TfrmTipoLavo f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    auto leave = [](QLineEdit* e, const char* text) {
        e->setText(QString::fromLatin1(text));
        emit e->editingFinished();
    };
    // Each refusal is a new message naming the field, and the fields stay.
    auto refused = [this](const char* field) {
        const bool told = prompter->messages.size() == 1 &&
                          prompter->messages.first().contains(QString::fromUtf8(field));
        prompter->messages.clear();
        return told;
    };
    leave(f.eVelo, "0,9");
    leave(f.eLungFilare, "10000");
    ASSERT_EQ(f.eOreHa->text(), QStringLiteral("11:07"));
    f.sbVeloDown->click();
    EXPECT_TRUE(refused("«Velocità Km/h»"));
    EXPECT_EQ(f.eVelo->text(), QStringLiteral("0,90"));
    EXPECT_EQ(f.eOreHa->text(), QStringLiteral("11:07"));

    leave(f.eLungFilare, "3100");
    leave(f.eVelo, "0,4");
    ASSERT_EQ(f.eOreHa->text(), QStringLiteral("07:45"));
    leave(f.eLungFilare, "10000");
    EXPECT_TRUE(refused("«Metri di Filare per Ha»"));
    EXPECT_EQ(f.eLungFilare->text(), QStringLiteral("3100"));
    EXPECT_EQ(f.eOreHa->text(), QStringLiteral("07:45"));

    leave(f.eLungFilare, "9500");
    ASSERT_EQ(f.eOreHa->text(), QStringLiteral("23:45"));
    ASSERT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    f.sbLungUp->click();
    EXPECT_TRUE(refused("«Metri di Filare per Ha»"));
    EXPECT_EQ(f.eLungFilare->text(), QStringLiteral("9500"));
    EXPECT_EQ(f.eOreHa->text(), QStringLiteral("23:45"));
    f.reject();
}

} } // namespace ORV_FILE_NS
