// The treatment editor's window over an app execution: the unloads grid and
// its navigator, the unloading user's chooser, the verification panel; the
// calibrations of a planned treatment, the stock ledger of the panel's
// product and the product's record and label through the products area.
#include "AppPeer.h"
#include "EditorFixture.h"

#include "estate/RegistriesEstate.h"
#include "events/TreatmentEvents.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/window/LabelRoom.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QHelpEvent>
#include <QToolTip>
#include <cstdlib>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TfrmTrattamentiProgrammatiNEW;
using notebook::TreatmentEditorLogic;

namespace {

// Plans a treatment through the logic, commits it, adds an app clocking and an unload, then drives
// the window's real widgets and compares what they show with the stored rows. SetUp leaves the
// plan, the user and the unload in three shared members; openWindow puts a window on that plan and
// the static helpers reach its widgets by object name. A test queues the prompter's texts and
// answers before the click that asks for them, since the click runs the whole dialogue before it
// returns. The tests on plain EditorTest need no executed plan and start from a new treatment.
class EditorWindowTest : public EditorTest {
protected:
    // A committed plan of the copper product and the fertiliser on plot 11
    // (0,60 ha, 1 to 2 kg/ha of copper product), executed with the app by
    // user 7001, who unloaded 1.1 kg; the user is Mario Rossi's app login.
    void SetUp() override {
        EditorTest::SetUp();
        auto g = opened(QStringLiteral("PROGRAMMATO"));
        tickPlots(*g, {EditorEstate::kPlot11});
        g->chooseFito(EditorEstate::kFito);
        // The dose is per hectare and the total is for the plot: 2 x 0,60 ha = 1,2. The tests
        // below lean on these figures: 1,2 is the full dose, and half of it, 0,60, is the least.
        g->panel.qtaHa = QStringLiteral("2");
        g->panel.qtaTot = QStringLiteral("1,2");
        ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
        g->chooseFerti(EditorEstate::kFerti);
        // Again dose by area: 100 x 0,60 ha = 60. This second line has no unload, which gives the
        // tests a line to compare the copper one with.
        g->panel.qtaHa = QStringLiteral("100");
        g->panel.qtaTot = QStringLiteral("60");
        ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
        ASSERT_TRUE(g->confermaTrattamento());
        // The plan is committed and its unit dropped before any window opens, so that a window
        // which is cancelled falls back to this state and not to an empty one.
        unit->commit();
        unit.reset();
        planned = g->IDTratta;
        user = peer.user(7001, EditorEstate::kCompanyA);
        // The user here and the operator below get the same ID_UTENTE_ACC_APP, 77, so the two rows
        // match on that column. The chooser tests then look for the entry ROSSI MARIO.
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE UTENTE SET ID_UTENTE_ACC_APP = 77, NOME = 'Mario Rossi' WHERE ID = 7001"));
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 77 WHERE ACCOUNT = 100 AND ID = :ID"),
                        {{QStringLiteral("ID"), EditorEstate::kOperator}});
        peer.clock(900, user, 101, EditorEstate::kPlace1, QDateTime(QDate(2024, 5, 18), QTime(8, 0)), planned);
        // 1.1 lies between the least (0,60) and the full dose (1,20), so the verification starts
        // with a good verdict and still leaves room for a correction upwards. The hour, 07:00, is
        // what the grid's first column and the sorting test expect.
        unloadId = peer.unload(user, planned, EditorEstate::kFito, QStringLiteral("1.1"),
                               QDateTime(QDate(2024, 5, 18), QTime(7, 0)));
    }

    // The editor in a mode on the plan, shown; the copper line current.
    TfrmTrattamentiProgrammatiNEW* openWindow(const QString& mode) {
        // The window has no parent, so each test deletes the one it gets.
        auto* f = new TfrmTrattamentiProgrammatiNEW(nullptr);
        // State, mode and treatment are set before show(): nothing else is called here to load the
        // treatment, so it is read while the window is being shown.
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->logic.daCHI = mode;
        f->logic.IDTratta = planned;
        f->resize(1500, 980);
        f->show();
        QApplication::processEvents();
        auto* lines = f->findChild<QTableWidget*>(QStringLiteral("dbgGiaInseriti"));
        // The copper line is looked up by its kind, because the order of the two lines is not
        // taken for granted. Making its cell current also moves logic.currentLine, which the
        // unloads and the verification follow.
        for (int i = 0; i < f->logic.lines.size(); ++i)
            if (f->logic.lines.at(i).kind == QLatin1String("FITO"))
                lines->setCurrentCell(i, 3);
        return f;
    }

    template <class T>
    static T* child(QWidget* f, const char* name) {
        // Gives null when no child has both that name and that type. The helpers below use the
        // result at once, so a renamed widget must be renamed in the tests too.
        return f->findChild<T*>(QString::fromLatin1(name));
    }
    static QString text(QWidget* f, const char* name) { return child<QLabel>(f, name)->text(); }
    // Reads the display text through the view's own model, so row 0 is the row the grid has on
    // top, after sorting as well.
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
    // Answers the user chooser with the item of that text (empty: cancels).
    static void chooseUser(const QString& item) {
        // The chooser is modal and the click that opens it does not return until it closes. The
        // answer is therefore queued before the click and runs inside the dialog's own event loop;
        // call this first, then click.
        QTimer::singleShot(0, [item] {
            auto* d = qobject_cast<CustomDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT in here leaves only the lambda, not the test that queued it. It
            // fails when the active modal window is not the chooser.
            ASSERT_TRUE(d);
            if (item.isEmpty()) {
                d->btnAnnulla->click();
                return;
            }
            // An item that is not in the list gives index -1, which clears the choice, so a wrong
            // name ends as a confirmation with no user.
            d->cbSel->setCurrentIndex(d->cbSel->findText(item));
            d->btnConferma->click();
        });
    }

    AppPeer peer;
    // Set by SetUp: the committed plan, its app user and the one unload of 1.1 kg.
    qint64 planned = 0, user = 0, unloadId = 0;
};

} // namespace

// Follows one unload through its life: shown, corrected, annulled, entered anew for a chosen user
// and at last dropped with the rest. Each step starts from what the step before left in the grid,
// so their order matters.
TEST_F(EditorWindowTest, TheUnloadsNavigatorChangesTheGridOfTheCurrentLine) {
    auto* f = openWindow(QStringLiteral("APP"));
    auto* grid = child<QTableView>(f, "dbgScarico");
    EXPECT_TRUE(grid->isVisible());
    // In APP mode the group for entering products is hidden and the unloads grid is shown.
    EXPECT_FALSE(child<QWidget>(f, "gbFitoFerti")->isVisible());
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("18.05.24  07:00"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("RAMATO BLU"));
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("1,10"));
    // The two bounds are per hectare while the used quantity is a total: 1,10 kg on 0,60 ha is
    // about 1,83 kg/ha, between 1,00 and 2,00.
    EXPECT_EQ(text(f, "lbMaxUsabileHA"), QStringLiteral("2,00"));
    EXPECT_EQ(text(f, "lbMinUsabileHA"), QStringLiteral("1,00"));
    EXPECT_EQ(text(f, "lbUMSCA"), QStringLiteral("KG"));
    EXPECT_EQ(text(f, "lbQtaTOTUtilizzata"), QStringLiteral("1,10"));
    EXPECT_EQ(text(f, "lbQtaScarichi"), QStringLiteral("KG 1,10 Totali"));
    // The stock figure already counts the unload: 98,90 and 1,10 make 100,00.
    EXPECT_EQ(text(f, "lbDeltaMagazzino"), QStringLiteral("98,90"));

    // The fertiliser line (arrow keys move the current cell the same way)
    // shows its own unloads: none.
    auto* lines = child<QTableWidget>(f, "dbgGiaInseriti");
    // Kept before the selection moves, because currentLine follows it. With exactly two lines, at
    // 0 and 1, 1 - copper is the other one.
    const int copper = f->logic.currentLine;
    lines->setCurrentCell(1 - copper, 3);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(text(f, "lbQtaTOTUtilizzata"), QStringLiteral("0,00"));
    lines->setCurrentCell(copper, 3);
    ASSERT_EQ(grid->model()->rowCount(), 1);

    // Corrected to the full dose; the cursor stays on the unload.
    prompter->texts = {QStringLiteral("1.2")};
    // The quantity is typed with a point and shown with a comma. The queued yes confirms the
    // correction.
    prompter->answers = {true};
    child<QPushButton>(f, "btScaricoEdit")->click();
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("1,20"));
    EXPECT_EQ(f->currentUnloadId(), unloadId);
    EXPECT_EQ(text(f, "lbQtaTOTUtilizzata"), QStringLiteral("1,20"));

    // At the full dose "+" warns and adds nothing.
    child<QPushButton>(f, "btScaricoInsert")->click();
    // 1,20 kg on 0,60 ha is 2,00 kg/ha, the upper bound, so a further unload is refused. The row
    // count below shows that the refusal wrote nothing.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Ha già un DOSAGGIO CORRETTO per ETTARO (")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(grid->model()->rowCount(), 1);

    // "-" annuls the unload: it leaves the grid and the sums.
    prompter->answers = {true};
    // The delete asks first and goes on only with the yes queued above. The verification's sum is
    // refreshed by the same click, with no syncControls from the test.
    child<QPushButton>(f, "btScaricoDelete")->click();
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("SEI SICURO DI VOLER ANNULLARE")));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(text(f, "lbQtaTOTUtilizzata"), QStringLiteral("0,00"));

    // The chooser: cancelled leaves no user; Mario Rossi chosen is shown.
    EXPECT_EQ(text(f, "lbUtenteScaricoCorrente"), QStringLiteral("UTENTE SCARICO NON ASSEGNATO"));
    // A cancelled chooser must both tell the user and leave the label as it was, hence the two
    // checks after the click.
    chooseUser(QString());
    child<QPushButton>(f, "Image21")->click();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non è stata selezionato nessun Utente."));
    EXPECT_EQ(text(f, "lbUtenteScaricoCorrente"), QStringLiteral("UTENTE SCARICO NON ASSEGNATO"));
    chooseUser(QStringLiteral("ROSSI MARIO"));
    child<QPushButton>(f, "Image21")->click();
    EXPECT_EQ(text(f, "lbUtenteScaricoCorrente"), QStringLiteral("UTENTE SCARICO: ROSSI MARIO"));
    // The label shows the name, but the logic keeps the user's id, as text.
    EXPECT_EQ(f->logic.ID_utenteScarico, QString::number(user));

    // "+" now records an unload for that user.
    prompter->texts = {QStringLiteral("0.9")};
    prompter->answers = {true};
    child<QPushButton>(f, "btScaricoInsert")->click();
    ASSERT_EQ(grid->model()->rowCount(), 1) << prompter->lastMessage().toStdString();
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("0,90"));
    EXPECT_EQ(text(f, "lbQtaTOTUtilizzata"), QStringLiteral("0,90"));

    // "CHIUDI" drops every change to the unloads.
    child<QPushButton>(f, "btAnnulla")->click();
    delete f;
    // Read from the database once the window is gone. The correction to 1.2, the annulment and the
    // new 0.9 all belonged to the window's unit, so SetUp's 1.1 is what remains.
    EXPECT_EQ(events::unloadedQuantity(planned, events::UnloadProduct::Fito, EditorEstate::kFito).toString(3),
              QStringLiteral("1.100"));
}

// An unloading user's name however long keeps to its label's room: the
// editor keeps its size, its pages and its buttons their places; the label
// shows the name's start and "…", the whole name in its hint.
TEST_F(EditorWindowTest, ALongUnloadingUserNameMovesNothing) {
    auto* f = openWindow(QStringLiteral("APP"));
    // Handling a layout request can post further ones to the parents, so one round of events may
    // leave the geometry half done. Several rounds let it come to rest before anything is
    // measured.
    const auto settle = [] {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    };
    settle();
    const QSize size = f->size();
    QList<QPair<QPushButton*, QRect>> buttons;
    // Positions are taken relative to the window, not to the parent, so a button also counts as
    // moved when one of its containers shifts. Hidden buttons are left out.
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->isVisible())
            buttons.append({b, QRect(b->mapTo(f, QPoint(0, 0)), b->size())});
    ASSERT_FALSE(buttons.isEmpty());
    QList<QPair<QScrollArea*, QSize>> pages;
    // A page in a scroll area can grow without changing the window's size, so the size of the
    // inner widget is kept as well.
    for (QScrollArea* a : f->findChildren<QScrollArea*>())
        if (a->isVisible() && a->widget())
            pages.append({a, a->widget()->size()});

    auto* label = child<QLabel>(f, "lbUtenteScaricoCorrente");
    // The prefix has 16 characters and each repeat 20, so fifteen repeats reach the 316 characters
    // exactly: 16 + 15 x 20.
    QString name = QStringLiteral("UTENTE SCARICO: ");
    while (name.size() < 316)
        name += QStringLiteral("BIANCHI ROSSI MARIA ");
    name.truncate(316);
    // The text is set in the logic and syncControls carries it to the label, so the test needs no
    // user with such a name in the database.
    f->logic.lbUtenteScaricoCorrente = name;
    f->syncControls();
    settle();

    EXPECT_EQ(f->size(), size);
    // (A pixel or two is the layout's rounding as the label's least changes.)
    const auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2 && std::abs(a.width() - b.width()) <= 2 &&
               std::abs(a.height() - b.height()) <= 2;
    };
    for (const auto& [b, was] : buttons)
        EXPECT_PRED2(near, QRect(b->mapTo(f, QPoint(0, 0)), b->size()), was) << b->objectName().toStdString();
    // Pages are compared by size alone: both sizes become rectangles at the origin, so the same
    // tolerance applies to them.
    for (const auto& [a, was] : pages)
        EXPECT_PRED2(near, QRect(QPoint(), a->widget()->size()), QRect(QPoint(), was)) << a->objectName().toStdString();
    // The label keeps the full text and only its drawing is shortened. What the user sees must
    // therefore be asked of shownLabelText, not of text().
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(isCut(label));
    const QString shown = shownLabelText(label);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("UTENTE SCARICO: B"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The whole name is the label's hint.
    const QPoint at = label->rect().center();
    // The help event is sent straight to the label, as Qt does after the mouse has rested on it,
    // so the test does not wait for the hover delay.
    QHelpEvent hint(QEvent::ToolTip, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &hint);
    EXPECT_EQ(QToolTip::text(), name);
    // The tooltip is shared by the whole application, so it is put away before the next test.
    QToolTip::hideText();
    f->reject();
    delete f;
}

// The verification's captions stand still from the copper line, with its
// unload, to the fertiliser line, with none, and back after its check.
TEST_F(EditorWindowTest, TheVerificationsCaptionsStayInPlaceFromLineToLine) {
    auto* f = openWindow(QStringLiteral("APP"));
    const QStringList names{QStringLiteral("lbCap1"),  QStringLiteral("lbCap2"),  QStringLiteral("lbCap3"),
                            QStringLiteral("lbCap4"),  QStringLiteral("lbCap5"),  QStringLiteral("lbCap6"),
                            QStringLiteral("lbCap7"),  QStringLiteral("lbCap10"), QStringLiteral("lbCap11"),
                            QStringLiteral("lbDeltaText"), QStringLiteral("imgApriProdSCA")};
    // Gives one text per widget, such as "lbCap1 x,y width", so that a failed comparison names the
    // caption that moved. Pending events are handled first, or the old layout would be measured.
    // Heights are not compared.
    const auto places = [&] {
        QApplication::processEvents();
        QStringList out;
        for (const QString& n : names) {
            // Looked up as a plain QWidget because the list mixes labels with the control
            // imgApriProdSCA.
            const QWidget* w = f->findChild<QWidget*>(n);
            const QPoint at = w->mapTo(f, QPoint(0, 0));
            out << QStringLiteral("%1 %2,%3 %4").arg(n).arg(at.x()).arg(at.y()).arg(w->width());
        }
        return out;
    };
    const QStringList copper = places();
    // 1,1 kg is within 0,60 to 1,20. The verdict is checked as well as the places, to be sure that
    // the panel really changes its content between the two measurements.
    EXPECT_EQ(text(f, "lbVerdetto"), TreatmentEditorLogic::kUnloadWithin);
    auto* lines = child<QTableWidget>(f, "dbgGiaInseriti");
    // Each 1 - currentLine goes to the other of the two lines, because currentLine has followed
    // the selection by then: the first goes to the fertiliser, the second comes back to the
    // copper.
    lines->setCurrentCell(1 - f->logic.currentLine, 3);
    EXPECT_EQ(text(f, "lbVerdetto"), TreatmentEditorLogic::kUnloadNone);
    EXPECT_EQ(places(), copper);
    lines->setCurrentCell(1 - f->logic.currentLine, 3);
    // The check is run on the logic directly, so syncControls is needed before its result reaches
    // the labels.
    f->logic.controllaSINGOLOProdottoSQL(QStringLiteral("SINGOLO"));
    f->syncControls();
    EXPECT_EQ(places(), copper);
    f->reject();
    delete f;
}

// Clicking the same title twice turns the order round, and the order before any click is by time,
// latest on top.
TEST_F(EditorWindowTest, ATitleClickSortsTheUnloads) {
    // Stored before the window opens, so that the first reading of the grid already finds both
    // unloads.
    peer.unload(user, planned, EditorEstate::kFito, QStringLiteral("0.3"), QDateTime(QDate(2024, 5, 18), QTime(9, 40)));
    auto* f = openWindow(QStringLiteral("APP"));
    auto* grid = child<QTableView>(f, "dbgScarico");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("18.05.24  09:40"));   // newest first
    auto* header = grid->horizontalHeader();
    // The header's signal is emitted in place of a mouse click. Column 4 is the quantity: the
    // first click sorts upwards (0,30 on top), the second downwards (1,10 on top).
    emit header->sectionClicked(4);
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("0,30"));
    emit header->sectionClicked(4);
    EXPECT_EQ(cell(grid, 0, 4), QStringLiteral("1,10"));
    f->reject();
    delete f;
}

// The calibration is stored before the window opens and is deleted twice: once refused, once
// confirmed. The count is then taken with the window open and again after it is closed.
TEST_F(EditorWindowTest, ACalibrationShowsItsNoteAndNozzleColourAndIsDeleted) {
    estate::Writer w(100);
    const qint64 sprayer = estate::registries::machine(w, EditorEstate::kCompanyA, QStringLiteral("ATM1"),
                                                       QStringLiteral("ATOMIZZATORE GRANDE"), QStringLiteral("ATOMIZZATORE"));
    w.insert(QStringLiteral("TARATURA_ATR"), {{"ID_ATR", sprayer},
                                              {"ID_TRATTAMENTO", planned},
                                              {"TIPO_UGELLI", "ARANCIO (AL)"},
                                              {"EROGAZIONE_LT_HA", "800"},
                                              {"SUPERFICIE_PREVISTA", "6000"},
                                              {"NOTE", "ugelli nuovi"}});
    auto* f = openWindow(QStringLiteral("PROGRAMMATO"));
    auto* grid = child<QTableWidget>(f, "dbgTaraturaATR");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("ATOMIZZATORE GRANDE"));
    EXPECT_FALSE(grid->item(0, 0)->icon().isNull());
    // The nozzle's text begins with ARANCIO, and its cell is written in orange.
    EXPECT_EQ(grid->item(0, 5)->foreground().color(), QColor(0xFF, 0x8C, 0x00));
    // The area is stored in square metres and shown in hectares: 6000 / 10000 = 0,60.
    EXPECT_EQ(grid->item(0, 9)->text(), QStringLiteral("0,60"));
    EXPECT_EQ(text(f, "lbNoteTaratura"), QStringLiteral("ugelli nuovi"));

    // With a no the question is still put, naming the machine, but the row stays in the grid.
    prompter->answers = {false};
    child<QPushButton>(f, "btTaraturaDel")->click();
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("Sei SICURO di voler ELIMINARE\r\nLa Taratura per  ?\r\n\r\nATOMIZZATORE GRANDE"));
    EXPECT_EQ(grid->rowCount(), 1);
    prompter->answers = {true};
    child<QPushButton>(f, "btTaraturaDel")->click();
    EXPECT_EQ(grid->rowCount(), 0);
    // The count is 0 while the window is open, because the query sees the unit's own delete before
    // it is committed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR WHERE ACCOUNT = 100")), 0);
    // The delete belongs to the editor's unit: closing undoes it.
    child<QPushButton>(f, "btAnnulla")->click();
    delete f;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR WHERE ACCOUNT = 100")), 1);
}

// One button swaps two tables that share a place: the product lines and the stock movements of the
// product chosen in the panel. The steps go from no model to no product to a product, because each
// state answers the button differently.
TEST_F(EditorTest, TheStockLedgerTakesThePlaceOfTheProductLines) {
    auto* f = new TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->show();
    QApplication::processEvents();
    auto* toggle = f->findChild<QPushButton*>(QStringLiteral("imgMostraMovMag"));
    auto* label = f->findChild<QLabel*>(QStringLiteral("lbMostraMovMag"));
    auto* ledger = f->findChild<QTableWidget*>(QStringLiteral("dbgMoviMag"));
    auto* lines = f->findChild<QTableWidget*>(QStringLiteral("dbgGiaInseriti"));
    auto* title = f->findChild<QLabel*>(QStringLiteral("lbProdotti"));
    // The product panel waits for the model.
    EXPECT_FALSE(toggle->isEnabled());
    // Choosing the model in the logic enables the panel only after syncControls. The button can
    // then be clicked, but still has no product to show, so the label must keep its first text.
    f->logic.chooseModel(EditorEstate::kModel);
    f->syncControls();
    toggle->click();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Prodotto Selezionato."));
    EXPECT_EQ(label->text(), QStringLiteral("VEDI MAG"));
    EXPECT_FALSE(ledger->isVisible());

    f->logic.chooseFito(EditorEstate::kFito);
    f->syncControls();
    toggle->click();
    EXPECT_EQ(label->text(), QStringLiteral("NASCONDI"));
    // Only the beginning of the title is compared; it names the kind of product, the product and
    // the year.
    EXPECT_TRUE(title->text().startsWith(QStringLiteral("MOVIMENTI DI MAGAZZINO FITO *** RAMATO BLU *** ANNO 2024")));
    EXPECT_TRUE(ledger->isVisible());
    EXPECT_FALSE(lines->isVisible());
    ASSERT_GT(ledger->rowCount(), 0);
    // The current stock first, lime while some is left; the opening rows yellow.
    EXPECT_TRUE(ledger->item(0, 1)->text().contains(QStringLiteral("GIACENZA ATTUALE")));
    EXPECT_EQ(ledger->item(0, 0)->foreground().color(), QColor(0x00, 0xFF, 0x00));
    // The ledger runs from the present stock in row 0 down to the opening stock in the last row.
    const int last = ledger->rowCount() - 1;
    EXPECT_EQ(ledger->item(last, 3)->foreground().color(), QColor(0xFF, 0xFF, 0x00));
    // An opening row has no document behind it, so the double click only tells so. The signal is
    // emitted in place of the mouse.
    emit ledger->cellDoubleClicked(last, 1);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Documento Associato."));

    // The second click restores the button's text, the title and the product lines together.
    toggle->click();
    EXPECT_EQ(label->text(), QStringLiteral("VEDI MAG"));
    EXPECT_EQ(title->text(), QStringLiteral("INSERISCI O MODIFICA  I PRODOTTI CHE COMPONGONO IL TRATTAMENTO"));
    EXPECT_FALSE(ledger->isVisible());
    EXPECT_TRUE(lines->isVisible());
    f->reject();
    delete f;
}

// ledgerColour is called on rows made by hand, so this test needs neither a window nor a database.
TEST(TreatmentLedger, RowColours) {
    // movimentazione says whether the cell to colour is in the movement column. A load is green
    // there and has no colour of its own elsewhere, which the table writes as an invalid QColor().
    struct Case {
        const char* name;
        const char* azione;
        const char* qta;
        bool movimentazione;
        QColor colour;
    };
    // The action's text picks the colour, except for the present stock, where the quantity decides
    // too: 3 left gives lime, 0 gives red.
    const QList<Case> cases = {
        {"load", "+ CARICO", "5", true, QColor(0x00, 0x80, 0x00)},
        {"load, other column", "+ CARICO", "5", false, QColor()},
        {"treatment", "- TRATTAMENTO", "2", true, QColor(0xFF, 0x00, 0x00)},
        {"app unload", "- SCARICO APP", "2", true, QColor(0x00, 0xFF, 0xFF)},
        {"stock left", "GIACENZA ATTUALE", "3", false, QColor(0x00, 0xFF, 0x00)},
        {"stock used up", "GIACENZA ATTUALE", "0", true, QColor(0xFF, 0x00, 0x00)},
        {"opening stock", "+ GIACENZA INIZIALE", "10", true, QColor(0xFF, 0xFF, 0x00)},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, since all cases share one EXPECT.
        SCOPED_TRACE(c.name);
        products::LedgerRow row;
        row.azione = QString::fromLatin1(c.azione);
        row.qta = db::figure(QString::fromLatin1(c.qta));
        EXPECT_EQ(TreatmentEditorLogic::ledgerColour(row, c.movimentazione), c.colour);
    }
}

TEST_F(EditorTest, TheProductRecordAndLabelOpenThroughTheProductsArea) {
    EXPECT_TRUE(areas->hasOpener(QString::fromLatin1(openers::kEtichettaMinisteriale)));
    QList<QPair<QString, OpenRequest>> requests;
    AreaRegistry fake;   // the current registry while it lives
    for (const char* id : {openers::kFito, openers::kFertilizzante, openers::kEtichettaMinisteriale})
        fake.addOpener(QString::fromLatin1(id), [&requests, id](const OpenRequest& r) {
            requests << qMakePair(QString::fromLatin1(id), r);
            return int(QDialog::Accepted);
        });
    auto g = opened();
    // Without a product neither call may reach an opener; the empty list below proves it for both.
    EXPECT_FALSE(g->apriProdotto(false, nullptr));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Prodotto Selezionato."));
    EXPECT_FALSE(g->vediEtichetta(false, nullptr));
    EXPECT_TRUE(requests.isEmpty());

    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->apriProdotto(false, nullptr));
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].first, QString::fromLatin1(openers::kFito));
    // The product travels by its registration number under FitoNReg, while the label's opener
    // further down takes fitoNReg. The two keys differ in the case of the first letter and are not
    // interchangeable.
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("FitoNReg")).toString(), QStringLiteral("11111"));
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("colturaID")).toString(), QString::number(EditorEstate::kCrop));
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("caption")).toString(), QStringLiteral("**MODIFICA** FITOFARMACO"));
    // The panel keeps its product after the lists are read again.
    ASSERT_TRUE(g->chosenFito());
    EXPECT_EQ(g->chosenFito()->idFito, EditorEstate::kFito);
    EXPECT_TRUE(g->vediEtichetta(false, nullptr));
    EXPECT_EQ(requests.last().first, QString::fromLatin1(openers::kEtichettaMinisteriale));
    EXPECT_EQ(requests.last().second.args.value(QStringLiteral("fitoNReg")).toString(), QStringLiteral("11111"));

    g->chooseFerti(EditorEstate::kFerti);
    ASSERT_TRUE(g->apriProdotto(false, nullptr));
    EXPECT_EQ(requests.last().first, QString::fromLatin1(openers::kFertilizzante));
    // A fertiliser is passed by its id in the request's record, not by a registration number among
    // the arguments.
    EXPECT_EQ(requests.last().second.record, EditorEstate::kFerti);
}

// A picture of the editor confirming an app execution: the unloads of the
// copper line, the chosen user and the verification panel, written when
// ORV_NOTEBOOK_SCREENSHOTS names a folder.
TEST_F(EditorWindowTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_NOTEBOOK_SCREENSHOTS");
    // Without the variable the test is reported as skipped; GTEST_SKIP also leaves the test body
    // here.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    QDir().mkpath(out);
    // A second unload makes the total 1,1 + 0,3 = 1,4 kg, above the full dose of 1,2, so the
    // picture shows more than one row.
    peer.unload(user, planned, EditorEstate::kFito, QStringLiteral("0.3"), QDateTime(QDate(2024, 5, 18), QTime(9, 40)));
    auto* f = openWindow(QStringLiteral("APP"));
    f->setWindowTitle(QStringLiteral("IMPORTA TRATTAMENTO DA APP"));
    chooseUser(QStringLiteral("ROSSI MARIO"));
    child<QPushButton>(f, "Image21")->click();
    // Run after the user is chosen and followed by syncControls and a round of events, so that the
    // grabbed picture holds the finished panel.
    f->logic.controllaSINGOLOProdottoSQL(QStringLiteral("SINGOLO"));
    f->syncControls();
    QApplication::processEvents();
    ASSERT_TRUE(f->grab().save(out + QStringLiteral("/treatment-editor-app-unloads.png")));
    f->reject();
    delete f;
}

} } // namespace ORV_FILE_NS
