// Opening the treatment editor: a new or an existing treatment, an app
// treatment completed from its events, the unload summary and the
// calibration opener's refusal; every statement within the account.
#include "EditorFixture.h"
#include "TenantCheck.h"

#include "estate/MonitoringEstate.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/grids/EmptyNote.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TreatmentEditorLogic;
namespace colour = notebook::editorcolour;

// Stores treatments through one logic object or the estate helpers, then opens a second logic or
// the window on them and checks what was read back. For an app execution the clocked events, not
// the plan, decide plots, date, company and operators. State, mode and id must be set before
// open() or show(), which do the reading. Where a test works on the combo boxes it also emits
// their activated signal, since Qt sends that only for a user's choice. The remaining tests cover
// the account's limits and long lists of ids.
TEST_F(EditorTest, AnExistingTreatmentOpensWithItsValuesAndLinesAndAMissingOneIsTold) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    g->aziendaCheEsegue = EditorEstate::kCompanyA;
    g->condizioni = QStringLiteral("COPERTO");
    g->note = QStringLiteral("vento debole");
    g->surfaceKind = QStringLiteral("NO BUFFER");
    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const qint64 id = g->IDTratta;

    TreatmentEditorLogic again;
    again.frmSTATO = QStringLiteral("MODIFICA");
    again.IDTratta = id;
    again.open();
    EXPECT_EQ(again.lbInfo, QStringLiteral("NESSUNA MODIFICA EFFETTUATA"));
    EXPECT_EQ(again.nome, QStringLiteral("Rame di maggio"));
    EXPECT_EQ(again.modello, std::optional<qint64>(EditorEstate::kModel));
    EXPECT_EQ(again.coltura, std::optional<qint64>(EditorEstate::kCrop));
    EXPECT_EQ(again.aziendaCheEsegue, std::optional<qint64>(EditorEstate::kCompanyA));
    EXPECT_EQ(again.condizioni, QStringLiteral("COPERTO"));
    EXPECT_EQ(again.note, QStringLiteral("vento debole"));
    EXPECT_EQ(again.surfaceKind, QStringLiteral("NO BUFFER"));
    EXPECT_EQ(again.appezza.checkedIds(), (QList<qint64>{EditorEstate::kPlot11, EditorEstate::kPlot21}));
    EXPECT_EQ(again.lines.size(), 1);
    EXPECT_TRUE(again.modelLocked());

    TreatmentEditorLogic missing;
    missing.frmSTATO = QStringLiteral("MODIFICA");
    missing.IDTratta = 999999;
    missing.open();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non Trovo il Trattamento"));
    EXPECT_TRUE(missing.lines.isEmpty());
}

// The events differ from the plan on purpose, so that each value below can come from one source
// only: another day, another company and a farm that was not planned.
TEST_F(EditorTest, AnAppTreatmentIsCompletedFromItsEvents) {
    // Planned on farms 1 and 2; the app reports place 1 whole and plot 32
    // (farm 3) of place 2, by a user whose operator has no licence date.
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot22});
    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const qint64 planned = g->IDTratta;
    estate::Writer w(100);
    const qint64 user = estate::registries::appUser(w, QStringLiteral("Gino"), QStringLiteral("gino@example.org"));
    // The person's ID_UTENTE_ACC_APP is the app user's id. Through it the events of that user lead
    // to operator 502 and to company B.
    estate::registries::person(w, EditorEstate::kCompanyB, "BIANCHI", "GINO", "DIPENDENTE",
                               {{"ID", 502}, {"ID_UTENTE_ACC_APP", user}});
    // This event names a place and no plot, so it stands for the whole place. The next one also
    // names plot 32 and counts for that plot alone.
    estate::monitoring::event(w, QDateTime(QDate(2024, 5, 18), QTime(8, 0)), 900, user,
                              {{"TIPO_LAVORAZIONE", 101}, {"TRATTAMENTO_PROGRAMMATO", planned},
                               {"LUOGO", EditorEstate::kPlace1}, {"ATTREZZATURE_IDS", "7"}});
    estate::monitoring::event(w, QDateTime(QDate(2024, 5, 19), QTime(8, 0)), 900, user,
                              {{"TIPO_LAVORAZIONE", 101}, {"TRATTAMENTO_PROGRAMMATO", planned},
                               {"LUOGO", EditorEstate::kPlace2}, {"APPEZZAMENTO", EditorEstate::kPlot32}});

    TreatmentEditorLogic app;
    // The mode is set before open(), which completes the treatment from the events only for an app
    // execution.
    app.daCHI = QStringLiteral("APP");
    app.frmSTATO = QStringLiteral("MODIFICA");
    app.IDTratta = planned;
    app.open();
    // The ticks are what the app reported: 21 and 22 were planned but not treated and are not
    // ticked, while 32 is ticked though not planned. The ids come in the order of the list, not
    // sorted by number.
    EXPECT_EQ(app.appezza.checkedIds(), (QList<qint64>{EditorEstate::kPlot32, EditorEstate::kPlot11}));
    EXPECT_EQ(app.landColour(true, EditorEstate::kFarm1), colour::kLime);     // planned and treated
    EXPECT_EQ(app.landColour(true, EditorEstate::kFarm2), colour::kOrange);   // planned, not treated
    EXPECT_EQ(app.landColour(true, EditorEstate::kFarm3), colour::kYellow);   // treated, not planned
    // Of the two events, on the 18th and the 19th, the later gives the treatment its date.
    EXPECT_EQ(app.data, QDate(2024, 5, 19));
    // The plan named no executing company; both companies are that of the user's operator.
    EXPECT_EQ(app.aziendaCheEsegue, std::optional<qint64>(EditorEstate::kCompanyB));
    EXPECT_EQ(app.aziendaCheScarica, std::optional<qint64>(EditorEstate::kCompanyB));
    ASSERT_FALSE(app.operatori.items.isEmpty());
    EXPECT_EQ(app.operatori.items.first().text, QStringLiteral("BIANCHI GINO (No Pat.)"));
    // The colour is worked out from the entry's text, so the note "(No Pat.)" is what turns it
    // red. Changing that wording would change the colour too.
    EXPECT_EQ(TreatmentEditorLogic::operatorColour(app.operatori.items.first().text), colour::kRed);
    EXPECT_EQ(app.operatori.checkedIds(), QList<qint64>{502});
    // The 7 comes from ATTREZZATURE_IDS of the first event; the second names no equipment, and the
    // tick stays.
    EXPECT_TRUE(app.attrezzature.isChecked(7));

    // Nothing unloaded yet for the product.
    ASSERT_EQ(app.lines.size(), 1);
    // There is no window here to select a row, so the line is made current by hand before the
    // summary is asked for.
    app.currentLine = 0;
    const auto s = app.aggiornaScarichi();
    EXPECT_EQ(s.verdict, QStringLiteral("NESSUN SCARICO EFFETTUATO"));
    EXPECT_EQ(s.verdictColour, colour::kRed);
    EXPECT_EQ(s.verdictIcon, QStringLiteral("211_16_R.png"));
    EXPECT_EQ(s.title, QStringLiteral("VERIFICA  FITO     ***     RAMATO BLU     ***"));
}

// The two modes refuse for different reasons: a new calibration needs a sprayer ticked, an
// existing one needs a calibration to open.
TEST_F(EditorTest, TheCalibrationNeedsASprayer) {
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("PROGRAMMATO");
    f->show();
    QApplication::processEvents();
    f->apriFormTaratureATR(QStringLiteral("INSERIMENTO"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Attrezzatura Selezionata.\r\nDevi selezionare un ATR."));
    f->apriFormTaratureATR(QStringLiteral("MODIFICA"));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Non è Stata prevista nessuna Attrezzatura.\r\nEntra in Inserimento (Tasto +)"));
    // The editor itself is the modal window in front. A calibration window left open would have
    // taken its place.
    EXPECT_EQ(QApplication::activeModalWidget(), f) << "no calibration window opened";
    f->reject();
    delete f;
}

TEST_F(EditorTest, WritingAndCheckingStayWithinTheAccount) {
    // The other account's row is written before the check starts, so that this statement for
    // account 200 is not among those observed.
    estate::Writer other(200);
    other.insert(QStringLiteral("TRATTAMENTI"), {{"ID_TRATTAMENTO", 1}, {"NOME", "altro"}, {"QTA_TOT", "1"}});
    TenantCheck check;
    // From here on a line is added, refreshed and deleted, so that reading, writing and deleting
    // all pass under the check.
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot32});
    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QString()));
    g->imgRefreshTRClick();
    // The delete asks for confirmation; the yes must be waiting before the call.
    prompter->answers = {true};
    g->deleteCurrentLine();
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    // Besides the statements the effect is checked: the other account's treatment is still there.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 200")).toInt(), 1);
}

TEST_F(EditorTest, LongIdListsOfTheLandPickersAreMatchedAsText) {
    // More ids than a statement takes one by one (every farm of a large
    // estate ticked): the list travels as one bound text.
    QList<qint64> plots;
    // 400 ids that match no plot, plus the two real ones below, make a list of 402. Both lookups
    // must return just 2: ids without a row drop out and do not fail.
    for (qint64 id = 100000; id < 100400; ++id)
        plots << id;
    plots << EditorEstate::kPlot11 << EditorEstate::kPlot21;
    EXPECT_EQ(notebook::editordata::plotRows(plots).size(), 2);
    // The same list goes through the general Where helper, so that the plot query and the generic
    // lookup are both covered.
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("APPEZZAMENTO"),
                                  Where().inIds(QStringLiteral("ID"), plots))
                  .toInteger(),
              2);
}

// A model without crop ("GENERICO") leaves the crop to choose: the farm and
// plot lists say so, not that the model is missing; with the crop they fill.
// The products list, which the model fills, says what to choose meanwhile,
// never that it waits for a refresh.
TEST_F(EditorTest, AModelWithoutCropAsksForTheCrop) {
    constexpr int kGenerico = 1299;
    // Stored before the window is created, so that the model's combo box offers it. The row names
    // no crop, which is what the test is about.
    estate::Writer(100).insert(QStringLiteral("TIPO_TRATTAMENTO"),
                               {{"ID", kGenerico}, {"NOME", "GENERICO"}, {"TIPO_SUPERFICIE", "TUTTE"}});
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("EFFETTUATO");
    f->show();
    QApplication::processEvents();
    auto* model = f->findChild<QComboBox*>(QStringLiteral("cbModello"));
    auto* crop = f->findChild<QComboBox*>(QStringLiteral("cbColtura"));
    auto* farms = f->findChild<QListWidget*>(QStringLiteral("clbPoderi"));
    auto* plots = f->findChild<QListWidget*>(QStringLiteral("clbAppezza"));
    auto* products = f->findChild<QTableWidget*>(QStringLiteral("dbgGiaInseriti"));
    ASSERT_TRUE(model && crop && farms && plots && products);
    EXPECT_EQ(emptyNote(farms), QStringLiteral("Scegliere prima il MODELLO."));
    EXPECT_EQ(emptyNote(products), QStringLiteral("Scegliere il MODELLO: qui compaiono i suoi PRODOTTI."));
    // findData gives -1 for a missing entry, and setCurrentIndex(-1) would silently clear the box,
    // so the entry is checked first.
    ASSERT_GE(model->findData(kGenerico), 0);
    model->setCurrentIndex(model->findData(kGenerico));
    // setCurrentIndex does not emit activated, so the test sends it by hand; without it the window
    // would not take the new model as chosen.
    emit model->activated(model->currentIndex());
    QApplication::processEvents();
    EXPECT_EQ(emptyNote(farms), QStringLiteral("Scegliere prima la COLTURA."));
    EXPECT_EQ(emptyNote(plots), QStringLiteral("Scegliere prima la COLTURA."));
    // The note stands in an empty list: no farm may be offered while the crop is open.
    EXPECT_EQ(farms->count(), 0);
    EXPECT_EQ(emptyNote(products), QStringLiteral("Scegliere la COLTURA: qui compaiono i PRODOTTI del MODELLO."));
    crop->setCurrentIndex(crop->findData(EditorEstate::kCrop));
    emit crop->activated(crop->currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(emptyNote(farms).isEmpty());
    EXPECT_TRUE(emptyNote(plots).isEmpty());
    // The note goes because the list has rows, not only because a crop was chosen.
    EXPECT_GT(farms->count(), 0);
    // GENERICO brings no product.
    EXPECT_EQ(products->rowCount(), 0);
    EXPECT_EQ(emptyNote(products), QStringLiteral("Nessun Prodotto inserito nel trattamento."));
    prompter->answers = {true};
    f->reject();
    delete f;
}

// Goes from an empty window to a computed quantity, looking only at widgets. The checks before the
// model serve as the reference for those after it.
TEST_F(EditorTest, TheWindowWiresItsControlsToTheLogic) {
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
    f->frmSTATO = QStringLiteral("INSERIMENTO");
    f->logic.daCHI = QStringLiteral("EFFETTUATO");
    f->show();
    QApplication::processEvents();
    auto* model = f->findChild<QComboBox*>(QStringLiteral("cbModello"));
    auto* dove = f->findChild<QGroupBox*>(QStringLiteral("gbDove"));
    ASSERT_TRUE(model && dove);
    // Before the model the land group stands where it will stay and says
    // what it waits for; the product panel is there, not yet usable.
    auto* companies = f->findChild<QListWidget*>(QStringLiteral("clbAziende"));
    auto* products = f->findChild<QGroupBox*>(QStringLiteral("gbFitoFerti"));
    ASSERT_TRUE(companies && products);
    EXPECT_TRUE(dove->isVisibleTo(f));
    EXPECT_TRUE(emptyNote(companies).startsWith(QStringLiteral("Scegliere il MODELLO: "))) << emptyNote(companies).toStdString();
    EXPECT_TRUE(products->isVisibleTo(f));
    EXPECT_FALSE(products->isEnabled());
    // Taken before the model is chosen, to show later that enabling the groups does not move them.
    const QRect doveBefore = dove->geometry(), productsBefore = products->geometry();
    model->setCurrentIndex(model->findData(EditorEstate::kModel));
    emit model->activated(model->currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(dove->isVisibleTo(f));
    EXPECT_TRUE(emptyNote(companies).isEmpty());
    EXPECT_GT(companies->count(), 0);
    EXPECT_TRUE(products->isEnabled());
    // Only the corner of the land group is compared, while the product panel must keep its size as
    // well.
    EXPECT_EQ(dove->geometry().topLeft(), doveBefore.topLeft());
    EXPECT_EQ(products->geometry(), productsBefore);
    // The grouping code is stored; the window shows its date, model and crop.
    EXPECT_EQ(f->logic.raggruppa, QStringLiteral("TP;2024-05-20;%1;%2").arg(EditorEstate::kModel).arg(EditorEstate::kCrop));
    // The stored code separates its parts with semicolons and writes the date as 2024-05-20. The
    // label must show it as 20/05/2024, with no semicolon left.
    const QString grouping = f->findChild<QLabel*>(QStringLiteral("lbRaggruppa"))->text();
    EXPECT_TRUE(grouping.startsWith(QStringLiteral("20/05/2024 - "))) << grouping.toStdString();
    EXPECT_FALSE(grouping.contains(QLatin1Char(';'))) << grouping.toStdString();
    // The proposed name is made of the model's name and the treatment's date.
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("eNomeTrattamento"))->text(),
              QStringLiteral("PERONOSPORA del 20.05.2024"));
    // Starts from nothing ticked, so that the next button has to tick all five plots itself.
    f->findChild<QPushButton*>(QStringLiteral("Button8"))->click();   // no plot
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbSuperficieMQ"))->text(), QStringLiteral("0"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbNAppezza"))->text(), QStringLiteral("0/5"));
    f->findChild<QPushButton*>(QStringLiteral("btTApz"))->click();    // every plot
    // Square metres, with a point for the thousands: 17000 m² are the 1,70 ha used in the quantity
    // below.
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbSuperficieMQ"))->text(), QStringLiteral("17.000"));
    auto* fito = f->findChild<QComboBox*>(QStringLiteral("cbFito"));
    fito->setCurrentIndex(fito->findData(EditorEstate::kFito));
    // Choosing the product fills the dose, the percentage and the total in one step, from the area
    // already ticked; the plots must therefore come first.
    emit fito->activated(fito->currentIndex());
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("eMaxQtaProdHA"))->text(), QStringLiteral("2,000"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbPercProd"))->text(), QStringLiteral("80 %"));
    // Compared as numbers, so that the count of decimals shown in the field does not matter.
    EXPECT_EQ(stoDecimal(f->findChild<QLineEdit*>(QStringLiteral("eQtaTOTProd"))->text()),
              stoDecimal(QStringLiteral("2,72")));   // 2 kg/ha x 80 % x 1,70 ha
    prompter->answers = {true};
    f->reject();
    delete f;
}

} } // namespace ORV_FILE_NS
