// Cancelling a communication or a clock event from the console keeps the
// app's note whole behind the mark, up to the note's column; past it the
// change is refused naming the event and the field, and nothing changes.
#include "WorkforceFixture.h"
#include "AppPeer.h"

#include "data/DBData.h"
#include "events/Events.h"
#include "toolkit/editors/TextLimits.h"
#include "workforce/console/ClockEventsLogic.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

TEST_F(WorkforceTest, ACancelFromTheConsoleKeepsTheNoteWholeOrIsRefused) {
    constexpr qint64 kApp = 5401;
    AppPeer peer(100);
    peer.user(kApp);
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")});
    // A cancel keeps room for the re-enable's longer mark, so that what is
    // cancelled can be enabled again.
    const int mark = int(std::max(events::clockEventNote(QString(), true).size(),
                                  events::clockEventNote(QString(), false).size()));
    const QDateTime at(LandEstate::today(), QTime(9, 0));
    const struct {
        const char* name;
        bool communication;
        int length;
        bool cancelled;
    } cases[] = {
        {"a communication's note of 300 characters", true, 300, true},
        {"a communication's note at the column's length", true, limit - mark, true},
        {"a communication's note one past it", true, limit - mark + 1, false},
        {"a clock event's note one past it", false, limit - mark + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString note = QStringLiteral("cancello rotto ").leftJustified(c.length, QLatin1Char('x'));
        const qint64 id = c.communication ? peer.communication(905, kApp, 120, QVariant(), at)
                                          : peer.clock(900, kApp, 101, LandEstate::kColle, at);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET NOTE = :N WHERE ID = :ID"),
                        {{QStringLiteral("N"), note}, {QStringLiteral("ID"), id}});
        prompter->answers = {true};
        prompter->messages.clear();
        const QVariantMap row{{QStringLiteral("ID"), id}, {QStringLiteral("DATA"), at.date()}};
        EXPECT_EQ(modifySingleEvent(&row, QStringLiteral("ANNULLATO"), c.communication), c.cancelled);
        const QVariantMap stored =
            MDBData()
                .readRows(DbRole::Main, QStringLiteral("SELECT NOTE, DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID"),
                          {{QStringLiteral("ID"), id}})
                .value(0);
        EXPECT_EQ(stored.value(QStringLiteral("NOTE")).toString(),
                  c.cancelled ? events::clockEventNote(note, true) : note);
        EXPECT_EQ(stored.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull(), !c.cancelled);
        if (!c.cancelled) {
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»"))) << prompter->lastMessage().toStdString();
        }
    }
}

} } // namespace
