// The field events library: derived states read the same by every list,
// app id lists checked, and every writer of EVENTO on rows shaped as the
// app writes them, all or nothing and inside the account.
#include "EventsFixture.h"
#include "TenantCheck.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include "WebServicePeer.h"
#include "toolkit/net/WebStorage.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::test::events_fixture;

// A second app user, registered in SetUp. The rows put under account 200 name it as well, so what
// sets those rows apart from the account's own is ACCOUNT, not a sender the peer has never heard
// of.
constexpr qint64 kOtherUser = 5009;
// A second planned treatment of the same account, whose rows must come through the writers called
// for kPlanned untouched. The import stamp test also writes this number as a literal inside a
// condition, so the two change together.
constexpr qint64 kOtherPlanned = 7701;

// Adds to the shared estate a second user, two SQL readers and a row of a foreign account. The
// tests write rows through the peer, call one writer or condition of the events library, then read
// the columns back.
class EventsTest : public EventsFixture {
protected:
    // The base goes first: it builds the installation and connects the account that the peer's
    // rows belong to.
    void SetUp() override {
        EventsFixture::SetUp();
        peer.user(kOtherUser);
    }
    // The condition is pasted after WHERE, so it must name its columns through the alias E. No
    // account filter is added: a condition that doesn't name an account or a row counts the rows
    // of every account.
    static int count(const QString& condition, const QVariantMap& binds = {}) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO E WHERE ") + condition, binds)
            .toInt();
    }
    // Evaluates the library's state expression over RDB$DATABASE, Firebird's one-row table, so a
    // treatment without any event still gets an answer. The cast gives the parameter a type, which
    // Firebird can't infer by itself in a select list. ACCOUNT is bound because the expression is
    // judged within the session's account, and trimmed drops the padding a CHAR result may carry.
    static QString plannedState(qint64 treatment) {
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT ") + events::sql::plannedState(QStringLiteral("CAST(:TP AS INTEGER)")) +
                        QStringLiteral(" FROM RDB$DATABASE"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("TP"), treatment}})
            .toString()
            .trimmed();
    }
    // A 702 row of account 200, which no state of account 100 may see.
    void otherAccountConcluded(qint64 treatment) {
        // The ID is fixed so that tests can look the row up as 990001 afterwards; call this once
        // per test, or two rows would claim the same ID.
        insertRow(QStringLiteral("EVENTO"),
                  {{QStringLiteral("ID"), 990001}, {QStringLiteral("ACCOUNT"), 200},
                   {QStringLiteral("DATA_EVENTO"), now}, {QStringLiteral("TIPO_EVENTO"), 702},
                   {QStringLiteral("UTENTE"), kOtherUser}, {QStringLiteral("MITTENTE"), kOtherUser},
                   {QStringLiteral("MOLTIPLICATORE"), 1}, {QStringLiteral("TRATTAMENTO_PROGRAMMATO"), treatment}});
    }
};

// Elements are compared whole: 12 is in "3,12" but not in "112", and 1 is not in "3,12". The empty
// list and a trailing comma are valid. A single foreign character, even the blank in "3, 12",
// spoils the whole list, which then contains nothing, not even an id that can be read in it.
TEST(EventIdLists, OnlyDigitsAndCommasAndWholeElements) {
    struct Case {
        const char* ids;
        bool valid;
        qint64 id;
        bool contains;
    } cases[] = {
        {"3,12", true, 12, true},    {"3,12", true, 1, false},   {"112", true, 12, false},
        {"12,", true, 12, true},     {"", true, 12, false},      {"3;12", false, 12, false},
        {"3, 12", false, 12, false}, {"1 OR 1=1", false, 1, false}, {"12", true, 12, true},
    };
    for (const Case& c : cases) {
        const QString ids = QString::fromLatin1(c.ids);
        EXPECT_EQ(events::isValidIdList(ids), c.valid) << c.ids;
        EXPECT_EQ(events::listContains(ids, c.id), c.contains) << c.ids << " / " << c.id;
        // idList answers with no value exactly where isValidIdList says no, so a caller can tell a
        // malformed list from an empty one.
        EXPECT_EQ(events::idList(ids).has_value(), c.valid) << c.ids;
    }
    // A null column counts as a list without ids, not as a malformed one.
    EXPECT_TRUE(events::idList(QVariant())->isEmpty());
}

TEST(EventStamp, DayMonthYearHoursMinutes) {
    // The seconds are cut, not rounded: 09:05:59 gives 09:05. Day, month and hour keep their
    // leading zero.
    EXPECT_EQ(events::importStamp(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 59))), QStringLiteral("07.03.2024 09:05"));
}

// One 702 row in the account is enough to conclude a treatment, and a second changes nothing; a
// 702 row of another account does not count.
TEST_F(EventsTest, PlannedStateAsATable) {
    struct Case {
        const char* what;
        int appRows;
        bool otherAccount;
        const char* state;
    } cases[] = {
        {"nessun 702", 0, false, "IN CORSO"},
        {"un 702", 1, false, "CONCLUSO"},
        {"due 702", 2, false, "CONCLUSO"},
        {"702 di un altro account", 0, true, "IN CORSO"},
    };
    qint64 treatment = 8000;
    for (const Case& c : cases) {
        // A fresh number for each case, 8001 to 8004, so that the 702 rows left by earlier cases
        // can't conclude a later one.
        ++treatment;
        // Several 702 rows are set a minute apart, going back from now: the case with two gets
        // 10:30 and 10:29.
        for (int i = 0; i < c.appRows; ++i)
            peer.concluded(kUser, treatment, now.addSecs(-60 * i));
        if (c.otherAccount)
            otherAccountConcluded(treatment);
        // An unload of the treatment concludes nothing.
        peer.unload(kUser, treatment, 1, QStringLiteral("1"), now);
        EXPECT_EQ(plannedState(treatment), QString::fromLatin1(c.state)) << c.what;
    }
}

// The expected 4 is 1 for the report without a quantity plus 3 for the second. The 5 falls out
// with its cancellation and the 40 because code 905 is not above 990.
TEST_F(EventsTest, ReportCountTakesANullQuantityAsOneAndLeavesCancelledRowsOut) {
    peer.report(1001, kUser, 0, QVariant(), now);
    peer.report(1001, kUser, 0, QStringLiteral("3"), now);
    const qint64 gone = peer.report(1001, kUser, 0, QStringLiteral("5"), now);
    peer.event(905, kUser, now, {{QStringLiteral("QUANTITA"), 40}});   // not a report
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET DATA_ELIMINAZIONE = :D WHERE ID = :ID"),
                    {{QStringLiteral("D"), now}, {QStringLiteral("ID"), gone}});
    // The expressions are joined into one query around the alias E. dateBetween takes the names of
    // its two binds, and both are today, so a row at 10:30 must fall inside a range that starts
    // and ends on the same date.
    const QVariant n = MDBData().scalar(
        DbRole::Main,
        QStringLiteral("SELECT ") + events::sql::reportCount(QStringLiteral("E")) +
            QStringLiteral(" FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT AND E.TIPO_EVENTO > 990 AND ") +
            events::sql::liveRow(QStringLiteral("E")) + QStringLiteral(" AND ") +
            events::sql::dateBetween(QStringLiteral("E"), QStringLiteral("DA"), QStringLiteral("A")),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), now.date()},
         {QStringLiteral("A"), now.date()}});
    EXPECT_EQ(n.toInt(), 4);
}

// The stock and the dashboard read these conditions: an unload counts
// until it is stamped (an empty stamp is none) or cancelled.
TEST_F(EventsTest, PendingUnloadsAndCommunications) {
    struct Case {
        const char* what;
        int type;
        QVariant stamp;
        bool cancelled;
        bool pending;
        bool communication;
    };
    // The first four rows share the unload code and differ in stamp and cancellation alone; the
    // others show that a clock event is neither pending nor a communication, and that both ends of
    // the communication codes are.
    const Case cases[] = {
        {"unload, no stamp", events::code::kUnload, QVariant(), false, true, false},
        {"unload, empty stamp", events::code::kUnload, QStringLiteral(""), false, true, false},
        {"unload, stamped", events::code::kUnload, QStringLiteral("15.05.2024 10:30"), false, false, false},
        {"unload, cancelled", events::code::kUnload, QVariant(), true, false, false},
        {"clock event", events::code::kClockIn, QVariant(), false, false, false},
        {"first communication", events::code::kCommunication, QVariant(), false, false, true},
        {"last communication", events::code::kCommunicationLast, QVariant(), false, false, true},
    };
    const QString e = QStringLiteral("E");
    for (const Case& c : cases) {
        QVariantMap more;
        // An invalid stamp leaves TP_IMPORTATO out of the row, while the empty text is handed over
        // as a value, so the first two cases reach the condition by different ways.
        if (c.stamp.isValid())
            more[QStringLiteral("TP_IMPORTATO")] = c.stamp;
        if (c.cancelled)
            more[QStringLiteral("DATA_ELIMINAZIONE")] = now;
        const qint64 id = peer.event(c.type, kUser, now, more);
        const QVariantMap b{{QStringLiteral("ID"), id}};
        // Rows of earlier cases stay in the table, so every condition is tied to this case's ID
        // and its count can be just 0 or 1.
        const QString row = QStringLiteral("E.ID = :ID AND ");
        EXPECT_EQ(count(row + events::sql::pendingUnload(e), b), c.pending ? 1 : 0) << c.what;
        EXPECT_EQ(count(row + events::sql::communication(e), b), c.communication ? 1 : 0) << c.what;
        // The two communication conditions must be exact opposites: a row that met both or neither
        // would be shown twice or lost by lists that split on them.
        EXPECT_EQ(count(row + events::sql::notCommunication(e), b), c.communication ? 0 : 1) << c.what;
    }
}

TEST_F(EventsTest, DerivedTextsOfOneRow) {
    const qint64 open = peer.report(1001, kUser, 0, QVariant(), now);
    const qint64 closed = peer.report(1001, kUser, 0, QVariant(), now);
    // Close first, retype second: both write AZIONE_DESC, closing with its own "Chiuso Man." and
    // retyping with the mark it is given. The mark has to be the last text written for the row to
    // read as MEV.
    events::closeReport(closed, now.date());
    events::retypeReport(closed, 1002, QStringLiteral("MEV;1001"));
    // Without a latitude the position reads MAN; the closed report keeps the peer's and reads AUT.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET LAT = NULL WHERE ID = :ID"),
                    {{QStringLiteral("ID"), open}});
    // Joins the four derived texts into one string. In SQL a null operand makes the whole || null,
    // so one expression without a result would empty the string and fail the comparison.
    auto texts = [&](qint64 id) {
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT ") + events::sql::openClosedOne(QStringLiteral("E")) + QStringLiteral(" || ") +
                        events::sql::manualOrAuto(QStringLiteral("E")) + QStringLiteral(" || ") +
                        events::sql::positionSource(QStringLiteral("E")) + QStringLiteral(" || ") +
                        events::sql::timeHm(QStringLiteral("E")) +
                        QStringLiteral(" FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT AND E.ID = :ID"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}})
            .toString();
    };
    // Reads as APERTA, AUT, MAN, 10:30: open, no MEV mark, no latitude, and the time of the event.
    EXPECT_EQ(texts(open), QStringLiteral("APERTAAUTMAN10:30"));
    // Reads as CHIUSA, MEV, AUT, 10:30.
    EXPECT_EQ(texts(closed), QStringLiteral("CHIUSAMEVAUT10:30"));
}

TEST_F(EventsTest, ImportStampMarksEveryRowOfThePlannedTreatmentInTheAccountOnly) {
    // everyCode writes rows of many event codes and returns their ids keyed by code. They are
    // dated a day back, so a stamp of 15.05.2024 can come only from the time passed to
    // stampImported.
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now.addDays(-1));
    peer.unload(kUser, kOtherPlanned, 1, QStringLiteral("1"), now);
    otherAccountConcluded(kPlanned);
    // Created once the set-up rows are in, and asked for its findings right after the stamp.
    TenantCheck check;
    EXPECT_EQ(events::stampImported(kPlanned, now), 4);   // 701, 702, 900, 901
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(value(QStringLiteral("TP_IMPORTATO"), ids[701]).toString(), QStringLiteral("15.05.2024 10:30"));
    // The stamp also writes the treatment's number, as text, into NUMERO_DOC_INTERNO.
    EXPECT_EQ(value(QStringLiteral("NUMERO_DOC_INTERNO"), ids[900]).toString(), QStringLiteral("7700"));
    EXPECT_TRUE(value(QStringLiteral("TP_IMPORTATO"), 990001).isNull());
    EXPECT_EQ(count(QStringLiteral("E.TRATTAMENTO_PROGRAMMATO = 7701 AND E.TP_IMPORTATO IS NULL")), 1);

    // Undoing by hand clears the document number and leaves a mark in the note. The mark starts
    // with a blank, which parts it from a note already there.
    EXPECT_EQ(events::markNotImportedByHand(kPlanned), 4);
    EXPECT_TRUE(value(QStringLiteral("NUMERO_DOC_INTERNO"), ids[701]).isNull());
    EXPECT_EQ(value(QStringLiteral("NOTE"), ids[701]).toString(), QStringLiteral(" RESO NON IMP MAN"));
    EXPECT_EQ(events::markImportedByHand(kPlanned, now), 4);
    // Row 702 has been through both marks, yet its note holds the later one alone: marks don't
    // pile up as an unload goes back and forth.
    EXPECT_EQ(value(QStringLiteral("NOTE"), ids[702]).toString(), QStringLiteral(" RESO IMP MAN"));
    EXPECT_FALSE(value(QStringLiteral("NUMERO_DOC_INTERNO"), ids[702]).isNull());
}

TEST_F(EventsTest, ConcludeAndReopenAPlannedTreatment) {
    peer.concluded(kUser, kPlanned, now);   // the app concluded it already
    otherAccountConcluded(kPlanned);
    // A treatment the app has already concluded can be concluded again from the office. It adds a
    // second 702 row and returns its id.
    const qint64 id = events::concludePlanned(kPlanned, kUser, QStringLiteral("192.168.1.20"), now);
    EXPECT_EQ(value(QStringLiteral("TIPO_EVENTO"), id).toInt(), 702);
    EXPECT_EQ(value(QStringLiteral("NOTE"), id).toString(), QStringLiteral("Chiuso da PC"));
    EXPECT_EQ(value(QStringLiteral("MITTENTE"), id).toLongLong(), kUser);
    EXPECT_EQ(value(QStringLiteral("MOLTIPLICATORE"), id).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("IP"), id).toString(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(plannedState(kPlanned), QStringLiteral("CONCLUSO"));
    // Reopening takes the app's 702 row as well as the office's, hence 2; had one been left, the
    // state would still read CONCLUSO.
    EXPECT_EQ(events::reopenPlanned(kPlanned), 2);
    EXPECT_EQ(plannedState(kPlanned), QStringLiteral("IN CORSO"));
    EXPECT_FALSE(value(QStringLiteral("ID"), 990001).isNull());   // the other account's row stays
}

// The two kinds are annulled differently. A treatment row moves TIPO_LAVORAZIONE from 101 to 102
// and its DATA_ELIMINAZIONE stays null; an unload row gets DATA_ELIMINAZIONE. Each re-enable
// reverses its own kind of mark.
TEST_F(EventsTest, AnnulAndReenableAppTreatmentsAndUnloads) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    events::annulTreatment(ids[900]);
    EXPECT_EQ(value(QStringLiteral("TIPO_LAVORAZIONE"), ids[900]).toInt(), 102);
    EXPECT_EQ(value(QStringLiteral("NOTE"), ids[900]).toString(), QStringLiteral(" ANNULLATO TRATTAMENTO REG. MAN PC"));
    EXPECT_TRUE(value(QStringLiteral("DATA_ELIMINAZIONE"), ids[900]).isNull());
    events::reenableTreatment(ids[900]);
    EXPECT_EQ(value(QStringLiteral("TIPO_LAVORAZIONE"), ids[900]).toInt(), 101);

    events::annulUnload(ids[701], now);
    EXPECT_EQ(value(QStringLiteral("DATA_ELIMINAZIONE"), ids[701]).toDateTime(), now);
    EXPECT_EQ(value(QStringLiteral("NOTE"), ids[701]).toString(), QStringLiteral(" ANNULLATO SCARICO APP MAN PC"));
    events::reenableUnload(ids[701]);
    EXPECT_TRUE(value(QStringLiteral("DATA_ELIMINAZIONE"), ids[701]).isNull());

    // A writer on a row of the wrong code, or on no row, fails and changes nothing.
    EXPECT_THROW(events::annulTreatment(ids[701]), DbError);
    EXPECT_THROW(events::annulUnload(ids[900], now), DbError);
    EXPECT_THROW(events::annulUnload(424242, now), DbError);
    // The refused calls aimed each writer at the other's row, so the column each would have
    // changed is read again here.
    EXPECT_EQ(value(QStringLiteral("TIPO_LAVORAZIONE"), ids[701]).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("TIPO_LAVORAZIONE"), ids[900]).toInt(), 101);
}

// The three rows deleted are the cancelled unload, the 702 and the annulled 900. The 901 belongs
// to the same treatment but was never annulled, so it stays, as does the 702 of the other
// treatment.
TEST_F(EventsTest, DeletingAPlannedTreatmentTakesItsCancelledConcludedAndOutOfRegisterRows) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    const auto others = peer.everyCode(kUser, 0, kOtherPlanned, now);
    events::annulUnload(ids[701], now);
    events::annulTreatment(ids[900]);
    EXPECT_EQ(events::deletePlannedEvents({kPlanned}), 3);
    // value gives null when no row has the ID, so asking for the ID column itself tells a deleted
    // row from one with an empty column.
    EXPECT_TRUE(value(QStringLiteral("ID"), ids[701]).isNull());
    EXPECT_TRUE(value(QStringLiteral("ID"), ids[702]).isNull());
    EXPECT_TRUE(value(QStringLiteral("ID"), ids[900]).isNull());
    EXPECT_FALSE(value(QStringLiteral("ID"), ids[901]).isNull());
    EXPECT_FALSE(value(QStringLiteral("ID"), others[702]).isNull());
}

TEST_F(EventsTest, ReportsCloseReopenRetypeAndDelete) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    // The closing date is the caller's, here five days after the set clock, and not the time of
    // the call.
    events::closeReport(ids[1001], QDate(2024, 5, 20));
    EXPECT_EQ(value(QStringLiteral("DATA_LAVORAZIONE"), ids[1001]).toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(value(QStringLiteral("AZIONE_DESC"), ids[1001]).toString(), QStringLiteral("Chiuso Man."));
    events::reopenReport(ids[1001]);
    EXPECT_TRUE(value(QStringLiteral("DATA_LAVORAZIONE"), ids[1001]).isNull());
    EXPECT_EQ(value(QStringLiteral("AZIONE_DESC"), ids[1001]).toString(), QStringLiteral("Aperto Man."));
    events::retypeReport(ids[1001], 1005, QStringLiteral("MEV;1001"));
    EXPECT_EQ(value(QStringLiteral("TIPO_EVENTO"), ids[1001]).toInt(), 1005);
    // A capture keeps its type, a clock row is no report, 992 is not offered.
    EXPECT_THROW(events::retypeReport(ids[992], 1005, QStringLiteral("MEV;")), DbError);
    EXPECT_THROW(events::retypeReport(ids[1001], 992, QStringLiteral("MEV;")), DbError);
    EXPECT_THROW(events::closeReport(ids[900], now.date()), DbError);
    // A deleted report leaves the table; it isn't kept with a DATA_ELIMINAZIONE as an annulled
    // unload is.
    events::deleteReport(ids[1001]);
    EXPECT_TRUE(value(QStringLiteral("ID"), ids[1001]).isNull());
}

TEST_F(EventsTest, ClockCaptureAndBillingMarks) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    // The unload in the list is passed over without an error, and the result counts the rows
    // marked, not the ids given. This differs from the single-row writers, which throw on a wrong
    // code.
    EXPECT_EQ(events::markClockImported({ids[900], ids[901], ids[701]}, now.date()), 2);
    EXPECT_EQ(value(QStringLiteral("DATA_LAVORAZIONE"), ids[901]).toDate(), now.date());
    EXPECT_EQ(events::clearClockImported({ids[900], ids[901]}), 2);
    EXPECT_TRUE(value(QStringLiteral("DATA_LAVORAZIONE"), ids[900]).isNull());
    events::markCaptureImported(ids[992], now);
    EXPECT_EQ(value(QStringLiteral("DATA_LAVORAZIONE"), ids[992]).toDate(), now.date());

    const qint64 article = peer.communication(905, kUser, 122, QStringLiteral("2"), now);
    const qint64 trip = peer.communication(905, kUser, 915, QStringLiteral("3"), now);
    // The article and the trip are billed; the plain 905 row of everyCode is passed over, so the
    // result is 2 for three ids.
    EXPECT_EQ(events::markBilled({article, trip, ids[905]}, QStringLiteral("FT-12")), 2);
    EXPECT_EQ(count(QStringLiteral("E.ACCOUNT = 100 AND ") + events::sql::billed(QStringLiteral("E"))), 2);
    // Release finds its rows by the document number, not by ids, and clears both
    // NUMERO_DOC_INTERNO and TP_IMPORTATO.
    EXPECT_EQ(events::releaseBilled(QStringLiteral("FT-12")), 2);
    EXPECT_TRUE(value(QStringLiteral("NUMERO_DOC_INTERNO"), article).isNull());
    EXPECT_TRUE(value(QStringLiteral("TP_IMPORTATO"), trip).isNull());
}

// A run's long list of events: only the account's clock rows among them are
// marked, each once, whatever else the list holds.
TEST_F(EventsTest, ALongListMarksTheAccountsClockRowsOnly) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    // A clock row in all but its account: code 900 like the ones to be marked, so ACCOUNT alone
    // must keep it out.
    insertRow(QStringLiteral("EVENTO"),
              {{QStringLiteral("ID"), 990002}, {QStringLiteral("ACCOUNT"), 200}, {QStringLiteral("DATA_EVENTO"), now},
               {QStringLiteral("TIPO_EVENTO"), 900}, {QStringLiteral("UTENTE"), kOtherUser},
               {QStringLiteral("MITTENTE"), kOtherUser}, {QStringLiteral("MOLTIPLICATORE"), 1}});
    // Five entries, of which two distinct ones qualify: 701 is an unload, 990002 belongs to
    // account 200, and 900 is given twice. With the 600 unknown ids below, the list has 605
    // entries and still marks 2.
    QList<qint64> list{ids[900], ids[901], ids[701], 990002, ids[900]};
    for (int k = 0; k < 600; ++k)
        list << 5000000 + k;   // no such event
    EXPECT_EQ(events::markClockImported(list, now.date()), 2);
    EXPECT_EQ(value(QStringLiteral("DATA_LAVORAZIONE"), ids[900]).toDate(), now.date());
    EXPECT_EQ(value(QStringLiteral("DATA_LAVORAZIONE"), ids[901]).toDate(), now.date());
    EXPECT_TRUE(value(QStringLiteral("DATA_LAVORAZIONE"), ids[701]).isNull());
    EXPECT_EQ(count(QStringLiteral("E.ACCOUNT = 200 AND E.DATA_LAVORAZIONE IS NOT NULL")), 0);
    // The list is gone with the statement.
    EXPECT_EQ(count(QStringLiteral("EXISTS (SELECT 1 FROM ID_LISTA_TMP L WHERE L.ID = E.ID)")), 0);
}

TEST_F(EventsTest, AFailingWriterInsideAnEditorLeavesNothingOfItsOwnAndTheEditorDecides) {
    const auto ids = peer.everyCode(kUser, 0, kPlanned, now);
    {
        // The unit stands for an open editor: writers called inside it join it and leave the
        // commit or rollback to it.
        UnitOfWork unit;
        events::stampImported(kPlanned, now);
        EXPECT_THROW(events::deleteReport(ids[701]), DbError);   // not a report
        // The failed delete must not end the unit, or the editor would lose the choice over what
        // it wrote before.
        EXPECT_TRUE(unit.active());
        unit.rollback();
    }
    EXPECT_TRUE(value(QStringLiteral("TP_IMPORTATO"), ids[701]).isNull());   // "Annulla" drops the stamp
    {
        // The same stamp in a new unit, this time committed, shows that the earlier one was
        // dropped by the rollback and not by the failure of another writer.
        UnitOfWork unit;
        events::stampImported(kPlanned, now);
        unit.commit();
    }
    EXPECT_FALSE(value(QStringLiteral("TP_IMPORTATO"), ids[701]).isNull());
    EXPECT_FALSE(value(QStringLiteral("ID"), ids[701]).isNull());
}

TEST_F(EventsTest, StationReadingsAsTheServerSideWritesThem) {
    // series returns the id that the points are filed under in DATA_POINTS. Two readings a quarter
    // of an hour apart must remain two rows.
    const qint64 s = peer.series(QStringLiteral("STAZ1"), QStringLiteral("TEMP"), QStringLiteral("C"));
    peer.point(s, QDateTime(QDate(2024, 5, 15), QTime(10, 0)), 18.5);
    peer.point(s, QDateTime(QDate(2024, 5, 15), QTime(10, 15)), 19.0);
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM DATA_POINTS WHERE SERIES = :S"),
                          {{QStringLiteral("S"), s}})
                  .toInt(),
              2);
}

} // namespace

namespace {

// Runs without the fixture, so it fills in the two session fields the address is built from, the
// account and the host name.
TEST(ReportMap, OneAddressForEveryCaller) {
    Session::current().accountUtente = 100;
    Session::current().urlNome = QStringLiteral("apps.orvantia.example");
    using storage::ReportStatus;
    // Type 0 stands for all types and leaves event_type out of the address; 1003 below puts it in,
    // ahead of the status.
    EXPECT_EQ(storage::reportMapUrl(7, 0, ReportStatus::All),
              QStringLiteral("https://apps.orvantia.example/account/100/maps/luoghi/7?events=true&event_status=all"));
    EXPECT_EQ(storage::reportMapUrl(7, 1003, ReportStatus::Open),
              QStringLiteral("https://apps.orvantia.example/account/100/maps/luoghi/7?events=true&event_type=1003"
                             "&event_status=open"));
    // Without a place or without a host name there is no address, and the result is empty rather
    // than a link that leads nowhere.
    EXPECT_TRUE(storage::reportMapUrl(0, 0, ReportStatus::Closed).isEmpty());
    Session::current().urlNome.clear();
    EXPECT_TRUE(storage::reportMapUrl(7, 0, ReportStatus::Closed).isEmpty());
    // The session is shared by the whole process; the reset keeps this account from leaking into
    // the tests that follow.
    Session::reset();
}

TEST_F(EventsTest, TheWebServicePeerKeepsWhatTheProgramPuts) {
    WebServicePeer web;
    // Where the local server can't start the test is skipped, not failed, since nothing could be
    // learned about the upload.
    if (!web.running())
        GTEST_SKIP() << "no local HTTPS server";
    web.use();
    const QString local = inst->path(QStringLiteral("Tmp/7700_ha_atr.pdf"));
    // The folder is made first because opening a file for writing doesn't create missing
    // directories.
    QDir().mkpath(QFileInfo(local).path());
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("%PDF-1.4\n") + QByteArray(400, 'x'));
    // Closing flushes the buffered bytes to disk; the upload reads the file by its path and could
    // otherwise find it short.
    f.close();
    EXPECT_TRUE(loadFileToSTORAGE(local));
    // The copy is filed under the account and the bare file name, without the local Tmp folder,
    // and its first bytes are those written above.
    EXPECT_EQ(WebServicePeer::read(web.stored(100, QStringLiteral("7700_ha_atr.pdf"))).left(5), QByteArray("%PDF-"));
    EXPECT_TRUE(web.requests().contains(QStringLiteral("PUT")));
}

} // namespace

} } // namespace ORV_FILE_NS
