// The human-resources console: its tabs and show sequence, the operators
// tab's filter at today's edge, the guarded delete, the print selection,
// the credentials sheet and the accounts that see the consultant's import.
#include "DemoShotsFixture.h"

#include "registries/operators/OperatoriTab.h"
#include "base/Installation.h"
#include "reports/ReportModule.h"
#include "land/editors/AppLogin.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include "workforce/console/CommunicationsTab.h"
#include "workforce/charts/HoursChartTab.h"
#include <QChartView>
#include "workforce/records/WorkWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include "toolkit/grids/RowsModel.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QRegularExpression>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include "AppPeer.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/PresenceChart.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// Adds to the workforce estate what the console tests share: hours for an operator, an app login
// tied to one, and access to the register row that the delete function takes as its argument.
class ConsoleTest : public WorkforceTest {
protected:
    // Makes the operator the current row of the register and returns a copy of its record. The tab
    // must be prepared first. The EXPECT does not stop the test, so for an id that is not listed
    // the record would be that of whatever row was current.
    QSqlRecord operatorRow(registries::OperatoriTab* tab, qint64 id) {
        EXPECT_TRUE(tab->reg->locateId(id));
        return tab->reg->query().record(tab->reg->query().currentRow());
    }
    qint64 operators() const { return count("SELECT COUNT(*) FROM OPERATORI WHERE ACCOUNT = 100"); }
    // A morning's four hours of the operator at Rossi.
    static HoursRow morningOf(qint64 ope) {
        // A fresh row for each call, so a test can add costs or change times before inserting it.
        // The four hours from 8 to 12 are the factor behind the money totals checked further down.
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = ope;
        r.data = QDate(2024, 5, 2);
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(12, 0);
        r.tipoLavo = 100;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        return r;
    }
    void hoursOf(qint64 ope) { insertHours(morningOf(ope)); }
    // Creates the login and ties it to the operator in one unit, then returns its id. User name
    // and password are the texts the credentials sheet is searched for.
    qint64 appLogin(qint64 ope) {
        qint64 id = 0;
        runInUnit([&] {
            land::AppLoginData d;
            d.userName = "mario@example.it";
            d.password = "Segreta#2024";
            d.nomeBreve = "MARIO";
            d.attivazione = LandEstate::today();
            land::AppLoginOwner o;
            o.azienda = LandEstate::kRossi;
            o.tipoUtente = "OPERATORE";
            id = land::AppLoginWrite().write(d, o);
            // The login is written for the company and does not mention the operator. This column
            // alone makes it his: the guarded delete and the credentials sheet both depend on it.
            updateKeyed("OPERATORI", {{"ID_UTENTE_ACC_APP", id}}, ope);
        });
        return id;
    }
};

// Each tab has its own period boxes, and the show sequence must fill them all. Most start on the
// current month; one pair and one single date start on today instead.
TEST_F(ConsoleTest, OpensOnTheHoursTabWithEveryPeriodOnThisMonth) {
    TfrmMainRisorseUmane w(nullptr);
    underTenantCheck([&] {
        w.show();
        // Lets the events posted by the show run, so the checks below see the window after its
        // opening sequence and not halfway through it.
        QApplication::processEvents();
    });
    // An ASSERT, because the loop below reads six tabs by index.
    ASSERT_EQ(w.pcRisorseUmane->count(), 6);
    const QStringList captions{"Operatori", "Entrate Uscite", "Timbrature", "Comunicazioni", "Localizza",
                               "Statistiche"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.pcRisorseUmane->tabText(i), captions[i]);
    EXPECT_EQ(w.pcRisorseUmane->currentWidget(), w.tsEntrateUscite);
    EXPECT_EQ(w.pnlTitolo->text(), "RISORSE UMANE");
    EXPECT_TRUE(w.comunicazioni->rows().isEmpty());   // empty until the first refresh
    EXPECT_FALSE(w.statistiche->dbcOreLavo->isVisibleTo(&w));   // hidden until the first rebuild
    for (QDateEdit* from : {w.dtpDaDataOre, w.dtpDaData, w.dtpDaDataDET, w.dtpDaDataSE, w.dtpDaDataChart})
        EXPECT_EQ(from->date(), QDate(2024, 5, 1)) << from->objectName().toStdString();
    for (QDateEdit* to : {w.dtpADataOre, w.dtpAData, w.dtpADataDET, w.dtpaDataSE, w.dtpADataChart})
        EXPECT_EQ(to->date(), QDate(2024, 5, 31));
    for (QDateEdit* today : {w.dtpDaDataPR, w.dtpADataPR, w.dtpDataLOC})
        EXPECT_EQ(today->date(), LandEstate::today());
    EXPECT_EQ(w.lbMeseAnno->text(), "MAGGIO  2024");
    EXPECT_EQ(w.cbAnnoOP->currentText(), "2024");
    EXPECT_TRUE(w.cbMeseOP->currentText().startsWith("05"));
    EXPECT_EQ(w.operatori->reg->rowCount(), 3);
    // Usable on a laptop's screen.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    EXPECT_LE(w.height(), 728);
    // The size is measured again with the operators tab in front, as its contents differ from
    // those of the hours tab measured above.
    w.pcRisorseUmane->setCurrentWidget(w.tsOperatori);
    QApplication::processEvents();
    EXPECT_LE(w.minimumSizeHint().height(), 728);
    // The bottom edge of the box, converted to window coordinates, has to lie between 0 and the
    // window's height; beyond that the lowest selection box would be cut off.
    EXPECT_GT(w.cbLuogoOpeST->mapTo(&w, QPoint(0, w.cbLuogoOpeST->height())).y(), 0);
    EXPECT_LE(w.cbLuogoOpeST->mapTo(&w, QPoint(0, w.cbLuogoOpeST->height())).y(), w.height());
    w.close();
}

// The end date is inclusive. Anna and Luca stand on either side of that edge, today and yesterday,
// so an error of one day in either direction moves a name to the wrong list.
TEST_F(ConsoleTest, ActiveOperatorsIncludeOneWhoseEmploymentEndsToday) {
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    // Reads the surnames from the first column and sorts them, so the checks do not depend on the
    // order of the grid.
    auto shown = [&] {
        QStringList names;
        for (int r = 0; r < w.operatori->reg->rowCount(); ++r)
            names << w.operatori->reg->rowTexts(r).value(0);
        names.sort();
        return names.join(",");
    };
    // click() and not setChecked(), because only a click emits clicked(), as a user's choice
    // would.
    w.operatori->rbAttiveOPE->click();
    EXPECT_EQ(shown(), "NERI,ROSSI");   // Anna's employment ends today
    w.operatori->rbNONAttiveOPE->click();
    EXPECT_EQ(shown(), "VERDI");        // Luca's ended yesterday
    w.operatori->rbTutteOPE->click();
    EXPECT_EQ(shown(), "NERI,ROSSI,VERDI");
    w.close();
}

// Each operator meets a different outcome: Mario has a login, Luca has hours, and Anna has
// neither, so she alone reaches the question.
TEST_F(ConsoleTest, DeletingAnOperatorIsGuarded) {
    hoursOf(kLuca);
    appLogin(kMario);
    // The list definition is the registry's own with the delete action of the console put in. The
    // test calls that function directly and uses the tab for its rows.
    registries::OperatoriTab tab(nullptr, [] {
        ListDef d = registries::operatorsList();
        d.deleteAction = &deleteOperatoreRU;
        return d;
    }());
    // Loads the register; without rows operatorRow() would have nothing to locate.
    tab.prepare();
    // An app login: refused before anything is asked.
    EXPECT_FALSE(deleteOperatoreRU(operatorRow(&tab, kMario)));
    EXPECT_EQ(prompter->lastMessage(), "Record non Cancellabile xchè abilitato APP.");
    // Only hours: refused naming them.
    EXPECT_FALSE(deleteOperatoreRU(operatorRow(&tab, kLuca)));
    EXPECT_TRUE(prompter->lastMessage().contains("Ore Operatori n.")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().endsWith("Eliminazione Impossibile."));
    // No at the documents question: nothing deleted.
    prompter->answers = {false};
    EXPECT_FALSE(deleteOperatoreRU(operatorRow(&tab, kAnna)));
    // The count is taken between the two answers, so a delete that went ahead despite the No would
    // be noticed here and not hidden by the Yes that follows.
    EXPECT_EQ(operators(), 3);
    // Yes: the row goes.
    prompter->answers = {true};
    underTenantCheck([&] { EXPECT_TRUE(deleteOperatoreRU(operatorRow(&tab, kAnna))); });
    EXPECT_EQ(operators(), 2);
    // The row count alone could drop by the wrong operator; this makes sure that the one missing
    // is Anna.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OPERATORI WHERE ID = :ID", {{"ID", kAnna}}), 0);
}

// Goes through the register's controls in the order a user might, each step starting from the
// state the last one left. A step moved or removed changes what the next ones begin with.
TEST_F(ConsoleTest, RegisterOperatorSwitchDateColoursAndTitleSort) {
    hoursOf(kMario);
    {
        // Luca's hour lies a week after Mario's morning. Two different days are needed both for
        // the date sort and for the alternating backgrounds.
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kLuca;
        r.data = QDate(2024, 5, 9);
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(9, 0);
        r.tipoLavo = 100;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        insertHours(r);
    }
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    HoursRegisterTab* reg = w.registro;

    // "ATTIVI" drops Luca, who left yesterday, and clears the choice.
    w.cbOperatore->setCurrentIndex(w.cbOperatore->findData(kMario));
    // findData() gives -1 for an absent entry, so at least 0 means listed and below 0 means
    // dropped.
    EXPECT_GE(w.cbOperatore->findData(kLuca), 0);
    // The caption names the state in force and not the one a click would bring: it reads "TUTTI"
    // while Luca is still listed.
    EXPECT_EQ(w.tsFiltraOpAttiviEU->text(), "TUTTI");
    w.tsFiltraOpAttiviEU->click();
    EXPECT_EQ(w.tsFiltraOpAttiviEU->text(), "ATTIVI");
    EXPECT_LT(w.cbOperatore->findData(kLuca), 0);
    EXPECT_GE(w.cbOperatore->findData(kMario), 0);
    // Mario is still in the list, yet the choice falls back to the entry with id 0, which stands
    // for no operator.
    EXPECT_EQ(w.cbOperatore->currentData().toLongLong(), 0);
    w.tsFiltraOpAttiviEU->click();
    EXPECT_GE(w.cbOperatore->findData(kLuca), 0);
    // A company that employs nobody empties the list; "DOVE ha Lavorato" does not narrow it.
    w.cbAzienda->setCurrentIndex(w.cbAzienda->findData(LandEstate::kBianchi));
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it to run the same handler.
    emit w.cbAzienda->activated(w.cbAzienda->currentIndex());
    // What remains is the single entry for no operator.
    EXPECT_EQ(w.cbOperatore->count(), 1);
    w.rbAzDoveHaLavorato->click();
    EXPECT_EQ(w.cbAzienda->currentData().toLongLong(), LandEstate::kBianchi);
    EXPECT_GE(w.cbOperatore->findData(kMario), 0);
    w.rbAzDoveDipendente->click();
    // Back on the employer's meaning, the same company empties the list again although the company
    // box was not touched.
    EXPECT_EQ(w.cbOperatore->count(), 1);
    // Reset: no company, every operator, this month.
    w.cbMese->setCurrentIndex(2);
    // Index 2 is February, since this box has an entry before January.
    emit w.cbMese->activated(2);
    EXPECT_EQ(w.lbMeseAnno->text(), "FEBBRAIO  2024");
    // The reset must undo all that the steps above left behind: Bianchi as company, the emptied
    // operator list and February.
    reg->imgResetInOut->click();
    EXPECT_EQ(w.cbAzienda->currentData().toLongLong(), 0);
    EXPECT_GE(w.cbOperatore->findData(kMario), 0);
    EXPECT_EQ(w.lbMeseAnno->text(), "MAGGIO  2024");
    EXPECT_EQ(w.dtpDaData->date(), QDate(2024, 5, 1));

    // Newest first; a click on "Ope" sorts by persons, "Data" ascending then descending.
    reg->filtraOre();
    ASSERT_EQ(reg->model->rowCount(), 2);
    // The column is found by its title, so adding or moving columns in the register does not break
    // the checks.
    const int data = int(registerTitles().indexOf("Data"));
    EXPECT_EQ(reg->model->index(0, data).data().toString(), "09/05/2024");
    // Emitting the header's signal stands in for a mouse click. The first click sorts ascending
    // although the list was already ordered by date, newest first.
    reg->dbg1->horizontalHeader()->sectionClicked(data);
    EXPECT_EQ(reg->model->index(0, data).data().toString(), "02/05/2024");
    reg->dbg1->horizontalHeader()->sectionClicked(data);
    EXPECT_EQ(reg->model->index(0, data).data().toString(), "09/05/2024");
    reg->filtraOre();   // the sort holds over a reload
    EXPECT_EQ(reg->model->index(0, data).data().toString(), "09/05/2024");

    // "EVIDENZIA DATE": two days, two backgrounds; the second click switches it off.
    const int ope = int(registerTitles().indexOf("Operatore"));
    reg->imgEvidenziaDate->click();
    ASSERT_TRUE(reg->datesHighlighted());
    // Row 0 is Luca's 9 May and row 1 Mario's 2 May, so the two cells belong to different days.
    const QBrush a = reg->model->index(0, ope).data(Qt::BackgroundRole).value<QBrush>(),
                 b = reg->model->index(1, ope).data(Qt::BackgroundRole).value<QBrush>();
    // A cell without a background converts to a default brush, whose style is NoBrush. This has to
    // be ruled out before the colours are compared, as a colour on one row only would also differ.
    EXPECT_NE(a.style(), Qt::NoBrush);
    EXPECT_NE(a.color(), b.color());
    reg->imgEvidenziaDate->click();
    EXPECT_FALSE(reg->datesHighlighted());
    EXPECT_EQ(reg->model->index(0, ope).data(Qt::BackgroundRole).value<QBrush>().style(), Qt::NoBrush);
    // A third click shows that the button toggles again and was not merely switched off for good.
    reg->imgEvidenziaDate->click();
    EXPECT_TRUE(reg->datesHighlighted());
    w.close();
}

// The register's totals line at a laptop's size: a pay of millions shows
// whole ("RETRIB. 1.379.458,08"), its figures wrapping onto the rows below
// rather than cut.
TEST_F(ConsoleTest, TheRegistersMoneyTotalsShowWholeOnALaptop) {
    // The rates are multiplied by the four hours of the morning: 298765.43 x 4 = 1195061.72 for
    // the cost and 344864.52 x 4 = 1379458.08 for the pay, the figures looked for in the label.
    HoursRow r = morningOf(kMario);
    r.costoOra = Decimal::fromString(QStringLiteral("298765.43"));
    r.retribuzioneOra = Decimal::fromString(QStringLiteral("344864.52"));
    insertHours(r);
    TfrmMainRisorseUmane w(nullptr);
    // A window of 1366 by 708 that starts 30 pixels down, so its lower edge is at 738.
    w.setGeometry(0, 30, 1366, 738 - 30);
    w.show();
    QApplication::processEvents();
    HoursRegisterTab* reg = w.registro;
    reg->filtraOre();
    // The new text changes what the label needs, so the layout has to settle before its size is
    // measured.
    QApplication::processEvents();
    const QString text = reg->lbTotOre->text();
    ASSERT_TRUE(text.contains(QStringLiteral("RETRIB. 1.379.458,08"))) << text.toStdString();
    ASSERT_TRUE(text.contains(QStringLiteral("COSTO 1.195.061,72"))) << text.toStdString();
    const QLabel* l = reg->lbTotOre;
    // The size of a label that is not shown would say nothing about what the user sees.
    ASSERT_TRUE(l->isVisible());
    const QRect room = l->contentsRect();
    // Every figure fits the label's width, and the wrapped lines its height.
    const QFontMetrics fm(l->font());
    // Wrapping breaks lines at blanks, so the widest single word decides whether anything is cut
    // at the side.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_LE(fm.horizontalAdvance(word), room.width()) << word.toStdString();
    // heightForWidth() gives the height the wrapped text needs at the present width; if that were
    // more than the label has, the last line would be cut.
    EXPECT_LE(l->heightForWidth(l->width()), l->height()) << text.toStdString();
    w.close();
}

// Year and month are separate boxes, and changing one must keep the other: February chosen in 2024
// stays February when the year becomes 2023, and its last day moves from 29 to 28.
TEST_F(ConsoleTest, ClockEventMonthsSetThePeriodAndResetBringsThisMonthBack) {
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    ClockEventsTab* tab = w.timbrature;
    ASSERT_EQ(w.cbMeseDET->count(), 12);
    EXPECT_EQ(w.cbMeseDET->itemText(0), "01- GEN");
    EXPECT_EQ(w.cbMeseDET->itemText(11), "12- DIC");
    EXPECT_EQ(w.cbMeseDET->currentText(), "05- MAG");
    // Index 1 is February here, because this box holds just the twelve months with no entry before
    // January.
    w.cbMeseDET->setCurrentIndex(1);
    emit w.cbMeseDET->activated(1);
    EXPECT_EQ(w.dtpDaDataDET->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.dtpADataDET->date(), QDate(2024, 2, 29));
    const int y2023 = w.cbAnnoDET->findText("2023");
    w.cbAnnoDET->setCurrentIndex(y2023);
    emit w.cbAnnoDET->activated(y2023);
    // From here the period is read through the tab's filter, which shows that the date boxes and
    // the filter used for loading agree.
    EXPECT_EQ(tab->filter().from, QDate(2023, 2, 1));
    EXPECT_EQ(tab->filter().to, QDate(2023, 2, 28));

    tab->tsFiltraOpAttiviDET->click();
    EXPECT_EQ(tab->tsFiltraOpAttiviDET->text(), "ATTIVI");
    // The switch uses the same edge as the operators tab: Luca, who left yesterday, is dropped,
    // and Anna, whose last day is today, stays.
    EXPECT_LT(tab->cbOperatoreDET->findData(kLuca), 0);
    EXPECT_GE(tab->cbOperatoreDET->findData(kAnna), 0);
    // Chosen so that the reset has an operator to clear; the filter must report 0 afterwards.
    tab->cbOperatoreDET->setCurrentIndex(tab->cbOperatoreDET->findData(kAnna));

    // The reset sets both pairs of dates to the whole month, including the pair that opens on
    // today.
    tab->imgResetTIM->click();
    for (QDateEdit* from : {w.dtpDaDataDET, w.dtpDaDataPR})
        EXPECT_EQ(from->date(), QDate(2024, 5, 1)) << from->objectName().toStdString();
    for (QDateEdit* to : {w.dtpADataDET, w.dtpADataPR})
        EXPECT_EQ(to->date(), QDate(2024, 5, 31)) << to->objectName().toStdString();
    EXPECT_EQ(w.cbMeseDET->currentText(), "05- MAG");
    EXPECT_EQ(w.cbAnnoDET->currentText(), "2024");
    EXPECT_EQ(tab->filter().operatore, 0);
    w.close();
}

// Checks the rule first on the plain structure, then through the boxes of the window, so a failure
// shows whether the calculation or the wiring is at fault.
TEST_F(ConsoleTest, PrintSelectionFollowsTheMonthAndResets) {
    PrintSelection s;
    // Any day serves to name the month: from 10 February 2024 the period becomes the 1st to the
    // 29th.
    s.reset(QDate(2024, 2, 10));
    EXPECT_EQ(s.from, QDate(2024, 2, 1));
    EXPECT_EQ(s.to, QDate(2024, 2, 29));
    s.choose(0, 2023);   // no month: the whole year
    EXPECT_EQ(s.from, QDate(2023, 1, 1));
    EXPECT_EQ(s.to, QDate(2023, 12, 31));

    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    w.cbMeseOP->setCurrentIndex(2);   // "02-FEBBRAIO"
    emit w.cbMeseOP->activated(2);
    EXPECT_EQ(w.dtpDaDataOre->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.dtpADataOre->date(), QDate(2024, 2, 29));
    // Index 1 is the first entry after the one for no choice. Both boxes are set so that the reset
    // below has something to undo.
    w.cbAziendaOpeST->setCurrentIndex(1);
    w.cbOperatoreOpeST->setCurrentIndex(1);
    EXPECT_GT(w.printSelection().azienda, 0);
    w.resetPrintSelection();
    // Read anew after the reset, since printSelection() returned a value and not a view of the
    // boxes.
    const PrintSelection r = w.printSelection();
    EXPECT_EQ(r.from, QDate(2024, 5, 1));
    EXPECT_EQ(r.to, QDate(2024, 5, 31));
    EXPECT_EQ(r.azienda, 0);
    EXPECT_EQ(r.operatore, 0);
    w.close();
}

// The accounts are checked first without the setting in the file and then with it. Account 100 is
// in the first set only, so the menu entry must disappear for the account the tests run under.
TEST_F(ConsoleTest, TheConsultantImportShowsOnlyForTheAccountsOfTheSetting) {
    EXPECT_TRUE(consultantImportShown(100));
    EXPECT_TRUE(consultantImportShown(1022));
    EXPECT_TRUE(consultantImportShown(1055));
    EXPECT_FALSE(consultantImportShown(200));
    {
        TfrmMainRisorseUmane w(nullptr);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.ImportaOREdaFileEsterno->isVisible());
        // It is an entry of the register's "UTILITA'" menu.
        const auto* utility = w.findChild<QMenu*>(QStringLiteral("pmUtilityInOut"));
        ASSERT_NE(utility, nullptr);
        EXPECT_TRUE(utility->actions().contains(w.ImportaOREdaFileEsterno));
        w.close();
    }
    {
        // The block matters: the settings object writes its file when it is destroyed, so the
        // value is on disk before the installation is loaded again below.
        QSettings ini(inst->path("orvantia.ini"), QSettings::IniFormat);
        ini.setValue(QString::fromLatin1(kImportAccountsSetting), "1022,1055");
    }
    // Makes the installation current anew from the same folder, so that the changed file is taken
    // into account.
    Installation::setCurrent(inst->folder());
    EXPECT_FALSE(consultantImportShown(100));
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.ImportaOREdaFileEsterno->isVisible());
    w.close();
}

// Runs the pdftotext program, keeping the page layout, and returns what it writes to standard
// output, waiting at most 30 seconds. If the program is not there the result is empty, so a check
// that a text is absent needs one beside it that another text is present.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report devices are set to PDF so that nothing goes to a preview or printer, and each print
// writes to the same path. The text must therefore be read again after every print.
TEST_F(ConsoleTest, CredentialsAndOperatorSheetsArePrinted) {
    // Without a login Mario would have no credentials to print.
    appLogin(kMario);
    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/CredenzialiUtenteAPP.rtm"),
                QDir(layouts).filePath("CredenzialiUtenteAPP.rtm"));
    reports::setReportsFolder(layouts);
    reports::MDBReport().report("ppOre").device = reports::Report::Device::Pdf;
    const QString pdf = QDir(layouts).filePath("ppOre.pdf");
    reports::MDBReport().report("ppOre").pdfFileName = pdf;

    // No company picture: the program's logo.
    QVariantMap row = registries::credenzialiRow(kMario);
    EXPECT_TRUE(row.value("IMG_AZIENDA").toString().endsWith("IconeProgramma/Orvantia.png"));
    ASSERT_TRUE(registries::printCredenziali(kMario));
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Segreta#2024")) << text.toStdString();
    EXPECT_TRUE(text.contains("mario@example.it"));

    // The company's picture once it has one.
    updateKeyed("AZIENDA", {{"FORMATO_FILE", "png"}}, LandEstate::kRossi);
    // Asks the program itself for the path of the picture, so the image is saved exactly where the
    // sheet will look for it.
    const QString picture = getFileNameEPathImgDB(100, "AZIENDA", LandEstate::kRossi, LandEstate::kRossi, "png", "IMG1");
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(picture));
    row = registries::credenzialiRow(kMario);
    // The company's own picture now takes the place of the program's logo, for the same operator
    // and with no change to his data.
    EXPECT_EQ(row.value("IMG_AZIENDA").toString(), picture);
    ASSERT_TRUE(registries::printCredenziali(kMario));
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Segreta#2024"));

    // The operator sheet of the selected operator, then of all those shown.
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/RiepilogoOperatori.rtm"),
                QDir(layouts).filePath("RiepilogoOperatori.rtm"));
    const QString sheet = QDir(layouts).filePath("ppAnaOpe.pdf");
    reports::MDBReport().report("ppAnaOpe").device = reports::Report::Device::Pdf;
    reports::MDBReport().report("ppAnaOpe").pdfFileName = sheet;
    {
        TfrmMainRisorseUmane w(nullptr);
        w.show();
        QApplication::processEvents();
        // Moves the selection to Anna. The first action prints the selected row and the second
        // every row shown, so this decides only the first sheet.
        ASSERT_TRUE(w.operatori->reg->locateId(kAnna));
        // The actions are found by their object names, which therefore have to stay as they are
        // even if the captions change.
        w.findChild<QAction*>("AnagraficaOperatoreSelezionato")->trigger();
        text = pdfText(sheet);
        EXPECT_TRUE(text.contains("NERI Anna")) << text.toStdString();
        // Meaningful because Anna was found in the same text just above.
        EXPECT_FALSE(text.contains("ROSSI Mario"));
        w.findChild<QAction*>("AnagraficaTuttiOperatoriFiltrati")->trigger();
        text = pdfText(sheet);
        EXPECT_TRUE(text.contains("NERI Anna"));
        EXPECT_TRUE(text.contains("ROSSI Mario"));
        w.close();
    }
    // Folder and report settings are shared by the whole program, so they are put back for the
    // tests that run after this one.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// Collects the captions in menu order, group headings included, so a comparison also notices an
// entry that has moved.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << a->text();
    return out;
}

// The captions are compared letter by letter with their leading blanks. Two entries may share a
// caption, as "- Sintetica" does under both groups, and are told apart by their position.
TEST_F(ConsoleTest, PrintAndExportMenusHoldTheEntriesOfTheirTab) {
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    const QStringList operators{
        "            ORE DIPENDENTI", "- Sintetica", "- Dettaglio", "- Ore Totali Giorno", "- Con Dettaglio LAVORI",
        "- Distibuzione su Podere", "- Incidenza HA",
        "STAMPA OPERATORI", "- Anagrafica Operatori", "- Credenziali UTENTE APP", "..",
        "- Anagrafica Operatore Selezionato", "- Anagrafica di Tutti gli Operatori Filtrati",
        "         LAVORAZIONI C/ TERZI", "- Sintetica", "- Con Dettagli Lavoro", "- Con Dettagli Lavoro e Podere",
        "- Con Dettaglio Lavoro Podere Sintetco", "- Incidenza HA"};
    EXPECT_EQ(captions(w.operatori->imgStampa->menu()), operators);
    const QStringList inOut{
        "            ORE DIPENDENTI", "- Sintetica", "- Dettaglio", "- Ore Totali Giorno", "- Con Dettaglio LAVORI",
        "- Distibuzione su Podere", "         LAVORAZIONI C/ TERZI", "- Sintetica", "- Con Dettagli Lavoro",
        "- Con Dettagli Lavoro e Podere", "- Con Dettaglio Lavoro Podere Sintetico"};
    EXPECT_EQ(captions(w.imgStampaInOut->menu()), inOut);
    EXPECT_EQ(w.imgStampaInOut->menu()->objectName(), QStringLiteral("pmStampaInOut"));
    const QStringList excel{"___________________  MODULO ORIZZONTALE ___________________",
                            "- Solo le ORE TIMBRATE (Lavoro, Malattia e Cassa)",
                            "- Completamenta TUTTI i Dati Mancanti in Automatico",
                            "- Completa solo STRAORDINARIE e PERMESSI in Automatico",
                            "_____________________  MODULO VERTICALE  ____________________",
                            "- Completamenta TUTTI i Dati Mancanti in Automatico",
                            "- Completa solo STRAORDINARIE e PERMESSI in Automatico",
                            "ESPORTAZIONI EXCEL", "- Ore Totali Giorno", "- Operatore - Luogo - Lavoro",
                            "- Operatore - Luogo - Lavoro - ATR"};
    // The Excel menu is the same on both tabs, so one list serves for the two buttons.
    EXPECT_EQ(captions(w.imgEXC->menu()), excel);
    EXPECT_EQ(captions(w.imgEXCInOut->menu()), excel);
    // Group captions do nothing.
    for (const QMenu* m : {w.operatori->imgStampa->menu(), w.imgStampaInOut->menu(), w.imgEXC->menu()})
        for (const QAction* a : m->actions())
            if (!a->text().startsWith(QLatin1Char('-')) && a->text() != QLatin1String("..")) {
                // An entry that can be chosen starts with a dash. The other captions are headings
                // and must be disabled, with ".." left out of the check.
                EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            }
    w.close();
}

// Returns the first entry with the caption, so a caption that occurs twice reaches only the upper
// one. Callers trigger the result at once and must name an entry that exists.
QAction* entry(const QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// The same menu entries work from two tabs, each with its own selection: the hours tab is narrowed
// to an operator, the operators tab is given an empty month.
TEST_F(ConsoleTest, HoursMenusPrintAndWriteTheTabsSelection) {
    // Both have the same morning, so only the operator chosen on the tab can keep Luca out of the
    // print.
    hoursOf(kMario);
    hoursOf(kLuca);
    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    // QFile::copy() does not overwrite, so a layout already in the folder has to go first.
    QFile::remove(QDir(layouts).filePath("OreDettaglio.rtm"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/OreDettaglio.rtm"), QDir(layouts).filePath("OreDettaglio.rtm"));
    reports::setReportsFolder(layouts);
    const QString pdf = QDir(layouts).filePath("ppOre.pdf");
    reports::MDBReport().report("ppOre").device = reports::Report::Device::Pdf;
    reports::MDBReport().report("ppOre").pdfFileName = pdf;
    {
        TfrmMainRisorseUmane w(nullptr);
        w.show();
        QApplication::processEvents();
        // "Entrate Uscite": the register's operator narrows the print and names it in the subtitle.
        w.pcRisorseUmane->setCurrentWidget(w.tsEntrateUscite);
        w.cbOperatore->setCurrentIndex(w.cbOperatore->findData(kMario));
        // A missing operator would set the index to -1, and the print would then no longer test
        // the narrowing.
        ASSERT_GE(w.cbOperatore->currentIndex(), 0);
        entry(w.imgStampaInOut->menu(), "- Dettaglio")->trigger();
        QString text = pdfText(pdf);
        // The blanks between period and name depend on how the page is laid out as text, hence the
        // pattern that allows any number of them.
        EXPECT_TRUE(text.contains(QRegularExpression("01\\.05\\.2024 -->\\s+31\\.05\\.2024\\s+ROSSI"))) << text.toStdString();
        EXPECT_TRUE(text.contains("ROSSI Mario"));
        EXPECT_FALSE(text.contains("VERDI Luca"));
        EXPECT_EQ(w.lbStatus->text(), QStringLiteral("..."));

        // The detail file with the origin columns ("T.O." on either tab).
        w.cbTipoOreOP->setChecked(true);
        // The check boxes of the two tabs mirror each other: setting the one on the operators tab
        // must also tick the one on the hours tab, whose export is run next.
        EXPECT_TRUE(w.cbTipoOre->isChecked());
        prompter->answers = {false};
        entry(w.imgEXCInOut->menu(), "- Operatore - Luogo - Lavoro")->trigger();
        // The only question so far, so the print above asked nothing. The answer is No, and the
        // file is written all the same.
        ASSERT_EQ(prompter->questions.size(), 1);
        EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi Aprirlo?")));
        // The name comes from the period, year and short month, and not from the day of the
        // export.
        QFile f(QDir(tmpFolder()).filePath("2024 mag Ore Dettaglio.csv"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("Tipo Ore;Fonte;Uff/App;Data"));

        // "Operatori": a month without hours.
        w.pcRisorseUmane->setCurrentWidget(w.tsOperatori);
        // The hours lie on 2 May, so June finds none. The operators tab reads its own dates, which
        // is why the period is set here and not on the hours tab.
        w.dtpDaDataOre->setDate(QDate(2024, 6, 1));
        w.dtpADataOre->setDate(QDate(2024, 6, 30));
        entry(w.operatori->imgStampa->menu(), "- Dettaglio")->trigger();
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
        EXPECT_EQ(w.lbStatusOP->text(), QStringLiteral("Nessun record Trovato."));
        w.close();
    }
    // Undoes the folder and device set above, which would otherwise stay in force for later tests.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// The window with the image's menu drawn open under the image.
QImage withMenuOpen(QWidget* window, QToolButton* image) {
    // An open menu is a window of its own and would not appear in a grab of the console, so the
    // two pictures are taken apart and combined.
    QMenu* menu = image->menu();
    QPoint at = image->mapTo(window, QPoint(0, image->height()));
    // The menu has not been shown, so it has no style or final size yet; both are needed before it
    // can be grabbed.
    menu->ensurePolished();
    menu->adjustSize();
    QImage shot = window->grab().toImage();
    const QImage list = menu->grab().toImage();
    // Moves the menu left if it would pass the right edge: in a picture 1366 wide, a menu 400 wide
    // meant for x 1100 is drawn at 966. The next line does the same for the height and never goes
    // above the top.
    at.setX(std::min(at.x(), shot.width() - list.width()));
    at.setY(std::max(0, std::min(at.y(), shot.height() - list.height())));
    QPainter p(&shot);
    p.drawImage(at, list);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A rectangle drawn with a one-pixel pen reaches one pixel past its size on the right and at
    // the bottom, so it is reduced to stay on the menu's edge.
    p.drawRect(QRect(at, list.size()).adjusted(0, 0, -1, -1));
    return shot;
}

// The console on the operators tab of the demo, when ORV_WORKFORCE_SCREENSHOTS
// names a folder.
class WorkforceScreenshots : public WorkforceDemoShots {};

// The pictures follow one window through its tabs. Pending events are processed before each grab
// so that it shows the finished layout.
TEST_F(WorkforceScreenshots, ConsoleOnTheOperatorsTabOfTheDemo) {
    writeDemo();
    {
        TfrmMainRisorseUmane w(nullptr);
        w.resize(1366, 728);
        w.show();
        QApplication::processEvents();
        w.pcRisorseUmane->setCurrentWidget(w.tsOperatori);
        w.operatori->reg->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-console-operators.png")));
        // The hours tab with the import of the app's clock events.
        w.pcRisorseUmane->setCurrentWidget(w.tsEntrateUscite);
        // The register is loaded explicitly, so the picture has the demo's hours in it.
        w.registro->filtraOre();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-console-hours-import.png")));
        // The print menus open under their images.
        const struct {
            QWidget* tab;
            QToolButton* image;
            const char* file;
        } menus[] = {{w.tsEntrateUscite, w.imgStampaInOut, "/workforce-print-menu-hours.png"},
                     {w.tsOperatori, w.operatori->imgStampa, "/workforce-print-menu-operators.png"}};
        // The tab has to be in front and laid out before its picture is taken, because the menu is
        // placed by the button's position in the window.
        for (const auto& m : menus) {
            w.pcRisorseUmane->setCurrentWidget(m.tab);
            QApplication::processEvents();
            ASSERT_TRUE(withMenuOpen(&w, m.image).save(out + QLatin1String(m.file)));
        }
        w.close();
    }
}

} // namespace

namespace {

// The communications, the hours chart, the presence chart and the board of
// four places of the demo, with a few app events written for today.
TEST_F(WorkforceScreenshots, CommunicationsChartsAndBoardOfTheDemo) {
    writeDemo(QTime(17, 0));
    QList<qint64> places;
    // Ordered by ID, so each run picks the same places.
    QSqlQuery q = MDBData().read(DbRole::MainAux, "SELECT FIRST 4 ID FROM LUOGO WHERE ACCOUNT = 100 ORDER BY ID");
    while (q.next())
        places << q.value(0).toLongLong();
    // The new ids follow from the number already found: with two places in the demo they are 9102
    // and 9103. Four are needed because the events below index the list modulo 4.
    while (places.size() < 4) {   // the demo may hold fewer places
        const qint64 id = 9100 + places.size();
        insertRow("LUOGO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("LU%1").arg(id)},
                            {"NOME", QStringLiteral("Poggio %1").arg(places.size())},
                            {"NOME_BREVE", QStringLiteral("Poggio %1").arg(places.size())}});
        places << id;
    }
    AppPeer peer(100);
    const char* names[] = {"Mario", "Anna", "Luca", "Sara", "Piero", "Giulia"};
    // Six users on four places, so the fifth and sixth share the first two, and the board has
    // places with more than one person.
    for (int i = 0; i < 6; ++i) {
        const qint64 user = 7100 + i;
        insertRow("UTENTE", {{"ID", user}, {"EMAIL", QStringLiteral("u%1@example.org").arg(user)}, {"NOME", names[i]},
                             {"NOME_BREVE", names[i]}, {"TIPO_UTENTE", "OPERATORE"}});
        const qint64 place = places[i % 4];
        // Each pass takes the lowest operator that has no app user yet. The pass before has just
        // filled one, so three passes reach three different operators; the other three users stay
        // without an operator.
        if (i < 3)   // the first operators of the demo clock in with these users
            MDBData().write(DbRole::Main,
                            "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ACCOUNT = 100 AND ID = "
                            "(SELECT MIN(o.ID) FROM OPERATORI o WHERE o.ACCOUNT = 100 AND o.ID_UTENTE_ACC_APP IS NULL)",
                            {{"U", user}});
        peer.event(900, user, QDateTime(today, QTime(7, 10 * i)), {{"LUOGO", place}});
        // Every second user has a later event at noon, at the next place round the list, so some
        // of them are seen at two places on the same day.
        if (i % 2 == 0)
            peer.event(901, user, QDateTime(today, QTime(12, 5 * i)), {{"LUOGO", places[(i + 1) % 4]}});
        // The values vary so that the list shows its different looks: the quantity is 0 for the
        // first and fourth user and 2.5, 5, 10 and 12.5 for the others, and every second one has a
        // note.
        peer.event(905, user, QDateTime(today, QTime(9, 3 * i)),
                   {{"LUOGO", place}, {"QUANTITA", i % 3 == 0 ? QVariant(0) : QVariant(2.5 * i)},
                    {"NOTE", i % 2 ? QStringLiteral("cancello aperto") : QString()}});
    }
    {
        TfrmMainRisorseUmane w(nullptr);
        w.resize(1366, 728);
        w.show();
        QApplication::processEvents();
        w.pcRisorseUmane->setCurrentWidget(w.tsComunicazioni);
        // Setting the button in code does not count as a click, so the list is loaded by the call
        // that follows; until then it would be empty.
        w.comunicazioni->rbTutti->setChecked(true);
        w.comunicazioni->filtraComunicazioni();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-communications.png")));
        w.pcRisorseUmane->setCurrentWidget(w.tsStatistiche);
        // The start is set before the rebuild, since the chart is drawn from the dates it finds at
        // that moment.
        w.dtpDaDataChart->setDate(QDate(2024, 1, 1));
        w.statistiche->updateChart();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-hours-chart.png")));
        w.pcRisorseUmane->setCurrentWidget(w.tsTimbrature);
        w.presenze->updateChartTimbri();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-presence-chart.png")));
        w.pcRisorseUmane->setCurrentWidget(w.tsLocalizza);
        QApplication::processEvents();
        // The choice of view comes before the refresh, so that the board is built for the
        // passages.
        w.rbPassaggiLOC->setChecked(true);
        w.refreshBoard();
        QApplication::processEvents();
        // One position for each of the four places, which holds only because the list of places
        // was filled up to four above.
        EXPECT_EQ(w.board->layoutNow().positions.size(), 4);
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-board-passages.png")));
        w.close();
    }
}

} // namespace

} } // namespace ORV_FILE_NS
