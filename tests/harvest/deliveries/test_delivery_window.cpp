// The delivery editor's window: the documents panel's pictures, the demo's
// season reopened, storing per action, the typed row kept, a fill-in that
// moves nothing, and the pictures of the window.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "DeliveryFixture.h"
#include "HarvestFixture.h"
#include "SteadyLayout.h"

#include "base/Installation.h"
#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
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
#include "toolkit/grids/HeadingSort.h"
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
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;
using namespace orv::test::deliveries;

// The editor's documents panel marks each line's file with its picture of
// the shared list, as shipped: a PDF, another file, none.
TEST_F(DeliveryTest, TheDocumentsPanelMarksEachLinesFileWithItsPicture) {
    // The list stands in for the window's plots list: DeliveryLogic is built on it, so a document
    // can be stored here without opening a window.
    QListWidget plots;
    for (const char* number : {"DDT 1", "DDT 2", "DDT 3"}) {
        // A fresh logic for each document, so nothing typed for one number carries over into the
        // next. No plots are ticked by hand: the farm is chosen and the row is stored as it then
        // stands.
        DeliveryLogic l(&plots);
        l.startInsert();
        fillHeader(l, QString::fromLatin1(number));
        l.chooseFarm(HarvestEstate::kPoggio);
        l.qli = QStringLiteral("4");
        ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    }
    // The file names are written straight to the table, since storing the rows above gave them
    // none. The capital extension of a.PDF checks that the picture does not depend on the case of
    // the letters, and DDT 3 is left out so that one line has no file.
    for (const auto& [number, file] : {std::pair{"DDT 1", "a.PDF"}, std::pair{"DDT 2", "b.jpg"}})
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE RACCOLTA SET NOME_FILE_DOC = :F WHERE ACCOUNT = 100 AND NUMERO_DOC = :N"),
                        {{QStringLiteral("F"), QString::fromLatin1(file)}, {QStringLiteral("N"), QString::fromLatin1(number)}});
    // The window is opened after the update, so what its panel reads already holds the file names.
    TfrmRaccolta f(nullptr);
    showNewDocument(f);
    // DDT 9 is typed but never stored, so the panel has to show the three stored documents and not
    // a fourth.
    fillHeader(f.logic(), QStringLiteral("DDT 9"));
    f.btDoc->click();
    ASSERT_EQ(f.dbgRaccolta->rowCount(), 3);
    // Looks a document up by its number in column 4 and gives the icon of column 0, so the checks
    // do not depend on the order of the rows. A number that is not found gives an empty icon too,
    // which is why the row count is asserted first.
    auto mark = [&](const char* number) {
        for (int r = 0; r < f.dbgRaccolta->rowCount(); ++r)
            if (f.dbgRaccolta->item(r, 4)->text() == QLatin1String(number))
                return f.dbgRaccolta->item(r, 0)->icon();
        return QIcon();
    };
    // QImage compares as unequal when the formats differ, even if the pixels look the same.
    // Converting both sides to one format leaves the pixels as the thing compared.
    auto image = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    ASSERT_FALSE(mark("DDT 1").isNull());
    // The icon is asked for at 20 by 20 because images of different sizes never compare equal: the
    // size has to match that of the shared list's picture.
    EXPECT_EQ(image(mark("DDT 1").pixmap(20, 20)), image(gridIcon(4)));
    ASSERT_FALSE(mark("DDT 2").isNull());
    EXPECT_EQ(image(mark("DDT 2").pixmap(20, 20)), image(gridIcon(9)));
    EXPECT_TRUE(mark("DDT 3").isNull());
    EXPECT_TRUE(f.dbgRaccolta->item(0, 0)->text().isEmpty()) << "a picture, no text";
    // The pictures are the shipped ones.
    for (const char* name : {"Lista_04.png", "Lista_09.png"}) {
        // The file is checked before it is loaded below, because QPixmap gives just an empty
        // picture for a missing file, and two empty pictures would compare equal.
        const QString file = iconFolderFile(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_EQ(image(gridIcon(4)), image(QPixmap(iconFolderFile(QStringLiteral("Lista_04.png")))));
    // done() ends the dialog directly. reject() would put the closing question, and no answer is
    // queued for it here.
    f.done(QDialog::Accepted);
}

// The documents already entered sort on a click of «Q.li» by the quintals,
// a second click the other way; a row clicked after is its own document.
TEST_F(DeliveryTest, TheDocumentsPanelSortsByTheQuintalsBothWays) {
    QListWidget plots;
    // The three figures are chosen so that sorting as text would fail: by characters they run 704,
    // 82,2, 9,5, the exact reverse of their order as numbers. The order in which they are stored
    // is neither of the two.
    for (const auto& [number, qli] : {std::pair{"DDT 1", "82,2"}, std::pair{"DDT 2", "704"}, std::pair{"DDT 3", "9,5"}}) {
        DeliveryLogic l(&plots);
        l.startInsert();
        fillHeader(l, QString::fromLatin1(number));
        l.chooseFarm(HarvestEstate::kPoggio);
        l.qli = QString::fromLatin1(qli);
        ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    }
    TfrmRaccolta f(nullptr);
    showNewDocument(f);
    fillHeader(f.logic(), QStringLiteral("DDT 9"));
    f.btDoc->click();
    ASSERT_EQ(f.dbgRaccolta->rowCount(), 3);
    // Joins one column's texts from top to bottom, so a single comparison checks both the order
    // and the way the figures are written, such as 82,2 shown as 82,20.
    const auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < f.dbgRaccolta->rowCount(); ++r)
            out << f.dbgRaccolta->item(r, c)->text();
        return out.join(QLatin1Char(' '));
    };
    // Column 6 holds the quintals and column 4 the document number. Checking both after the click
    // proves that whole rows moved, not just the cells of the sorted column.
    HeadingSort::of(f.dbgRaccolta)->click(6);
    EXPECT_EQ(column(6), QStringLiteral("9,50 82,20 704"));
    EXPECT_EQ(column(4), QStringLiteral("DDT 3 DDT 1 DDT 2"));
    HeadingSort::of(f.dbgRaccolta)->click(6);
    EXPECT_EQ(column(6), QStringLiteral("704 82,20 9,50"));
    // The signal is sent by hand in place of a mouse click. After the second sort the first row
    // shown is DDT 2 with 704, although DDT 2 was the second one stored.
    emit f.dbgRaccolta->cellClicked(0, 1);
    // Asserted before it is used as an index below, as at() with a negative index would abort the
    // whole run instead of failing this test.
    ASSERT_GE(f.logic().enteredLine, 0);
    // The line chosen is looked up in the logic's own list, so a row position taken unchanged from
    // the sorted grid would show up here as another document's number.
    EXPECT_EQ(f.logic().enteredShown().at(f.logic().enteredLine).value(QStringLiteral("NUMERO_DOC")).toString(),
              QStringLiteral("DDT 2"));
    f.done(QDialog::Accepted);
}

// A document row over several plots, one at its column's top: the
// documents already entered show its quintals whole, summed as stored.
TEST_F(DeliveryTest, TheDocumentsPanelSumsARowAtItsColumnsTopWhole) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l, QStringLiteral("DDT 1"));
    // With the farm chosen and no plot picked, the row spreads over several plots, which the count
    // of stored rows confirms further down.
    l.chooseFarm(HarvestEstate::kPoggio);
    l.qli = QStringLiteral("82,2");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    // 92233720368547758.07 is the largest signed 64-bit integer read with two decimals. MIN(ID)
    // puts it on a single row of the document, so adding the quintals of the other rows takes the
    // sum past that top.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE RACCOLTA SET QLI_CONSEGNATI = 92233720368547758.07 WHERE ID = "
                                                 "(SELECT MIN(ID) FROM RACCOLTA WHERE ACCOUNT = 100 AND NUMERO_DOC = 'DDT 1')"));
    // The expected total is added up from the rows as stored, so the test needs no knowledge of
    // how 82,2 was shared out among the plots.
    db::FigureTotal stored;
    int rows = 0;
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main, QStringLiteral("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ACCOUNT = 100 AND NUMERO_DOC = 'DDT 1'"))) {
        stored.add(db::figure(r.value(QStringLiteral("QLI_CONSEGNATI"))));
        ++rows;
    }
    // With a single row there would be nothing to add, and the sum would never leave the range.
    ASSERT_GT(rows, 1);
    DeliveryLogic entered(&plots);
    entered.loadEntered();
    // The several stored rows come back as one line, because they belong to one document row.
    ASSERT_EQ(entered.enteredShown().size(), 1);
    EXPECT_EQ(db::figure(entered.enteredShown().at(0).value(QStringLiteral("QLI_CONSEGNATI"))).machine(), stored.figure().machine());
}

// ---- The demo ------------------------------------------------------------------------

class DemoDeliveries : public HarvestDemoTest {};

// The register's query finds the season's documents, the first of them is reopened by its keys in
// the editor's logic, and the app's weighings are then held against the documents entered. The
// checks compare these parts with each other rather than with fixed demo figures.
TEST_F(DemoDeliveries, ASeasonOfDocumentsAndWeighingsThatTheEditorReopens) {
    HarvestRegisterFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    QVariantMap params;
    NamedQuery q(harvestRegisterDef());
    // harvestRegisterSql fills params while it builds the text, so it has to run before the loop
    // that hands the parameters to the query, and both before open().
    q.setSql(harvestRegisterSql(f, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    ASSERT_GT(q.count(), 2);
    // Both sums must be above zero, so the demo season has to hold quintals picked by hand as well
    // as by machine.
    EXPECT_GT(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_QLI_MANUALE"))).sign(), 0);
    EXPECT_GT(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_QLI_MECCANICA"))).sign(), 0);
    // A document reopens in the editor with its row over several plots.
    QListWidget plots;
    DeliveryLogic l(&plots);
    // A row is reopened by document and grouping together. The register's first row supplies both,
    // and its quintals are compared with the editor's line below.
    ASSERT_TRUE(l.loadDocument(q.value(0, QStringLiteral("ID_DOCUMENTO")).toLongLong(),
                               q.value(0, QStringLiteral("RAGGRUPPAMENTO")).toString()));
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.lines[0].quintals.value(), Decimal::fromVariant(q.value(0, QStringLiteral("QLI_CONSEGNATI"))));
    EXPECT_FALSE(l.regulations.isEmpty());
    // The season's weighings: the entered loads marked used, one not yet.
    l.regulation = 0;
    // weightUsed judges by the entered documents read here, so they are loaded before the
    // weighings are counted. A document stored later would not be noticed until the next load.
    l.loadEntered();
    // Takes the weighings of every place, not just those of the document's own. The delivery date
    // that follows decides which year's weighings are listed.
    l.placeOnly = false;
    l.dataConsegna = QDate(2024, 10, 1);
    l.visualizzaInfoAPP();
    ASSERT_GT(l.weights.size(), 1);
    // Exactly one weighing may be left unused: with six in the list, five must be marked. The
    // assertion above asks for at least two, so at least one used weighing is proved as well.
    int used = 0;
    for (const QVariantMap& w : l.weights)
        used += l.weightUsed(w) ? 1 : 0;
    EXPECT_EQ(used, l.weights.size() - 1);
}

// ---- The window ---------------------------------------------------------------------

TEST_F(DeliveryTest, TheEditorWindowStoresPerActionAndAsksOnlyBeforeTheFirst) {
    TfrmRaccolta f(nullptr);
    showNewDocument(f);
    EXPECT_EQ(f.lbUltimoInsMod->text(), "ULTIMO INSERIMENTO:");
    EXPECT_FALSE(f.gbDove->isVisible());
    // One No is queued for the closing question. reject() has to ask it and then leave the window
    // open, which the visibility check confirms.
    prompter->answers << false;
    f.reject();
    EXPECT_EQ(prompter->questions.last(), DeliveryLogic::closeQuestion());
    EXPECT_TRUE(f.isVisible());
    // The window has to fit a laptop screen of 1366 by 768 at the size it takes by itself, as
    // nothing here resizes it.
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

// What was typed in the row stays when the farm, the owner, the crop type
// or a date is chosen afterwards.
TEST_F(DeliveryTest, TheEditorKeepsTheTypedRowWhenTheHeaderIsChosen) {
    TfrmRaccolta f(nullptr);
    showNewDocument(f);
    f.logic().harvestDateChosen(QDate(2024, 9, 20));
    fillHeader(f.logic());
    // fillHeader writes into the logic, not into the widgets. showState brings the fields in line
    // with it before the test starts to choose in them.
    f.showState();
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the helper sends it
    // itself; otherwise the window would not react. A failed ASSERT_GE leaves just the lambda,
    // which for that reason returns nothing.
    auto choose = [](QComboBox* cb, qint64 id) {
        const int i = cb->findData(id);
        ASSERT_GE(i, 0);
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    };
    choose(f.cbVarietaColtura, HarvestEstate::kSangiovese);   // the farms of the variety
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"farm", [&] { choose(f.cbPodere, HarvestEstate::kPoggio); }},
        {"owner", [&] { choose(f.cbAziProprietaria, HarvestEstate::kRossi); }},
        {"harvest date", [&] {
             // setDate does not send editingFinished either, so leaving the field is imitated by
             // sending it by hand.
             f.dtpDataRaccolto->setDate(QDate(2024, 9, 21));
             emit f.dtpDataRaccolto->editingFinished();
         }},
        {"crop type", [&] { choose(f.cbTipoColtura, HarvestEstate::kVite); }},
    };
    // The cases share one window, so each starts from the header the one before left behind. The
    // row is typed anew every time, so a value lost in one case cannot spoil the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The values go into the widgets without an editingFinished, as when a user types and
        // turns to the header at once. A choice that repainted the row from the logic's older
        // values would wipe them.
        f.eQli->setText(QStringLiteral("12,5"));
        f.eResaLitri->setText(QStringLiteral("800"));
        f.eQtaContenitori->setText(QStringLiteral("6"));
        f.cbTipoRaccolta->setCurrentText(QStringLiteral("MECCANICA"));
        f.cbUMContenitori->setCurrentText(QStringLiteral("BINS"));
        c.act();
        EXPECT_EQ(f.eQli->text(), QStringLiteral("12,5"));
        EXPECT_EQ(f.eResaLitri->text(), QStringLiteral("800"));
        EXPECT_EQ(f.eQtaContenitori->text(), QStringLiteral("6"));
        EXPECT_EQ(f.cbTipoRaccolta->currentText(), QStringLiteral("MECCANICA"));
        EXPECT_EQ(f.cbUMContenitori->currentText(), QStringLiteral("BINS"));
    }
    f.done(QDialog::Rejected);
}

// Filled in as a user fills it, header first, on a laptop screen: the
// choices that show as the header fills take their own place, and nothing
// already shown moves.
TEST_F(DeliveryTest, FillingInMovesNothing) {
    TfrmRaccolta f(nullptr);
    // The mode and the document's id are set before show(), so the window opens as a new document.
    // No header is filled in ahead, since the steps below do that one by one.
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    // Somewhat less than the full 768 in height, so that little room is left and a choice that
    // pushes others down would be noticed.
    f.resize(1366, 700);
    auto choose = [](QComboBox* cb, qint64 id) {
        const int i = cb->findData(id);
        ASSERT_GE(i, 0) << cb->objectName().toStdString();
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    };
    // setText changes the field without sending editingFinished, so it is sent here as if the user
    // had left the field.
    auto type = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->editingFinished();
    };
    // The order is part of the test: the variety decides which farms are offered, and the farm
    // decides which plots can be ticked. Each step is named so that a reported jump can be traced
    // to it.
    const QList<FillStep> steps{
        {"data raccolto", [&] {
             f.dtpDataRaccolto->setDate(QDate(2024, 9, 20));
             emit f.dtpDataRaccolto->editingFinished();
         }},
        {"tipo coltura", [&] { choose(f.cbTipoColtura, HarvestEstate::kVite); }},
        {"proprietaria", [&] { choose(f.cbAziProprietaria, HarvestEstate::kRossi); }},
        {"varieta", [&] { choose(f.cbVarietaColtura, HarvestEstate::kSangiovese); }},
        {"disciplinare", [&] {
             // The regulation is chosen by position, not by id, so the list must hold a second
             // entry before index 1 is used.
             ASSERT_GT(f.cbDisciplinare->count(), 1);
             f.cbDisciplinare->setCurrentIndex(1);
             emit f.cbDisciplinare->activated(1);
         }},
        {"chi raccoglie", [&] { choose(f.cbAziCheRaccoglie, kVendemmiatori); }},
        {"chi trasporta", [&] { choose(f.cbAziCheTrasporta, kVendemmiatori); }},
        {"destinatario", [&] { choose(f.cbDestinatarioRaccolto, kCantina); }},
        {"numero", [&] { type(f.eNDoc, QStringLiteral("DDT 2024/000123-BIS")); }},
        {"ora e babo", [&] {
             type(f.eOraConsegna, QStringLiteral("17:45"));
             type(f.eBabo, QStringLiteral("19,8"));
         }},
        {"note", [&] { type(f.eNote, QStringLiteral("Uve sane, raccolta mattutina con cassette da 20 kg")); }},
        {"podere", [&] { choose(f.cbPodere, HarvestEstate::kPoggio); }},
        {"appezzamenti", [&] { tick(*f.clbAppezza, {"Vigna Vecchia"}); }},
        {"quantita", [&] {
             f.cbTipoRaccolta->setCurrentText(QStringLiteral("MANUALE"));
             f.eQli->setText(QStringLiteral("124,60"));
             f.eResaLitri->setText(QStringLiteral("8700"));
             f.eQtaContenitori->setText(QStringLiteral("620"));
         }},
        {"inserisci", [&] { ASSERT_TRUE(f.inserisci()) << prompter->lastMessage().toStdString(); }},
    };
    // The helper runs the steps and returns one text for each jump it saw. An empty list means
    // that nothing moved, and otherwise the texts are printed one to a line.
    const QStringList jumps = jumpsWhileFilling(&f, steps);
    EXPECT_TRUE(jumps.isEmpty()) << jumps.join(QLatin1Char('\n')).toStdString();
    f.done(QDialog::Accepted);
}

// Pictures, written when ORV_HARVEST_SCREENSHOTS names a folder (run under
// Xvfb with a 1366x768 screen).
TEST_F(DeliveryTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_HARVEST_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_HARVEST_SCREENSHOTS not set";
    // The three weighings give the pictures different rows: one plain, one with a note and one
    // with a note that is cancelled below. All are made before any window opens, so the first
    // reading finds them.
    weighing(8201, "1250", QDateTime(QDate(2024, 5, 10), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8202, "980", QDateTime(QDate(2024, 5, 11), QTime(8, 10)), HarvestEstate::kColle, QStringLiteral("bins"));
    weighing(8203, "2210", QDateTime(QDate(2024, 5, 9), QTime(11, 5)), HarvestEstate::kColle,
             QStringLiteral("pesata doppia"));
    events::cancelHarvestWeight(8203, QDateTime(QDate(2024, 5, 9), QTime(18, 0)));
    {
        // An earlier document of the weighing of 10 May, by machine.
        QListWidget plots;
        // The block ends this logic and its list before the window is built. What remains is the
        // stored document: its 12,50 quintals are the 1250 kg of weighing 8201, on the same day.
        DeliveryLogic earlier(&plots);
        earlier.startInsert();
        earlier.harvestDateChosen(QDate(2024, 5, 10));
        fillHeader(earlier, QStringLiteral("DDT 40"));
        earlier.tipoRaccolta = QStringLiteral("MECCANICA");
        earlier.babo = QStringLiteral("20,1");
        earlier.chooseFarm(HarvestEstate::kPoggio);
        tick(plots, {"Vigna Vecchia"});
        earlier.qli = QStringLiteral("12,50");
        earlier.litri = QStringLiteral("900");
        ASSERT_TRUE(earlier.insMod(DeliveryLogic::insertMode()));
    }
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.setWindowTitle(QStringLiteral("INSERIMENTO"));
    f.resize(1366, 740);
    f.show();
    // Lets the window lay itself out and paint before it is filled in. Without an event loop
    // running, this happens just when events are processed by hand.
    QCoreApplication::processEvents();
    DeliveryLogic& l = f.logic();
    fillHeader(l, QStringLiteral("DDT 41"));
    l.babo = QStringLiteral("19,8");
    l.note = QStringLiteral("Uve sane, raccolta mattutina");
    l.chooseFarm(HarvestEstate::kPiano);
    l.qli = QStringLiteral("24,60");
    l.litri = QStringLiteral("1700");
    l.umContenitori = QStringLiteral("CASSE");
    l.qtaContenitori = QStringLiteral("120");
    f.showState();
    // The row is stored first and the two panels are opened after it, so the picture shows them
    // beside a document that is already entered.
    ASSERT_TRUE(f.inserisci()) << prompter->lastMessage().toStdString();
    f.btDoc->click();
    f.btinfoAPP->click();
    // The weighings above were made at kColle while this document's farm is kPiano, so the filter
    // by place is switched off to list them all.
    f.tsFiltraAPP->setChecked(false);
    QCoreApplication::processEvents();
    // save() does not create folders and returns false on failure, so the folder named in the
    // variable has to exist beforehand.
    EXPECT_TRUE(f.grab().save(out + QStringLiteral("/harvest-delivery-editor.png")));
    f.done(QDialog::Accepted);

    TfrmMainRaccolta w(nullptr);
    w.resize(1366, 740);
    w.show();
    QCoreApplication::processEvents();
    // The tab is brought to the front and events are processed before the grab, so that its page
    // is laid out at the window's size when the picture is taken.
    w.pcRaccolta->setCurrentWidget(w.tsRaccolta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-register-tab.png")));
    w.pcRaccolta->setCurrentWidget(w.tsInfoAPP);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-app-weights-tab.png")));
}

} } // namespace ORV_FILE_NS
