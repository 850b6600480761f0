// Notes the events module composes (the mark of a cancel or re-enable of a
// clock event, the office's mark on a corrected unload) are stored whole
// up to their column's length; past it the change is refused naming the
// event and the field, and the row stays as it was.
#include "EventsFixture.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"
#include "events/TreatmentEvents.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <gtest/gtest.h>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::test::events_fixture;

class ComposedNotesTest : public EventsFixture {};

TEST_F(ComposedNotesTest, AMarkedNoteIsKeptWholeOrTheChangeIsRefused) {
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")});
    ASSERT_GE(limit, 320);
    enum class Change { Cancel, Reenable, Unload };
    const QString unloadMark = QString::fromLatin1(events::kOfficeUnloadMark);
    const int cancelMark = int(events::clockEventNote(QString(), true).size());
    const int reenableMark = int(events::clockEventNote(QString(), false).size());
    struct Case {
        const char* name;
        Change change;
        int noteLength;
        bool stored;
    };
    const Case cases[] = {
        {"a 300-character note cancelled", Change::Cancel, 300, true},
        // A cancel holds room for the re-enable's longer mark, so that a
        // cancelled event can always be re-enabled.
        {"cancelled where its re-enable fits", Change::Cancel, limit - reenableMark, true},
        {"cancelled one past it, though the cancel's mark would fit", Change::Cancel, limit - reenableMark + 1, false},
        {"cancelled at the column's length", Change::Cancel, limit - cancelMark, false},
        {"re-enabled at the column's length", Change::Reenable, limit - reenableMark, true},
        {"re-enabled one past it", Change::Reenable, limit - reenableMark + 1, false},
        {"a 300-character unload note corrected", Change::Unload, 300, true},
        {"unload at the column's length", Change::Unload, limit - int(unloadMark.size()), true},
        {"unload one past it", Change::Unload, limit - int(unloadMark.size()) + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString note = QStringLiteral("filari 1-12 ").leftJustified(c.noteLength, QLatin1Char('n'));
        qint64 id = 0;
        QString want;
        try {
            if (c.change == Change::Unload) {
                id = peer.unload(kUser, kPlanned, 1, QStringLiteral("2.500"), now);
                MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET NOTE = :N WHERE ID = :ID"),
                                {{QStringLiteral("N"), note}, {QStringLiteral("ID"), id}});
                want = note + unloadMark;
                runInUnit([&] {
                    events::saveOfficeUnload(id, kPlanned, events::UnloadProduct::Fito, 1, kUser, QStringLiteral("10.0.0.1"),
                                             Decimal(3), now);
                });
            } else {
                id = peer.clock(900, kUser, 101, 0, now.addSecs(-3600));
                MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET NOTE = :N WHERE ID = :ID"),
                                {{QStringLiteral("N"), note}, {QStringLiteral("ID"), id}});
                const bool cancel = c.change == Change::Cancel;
                want = events::clockEventNote(note, cancel);
                if (cancel)
                    events::cancelClockEvent(id, now);
                else
                    events::reenableClockEvent(id);
            }
            EXPECT_TRUE(c.stored) << "stored";
        } catch (const DbError& e) {
            EXPECT_FALSE(c.stored) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("«Note»"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::number(id))) << e.text().toStdString();
        }
        EXPECT_EQ(value("NOTE", id).toString(), c.stored ? want : note);
        if (c.change == Change::Cancel) {
            EXPECT_EQ(value("DATA_ELIMINAZIONE", id).isNull(), !c.stored);
        }
    }
}

// The sender's address of an office unload is kept whole, an IPv6 one past
// the 32 characters it was cut to before; the mark of a retyped report past
// its column is refused naming the report and the field.
TEST_F(ComposedNotesTest, TheAppTextsAreKeptWholeOrRefused) {
    const QString ipv6 = QStringLiteral("fe80:0000:0000:0000:0202:b3ff:fe1e:8329%eth0");
    const qint64 id = peer.unload(kUser, kPlanned, 1, QStringLiteral("2.500"), now);
    runInUnit([&] {
        events::saveOfficeUnload(id, kPlanned, events::UnloadProduct::Fito, 1, kUser, ipv6, Decimal(3), now);
    });
    EXPECT_EQ(value("IP", id).toString(), ipv6);

    const qint64 report = peer.report(1001, kUser, 0, QVariant(), now);
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("AZIONE_DESC")});
    const QString mark = QStringLiteral("MEV;").leftJustified(limit + 1, QLatin1Char('9'));
    try {
        events::retypeReport(report, 1002, mark);
        ADD_FAILURE() << "a mark past its column was written";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Azione»"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QString::number(report))) << e.text().toStdString();
    }
    EXPECT_EQ(value("TIPO_EVENTO", report).toInt(), 1001);
}

} // namespace

} } // namespace
