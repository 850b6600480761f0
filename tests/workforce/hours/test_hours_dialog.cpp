// The hours dialog on screen: its keys, captions, a day typed as a user
// types it, its figures and times through their fields, and the pictures
// of the demo.
#include "DemoShotsFixture.h"
#include "HoursFixture.h"
#include "AppPeer.h"
#include "EditWays.h"
#include "FieldValues.h"

#include "base/Decimal.h"
#include "toolkit/editors/FigureLimits.h"
#include "events/Events.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursTimes.h"
#include "workforce/records/WorkWriter.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include "toolkit/sql/ListHelpers.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "toolkit/sql/ListHelpers.h"
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QFocusEvent>
#include <QTest>
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QStandardItemModel>
#include "registries/RegistriesArea.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::hours;
using namespace orv::workforce;

namespace {

// ---- The dialog on screen ------------------------------------------------------

// The form's five keys act only away from a text field: in the note they
// are the characters typed, in a quantity or a rate a figure's keys are
// typed (the point as the decimal comma) and the others refused, and the
// day stays; in a time
// (digits only) and on the other controls they keep their meaning.
TEST_F(HoursTest, TheCommandKeysActOnlyOutsideTextFields) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    auto* dtpData = f.findChild<QDateEdit*>(QStringLiteral("dtpData"));
    auto* persons = f.findChild<QSpinBox*>(QStringLiteral("seNPersone"));
    auto *eNote = edit("eNote"), *eIN = edit("eIN");
    const QDate day = dtpData->date();
    // Typed as the dialog opens, before the user has been on the list or
    // chosen a record: the day stays and nothing is asked.
    for (QWidget* at : {static_cast<QWidget*>(f.findChild<QComboBox*>(QStringLiteral("cbOperatore"))),
                        static_cast<QWidget*>(persons)}) {
        at->setFocus();
        QTest::keyClicks(at, QStringLiteral("7-30"));
        QTest::keyClicks(at, QStringLiteral("7.30"));
        EXPECT_EQ(dtpData->date(), day) << at->objectName().toStdString();
        EXPECT_TRUE(prompter->questions.isEmpty()) << at->objectName().toStdString();
    }
    persons->setValue(1);
    // Once on the list, they are the form's.
    f.findChild<QTableView*>(QStringLiteral("dbgOreLavo"))->setFocus();
    // A figure takes a figure's keys only: any other is refused and takes
    // only itself, the keys after it continuing the figure.
    for (const auto& [e, shown] : {std::pair{eNote, "1-12.5+2/3*4 q"}, std::pair{edit("eQuantita"), "112,5234"},
                                   std::pair{edit("eCostoORA"), "112,5234"}}) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, QStringLiteral("1-12.5+2/3*4 q"));
        EXPECT_EQ(e->text(), QString::fromLatin1(shown)) << e->objectName().toStdString();
    }
    // «Costo h» "15,,80" typed fast: the doubled comma takes only itself.
    edit("eCostoORA")->clear();
    QTest::keyClicks(edit("eCostoORA"), QStringLiteral("15,,80"));
    EXPECT_EQ(edit("eCostoORA")->text(), QStringLiteral("15,80"));
    // Left with 5 h on the day, its «Costo GG» is 5 x 15,80.
    eIN->setFocus();
    QTest::keyClicks(eIN, QStringLiteral("0800"));
    edit("eOUT")->setFocus();
    QTest::keyClicks(edit("eOUT"), QStringLiteral("1300"));
    edit("eCostoORA")->setFocus();
    eNote->setFocus();
    EXPECT_EQ(edit("eCostoORA")->text(), QStringLiteral("15,80"));
    EXPECT_EQ(edit("eCostoTotGG")->text(), QStringLiteral("79,00"));
    eIN->clear();
    edit("eOUT")->clear();
    EXPECT_EQ(dtpData->date(), day);
    EXPECT_TRUE(prompter->questions.isEmpty());
    edit("eCostoORA")->setText(QStringLiteral("0"));
    edit("eQuantita")->clear();
    // A time takes none of them as text: "+" and "-" move the day.
    eIN->setFocus();
    eIN->clear();
    QTest::keyClicks(eIN, QStringLiteral("+-"));
    EXPECT_EQ(eIN->text(), QString());
    EXPECT_EQ(dtpData->date(), day);
    QTest::keyClick(eIN, '+');
    EXPECT_EQ(dtpData->date(), day.addDays(1));
    // Away from a text field: "-" moves back, "." asks, "*" saves.
    persons->setFocus();
    QTest::keyClick(persons, '-');
    EXPECT_EQ(dtpData->date(), day);
    prompter->answers = {false};
    QTest::keyClick(persons, '.');
    EXPECT_EQ(prompter->questions.value(0), QStringLiteral("Vuoi MODIFICARE il record selezionato"));
    QTest::keyClick(persons, '*');   // a save with nothing chosen: refused
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Inserimento Impossibile")));
    EXPECT_EQ(persons->value(), 1);
    // A time typed key by key in the real edit.
    eIN->setFocus();
    QTest::keyClicks(eIN, QStringLiteral("0830"));
    EXPECT_EQ(eIN->text(), QStringLiteral("08:30"));
    EXPECT_EQ(hoursRows(), 0);
}

// On a 1366 x 768 screen the entry side's buttons show their whole caption.
TEST_F(HoursTest, TheCommandButtonsShowTheirWholeCaptionOnALaptop) {
    TfrmOreOperatore f(nullptr);
    f.resize(1350, 720);
    f.show();
    QApplication::processEvents();
    for (const char* name : {"btInsORE", "btModOre", "btCopiaStandard", "btClear", "btClearALL", "btVediStandard"}) {
        auto* b = f.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_GE(b->width(), b->sizeHint().width()) << name << ": " << b->text().toStdString();
        EXPECT_LE(b->mapTo(&f, QPoint(b->width(), 0)).x(), f.width()) << name;
    }
}

// Enter pressed as the dialog opens, and on the day's "-", leaves the day
// and every field as they were: no button is the dialog's default, and it
// opens on its first field.
TEST_F(HoursTest, EnterWhereItHasNoUseLeavesTheDay) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto* day = f.findChild<QDateEdit*>(QStringLiteral("dtpData"));
    ASSERT_NE(day, nullptr);
    const QDate shown = day->date();
    EXPECT_EQ(defaultButtons(&f).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(f.focusWidget())) << f.focusWidget()->objectName().toStdString();
    const QStringList before = fieldValues(&f);
    pressEnterWhereTheFocusIs(&f);
    auto* minus = f.findChild<QPushButton*>(QStringLiteral("lbMeno"));
    ASSERT_NE(minus, nullptr);
    minus->setFocus();
    QTest::keyClick(minus, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(day->date(), shown);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(changedValues(before, fieldValues(&f)).join(QStringLiteral("; ")).toStdString(), "");
}

// A day typed as a user types it: two pairs with Tab, one time corrected by
// clicking it and typing over it, Enter to store.
TEST_F(HoursTest, ADayTypedWithTabCorrectedByTypingOverAndStoredWithEnter) {
    TfrmOreOperatore f(nullptr);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    chooseMarioOnPoggio(f);
    auto focused = [] { return QApplication::focusWidget(); };
    auto keys = [&](const QString& text) {
        QTest::keyClicks(focused(), text);
        QApplication::processEvents();
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), k, m);
        QApplication::processEvents();
    };
    edit("eIN")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    keys(QStringLiteral("0730"));
    EXPECT_EQ(focused(), edit("eIN"));   // four digits do not move on by themselves
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eOUT"));
    keys(QStringLiteral("1200"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eIN2"));   // the hours field is passed over
    keys(QStringLiteral("1300"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eOUT2"));
    keys(QStringLiteral("1700"));
    key(Qt::Key_Tab);
    for (const auto& [name, text] : {std::pair{"eIN", "07:30"}, std::pair{"eOUT", "12:00"}, std::pair{"eOre", "04:30"},
                                     std::pair{"eIN2", "13:00"}, std::pair{"eOUT2", "17:00"}, std::pair{"eOre2", "04:00"}})
        EXPECT_EQ(edit(name)->text(), QLatin1String(text)) << name;
    // Clicking a time selects it: what is typed replaces it.
    QTest::mouseClick(edit("eIN"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(edit("eIN")->selectedText(), QStringLiteral("07:30"));
    keys(QStringLiteral("0800"));
    EXPECT_EQ(edit("eIN")->text(), QStringLiteral("08:00"));
    EXPECT_EQ(hoursRows(), 0);
    key(Qt::Key_Return);
    ASSERT_EQ(hoursRows(), 1) << prompter->lastMessage().toStdString();
    QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORE_GIORNO_TOT "
                                                                 "FROM ORE_OPERATORI WHERE ACCOUNT = 100"));
    ASSERT_TRUE(q.next());
    QStringList stored;
    for (int c = 0; c < 5; ++c)
        stored << q.value(c).toTime().toString(QStringLiteral("hh:mm"));
    EXPECT_EQ(stored.join(QLatin1Char(' ')), QStringLiteral("08:00 12:00 13:00 17:00 08:00"));
    // After INSERISCI the dialog is back on the operator ("Vai a Ope."):
    // the next record's first keys move no day and ask nothing.
    const QDate day = f.findChild<QDateEdit*>(QStringLiteral("dtpData"))->date();
    prompter->questions.clear();
    keys(QStringLiteral("7-30"));
    keys(QStringLiteral("7.30"));
    EXPECT_EQ(f.findChild<QDateEdit*>(QStringLiteral("dtpData"))->date(), day);
    EXPECT_TRUE(prompter->questions.isEmpty());
}

// The dialog's figures and times through their fields: typed, shown when
// the field is left (the figure its column keeps, the time whole), stored
// as shown; a text that is no figure or no time is refused naming the field
// and nothing is written.
TEST_F(HoursTest, TheDialogsFiguresAndTimesAreStoredAsShownOrRefusedByName) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    auto leave = [&](QLineEdit* e) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        emit e->editingFinished();
    };
    auto typeIn = [&](const char* name, const char* typed) {
        edit(name)->setText(QString::fromUtf8(typed));
        leave(edit(name));
    };
    const struct {
        int workType;
        const char* field;
        const char* typed;
        const char* shown;    // nullptr: refused, naming the caption
        const char* column;   // stored
        const char* stored;
        const char* caption;
    } cases[] = {
        {kPotatura, "eCostoORA", "10,555", "10,56", "COSTO_ORA", "10.56", "Costo h"},
        {kPotatura, "eCostoORA", "7.5", "7,5", "COSTO_ORA", "7.50", "Costo h"},
        {kPotatura, "eRetriORA", "9,999", "10,00", "RETRIBUZIONE_ORA", "10.00", "Retri h"},
        {kRaccolta, "eQuantita", "15,005", "15,01", "QUANTITA", "15.01", "Peso in Q.li"},
        {kPotatura, "eIN", "8.5", "08:50", "ORA_IN", "08:50", "IN"},
        {kPotatura, "eCostoORA", "12 q", nullptr, nullptr, nullptr, "Costo h"},
        {kRaccolta, "eQuantita", "1000", "1000", "QUANTITA", "1000.00", "Peso in Q.li"},
        {kRaccolta, "eQuantita", "30000000", nullptr, nullptr, nullptr, "Peso in Q.li"},
        {kPotatura, "eIN", "ab:cd", nullptr, nullptr, nullptr, "IN"},
    };
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        chooseMarioOnPoggio(f);
        f.findChild<QDateEdit*>(QStringLiteral("dtpData"))->setDate(QDate(2024, 5, 6).addDays(day++));
        auto* types = f.findChild<QComboBox*>(QStringLiteral("cbTipoLavo"));
        types->setCurrentIndex(types->findData(c.workType));
        emit types->activated(types->currentIndex());
        typeIn("eIN", "08:00");
        typeIn("eOUT", "12:00");
        if (c.workType == kRaccolta)
            typeIn("eQuantita", "10");
        prompter->messages.clear();
        const qint64 before = hoursRows();
        typeIn(c.field, c.typed);
        if (c.shown) {
            EXPECT_EQ(edit(c.field)->text(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            ASSERT_TRUE(f.InsMod(QStringLiteral("Inserisci"))) << prompter->lastMessage().toStdString();
            const QVariant v = MDBData().scalar(
                DbRole::MainAux, QStringLiteral("SELECT FIRST 1 %1 FROM ORE_OPERATORI WHERE ACCOUNT = 100 ORDER BY ID DESC")
                                     .arg(QLatin1String(c.column)));
            EXPECT_EQ(v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("hh:mm")) : money(v),
                      QString::fromUtf8(c.stored));
        } else {
            // Refused when left, and again when stored without leaving it.
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.caption))))
                << prompter->lastMessage().toStdString();
            edit(c.field)->setText(QString::fromUtf8(c.typed));
            prompter->messages.clear();
            EXPECT_FALSE(f.InsMod(QStringLiteral("Inserisci")));
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.caption))))
                << prompter->lastMessage().toStdString();
            EXPECT_EQ(hoursRows(), before);
        }
        f.AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL"));
    }
}

// A figure the dialog shows grouped, its decimals deleted by keys and the
// field left, is stored as it then shows: "1.250" is 1250 (a harvest's
// quintals, a cost and a pay per hour).
TEST_F(HoursTest, AGroupedFigureEditedByKeysIsStoredAsShown) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    auto typeIn = [&](const char* name, const char* typed) {
        edit(name)->setText(QString::fromUtf8(typed));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(name), &out);
    };
    const struct {
        int workType;
        const char* field;
        int figure;
        const char* column;
    } cases[] = {
        {kRaccolta, "eQuantita", 125, "QUANTITA"},
        {kPotatura, "eCostoORA", 1250, "COSTO_ORA"},
        {kPotatura, "eRetriORA", 1250, "RETRIBUZIONE_ORA"},
    };
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        chooseMarioOnPoggio(f);
        f.findChild<QDateEdit*>(QStringLiteral("dtpData"))->setDate(QDate(2024, 6, 3).addDays(day++));
        auto* types = f.findChild<QComboBox*>(QStringLiteral("cbTipoLavo"));
        types->setCurrentIndex(types->findData(c.workType));
        emit types->activated(types->currentIndex());
        typeIn("eIN", "08:00");
        typeIn("eOUT", "12:00");
        QLineEdit* e = edit(c.field);
        e->setText(groupedFigure(c.figure, heldFigureDecimals(e)));
        e->setModified(false);
        deleteDecimalsAndLeave(e);
        EXPECT_EQ(figureOf(e).value, Decimal(c.figure)) << e->text().toStdString();
        prompter->messages.clear();
        prompter->answers = {true, true};   // a rate past 50 € is asked about
        ASSERT_TRUE(f.InsMod(QStringLiteral("Inserisci"))) << prompter->lastMessage().toStdString();
        const QVariant v = MDBData().scalar(
            DbRole::MainAux, QStringLiteral("SELECT FIRST 1 %1 FROM ORE_OPERATORI WHERE ACCOUNT = 100 ORDER BY ID DESC")
                                 .arg(QLatin1String(c.column)));
        EXPECT_EQ(Decimal::fromVariant(v), Decimal(c.figure));
        f.AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL"));
    }
}

TEST_F(HoursTest, TheDialogsActiveOperatorsIncludeThoseLeavingToday) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto* cb = f.findChild<QComboBox*>(QStringLiteral("cbOperatore"));
    EXPECT_GE(cb->findData(kAnna), 0);   // leaves today
    EXPECT_LT(cb->findData(kLuca), 0);   // left yesterday
}

// ---- Screenshots of the demo ----------------------------------------------------

class HoursScreenshots : public WorkforceDemoShots {};

TEST_F(HoursScreenshots, DialogRegisterAndClockEventsOfTheDemo) {
    writeDemo();
    for (const char* mode : {"RISORSE UMANE", "TERZISTI"}) {
        TfrmOreOperatore f(nullptr);
        f.fromFORM = QLatin1String(mode);
        f.resize(1366, 728);
        f.show();
        QApplication::processEvents();
        f.FiltraGrid();
        auto* grid = f.findChild<QTableView*>(QStringLiteral("dbgOreLavo"));
        if (grid->model()->rowCount() > 0) {
            grid->selectRow(0);
            f.AggiornaDatiDaGrid(QString());
        }
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + (QLatin1String(mode) == QLatin1String("TERZISTI")
                                              ? QStringLiteral("/workforce-hours-dialog-contractors.png")
                                              : QStringLiteral("/workforce-hours-dialog-operators.png"))));
        f.close();
    }
    {
        TfrmMainRisorseUmane w(nullptr);
        w.resize(1366, 728);
        w.show();
        QApplication::processEvents();
        w.pcRisorseUmane->setCurrentWidget(w.tsEntrateUscite);
        w.registro->chkApzAtr->setChecked(true);
        w.registro->filtraOre();
        w.registro->evidenziaDate();
        w.registro->dbg1->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-hours-register.png")));
        w.pcRisorseUmane->setCurrentWidget(w.tsTimbrature);
        w.timbrature->filtraEventi();
        w.timbrature->dbgEventi->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-clock-events.png")));
        w.close();
    }
}

} // namespace

} } // namespace ORV_FILE_NS
