// The event editor: the hour field, what each mode requires, the one kind of
// product, the equipment, the save that asks and keeps the row pending, the
// cancel that drops everything, and a report whose plots and tag survive an
// edit; and the editor under the contract of every editor.
#include "base/Decimal.h"
#include "MonitoringFixture.h"

#include "events/Events.h"
#include "monitoring/eventeditor/Eventi.h"
#include "monitoring/MonitoringArea.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/OpenerIds.h"

#include "EditWays.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using monitoring::EventiLogic;
using monitoring::HourKey;
using monitoring::TfrmEventi;

// Each test starts from an upgraded installation connected to account 100, with the clock pinned,
// a scripted prompter in place of dialogs and the estate built. A test drives either a bare
// EventiLogic, which shows what is required and stored, or a TfrmEventi, where field, focus and
// button behaviour matters. Both end in the same post, and the tests read the row back through
// eventq::event. FieldEstate::events() tells whether anything has been committed, as a posted row
// stays pending until the user says Yes.
class EventEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        // The minute is fixed because opened() passes Clock::now() to the editor, so a test must
        // not depend on when it runs.
        Clock::set(QDateTime(FieldEstate::today(), QTime(9, 41)));
        prompter = scriptedPrompter();
        FieldEstate::build();
    }
    void TearDown() override {
        // Clock::set changes state shared by the whole process, so without the reset the pinned
        // 09:41 would reach the tests that run next.
        Clock::reset();
        inst.reset();
        DBData::shutdown();
    }
    // A positive id opens the editor for modification, and the default -1 opens it for an
    // insertion. Mode, state and id are set before open(), which works from them. A failed open is
    // recorded with EXPECT_TRUE, since the ASSERT macros cannot be used in a function that returns
    // a value.
    static EventiLogic opened(const char* mode, qint64 id = -1) {
        EventiLogic l;
        l.fromFORM = QString::fromLatin1(mode);
        l.frmStato = id > 0 ? QStringLiteral("MODIFICA") : QStringLiteral("INSERIMENTO");
        l.eventoID = id;
        EXPECT_TRUE(l.open(Clock::now()));
        return l;
    }
    // A new report of the user on plot B of the place, complete.
    static EventiLogic newReport() {
        // Nothing is posted here: the caller changes the one field it is about, so that a refusal
        // can only come from that field.
        EventiLogic l = opened(monitoring::kModeSegnalazioni);
        l.chooseUser(FieldEstate::kUser);
        l.chooseCompany(FieldEstate::kCompany);
        l.choosePlace(FieldEstate::kPlace);
        l.choosePlot(FieldEstate::kPlotB);
        l.eventType = FieldEstate::kReportType;
        return l;
    }
    // A clock-in of the user on the place, complete.
    static void fillClock(EventiLogic& l) {
        // Takes the logic by reference so that it can fill a bare EventiLogic as well as the one
        // inside an open form. Work type 100 needs nothing more; the callers that then choose 101
        // or 122 do so to raise further requirements.
        l.chooseUser(FieldEstate::kUser);
        l.chooseCompany(FieldEstate::kCompany);
        l.choosePlace(FieldEstate::kPlace);
        l.chooseWorkType(100);
        l.eventType = 900;
    }
    // Held by pointer so that TearDown can end the installation before DBData::shutdown() rather
    // than after it, when the members are destroyed.
    std::unique_ptr<TestInstallation> inst;
    // Takes its replies from the queues a test fills (answers for yes or no, texts for typed
    // input) and records what the editor said in questions, messages and notes.
    std::shared_ptr<ScriptedPrompter> prompter;
};

TEST(EventHour, LeavingCompletesOrRefuses) {
    // A result of nullopt means the text is refused, while an empty string means an empty field is
    // accepted as it is. A lone minute digit counts as tens, so "08:3" gives 08:30. The upper edge
    // is 24:00, which passes, while "25" fails on the hour and "07:75" on the minutes.
    struct Case {
        const char* typed;
        std::optional<QString> result;
    } cases[] = {{"8", QStringLiteral("08:00")},   {"14", QStringLiteral("14:00")}, {"08:", QStringLiteral("08:00")},
                 {"08:3", QStringLiteral("08:30")}, {"25", std::nullopt},         {"", QString()},
                 {"24:00", QStringLiteral("24:00")}, {"07:75", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(EventiLogic::completeHour(QString::fromLatin1(c.typed)), c.result);
    }
}

TEST(EventHour, KeysBuildTheHourAndRefuseAWrongOne) {
    // Replays the keys one at a time, feeding each call the text left by the one before, as the
    // field does while the user types. The HourKey returned is that of the last key, so moveOn
    // tells about that key alone.
    auto type = [](const QString& keys) {
        HourKey r;
        for (QChar k : keys)
            r = EventiLogic::hourKey(r.text, false, k);
        return r;
    };
    // The colon closes the hour, so a single digit before it is padded with a zero.
    EXPECT_EQ(type(QStringLiteral("8:")).text, QStringLiteral("08:"));
    // Digits stay as typed until the fourth gives hours and minutes: "730"
    // left short is read 07:30 as in every time field.
    EXPECT_EQ(type(QStringLiteral("730")).text, QStringLiteral("730"));
    EXPECT_EQ(EventiLogic::completeHour(QStringLiteral("730")), QStringLiteral("07:30"));
    // The fourth digit brings the colon in: "073" is still plain digits, and "0730" becomes 07:30.
    EXPECT_EQ(type(QStringLiteral("0730")).text, QStringLiteral("07:30"));
    // A dot is taken as the colon, which is handy on a numeric keypad.
    EXPECT_EQ(type(QStringLiteral("14.30")).text, QStringLiteral("14:30"));
    // With four digits the hour is complete, and moveOn tells the field that the focus can pass to
    // the next one.
    EXPECT_TRUE(type(QStringLiteral("1430")).moveOn);
    EXPECT_EQ(type(QStringLiteral("2500")).text, QString()) << "25:00 is refused and the field emptied";
    EXPECT_EQ(type(QStringLiteral(":")).text, QString()) << "a colon in an empty field is dropped";
    EXPECT_EQ(type(QStringLiteral("8a")).text, QStringLiteral("8"));
}

// Each case fills the editor short of something and checks it twice: the list from missingItems(),
// and the message post() shows before refusing. The lists are compared in order, because the
// message names the items in that same order.
TEST_F(EventEditorTest, EachModeAsksWhatItNeeds) {
    struct Case {
        const char* mode;
        std::function<void(EventiLogic&)> fill;
        QStringList missing;
    };
    // The clock-in cases build on fillClock(), which is complete for work type 100. Changing only
    // the work type shows what it adds: 101 asks for a planned treatment, and 122 in a
    // communication asks for a product and its quantity. The fourth case fills nothing and also
    // clears the hour that opening had set, so it lists all that a plain clock-in needs.
    const Case cases[] = {
        {monitoring::kModeQdcScarico,
         [](EventiLogic& l) { l.chooseUser(FieldEstate::kUser); l.qta = QStringLiteral("3"); },
         {QStringLiteral(" - Prodotto")}},
        {monitoring::kModeRisorseUmane,
         [](EventiLogic& l) { fillClock(l); l.chooseWorkType(101); },
         {QStringLiteral(" - TRATTAMENTO PROGRAMMATO")}},
        {monitoring::kModeSegnalazioni,
         [](EventiLogic& l) { l.chooseUser(FieldEstate::kUser); l.eventType = FieldEstate::kReportType; },
         {QStringLiteral(" - AZIENDA"), QStringLiteral(" - LUOGO")}},
        {monitoring::kModeRisorseUmane, [](EventiLogic& l) { l.hour.clear(); },
         {QStringLiteral(" - ORA"), QStringLiteral(" - TIPO EVENTO"), QStringLiteral(" - UTENTE"),
          QStringLiteral(" - TIPO LAVORO"), QStringLiteral(" - AZIENDA"), QStringLiteral(" - LUOGO")}},
        {monitoring::kModeComunicazione,
         [](EventiLogic& l) { fillClock(l); l.chooseWorkType(122); },
         {QStringLiteral(" - Prodotto"), QStringLiteral(" - Quantità Prodotto")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EventiLogic l = opened(c.mode);
        c.fill(l);
        EXPECT_EQ(l.missingItems(), c.missing);
        // Cleared so that lastMessage() can only come from this post and not from the case before.
        prompter->messages.clear();
        EXPECT_FALSE(l.post());
        // One item per line between a fixed heading and a fixed ending. The first case reads
        // "Mancano Alcune Informazioni", then " - Prodotto", then "Inserimento/Modifica
        // Impossibili".
        QString expected = QStringLiteral("Mancano Alcune Informazioni\r\n");
        for (const QString& m : c.missing)
            expected += m + QStringLiteral("\r\n");
        EXPECT_EQ(prompter->lastMessage(), expected + QStringLiteral("Inserimento/Modifica Impossibili"));
    }
    // Checked once after the loop: no refused post, in whichever mode, may leave an event behind.
    EXPECT_EQ(FieldEstate::events(), 0);
}

TEST_F(EventEditorTest, ModesOfferTheirTypes) {
    // An unload and a communication have their event type as soon as they are open, with nothing
    // chosen by the user.
    EXPECT_EQ(opened(monitoring::kModeQdcScarico).eventType, 701);
    EXPECT_EQ(opened(monitoring::kModeComunicazione).eventType, 905);
    EventiLogic treatment = opened(monitoring::kModeQdcTrattamento);
    EXPECT_TRUE(treatment.layout.segnalazioni) << "a new clock event of a treatment can choose its type";
    QList<qint64> ids;
    for (const auto& c : treatment.eventTypes)
        ids << c.id;
    EXPECT_EQ(ids, (QList<qint64>{900, 901}));
    ids.clear();
    // The loop runs over a member of a temporary. Because the member is named directly, the
    // language keeps the whole EventiLogic alive until the loop ends; reaching the list through a
    // method that returns a reference would not.
    for (const auto& c : opened(monitoring::kModeSegnalazioni).eventTypes)
        ids << c.id;
    EXPECT_EQ(ids, QList<qint64>{FieldEstate::kReportType});
}

TEST_F(EventEditorTest, OneKindOfProductAndEquipmentOnceAndAtMostThree) {
    EventiLogic l = opened(monitoring::kModeRisorseUmane);
    // Product and fertiliser exclude each other: the later choice wins and sets the earlier one
    // back to 0, so an event never carries both from these two calls.
    l.chooseProduct(FieldEstate::kFito);
    l.chooseFertiliser(FieldEstate::kFerti);
    EXPECT_EQ(l.product, 0);
    EXPECT_EQ(l.fertiliser, FieldEstate::kFerti);
    // The user is chosen before the equipment is looked at, and the list must then hold the four
    // machines of the account.
    l.chooseUser(FieldEstate::kUser);
    ASSERT_EQ(l.equipment.size(), 4) << "the account's machines, not the other account's";
    EXPECT_TRUE(l.addEquipment(FieldEstate::kMachines[0]));
    // The same machine a second time is refused while there is still room, so this refusal is
    // about the duplicate and not the limit.
    EXPECT_FALSE(l.addEquipment(FieldEstate::kMachines[0]));
    EXPECT_TRUE(l.addEquipment(FieldEstate::kMachines[1]));
    EXPECT_TRUE(l.addEquipment(FieldEstate::kMachines[2]));
    // This machine has not been added yet, so only the limit of three can refuse it. The ids that
    // follow show that the refusal left the first three in the order they were added.
    EXPECT_FALSE(l.addEquipment(FieldEstate::kMachines[3]));
    EXPECT_EQ(l.equipmentIds(), QStringLiteral("2601,2602,2603"));
    // The search text takes effect at refreshEquipment(). It matches without regard to case, since
    // "botte" finds "BOTTE TRE".
    l.equipmentSearch = QStringLiteral("botte");
    l.refreshEquipment();
    ASSERT_EQ(l.equipment.size(), 1);
    EXPECT_EQ(l.equipment.first().text, QStringLiteral("BOTTE TRE"));
}

// Follows one row through two presses of the save button and a cancel. A No to the save question
// does not undo the row: it stays in the open transaction and the form turns to editing it. Only
// the cancel, once confirmed, drops it.
TEST_F(EventEditorTest, SaveAsksKeepsTheRowPendingAndCancelDropsIt) {
    TfrmEventi form(nullptr);
    form.logic.fromFORM = QString::fromLatin1(monitoring::kModeRisorseUmane);
    form.show();
    // Shown with show() and not run as a modal dialog, so the test keeps control and can click the
    // buttons itself. The pending events are run first so that the form has finished opening
    // before it is filled.
    QCoreApplication::processEvents();
    fillClock(form.logic);
    prompter->answers = {false};
    form.btInsMod->click();
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI CONFERMARE  L'INSERIMENTO ?"));
    EXPECT_TRUE(form.isVisible());
    // After the No the form holds a row that exists but is not committed, so the button now offers
    // to modify. The question at the second press changes in the same way.
    EXPECT_EQ(form.btInsMod->text(), QStringLiteral("MODIFICA"));
    EXPECT_EQ(form.lbinfo->text(), QStringLiteral("INSERIMENTO  Rossi Mario"));
    EXPECT_EQ(FieldEstate::events(), 0) << "nothing is committed before Yes";
    // Kept to tell an update from a second insertion: had the next press inserted again, the logic
    // would hold another id.
    const qint64 id = form.logic.eventoID;
    form.logic.note = QStringLiteral("seconda");
    prompter->answers = {false};
    form.btInsMod->click();
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI CONFERMARE  LE MODIFICHE ?"));
    EXPECT_EQ(form.logic.eventoID, id) << "the second press edits the same row";
    prompter->answers = {true};
    form.btAnnulla->click();
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI ANNULLARE  LE MODIFICHE ?"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(FieldEstate::events(), 0);
    // The cancel must also end the transaction. Left open, it would still hold the dropped work
    // and take in whatever is written next.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EventEditorTest, YesCommitsTheRowOnce) {
    TfrmEventi form(nullptr);
    form.logic.fromFORM = QString::fromLatin1(monitoring::kModeRisorseUmane);
    form.show();
    // Done with its opening (the field it opens on given the focus).
    QTest::qWait(50);
    fillClock(form.logic);
    // The hour as the user types it: the editor opens on it.
    form.eOra->setText(QStringLiteral("07:05"));
    // Field and logic are given the same hour, so it does not matter which of them the save reads
    // last. 07:05 also differs from the pinned 09:41, so the value read back cannot come from the
    // clock.
    form.logic.hour = QStringLiteral("07:05");
    form.logic.persons = 3;
    // The first press gets No and leaves the row pending, the second gets Yes and commits it. A
    // count of one event afterwards shows that the second press did not insert again.
    prompter->answers = {false, true};
    form.btInsMod->click();
    form.btInsMod->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(FieldEstate::events(), 1);
    const QVariantMap row = *monitoring::eventq::event(form.logic.eventoID);
    // The stored moment joins the day the editor was opened on with the hour typed: today and
    // 07:05 make one timestamp.
    EXPECT_EQ(row.value(QStringLiteral("DATA_EVENTO")).toDateTime(), QDateTime(FieldEstate::today(), QTime(7, 5)))
        << row.value(QStringLiteral("DATA_EVENTO")).toDateTime().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(row.value(QStringLiteral("MITTENTE")).toLongLong(), FieldEstate::kUser);
    // The number of persons is kept in MOLTIPLICATORE.
    EXPECT_EQ(row.value(QStringLiteral("MOLTIPLICATORE")).toInt(), 3);
    EXPECT_EQ(row.value(QStringLiteral("TIPO_EVENTO")).toInt(), 900);
}

// «N.Persone» (1 to 20) typed as a hurried user types: a key the spin box
// refuses is told in a note naming it, and the row stores the figure shown
// ("1,5" is 15 with the comma told, "25" is 2 with the "5" told).
TEST_F(EventEditorTest, ThePersonsStoredAreThoseShownAndARefusedKeyIsTold) {
    // The std::pair guide takes its arguments by value, so both texts become const char* in spite
    // of their different lengths. Without that the two pairs would have different types and could
    // not share the list.
    for (const auto& [keys, shown] : {std::pair{"1,5", 15}, std::pair{"25", 2}}) {
        SCOPED_TRACE(keys);
        TfrmEventi form(nullptr);
        form.logic.fromFORM = QString::fromLatin1(monitoring::kModeRisorseUmane);
        form.show();
        QCoreApplication::processEvents();
        fillClock(form.logic);
        auto* persons = form.findChild<QSpinBox*>(QStringLiteral("seNPersone"));
        ASSERT_NE(persons, nullptr);
        persons->setFocus(Qt::TabFocusReason);
        // With the whole value selected, the first key replaces it. Otherwise the digits would
        // join the figure already there and the expected results would not hold.
        persons->selectAll();
        prompter->notes.clear();
        QTest::keyClicks(persons, QString::fromLatin1(keys));
        // Tab leaves the field as a user would, so the text checked next is the one the spin box
        // has settled on.
        QTest::keyClick(persons, Qt::Key_Tab);
        EXPECT_EQ(persons->text(), QString::number(shown));
        // Exactly one note for one refused key: the accepted digits must stay silent. The ASSERT
        // also protects the index into notes below.
        ASSERT_EQ(prompter->notes.size(), 1);
        EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«N.Persone»"))) << prompter->notes[0].toStdString();
        prompter->answers = {true};
        form.btInsMod->click();
        // A refused save would leave no valid id, so the test stops here instead of reading back a
        // row that does not exist.
        ASSERT_GT(form.logic.eventoID, 0);
        const QVariantMap row = *monitoring::eventq::event(form.logic.eventoID);
        EXPECT_EQ(row.value(QStringLiteral("MOLTIPLICATORE")).toInt(), shown);
    }
}

TEST_F(EventEditorTest, AnEditedReportKeepsItsPlotsAndTag) {
    // The row is written straight to the database, not through the editor, so its plots, tag and
    // row number owe nothing to the code under test.
    estate::Writer w(100);
    const qint64 id = estate::monitoring::event(
        w, QDateTime(FieldEstate::today(), QTime(8, 0)), FieldEstate::kReportType, FieldEstate::kUser,
        {{"LUOGO", FieldEstate::kPlace}, {"AZIENDA", FieldEstate::kCompany}, {"TAG", "T-7"},
         {"APPEZZAMENTI_IDS", QStringLiteral("%1,%2").arg(FieldEstate::kPlotA).arg(FieldEstate::kPlotB)},
         {"QUANTITA", 4}, {"FILARE", 12}});
    EventiLogic l = opened(monitoring::kModeSegnalazioni, id);
    EXPECT_EQ(l.tag, QStringLiteral("T-7"));
    // The ids in APPEZZAMENTI_IDS are shown as the names of the plots, in the stored order.
    EXPECT_EQ(l.reportPlotsText(), QStringLiteral("Vigna Alta, Vigna Bassa"));
    EXPECT_EQ(l.qtaSegnala, QStringLiteral("4"));
    EXPECT_EQ(l.company, FieldEstate::kCompany);
    // A note longer than its column (322) is refused naming it, never cut;
    // one as long as the column is kept whole.
    l.note = QString(323, QLatin1Char('x'));
    EXPECT_FALSE(l.post());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»"))) << prompter->lastMessage().toStdString();
    // The refusal comes before any write: the stored note is still null, not cut to 322
    // characters.
    EXPECT_TRUE(monitoring::eventq::event(id)->value(QStringLiteral("NOTE")).isNull());
    l.note = QString(322, QLatin1Char('x'));
    ASSERT_TRUE(l.post());
    const QVariantMap row = *monitoring::eventq::event(id);
    EXPECT_EQ(row.value(QStringLiteral("APPEZZAMENTI_IDS")).toString(), QStringLiteral("2401,2402"));
    EXPECT_EQ(row.value(QStringLiteral("TAG")).toString(), QStringLiteral("T-7"));
    EXPECT_EQ(row.value(QStringLiteral("NOTE")).toString(), l.note);
    // The test never touched this field, so finding 12 shows that the save gives back what it
    // loaded and not only what was edited.
    EXPECT_EQ(row.value(QStringLiteral("FILARE")).toInt(), 12);
}

// An event whose note another path stored longer than the editor's old
// 255 (the app, a cancelled weighing) opens with its whole note and is saved
// again when only its row changes.
TEST_F(EventEditorTest, AnEventWithALongNoteIsSavedAgainWhenOnlyItsRowChanges) {
    estate::Writer w(100);
    // 300 lies between the old limit of 255 and the column's 322: too long for the first, valid
    // for the second.
    const QString note = QString(300, QLatin1Char('n'));
    const qint64 id = estate::monitoring::event(
        w, QDateTime(FieldEstate::today(), QTime(8, 0)), FieldEstate::kReportType, FieldEstate::kUser,
        {{"LUOGO", FieldEstate::kPlace}, {"AZIENDA", FieldEstate::kCompany}, {"TAG", "T-8"},
         {"APPEZZAMENTI_IDS", QString::number(FieldEstate::kPlotA)}, {"QUANTITA", 2}, {"FILARE", 3},
         {"NOTE", note}});
    // The whole form is used here, not the bare logic, because the note has to pass through the
    // memo and back without being cut.
    TfrmEventi form(nullptr);
    form.logic.fromFORM = QString::fromLatin1(monitoring::kModeSegnalazioni);
    form.logic.frmStato = QStringLiteral("MODIFICA");
    form.logic.eventoID = id;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.reNote->toPlainText(), note);
    form.logic.filare = QStringLiteral("4");
    ASSERT_TRUE(form.logic.post()) << prompter->lastMessage().toStdString();
    const QVariantMap row = *monitoring::eventq::event(id);
    EXPECT_EQ(row.value(QStringLiteral("FILARE")).toInt(), 4);
    EXPECT_EQ(row.value(QStringLiteral("NOTE")).toString(), note);
    // Yes to the cancel question closes the form and drops the pending edit, so no transaction is
    // left open when the form is destroyed.
    prompter->answers = {true};
    form.btAnnulla->click();
}

TEST_F(EventEditorTest, ANewReportTakesThePlaceAndIsMarkedEnteredHere) {
    EventiLogic l = newReport();
    l.tag = QStringLiteral("TR-1");
    ASSERT_TRUE(l.post());
    const QVariantMap row = *monitoring::eventq::event(l.eventoID);
    EXPECT_EQ(row.value(QStringLiteral("AZIONE_DESC")).toString(), QStringLiteral("Ins.da PC"));
    // The position was never typed, so it must come from the chosen place. Only the first four
    // characters are compared, which leaves the further decimals free.
    EXPECT_EQ(row.value(QStringLiteral("LAT")).toString().left(4), QStringLiteral("45.1"));
    // Even a single plot goes into the list column, and APPEZZAMENTO, which holds one plot, stays
    // null.
    EXPECT_EQ(row.value(QStringLiteral("APPEZZAMENTI_IDS")).toString(), QStringLiteral("2402"));
    EXPECT_TRUE(row.value(QStringLiteral("APPEZZAMENTO")).isNull());
    EXPECT_EQ(row.value(QStringLiteral("TAG")).toString(), QStringLiteral("TR-1"));
}

// A tag longer than its column (a paste of 39 where 32 fit) is refused
// naming "TAG", by the editor and by the events module's writer, never
// stored cut; a row typed "12a" is refused naming "Filare".
TEST_F(EventEditorTest, ATagLongerThanItsColumnOrARowThatIsNoNumberIsRefused) {
    EventiLogic l = newReport();
    // Counted through DbRole::Main, the role whose transaction the cancel test watches, and not
    // through FieldEstate::events(), so that a row written but not committed would be noticed as
    // well.
    const int before = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt();
    l.tag = QString(39, QLatin1Char('t'));
    EXPECT_FALSE(l.post());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Testo troppo lungo in «TAG»: al massimo 32 caratteri (ne ha 39)."));
    // The tag is made valid again first, so that the next refusal can only be about the row
    // number.
    l.tag = QStringLiteral("T-1");
    l.filare = QStringLiteral("12a");
    EXPECT_FALSE(l.post());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero non valido in «Filare»: \"12a\". Nulla è stato registrato."));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt(), before);

    // Calls the writer directly, past the editor's own check. The limit must hold here too, for
    // callers that do not go through the editor.
    events::EditorEvent e;
    e.when = QDateTime(FieldEstate::today(), QTime(8, 0));
    e.type = FieldEstate::kReportType;
    e.user = FieldEstate::kUser;
    e.report = true;
    e.tag = QString(39, QLatin1Char('t'));
    // A plain try is used because the text of the error is compared too. ADD_FAILURE covers the
    // case where nothing is thrown, which would otherwise pass unnoticed.
    try {
        events::saveEditorEvent(e, 0);
        ADD_FAILURE() << "not refused";
    } catch (const DbError& err) {
        EXPECT_EQ(err.text(), QStringLiteral("Testo troppo lungo in «TAG»: al massimo 32 caratteri (ne ha 39). "
                                             "Nulla è stato registrato."));
    }
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt(), before);

    l.filare = QStringLiteral("12");
    // Exactly 32 characters, the longest tag that fits, must be accepted and read back whole.
    l.tag = QString(32, QLatin1Char('t'));
    ASSERT_TRUE(l.post());
    const QVariantMap row = *monitoring::eventq::event(l.eventoID);
    EXPECT_EQ(row.value(QStringLiteral("TAG")).toString(), l.tag);
    EXPECT_EQ(row.value(QStringLiteral("FILARE")).toInt(), 12);
}

// A report's quantity is a whole number as its field shows it when left
// (rounded half away from zero); a text that is no figure is refused naming
// the field, never stored as 0.
TEST_F(EventEditorTest, AReportsQuantityIsStoredAsShownOrRefusedByName) {
    const struct {
        const char* typed;
        const char* stored;   // nullptr: refused; "": none
    } cases[] = {{"3", "3"}, {"12,5", "13"}, {"", ""}, {"tre", nullptr}, {"3O", nullptr}};
    // Each text gets a new report. The valid ones are read back and the others must leave the
    // count unchanged: "12,5" is stored as 13, and "3O", which ends in the letter O, is refused
    // and not read as 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EventiLogic l = newReport();
        l.qtaSegnala = QString::fromUtf8(c.typed);
        // Counted afresh in each round, so that reports posted by earlier rounds do not matter.
        const int before = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt();
        if (!c.stored) {
            EXPECT_FALSE(l.post());
            EXPECT_EQ(prompter->lastMessage(),
                      QStringLiteral("Numero non valido in «Quantità»: \"%1\". Nulla è stato registrato.").arg(c.typed));
            EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt(), before);
            continue;
        }
        ASSERT_TRUE(l.post()) << prompter->lastMessage().toStdString();
        const QVariant q = monitoring::eventq::event(l.eventoID)->value(QStringLiteral("QUANTITA"));
        // A null column is turned into an empty text so that it can be compared with the "" of the
        // table. That keeps an empty field, stored as no quantity, apart from a stored 0.
        EXPECT_EQ(q.isNull() ? QString() : Decimal::fromVariant(q).toString(0), QString::fromUtf8(c.stored));
    }
}

// The report's «Quantità» is shown only where the save stores it: in a
// report. A communication stores the unload group's quantity, so its events
// group shows none, whatever the work type.
TEST_F(EventEditorTest, TheReportsQuantityIsShownOnlyWhereItIsStored) {
    const struct {
        const char* mode;
        qint64 workType;   // 0: none chosen
        bool shown;
    } cases[] = {{monitoring::kModeSegnalazioni, 0, true},   // control row: a report stores it
                 {monitoring::kModeComunicazione, 0, false},
                 {monitoring::kModeComunicazione, 122, false},
                 {monitoring::kModeComunicazione, 120, false},
                 {monitoring::kModeRisorseUmane, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.workType));
        TfrmEventi form(nullptr);
        form.logic.fromFORM = QString::fromLatin1(c.mode);
        form.show();
        QCoreApplication::processEvents();
        // Qt reports a widget as visible only when its parents are shown too, so the form has to
        // be on screen before this check means anything.
        EXPECT_EQ(form.eQtaSegnala->isVisible(), c.shown);
        // The work type is chosen after opening because the choice recomputes the layout, and the
        // quantity must not appear at that point either.
        if (c.workType)
            form.logic.chooseWorkType(c.workType);
        EXPECT_EQ(form.logic.layout.reportQuantity, c.shown);
    }
}

// An app unload, as the app-treatments tab opens it: «Quantità» pasted in
// the program's form ("1.250", by Ctrl+V or the menu) shows it once left and
// the save stores that figure, which the register takes as its quantity.
TEST_F(EventEditorTest, AnUnloadsPastedQuantityIsStoredAsShown) {
    // The dot is read by what follows it. In "1.250" three digits follow, so it groups thousands
    // and 1250 is stored; in "1.5", typed by keys, it is the decimal sign, so the field shows
    // "1,5" and the row holds 1.5.
    const struct {
        EditWay way;
        const char* pasted;
        const char* shown;
        const char* stored;
    } cases[] = {{EditWay::CtrlV, "1.250", "1.250", "1250"},
                 {EditWay::ContextMenu, "2.000", "2.000", "2000"},
                 {EditWay::Keys, "1.5", "1,5", "1.5"},
                 {EditWay::CtrlV, "3", "3", "3"}};   // control row
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(editWayName(c.way)) + " " + c.pasted);
        TfrmEventi form(nullptr);
        form.logic.fromFORM = QString::fromLatin1(monitoring::kModeQdcScarico);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.eQta->isVisible());
        form.logic.chooseUser(FieldEstate::kUser);
        form.logic.chooseProduct(FieldEstate::kFito);
        // Emptied first so that the paste does not join a text already in the field.
        form.eQta->clear();
        form.eQta->setFocus();
        ASSERT_TRUE(editBy(c.way, form.eQta, QString::fromLatin1(c.pasted)));
        // The event is sent straight to the field, so that its leaving code runs even where the
        // window system does not give the test window a real focus change.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form.eQta, &out);
        EXPECT_EQ(form.eQta->text(), QString::fromLatin1(c.shown));
        prompter->answers = {true};
        form.btInsMod->click();
        ASSERT_GT(form.logic.eventoID, 0) << prompter->lastMessage().toStdString();
        const QVariant q = monitoring::eventq::event(form.logic.eventoID)->value(QStringLiteral("QUANTITA"));
        // Compared as decimals and not as texts, so the way the database writes the figure does
        // not matter.
        EXPECT_EQ(Decimal::fromVariant(q), Decimal::fromString(QString::fromLatin1(c.stored)));
    }
}

// A stored quantity past what the program computes with (an app unload of
// 922.337.203.685.477,58) opens whole in a read-only field, never as 0, and
// a save that changes only the note stores it again as it was; the control
// row opens in a field open to typing and keeps its figure too.
TEST_F(EventEditorTest, AQuantityPastWhatTheProgramComputesIsShownWholeAndKept) {
    // The last member tells whether the field must open read-only. Shown and stored texts differ
    // only in the decimal sign, a comma on screen and a point in the row.
    const struct {
        const char* stored;
        const char* shown;
        bool kept;
    } cases[] = {{"922337203685477.58", "922337203685477,58", true},
                 {"9223372036854775.807", "9223372036854775,807", true},
                 {"2.5", "2,5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        estate::Writer w(100);
        const qint64 id = estate::monitoring::event(w, QDateTime(FieldEstate::today(), QTime(8, 0)), 701, FieldEstate::kUser,
                                                    {{"FITOFARMACO", FieldEstate::kFito}, {"QUANTITA", c.stored}});
        TfrmEventi form(nullptr);
        form.logic.fromFORM = QString::fromLatin1(monitoring::kModeQdcScarico);
        form.logic.frmStato = QStringLiteral("MODIFICA");
        form.logic.eventoID = id;
        form.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.eQta->text().toStdString(), c.shown);
        EXPECT_EQ(form.eQta->isReadOnly(), c.kept);
        // Only the memo of the form is changed, not logic.note, so this also checks that the form
        // hands the text over to the logic that is posted.
        form.reNote->setPlainText(QStringLiteral("solo la nota"));
        ASSERT_TRUE(form.logic.post()) << prompter->lastMessage().toStdString();
        const QVariantMap row = *monitoring::eventq::event(id);
        // Compared as text down to the last digit: going through a floating-point number could
        // lose the final decimals of a figure this long without the test noticing.
        EXPECT_EQ(row.value(QStringLiteral("QUANTITA")).toString().toStdString(), c.stored);
        EXPECT_EQ(row.value(QStringLiteral("NOTE")).toString(), QStringLiteral("solo la nota"));
        prompter->answers = {true};
        form.btAnnulla->click();
    }
}

TEST_F(EventEditorTest, AnImportedPlanIsRefusedForAnUnload) {
    estate::Writer w(100);
    // What marks the plan as already imported is this event, which names it in
    // TRATTAMENTO_PROGRAMMATO and carries a TP_IMPORTATO.
    estate::monitoring::event(w, QDateTime(FieldEstate::today(), QTime(8, 0)), 701, FieldEstate::kUser,
                              {{"TRATTAMENTO_PROGRAMMATO", FieldEstate::kPlanned}, {"TP_IMPORTATO", "15.05.2024 10:00"}});
    EventiLogic l = opened(monitoring::kModeQdcScarico);
    l.choosePlanned(FieldEstate::kPlanned);
    // The refused plan is not kept: plannedId stays 0, so a later save could not link to it.
    EXPECT_EQ(l.plannedId, 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Trattamento da APP già importato, modifica Non Possibile"));
}

TEST_F(EventEditorTest, TheOpenerIsRegistered) {
    // A registry of its own starts without openers, so finding this one proves that
    // registerMonitoringArea() added it.
    AreaRegistry areas;
    monitoring::registerMonitoringArea(areas);
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(openers::kEventi)));
}

} // namespace

// Describes the editor to the checks shared by all editors as a set of functions: prepare the
// data, open the form, fill it, and read back what was committed. The EventEditorTest fixture is
// not involved, so the schema, the clock and the estate are set up again in prepare.
ORV_EDITOR_CONTRACT(eventEditor) {
    EditorCase c;
    c.name = QStringLiteral("TfrmEventi");
    c.prepare = [] {
        schema::UpdateDatabaseSchema(100);
        Clock::set(QDateTime(FieldEstate::today(), QTime(9, 41)));
        FieldEstate::build();
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* e = new TfrmEventi(owner);
        e->logic.fromFORM = QString::fromLatin1(monitoring::kModeRisorseUmane);
        e->frmSTATO = QStringLiteral("INSERIMENTO");
        return e;
    };
    // The cast needs no check, since the form comes from the open function above, which creates
    // nothing but a TfrmEventi.
    c.fill = [](EditorForm* f) {
        auto* e = static_cast<TfrmEventi*>(f);
        e->logic.chooseUser(FieldEstate::kUser);
        e->logic.chooseCompany(FieldEstate::kCompany);
        e->logic.choosePlace(FieldEstate::kPlace);
        e->logic.chooseWorkType(100);
        e->logic.eventType = 900;
        // The save asks before it commits: the contract's confirmation is Yes.
        if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()))
            p->answers << true << true;
    };
    c.committed = [] { return FieldEstate::events(); };
    // The companies of account 200 joined into one text. The editor works for account 100, so
    // comparing this text before and after shows whether a save reached another account's rows.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME_BREVE) FROM AZIENDA WHERE ACCOUNT = 200"))
            .toString();
    };
    // The editor's save writes its row to EVENTO, so a failure in this table hits the save itself.
    c.failTable = QStringLiteral("EVENTO");
    return c;
}

// The editor in the report mode, written when ORV_MONITORING_SCREENSHOTS
// names a folder.
TEST(EventEditorScreenshot, ReportMode) {
    // Read before anything is set up, so that an ordinary run skips the test without building an
    // installation. That is also why this is a plain TEST with its own setup and not one on the
    // fixture.
    const QString out = qEnvironmentVariable("ORV_MONITORING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_MONITORING_SCREENSHOTS not set";
    using namespace orv;
    using namespace orv::test;
    auto prompter = scriptedPrompter();
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    Clock::set(QDateTime(FieldEstate::today(), QTime(9, 41)));
    FieldEstate::build();
    {
        // The inner block destroys the form before the clock is reset and the database shut down,
        // so the form never outlives what it works on.
        monitoring::TfrmEventi form(nullptr);
        form.logic.fromFORM = QString::fromLatin1(monitoring::kModeSegnalazioni);
        form.setWindowTitle(QStringLiteral("INSERIMENTO Singolo Evento da SEGNALAZIONI"));
        form.show();
        QCoreApplication::processEvents();
        form.logic.chooseUser(FieldEstate::kUser);
        form.logic.chooseCompany(FieldEstate::kCompany);
        form.logic.choosePlace(FieldEstate::kPlace);
        form.logic.choosePlot(FieldEstate::kPlotA);
        form.logic.eventType = FieldEstate::kReportType;
        form.logic.filare = QStringLiteral("12");
        form.logic.qtaSegnala = QStringLiteral("3");
        form.logic.tag = QStringLiteral("TR-07");
        form.logic.note = QStringLiteral("Macchie d'olio sulle foglie basse");
        form.logic.addEquipment(FieldEstate::kMachines[0]);
        // The fields were set on the logic after the form was shown, so they are copied to the
        // controls here; otherwise the picture could show an empty form.
        form.syncControls();
        form.resize(900, 560);
        QCoreApplication::processEvents();
        // Qt does not create missing folders when it saves a picture, so the test fails here if
        // the one named does not exist.
        ASSERT_TRUE(form.grab().save(out + QStringLiteral("/event-editor-report.png")));
        form.hide();
    }
    Clock::reset();
    DBData::shutdown();
}

} } // namespace ORV_FILE_NS
