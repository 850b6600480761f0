// The harvest weights the app sends: corrections, cancels and restores, the
// notes they keep, the list and the panel of the delivery editor.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "DeliveryFixture.h"
#include "HarvestFixture.h"
#include "SteadyLayout.h"

#include "base/Installation.h"
#include "data/NamedQuery.h"
#include "events/Events.h"
#include "harvest/window/AppWeightsTab.h"
#include "harvest/deliveries/DeliveryLogic.h"
#include "harvest/deliveries/DeliveryQueries.h"
#include "harvest/deliveries/HarvestRegisterTab.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/deliveries/Raccolta.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;
using namespace orv::test::deliveries;

// ---- Harvest weights --------------------------------------------------------------

TEST_F(DeliveryTest, WeightCorrectionsCancelAndRestore) {
    // One weighing of 350 kg taken through a list of steps. kg, finalNote and cancelled describe
    // the stored row after the last step, not after each one.
    struct Case {
        const char* name;
        QVariant note;
        QStringList steps;   // "kg:<new>" or "toggle"
        const char* kg;
        const char* finalNote;
        bool cancelled;
    };
    // The notes show how the marks are put on: " PESO ORIGINALE 350" goes behind the note with its
    // own leading space, and "ANNULLATO " goes before it with a trailing one, even when the note
    // is empty. Correcting 350 to 320 and then to 300 still notes 350, and three toggles leave a
    // single "ANNULLATO ".
    const QList<Case> cases{
        {"correction without note", {}, {"kg:320"}, "320", " PESO ORIGINALE 350", false},
        {"correction with note", QStringLiteral("cassette piene"), {"kg:320"}, "320",
         "cassette piene PESO ORIGINALE 350", false},
        {"second correction keeps the first weight", {}, {"kg:320", "kg:300"}, "300", " PESO ORIGINALE 350", false},
        {"decimal comma", {}, {"kg:12,5"}, "12.5", " PESO ORIGINALE 350", false},
        {"cancel without note", {}, {"toggle"}, "350", "ANNULLATO ", true},
        {"cancel and restore", {}, {"toggle", "toggle"}, "350", "", false},
        {"cancel with note, twice", QStringLiteral("a"), {"toggle", "toggle", "toggle"}, "350", "ANNULLATO a", true},
    };
    // Each case gets a weighing of its own, counted from 8001, so no note or cancellation passes
    // from one case to the next. The checks after the loop use 8001 again.
    qint64 id = 8000;
    for (const Case& c : cases) {
        ++id;
        weighing(id, "350", QDateTime(QDate(2024, 5, 10), QTime(8, 15)), HarvestEstate::kColle, c.note);
        // The old weight as the list would show it. It follows each correction, so the second step
        // of a case hands over 320 and not 350.
        QString shown = QStringLiteral("350");
        for (const QString& s : c.steps) {
            // The row is read again before every step, because correct and toggle are given the
            // weighing as it was read. The second toggle has to see the date and the note the
            // first one wrote, or it would not restore.
            const QList<QVariantMap> rows = MDBData().readRows(
                DbRole::Main, QStringLiteral("SELECT * FROM EVENTO WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
            AppWeight w;
            w.id = id;
            w.place = QStringLiteral("Colle");
            w.kg = rows.first().value(QStringLiteral("QUANTITA"));
            w.note = rows.first().value(QStringLiteral("NOTE"));
            w.cancelled = rows.first().value(QStringLiteral("DATA_ELIMINAZIONE"));
            // One Yes for each step, as both a correction and a toggle are confirmed by the user.
            prompter->answers << true;
            if (s == QLatin1String("toggle")) {
                underTenantCheck([&] { ASSERT_TRUE(AppWeightsLogic::toggle(w)) << c.name; });
            } else {
                // Drops the three characters of "kg:", so "kg:12,5" is typed as 12,5 and must be
                // stored as 12.5.
                const QString typed = s.mid(3);
                ASSERT_TRUE(AppWeightsLogic::correct(w, shown, typed)) << c.name;
                shown = typed;
            }
        }
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::MainAux, QStringLiteral("SELECT QUANTITA, NOTE, DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID"),
            {{QStringLiteral("ID"), id}});
        // Compared as numbers, not as text, so the way the database writes the quantity plays no
        // part.
        EXPECT_EQ(Decimal::fromVariant(rows.first().value(QStringLiteral("QUANTITA"))), D(c.kg)) << c.name;
        // toString() turns a null into an empty text, so a restored weighing may have either a
        // null or an empty note.
        EXPECT_EQ(rows.first().value(QStringLiteral("NOTE")).toString(), QString::fromLatin1(c.finalNote)) << c.name;
        // A weighing counts as cancelled when its date is set; which date it is does not matter to
        // this test.
        EXPECT_EQ(!rows.first().value(QStringLiteral("DATA_ELIMINAZIONE")).isNull(), c.cancelled) << c.name;
    }
    // No answers Yes: the old weight stays; a weight that is not a number is refused.
    AppWeight w;
    // The first case's weighing, which now stands at 320. No place is set, so the question checked
    // below is compared just up to where the place would follow.
    w.id = 8001;
    w.kg = QStringLiteral("320");
    prompter->answers << false;
    EXPECT_FALSE(AppWeightsLogic::correct(w, QStringLiteral("320"), QStringLiteral("100")));
    // The run of spaces and the line break are part of the expected text: the question is laid out
    // in lines, and a change in the padding fails here.
    EXPECT_TRUE(prompter->questions.last().startsWith("Vuoi Modificare il peso      \r\ndel Luogo    "));
    EXPECT_FALSE(AppWeightsLogic::correct(w, QStringLiteral("320"), QStringLiteral("dodici")));
    EXPECT_EQ(prompter->lastMessage(), AppWeightsLogic::notNumberText());
}

// A weighing the app sent past what the program computes with keeps its
// weight whole in the correction's note, never " PESO ORIGINALE 0".
TEST_F(DeliveryTest, AWeightPastTheRangeIsNotedWhole) {
    // 9223372036854775.807 is the largest signed 64-bit integer read with three decimals, far
    // beyond any real load, and so a good probe for a weight that gets lost on its way through a
    // number type.
    weighing(8101, "9223372036854775.807", QDateTime(QDate(2024, 5, 10), QTime(8, 15)), HarvestEstate::kColle, {});
    const QList<QVariantMap> rows = MDBData().readRows(DbRole::Main, QStringLiteral("SELECT * FROM EVENTO WHERE ID = 8101"));
    AppWeight w;
    w.id = 8101;
    w.place = QStringLiteral("Colle");
    // The quantity is handed on just as the database returned it. Turning it into a Decimal here
    // would put the test's own conversion between the stored weight and the note.
    w.kg = rows.first().value(QStringLiteral("QUANTITA"));
    prompter->answers << true;
    ASSERT_TRUE(AppWeightsLogic::correct(w, QStringLiteral("9223372036854775,807"), QStringLiteral("320")))
        << prompter->lastMessage().toStdString();
    // The question and the note are checked separately, since each writes out the old weight:
    // either could lose it while the other keeps it whole.
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("Vecchio Peso  9223372036854775,807")))
        << prompter->questions.last().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT NOTE FROM EVENTO WHERE ID = 8101")).toString(),
              QStringLiteral(" PESO ORIGINALE 9223372036854775,807"));
}

// The note keeps the weight the app sent and its whole text through a
// correction, a cancel and a restore; a note its column cannot hold is
// refused naming the weighing, and the weight stays.
TEST_F(DeliveryTest, AWeighingsLongNoteIsKeptWholeOrRefused) {
    // The width of the note's column is read from Firebird's system tables, so the test follows
    // the database instead of repeating a number that may change.
    const int column = MDBData()
                           .scalar(DbRole::MainAux,
                                   QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r JOIN "
                                                  "RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE WHERE "
                                                  "r.RDB$RELATION_NAME = 'EVENTO' AND r.RDB$FIELD_NAME = 'NOTE'"))
                           .toInt();
    // The longest note below needs 284 characters: 255 of its own, 19 for " PESO ORIGINALE 350"
    // and 10 for "ANNULLATO ". A column of more than 300 holds it with room to spare.
    ASSERT_GT(column, 300);
    auto stored = [](qint64 id) {
        return MDBData()
            .readRows(DbRole::MainAux, QStringLiteral("SELECT QUANTITA, NOTE FROM EVENTO WHERE ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .first();
    };
    // Builds the weighing anew from the stored row on every call, so each step below starts from
    // what the one before wrote. The date is fixed because both weighings of this test are of 10
    // May.
    auto weight = [&](qint64 id) {
        const QVariantMap r = stored(id);
        AppWeight w;
        w.id = id;
        w.place = QStringLiteral("Colle");
        w.date = QStringLiteral("10/05/2024");
        w.kg = r.value(QStringLiteral("QUANTITA"));
        w.note = r.value(QStringLiteral("NOTE"));
        // Read on its own because stored() does not fetch this column. toggle needs it to tell a
        // cancel from a restore.
        w.cancelled = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID"),
                                       {{QStringLiteral("ID"), id}});
        return w;
    };
    // The longest note the app sends: the old cut at 255 lost what was added to it.
    const QString note(255, QLatin1Char('n'));
    weighing(8201, "350", QDateTime(QDate(2024, 5, 10), QTime(8, 15)), HarvestEstate::kColle, note);
    // Three answers for the three confirmed steps that follow: the correction, the cancel and the
    // restore.
    prompter->answers << true << true << true;
    ASSERT_TRUE(AppWeightsLogic::correct(weight(8201), QStringLiteral("350"), QStringLiteral("320")));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(), note + QStringLiteral(" PESO ORIGINALE 350"));
    ASSERT_TRUE(AppWeightsLogic::toggle(weight(8201)));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(),
              QStringLiteral("ANNULLATO ") + note + QStringLiteral(" PESO ORIGINALE 350"));
    // The restore takes away "ANNULLATO " and nothing else: the weight noted by the correction
    // stays behind the 255 characters.
    ASSERT_TRUE(AppWeightsLogic::toggle(weight(8201)));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(), note + QStringLiteral(" PESO ORIGINALE 350"));

    // A note that fills the column: the weight the app sent would not fit.
    const QString full(column - 5, QLatin1Char('f'));
    weighing(8202, "350", QDateTime(QDate(2024, 5, 10), QTime(9, 5)), HarvestEstate::kColle, full);
    prompter->answers << true;
    // The user's Yes is queued, so the refusal comes from the length of the note and not from the
    // answer.
    EXPECT_FALSE(AppWeightsLogic::correct(weight(8202), QStringLiteral("350"), QStringLiteral("320")));
    // weight() passes the day without a time, so the 09:05 in the message has to come from the
    // stored weighing. It tells the user which of a day's loads is meant.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Pesata del 10/05/2024 09:05")))
        << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")));
    // Weight and note are both checked, as a correction stored by half would leave the new weight
    // without a trace of the old one.
    EXPECT_EQ(Decimal::fromVariant(stored(8202).value(QStringLiteral("QUANTITA"))), D("350"));
    EXPECT_EQ(stored(8202).value(QStringLiteral("NOTE")).toString(), full);
}

// Each of the four weighings tests one rule: 8101 is plain, 8102 weighs nothing, 8103 is cancelled
// and at another place, and 8104 is of the year before. The main window's list is checked first,
// then the editor's panel, which leaves out cancelled weighings, and last the mark of a used one.
TEST_F(DeliveryTest, WeightsListAndThePanelOfTheEditor) {
    weighing(8101, "1250", QDateTime(QDate(2024, 5, 10), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8102, "0", QDateTime(QDate(2024, 5, 11), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8103, "400", QDateTime(QDate(2024, 5, 12), QTime(9, 5)), kValle);
    weighing(8104, "300", QDateTime(QDate(2023, 9, 12), QTime(9, 5)), HarvestEstate::kColle);
    events::cancelHarvestWeight(8103, QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
    TfrmMainRaccolta win(nullptr);
    win.show();
    QCoreApplication::processEvents();
    AppWeightsTab* t = win.tsInfoAPP;
    // The two are 8101 and 8103: without a filter the list shows cancelled weighings as well.
    EXPECT_EQ(t->list->rowCount(), 2) << "this year's weighings above 0 kg";
    EXPECT_EQ(t->lbInfoAPP->text(), "INFORMAZIONI DA APP");
    // Switching the button filters the list at once, with no call from the test, and leaves 8103
    // alone.
    t->rbAnnullati->setChecked(true);
    EXPECT_EQ(t->list->rowCount(), 1);
    // The place is set from code, so the filter is then run by hand. The one cancelled weighing is
    // at kValle, so asking for Colle as well leaves nothing.
    t->cbLuogoAPP->setCurrentIndex(t->cbLuogoAPP->findText(QStringLiteral("Colle")));
    t->filtrainfoAPP();
    EXPECT_EQ(t->list->rowCount(), 0);
    EXPECT_EQ(t->lbInfoAPP->text(), "NESSUNA INFORMAZIONE DA APP");
    // isVisibleTo asks whether the box would show inside its window, so the answer does not depend
    // on the window itself being on screen.
    EXPECT_FALSE(t->gbModificaPeso->isVisibleTo(&win));
    t->resetFilters();
    // Both filters have to be cleared for this: with either one left in place, a single row would
    // remain.
    EXPECT_EQ(t->list->rowCount(), 2);

    // The editor's panel: active weighings of the delivery year only.
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    // The entered documents are read before the weighings are listed, since they decide which of
    // these count as used.
    l.loadEntered();
    l.visualizzaInfoAPP();
    ASSERT_EQ(l.weights.size(), 1) << "no farm and no line: every place, active ones only";
    EXPECT_EQ(l.infoAppText(), "INFORMAZIONI DA APP");
    // Only the "Q.li" column copies, never in "MODIFICA".
    EXPECT_FALSE(l.copyWeight(0, QStringLiteral("Data")));
    // A refused copy must leave the row as it was, so the quintals are still empty.
    EXPECT_TRUE(l.qli.isEmpty());
    // The copy turns kilograms into quintals, 1250 / 100 = 12,50, and brings the weighing's time
    // and day along; the day goes into both the harvest and the delivery date.
    ASSERT_TRUE(l.copyWeight(0, QStringLiteral("Q.li")));
    EXPECT_EQ(l.qli, "12,50");
    EXPECT_EQ(l.ora, "07:45");
    EXPECT_EQ(l.dataRaccolto, QDate(2024, 5, 10));
    EXPECT_EQ(l.dataConsegna, QDate(2024, 5, 10));
    // Written as a row of the weighing's place, it is marked used.
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    tick(plots, {"Vigna Vecchia"});
    // Typed again once the header and the farm are filled in, so the stored row matches the
    // weighing in quintals whatever those steps did to the field.
    l.qli = QStringLiteral("12,50");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    EXPECT_FALSE(l.weightUsed(l.weights.first())) << "the list was read when the editor opened";
    // A second logic stands for the editor opened again: it reads the entered documents afresh and
    // so finds the row just stored.
    DeliveryLogic again(&plots);
    again.startInsert();
    // Set before loadEntered, so that the documents are read for this regulation.
    again.regulation = kGroup;
    again.loadEntered();
    again.visualizzaInfoAPP();
    ASSERT_EQ(again.weights.size(), 1);
    EXPECT_TRUE(again.weightUsed(again.weights.first()));
    EXPECT_EQ(again.enteredShown().size(), 1) << "another account's rows never show";
    // The column is the right one and the weighing the same, so the mode alone is what makes the
    // copy fail.
    again.frmSTATO = DeliveryLogic::editMode();
    EXPECT_FALSE(again.copyWeight(0, QStringLiteral("Q.li")));
    EXPECT_EQ(prompter->lastMessage(), "Funzione abilitata solo in modalità INSERIMENTO");
}

// An app weighing of 125.000 kg copied into «Quintali» shows "1.250,00";
// edited by keys and left, its thousands stay thousands and INSERISCI
// stores what the field shows. The first row stores it untouched.
TEST_F(DeliveryTest, AWeighingCopiedAndEditedIsStoredAsShown) {
    // 125000 kg are 1250 quintals, enough for the field to show a thousands point, which the
    // smaller weighings of the other tests never reach.
    weighing(8301, "125000", QDateTime(QDate(2024, 5, 10), QTime(7, 45)), HarvestEstate::kColle);
    // Three backspaces take ",00" off "1.250,00" and leave "1.250". Read with the point as a
    // decimal sign, that would be stored as 1.25 instead of 1250.00.
    const struct {
        const char* name;
        int backspaces;
        const char *shown, *stored;
    } cases[] = {
        {"untouched", 0, "1.250,00", "1250.00"},
        {"less its ,00", 3, "1.250", "1250.00"},
    };
    // Numbers the documents 301 and 302, so that the query at the end of each case finds that
    // case's own row and not the one stored before.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmRaccolta f(nullptr);
        showNewDocument(f);
        // Keyboard focus goes to the active window's widgets. Without this, setFocus and the Tab
        // below might not reach the field when no window manager is running.
        QApplication::setActiveWindow(&f);
        DeliveryLogic& l = f.logic();
        fillHeader(l, QString::number(301 + n++));
        l.chooseFarm(HarvestEstate::kPoggio);
        f.showState();
        tick(*f.clbAppezza, {"Vigna Vecchia"});
        f.tsFiltraAPP->setChecked(false);   // every place's weighings
        // Clicked just when the panel is hidden, so the test does not depend on how the window
        // opens.
        if (f.pnlInfoDaAPP->isHidden())
            f.btinfoAPP->click();            // "+  INFO DA APP"
        // The column is found by its heading, so the test keeps working if the columns are moved.
        // The value stays -1 when there is none, which the assertion catches before it is used.
        int qli = -1;
        for (int col = 0; col < f.dbgQtaDaEventi->columnCount(); ++col)
            if (f.dbgQtaDaEventi->horizontalHeaderItem(col)->text() == QLatin1String("Q.li"))
                qli = col;
        ASSERT_GE(qli, 0);
        ASSERT_GE(f.dbgQtaDaEventi->rowCount(), 1);
        // The weighing is still listed and can be copied in the second case, although the first
        // has already stored a row from it.
        emit f.dbgQtaDaEventi->cellDoubleClicked(0, qli);
        ASSERT_EQ(f.eQli->text(), QStringLiteral("1.250,00"));
        f.eQli->setFocus();
        // Puts the cursor behind the last character without selecting anything; with a selection,
        // one backspace would take all of it.
        f.eQli->end(false);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(f.eQli, Qt::Key_Backspace);
        // Leaving by the Tab key makes the field send editingFinished as it does for a user, so
        // whatever the window does to a finished entry is part of the test.
        QTest::keyClick(f.eQli, Qt::Key_Tab);   // left
        EXPECT_EQ(f.eQli->text(), QString::fromLatin1(c.shown));
        // Assigned rather than appended, so answers left over from earlier steps cannot be taken
        // for the ones meant for this click.
        prompter->answers = {true, true};
        f.btInserisci->click();
        // MAX gives the figure of a single row, so the whole 1250.00 has to stand in one row and
        // not be shared out among plots.
        EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(DbRole::Main,
                                                        QStringLiteral("SELECT MAX(QLI_CONSEGNATI) FROM RACCOLTA "
                                                                       "WHERE ACCOUNT = 100 AND NUMERO_DOC = :N"),
                                                        {{QStringLiteral("N"), l.nDoc}}))
                      .toString(2),
                  QString::fromLatin1(c.stored))
            << prompter->lastMessage().toStdString();
        // Ends the window before the next case opens its own, without the closing question that
        // reject() asks.
        f.done(QDialog::Rejected);
    }
}

} } // namespace ORV_FILE_NS
