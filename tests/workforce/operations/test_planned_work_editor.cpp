// The planned-work editor on the workforce estate: filled as a user fills
// it, stored per action, reopened on its group.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "SteadyLayout.h"
#include "WorkforceFixture.h"

#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "workforce/operations/TfrmProgrammaRisorse.h"
#include "notebook/window/GanttChart.h"

#include <QCategoryAxis>
#include <QChart>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::ops;

namespace {

// Drives the planned-work editor as a user would: choices go through its combos, saving through
// inserisciModifica(), and the results are read from its entry, its labels and the stored rows. A
// shared filling routine makes a complete work, which the tests then save, extend to another
// operator, reopen by its code or show in the resource chart. The prompter holds the answers to
// the editor's questions, so they must be set before the step that asks. The last block hands the
// same steps to a contract shared with other action editors.
constexpr int kPotatura = 2201;

// Chooses an entry by its id, as a user's click would. A failed ASSERT leaves only this helper and
// not the test that called it, so the message names the combo and the missing id.
void pick(QComboBox* cb, qint64 id) {
    const int i = cb->findData(id);
    ASSERT_GE(i, 0) << cb->objectName().toStdString() << " has no " << id;
    cb->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand to reach the handlers tied to it.
    emit cb->activated(i);
}

// Kept apart from the fixture because the contract case at the end needs the same work type
// without using the fixture class.
void prepareWork() {
    insertRow("TIPOLAVO", {{"ID", kPotatura}, {"ACCOUNT", 100}, {"CODICE", "TL2201"}, {"NOME", "POTATURA"},
                           {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
}

// Work type, both companies Rossi, the vine, Mario and every listed farm.
void fillEditor(TfrmProgrammaRisorse* f) {
    // The order is that of the form, with the companies ahead of the farms. The loop at the end
    // ticks whatever farms are listed by then, and does nothing if the list is still empty.
    pick(f->cbTipoLavo, kPotatura);
    pick(f->cbAzCHE, LandEstate::kRossi);
    pick(f->cbOperatore, 2101);
    pick(f->cbAzDOVE, LandEstate::kRossi);
    pick(f->cbColtura, LandEstate::kVite);
    for (int i = 0; i < f->clbPoderi->count(); ++i)
        f->clbPoderi->item(i)->setCheckState(Qt::Checked);
}

// Counts works and not rows, since one work may be stored as several rows under the same code.
int storedGroups() {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(DISTINCT RAGGRUPPAMENTO) FROM LAVORAZIONI_PROG "
                                                "WHERE ACCOUNT = 100"))
        .toInt();
}

class PlannedEditorTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        prepareWork();
    }
};

// Follows one work through its life: inserted, saved again under the same code, taken over for
// another operator, then reopened from the database in a second dialog.
TEST_F(PlannedEditorTest, SavesTheGroupAndReopensIt) {
    prompter->answers = {true};
    auto* f = new TfrmProgrammaRisorse;
    f->show();
    const QString code = f->eRaggruppamento->text();
    EXPECT_TRUE(code.startsWith("L00"));
    fillEditor(f);
    // The filling routine passes silently over an empty farm list, so this makes sure that
    // something was really ticked.
    ASSERT_GT(f->clbPoderi->count(), 0);
    EXPECT_NE(f->lbSuperficie->text(), QStringLiteral("0"));
    ASSERT_TRUE(f->inserisciModifica()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().startsWith("INSERITA la Lavorazione  " + code));
    EXPECT_EQ(f->lbInfo->text(), "Ultimo INSERIMENTO " + code);
    // After the insert the editor stays on the stored work in modify mode. The second save must
    // therefore change that work, and the number of groups stays 1.
    EXPECT_EQ(f->btInsModLavorazione->text(), QStringLiteral("MODIFICA"));
    ASSERT_TRUE(f->inserisciModifica());
    EXPECT_EQ(f->lbInfo->text(), "Ultima MODIFICA " + code);
    EXPECT_EQ(storedGroups(), 1);

    // Another operator: same work, a new code, a second group.
    f->nuovoOperatore();
    EXPECT_NE(f->eRaggruppamento->text(), code);
    // The new code comes with the work type and farms kept, but the operator has to be chosen
    // again before the save can make the second group.
    pick(f->cbOperatore, 2101);
    EXPECT_EQ(f->entry().workType, kPotatura);
    EXPECT_FALSE(f->entry().farms.isEmpty());
    ASSERT_TRUE(f->inserisciModifica());
    EXPECT_EQ(storedGroups(), 2);
    // Earlier questions are cleared so that the check below sees only what closing asks.
    prompter->questions.clear();
    f->close();
    EXPECT_TRUE(prompter->questions.isEmpty()) << "closing after a save asks nothing";
    delete f;

    auto* g = new TfrmProgrammaRisorse;
    // The mode and the code are set before show(), so that the dialog comes up with the stored
    // work and not with a new one.
    g->frmSTATO = QStringLiteral("MODIFICA");
    g->eRaggruppamento->setText(code);
    g->show();
    EXPECT_EQ(g->windowTitle(), QStringLiteral("MODIFICA LAVORAZIONE PROGRAMMATA"));
    const PlannedWorkEntry e = g->entry();
    EXPECT_EQ(e.operatore, 2101);
    EXPECT_EQ(e.crop, LandEstate::kVite);
    // All listed farms were ticked before saving, so after reopening the entry must hold as many
    // farms as the list has items.
    EXPECT_EQ(e.farms.size(), g->clbPoderi->count());
    EXPECT_EQ(g->btInsModLavorazione->text(), QStringLiteral("MODIFICA"));
    // Nothing was saved in this dialog, so closing asks for confirmation: No must leave it open,
    // and the Yes set further down lets it close.
    prompter->answers = {false};
    g->close();
    EXPECT_TRUE(g->isVisible()) << "No keeps the editor open";
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().startsWith("NON è stato fatto nessun inserimento/modifica"));
    prompter->answers = {true};
    g->close();
    delete g;
}

// An unknown code must be reported when the dialog opens. The form is then empty, so saving is
// refused with the missing-items message and no row is stored.
TEST_F(PlannedEditorTest, MissingGroupAndMissingItems) {
    auto* f = new TfrmProgrammaRisorse;
    f->frmSTATO = QStringLiteral("MODIFICA");
    f->eRaggruppamento->setText(QStringLiteral("L00nessuno"));
    f->show();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Lavorazione NON Trovata"));
    EXPECT_FALSE(f->inserisciModifica());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n"));
    EXPECT_EQ(storedGroups(), 0);
    prompter->answers = {true};
    f->close();
    delete f;
}

// Goes through the parts around the form: the operator's picture, the chart before and after a
// save, the details of a bar, clearing a choice by double click, and the window state shared with
// other windows.
TEST_F(PlannedEditorTest, ResourceChartPicturesAndSavedSize) {
    // Mario's picture in the local store.
    MDBData().write(DbRole::MainAux, QStringLiteral("UPDATE OPERATORI SET FORMATO_FILE = 'png' WHERE ID = 2101"), {});
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::darkGreen);
    // The file must lie where the editor looks for it, so the path is built from the same account,
    // company, operator id and format that the operator's row has.
    ASSERT_TRUE(pic.save(getFileNameEPathImgDB(100, "OPERATORI", LandEstate::kRossi, 2101, "png", "IMG1")));
    // Set before the dialog is built, because the window state is checked right after
    // construction, before show().
    setFormSize(Qt::WindowMaximized);
    auto* f = new TfrmProgrammaRisorse;
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized) << "the shared window state";
    f->show();
    EXPECT_FALSE(f->gbChart->isVisible()) << "no executing company, no chart";
    fillEditor(f);
    EXPECT_TRUE(f->gbChart->isVisible());
    EXPECT_EQ(f->dtpDaDataCh->date(), QDate(2024, 5, 12));
    EXPECT_EQ(f->dtpADataCh->date(), QDate(2024, 5, 30));
    // Before the save no operator has planned work, so the frame is visible with this text while
    // the chart itself stays hidden.
    EXPECT_EQ(f->lbdbcInfo->text(), "OPERATORI NON IMPIEGATI");
    EXPECT_FALSE(f->dbcAP->isVisible());
    ASSERT_FALSE(f->imgOperatore->pixmap().isNull()) << "the chosen operator's picture";
    EXPECT_TRUE(f->imgATR->pixmap().isNull()) << "no implement, no picture";

    prompter->answers = {true};
    ASSERT_TRUE(f->inserisciModifica()) << prompter->lastMessage().toStdString();
    // The chart now shows Mario's planned day; a click on its bar tells what he does.
    ASSERT_EQ(f->chartBars().size(), 1);
    EXPECT_EQ(f->chartBars().first().label, "2101-ROSSI Mario");
    EXPECT_EQ(f->lbdbcInfo->text(), "...");
    EXPECT_TRUE(f->dbcAP->isVisible());
    {
        // The one-day bar fills its own day on the axis.
        ASSERT_EQ(f->dbcAP->bars().size(), 1);
        const notebook::GanttBar bar = f->dbcAP->bars().first();
        // The end of a bar is the start of the day after its last one, so a one-day bar runs from
        // midnight to midnight and its middle falls around noon, well inside a single cell of the
        // axis.
        const qreal middle = (bar.start.startOfDay().toMSecsSinceEpoch() + bar.end.startOfDay().toMSecsSinceEpoch()) / 2.0;
        const auto axes = f->dbcAP->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 2);   // the days' cells and their names
        auto* x = qobject_cast<QCategoryAxis*>(axes.first());
        ASSERT_TRUE(x);
        QString under;
        // Looks for the cell that contains the middle of the bar. The start belongs to a cell and
        // the end does not, so a value on a border falls in one cell only.
        for (const QString& label : x->categoriesLabels())
            if (x->startValue(label) <= middle && middle < x->endValue(label))
                under = label;
        // Tests for null and not for empty: null means no cell was found, whereas a cell that was
        // found may have an empty label.
        ASSERT_FALSE(under.isNull());
        EXPECT_EQ(x->startValue(under), qreal(bar.start.startOfDay().toMSecsSinceEpoch()));
        EXPECT_EQ(x->endValue(under), qreal(bar.end.startOfDay().toMSecsSinceEpoch()));
    }
    f->showBarDetails(0, QPoint(20, 20));
    EXPECT_TRUE(f->reHint->isVisible());
    EXPECT_TRUE(f->reHint->toPlainText().contains("POTATURA")) << f->reHint->toPlainText().toStdString();
    f->rbTrattCh->setChecked(true);
    // The saved work uses no tractor, so switching the chart to tractors gives the text for none
    // in use; the reset must return to operators and their one bar.
    EXPECT_EQ(f->lbdbcInfo->text(), "TRATTRICI NON IMPIEGATE");
    f->resetChart();
    EXPECT_TRUE(f->rbOpeCh->isChecked());
    EXPECT_EQ(f->chartBars().size(), 1);

    // A double click on the operator's frame clears the choice and its picture.
    QWidget* frame = f->cbOperatore->parentWidget();
    // The combo need not sit directly in its frame, so this climbs until it meets a group box. If
    // there is none it ends on null, which the next check catches.
    while (frame && !qobject_cast<QGroupBox*>(frame))
        frame = frame->parentWidget();
    ASSERT_NE(frame, nullptr);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    // The event goes straight to the frame and is handled before sendEvent returns, so the cleared
    // choice can be checked at once.
    QApplication::sendEvent(frame, &dbl);
    EXPECT_EQ(f->entry().operatore, 0);
    EXPECT_TRUE(f->imgOperatore->pixmap().isNull());

    f->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(formSize() & Qt::WindowMaximized) << "the window stores its state";
    f->close();
    delete f;
}

// Filled in as a user fills it, on a laptop screen: the frames that show one
// after another take their own place, and nothing already shown moves.
TEST_F(PlannedEditorTest, FillingInMovesNothing) {
    // The dialog is shown and sized before the first step, so that positions are compared at one
    // fixed window size.
    auto* f = new TfrmProgrammaRisorse;
    f->show();
    f->resize(1366, 700);
    const QList<FillStep> steps{
        {"tipo lavorazione", [&] { pick(f->cbTipoLavo, kPotatura); }},
        {"azienda che esegue", [&] { pick(f->cbAzCHE, LandEstate::kRossi); }},
        {"operatore", [&] { pick(f->cbOperatore, kMario); }},
        {"azienda dove", [&] { pick(f->cbAzDOVE, LandEstate::kRossi); }},
        {"coltura", [&] { pick(f->cbColtura, LandEstate::kVite); }},
        {"poderi", [&] {
             for (int i = 0; i < f->clbPoderi->count(); ++i)
                 f->clbPoderi->item(i)->setCheckState(Qt::Checked);
         }},
        {"note", [&] { f->eNote->setText(QStringLiteral("Portare le forbici nuove e i guanti per tutta la squadra")); }},
        {"periodo", [&] {
             // setDate does not emit editingFinished, so the signal is sent by hand to stand for
             // the user leaving the field. The period becomes 13 days, counting both ends.
             f->dtpAData->setDate(f->dtpDaData->date().addDays(12));
             emit f->dtpAData->editingFinished();
         }},
        {"inserisci", [&] { ASSERT_TRUE(f->inserisciModifica()) << prompter->lastMessage().toStdString(); }},
        {"nuova lavorazione", [&] { f->nuovaLavorazione(); }},
    };
    // An empty list means that nothing already shown has moved; otherwise its entries are printed
    // one to a line.
    const QStringList jumps = jumpsWhileFilling(f, steps);
    EXPECT_TRUE(jumps.isEmpty()) << jumps.join(QLatin1Char('\n')).toStdString();
    prompter->answers = {true};
    f->close();
    delete f;
}

// The resource chart names each operator whole, a long name included.
TEST_F(PlannedEditorTest, TheResourceChartNamesALongOperatorWhole) {
    // The operator is stored before the dialog is built, so that the combo can offer the name.
    operatore(2104, "DELLA GHERARDESCA", "Massimiliano", {});
    auto* f = new TfrmProgrammaRisorse;
    f->show();
    f->resize(1366, 700);
    fillEditor(f);
    // Replaces the operator chosen by the filling routine, so the one bar of the saved work
    // belongs to the long name.
    pick(f->cbOperatore, 2104);
    ASSERT_TRUE(f->inserisciModifica()) << prompter->lastMessage().toStdString();
    QApplication::processEvents();
    QStringList texts;
    // Collects the visible texts of the chart's scene. The check below compares whole strings, so
    // a label that is shortened or split over two items does not pass.
    for (QGraphicsItem* i : f->dbcAP->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->isVisible())
            texts << t->toPlainText();
    EXPECT_TRUE(texts.contains(QStringLiteral("2104-DELLA GHERARDESCA Massimiliano"))) << texts.join(" | ").toStdString();
    prompter->answers = {true};
    f->close();
    delete f;
}

TEST_F(PlannedEditorTest, ScreenshotOfTheEditor) {
    const QString out = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_WORKFORCE_SCREENSHOTS not set";
    // Creates the folder if it is not there yet, since saving a picture does not.
    QDir().mkpath(out);
    auto* f = new TfrmProgrammaRisorse;
    f->show();
    fillEditor(f);
    f->eNote->setText(QStringLiteral("Portare le forbici nuove"));
    // Saved: the resource chart shows the planned day, its details open.
    ASSERT_TRUE(f->inserisciModifica()) << prompter->lastMessage().toStdString();
    QApplication::processEvents();
    f->showBarDetails(0, QPoint(330, 30));
    QApplication::processEvents();
    // The height includes the window's title bar and borders, so the whole window has to fit a
    // screen 768 pixels high.
    EXPECT_LE(f->frameGeometry().height(), 768);
    ASSERT_TRUE(f->grab().save(out + QStringLiteral("/planned-work-editor.png")));
    prompter->answers = {true};
    f->close();
    delete f;
}

} // namespace

// Describes this editor to the shared contract as a set of functions: prepare the data, open,
// fill, act, then read what was stored. They hold no state between them and meet only in the
// database and in the dialog passed to them.
ORV_ACTION_EDITOR_CONTRACT(plannedWork) {
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmProgrammaRisorse");
    c.upgraded = true;
    c.prepare = [] {
        {
            // The registry lives only inside this block: both areas are registered and it is gone
            // again before the first data is stored.
            AreaRegistry areas;
            land::registerLandArea(areas);
            workforce::registerWorkforceArea(areas);
        }
        LandEstate::build(100);
        // The filling routine picks operator 2101, so the row has to be stored here; the fixture
        // that does it for the tests above takes no part.
        insertRow("OPERATORI", {{"ID", 2101}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"COGNOME", "ROSSI"},
                                {"NOME", "Mario"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"}});
        prepareWork();
        // A planned work of another account, there to show that a save leaves it alone; otherRows
        // reads it back.
        insertRow("LAVORAZIONI_PROG", {{"ID", 9001}, {"ACCOUNT", kOtherAccount}, {"RAGGRUPPAMENTO", "L00ALTRO"},
                                       {"OPERATORI", 1}, {"OPERATORE_IDS", "1"}, {"NOME_SQUADRA", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> QDialog* { return new TfrmProgrammaRisorse(owner); };
    c.fill = [](QDialog* d) { fillEditor(static_cast<TfrmProgrammaRisorse*>(d)); };
    c.act = [](QDialog* d) { return static_cast<TfrmProgrammaRisorse*>(d)->inserisciModifica(); };
    // The count of works of account 100 starts at 0, as the only planned work stored in advance
    // belongs to the other account.
    c.committed = [] { return storedGroups(); };
    // Joins the other account's rows into one text, ordered by id, so that two readings can be
    // compared directly. The account is written as 200 in the query and must agree with
    // kOtherAccount.
    c.otherRows = [] {
        QStringList out;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::MainAux, QStringLiteral("SELECT ID, RAGGRUPPAMENTO, NOME_SQUADRA FROM LAVORAZIONI_PROG "
                                                 "WHERE ACCOUNT = 200 ORDER BY ID")))
            out << r["ID"].toString() + ";" + r["RAGGRUPPAMENTO"].toString().trimmed() + ";" +
                       r["NOME_SQUADRA"].toString().trimmed();
        return out.join('|');
    };
    // The table that a save writes to, and the one the two readings above look at.
    c.failTable = QStringLiteral("LAVORAZIONI_PROG");
    return c;
}

} } // namespace ORV_FILE_NS
