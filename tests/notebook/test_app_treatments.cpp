// The app-treatments tab: the executions and unloads of planned treatments
// recorded with the app, and the office's actions on them, from a plan
// through its conclusion, import and undoing of the import.
#include "AppPeer.h"
#include "EditorFixture.h"

#include "notebook/AppTreatments.h"
#include "notebook/AppTreatmentsTab.h"
#include "notebook/NotebookHelpers.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <QSqlQuery>

using namespace orv;
using namespace orv::test;
using notebook::AppTreatmentsLogic;
using notebook::TreatmentEditorLogic;

namespace {

// Follows one planned treatment from the app's events to the notebook, and checks what the
// office's actions return, what they tell the user and what they leave in EVENTO and TRATTAMENTI.
// SetUp confirms and commits a plan in the editor, then records a start and an unload for it, so
// every test begins with one treatment in progress. Replies are queued in the prompter before the
// action that asks for them. Tests on the tab's logic must call filtraEventiAPP before they use
// its list, since SetUp only sets the filter; the others work through the editor or the page
// itself.
class AppTabTest : public EditorTest {
protected:
    // A committed plan of the copper product and the fertiliser on plot 11,
    // started with the app on place 1 by user 7001, with 1.1 kg of copper
    // product unloaded.
    void SetUp() override {
        // Runs first because the estate, the prompter and the unit of work used below come from
        // the base fixture.
        EditorTest::SetUp();
        auto g = opened(QStringLiteral("PROGRAMMATO"));
        tickPlots(*g, {EditorEstate::kPlot11});
        g->chooseFito(EditorEstate::kFito);
        // The plot counts 0.60 ha, so 2 per hectare makes the total of 1,2 entered next; the
        // fertiliser's 100 per hectare makes 60 in the same way.
        g->panel.qtaHa = QStringLiteral("2");
        g->panel.qtaTot = QStringLiteral("1,2");
        ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
        g->chooseFerti(EditorEstate::kFerti);
        g->panel.qtaHa = QStringLiteral("100");
        g->panel.qtaTot = QStringLiteral("60");
        ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
        ASSERT_TRUE(g->confermaTrattamento());
        // The plan is committed before the app's events are added, so a later rollback in a test
        // cannot take it away.
        unit->commit();
        unit.reset();
        planned = g->IDTratta;
        user = peer.user(7001, EditorEstate::kCompanyA);
        start = peer.clock(900, user, 101, EditorEstate::kPlace1, QDateTime(QDate(2024, 5, 18), QTime(8, 0)), planned);
        // 1.1 is deliberately less than the 1.2 planned: after the import the quantity tells
        // whether it came from the unload or from the plan.
        unloadId = peer.unload(user, planned, EditorEstate::kFito, QStringLiteral("1.1"),
                               QDateTime(QDate(2024, 5, 18), QTime(7, 0)));
        // The period has to include 18 May 2024, the day of both events, for the treatment to be
        // listed.
        tab.from = QDate(2024, 5, 1);
        tab.to = QDate(2024, 5, 31);
        // Keeps the treatment in the list after its import too, when the test selects it again to
        // undo it.
        tab.imported = AppTreatmentsLogic::Imported::All;
    }

    // The editor in the "APP" mode confirming the import.
    void importWithEditor() {
        // The import gets a unit of work of its own, since SetUp has already closed the one that
        // saved the plan.
        unit = std::make_unique<UnitOfWork>();
        TreatmentEditorLogic a;
        a.daCHI = QStringLiteral("APP");
        a.frmSTATO = QStringLiteral("MODIFICA");
        a.IDTratta = planned;
        a.open();
        a.imgRefreshTRClick();
        a.condizioni = QStringLiteral("COPERTO");
        a.chooseExecutingCompany(EditorEstate::kCompanyA);
        a.operatori.checked = {EditorEstate::kOperator};
        // Two confirmations are answered yes in advance; on a failure the last message is printed
        // to show what stopped the import.
        prompter->answers = {true, true};
        ASSERT_TRUE(a.confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit->commit();
        unit.reset();
    }

    AppPeer peer;
    AppTreatmentsLogic tab;
    qint64 planned = 0, user = 0, start = 0, unloadId = 0;
};

} // namespace

// One long sequence in which each step leaves the state the next one needs: refused while in
// progress, concluded, refused for a waiting plot, imported, refused as already imported, undone,
// then marked by hand. Steps cannot be reordered or dropped on their own.
TEST_F(AppTabTest, ThePlanIsConcludedImportedAndItsImportUndone) {
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    // A reference into the list, so it is used only before the first action that can refill it;
    // afterwards the state is read again from tab.treatments.
    const auto& row = tab.treatments.first();
    EXPECT_EQ(row.stato, QStringLiteral("IN CORSO"));
    EXPECT_EQ(row.nomeLuogo, QStringLiteral("Luogo Uno"));
    EXPECT_EQ(row.azDove, QStringLiteral("AZ A"));
    EXPECT_TRUE(row.prodotti.contains(QStringLiteral("RAMATO BLU")) && row.prodotti.contains(QStringLiteral("CONCIME")))
        << row.prodotti.toStdString();
    EXPECT_EQ(AppTreatmentsLogic::stateColour(row.stato), QColor(255, 255, 0));

    // The gate gives the treatment's ID when the import may start and a false value when it is
    // refused, with the reason in the last message.
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento è ancora IN CORSO.\r\nImportazione Impossibile"));

    prompter->answers = {true};
    ASSERT_TRUE(tab.impostaStato(QStringLiteral("CONCLUSO"), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("CONCLUSO"));
    // The conclusion made in the office is a 702 row like the app's: it carries the app user's ID,
    // and only the note and the address tell where it came from.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 702 "
                                   "AND NOTE = 'Chiuso da PC' AND IP = '10.0.0.5' AND UTENTE = 7001")),
              1);
    EXPECT_FALSE(tab.impostaStato(QStringLiteral("CONCLUSO"), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento selezionato è già in stato \"CONCLUSO\"."));

    // A plot created in the app that still waits for its company stops the import.
    insertRow(QStringLiteral("APPEZZAMENTO"), {{"ID", 9703}, {"ACCOUNT", 100}, {"AZIENDA", notebook::kAziendaDaAssegnare},
                                               {"PODERE", 1}, {"CODICE", QStringLiteral("A9703")}, {"NOME", QStringLiteral("NUOVO")}});
    EXPECT_FALSE(tab.importGate());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Ci sono ancora degli\r\nAPPEZZAMENTI CREATI DA APP")))
        << prompter->lastMessage().toStdString();
    // Without this the gate would go on refusing and the import below could not start.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID = 9703"));

    ASSERT_EQ(tab.importGate(), planned);
    importWithEditor();
    // The fertiliser was not unloaded: only the copper product, with the app's quantity.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FITOFARMACO, QTA_TOT FROM TRATTAMENTI WHERE ACCOUNT = 100 "
                                                "AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), planned}});
    // Together with the last next() this proves there is exactly one row, although the plan had
    // two products.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), EditorEstate::kFito);
    // 1.100 is the quantity unloaded with the app; the plan's own figure would read 1.200.
    EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(3), QStringLiteral("1.100"));
    EXPECT_FALSE(q.next());
    // Three events carry the same import time: the start, the unload and the conclusion.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TP_IMPORTATO = '20.05.2024 10:00'")),
              3);

    // The list still shows the old row: the gate reads the database.
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento è già STATO IMPORTATO.\r\nImportazione Impossibile"));

    // The list must be reloaded first, so that the action below works on the row as imported.
    tab.filtraEventiAPP();
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")));
    // Undoing the import deletes the notebook rows and also clears both marks on the events, so
    // the treatment can be imported again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND (TP_IMPORTATO IS NOT NULL "
                                   "OR NUMERO_DOC_INTERNO IS NOT NULL)")),
              0);
    // Open again for the same plan.
    EXPECT_EQ(tab.importGate(), planned);

    // By hand: imported without notebook rows, then refused.
    prompter->answers = {true};
    // The mark alone closes the gate: the count below stays at zero because no notebook row is
    // written.
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("IMPORTATO")));
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
}

// Two conclusions are recorded five minutes apart. Going back to IN CORSO must delete both, as one
// left behind would still make the treatment CONCLUSO.
TEST_F(AppTabTest, InCorsoRemovesEvery702Row) {
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 5)));
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("CONCLUSO"));
    prompter->answers = {true};
    ASSERT_TRUE(tab.impostaStato(QStringLiteral("IN CORSO"), QString()));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("\t - Prodotti\t\r\n\t\t")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 702")), 0);
    // The action refreshes the list itself; no filter call comes between.
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("IN CORSO"));
}

// Annuls and re-enables first the treatment, then its unload. The two have separate lists and
// separate filter calls but share the includiAnnullati flag.
TEST_F(AppTabTest, AnnulledRowsLeaveTheListsAndComeBackInRed) {
    tab.filtraEventiAPP();
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaSingoloEventoAPP(QStringLiteral("ANNULLATO")));
    EXPECT_TRUE(tab.treatments.isEmpty());
    // An empty list: no unloads view, and the actions tell there is nothing.
    EXPECT_FALSE(tab.switchView(true));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Trattamento selezionato."));
    EXPECT_FALSE(tab.ModificaSingoloEventoAPP(QStringLiteral("ANNULLATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Presente."));
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Evento Selezionato."));

    // Setting the flag does not change the list; the rows come back only with the filter call that
    // follows.
    tab.includiAnnullati = true;
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    EXPECT_TRUE(tab.treatments.first().annulled());
    EXPECT_EQ(AppTreatmentsLogic::rowColour(tab.treatments.first().annulled()), QColor(255, 0, 0));
    // Re-enabled: live again, also when a cancellation date was set elsewhere.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ID = :I"),
                    {{QStringLiteral("I"), start}});
    tab.filtraEventiAPP();
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaSingoloEventoAPP(QStringLiteral("RIABILITATO")));
    // With annulled rows hidden again, finding the treatment proves that re-enabling it also
    // cleared the cancellation date.
    tab.includiAnnullati = false;
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);

    // The unloads of the selected treatment; an annulled one leaves the list.
    ASSERT_TRUE(tab.switchView(true));
    ASSERT_EQ(tab.unloads.size(), 1);
    EXPECT_EQ(tab.unloads.first().quantita, QStringLiteral("1.10"));
    EXPECT_EQ(tab.unloads.first().fitoFerti, QStringLiteral("FITO"));
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaScaricoAPP(QStringLiteral("ANNULLATO")));
    EXPECT_TRUE(tab.unloads.isEmpty());
    tab.includiAnnullati = true;
    tab.filtraScaricoAPP();
    ASSERT_EQ(tab.unloads.size(), 1);
    EXPECT_TRUE(tab.unloads.first().annulled());
    // "MODIFICA" on it asks to re-enable; No opens nothing.
    qint64 record = 0;
    prompter->answers = {false};
    EXPECT_FALSE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    // Two questions follow each other and both need a yes: a No to the first or to the second
    // returns false. Only the last call, with two yeses, hands the unload's ID back in record.
    prompter->answers = {true, false};
    EXPECT_FALSE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    prompter->answers = {true, true};
    EXPECT_TRUE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    EXPECT_EQ(record, unloadId);
}

// All the changes are made inside one unit of work that is rolled back at the end, so each count
// before that sees the editor's own uncommitted work.
TEST_F(AppTabTest, UnloadsAreCorrectedAnnulledAndAddedInsideTheEditor) {
    unit = std::make_unique<UnitOfWork>();
    TreatmentEditorLogic a;
    a.daCHI = QStringLiteral("APP");
    a.frmSTATO = QStringLiteral("MODIFICA");
    a.IDTratta = planned;
    a.open();
    // Starting from -1 lets the assertion below catch a plan without a FITO line, and the search
    // avoids relying on the order of the lines.
    a.currentLine = -1;
    for (int i = 0; i < a.lines.size(); ++i)
        if (a.lines.at(i).kind == QLatin1String("FITO"))
            a.currentLine = i;
    ASSERT_GE(a.currentLine, 0);
    ASSERT_EQ(a.lbSuperficieHA(), QStringLiteral("0,60"));   // 2 kg/ha at most: 1,2 kg
    // Reads the total again at each call, so it follows every correction, annulment and addition
    // below.
    auto unloaded = [&] {
        return events::unloadedQuantity(planned, events::UnloadProduct::Fito, EditorEstate::kFito).toString(3);
    };

    // Corrected to the full dose: the user stays, the note is marked.
    prompter->texts = {QStringLiteral("1.2")};
    prompter->answers = {true};
    ASSERT_TRUE(a.modificaScarico(unloadId)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(unloaded(), QStringLiteral("1.200"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 701 "
                                   "AND NOTE = '- INS_MOD UFF' AND UTENTE = 7001")),
              1);

    // At the full dose "+" warns and adds nothing.
    EXPECT_FALSE(a.inserisciScarico());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Ha già un DOSAGGIO CORRETTO per ETTARO (KG 2,00).")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 701")), 1);

    // Annulled: the row stays with its date and counts no more.
    prompter->answers = {true};
    ASSERT_TRUE(a.annullaScarico(unloadId));
    EXPECT_EQ(unloaded(), QStringLiteral("0.000"));
    EXPECT_TRUE(a.aggiornaScarichi().rows.isEmpty());

    // Added for the chosen user: a point typed counts as the decimal comma.
    a.ID_utenteScarico = QString::number(user);
    // 1.5 kg on 0.60 ha make 2.5 kg per hectare, above the maximum of 2, hence the question that
    // needs a yes.
    prompter->texts = {QStringLiteral("1.5")};
    prompter->answers = {true};   // more than the maximum per hectare: go on
    ASSERT_TRUE(a.inserisciScarico()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->questions.last().startsWith(
        QStringLiteral("La quantità che vuoi distribuire a HA è \r\n\r\nMAGGIORE")));
    EXPECT_EQ(unloaded(), QStringLiteral("1.500"));

    // Bad or empty quantities record nothing.
    for (const QString& bad : {QStringLiteral("abc"), QString()}) {
        // Neither a chosen user nor a chooser is left, so the call relies on the user passed to
        // it.
        a.ID_utenteScarico.clear();
        a.chooseUnloadUser = nullptr;
        prompter->texts = {bad};
        EXPECT_FALSE(a.inserisciModificaScarico(QString::number(user), QStringLiteral("INSERISCI"), QStringLiteral("INSERIRE")));
        // The refused text is repeated at the end of the message.
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Quantità NON VALIDA ") + bad);
    }
    EXPECT_EQ(unloaded(), QStringLiteral("1.500"));

    // Cancelling the editor undoes every change to the unloads.
    unit->rollback();
    unit.reset();
    EXPECT_EQ(unloaded(), QStringLiteral("1.100"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 701")), 1);
}

// Works through the page's widgets and not through the fixture's tab object, so the period has to
// be set again here.
TEST_F(AppTabTest, TheTabListsTheTreatmentsAndRefusesTheUnloadsViewWhenEmpty) {
    notebook::AppTreatmentsTab page;
    // The date fields are found by position, the first for the start and the second for the end of
    // the period; adding another one before them would break the test.
    page.findChild<QDateEdit*>()->setDate(QDate(2024, 5, 1));
    page.findChildren<QDateEdit*>().at(1)->setDate(QDate(2024, 5, 31));
    page.findChild<QPushButton*>(QStringLiteral("imgRefreshTRAPP"))->click();
    // The same grid pointer is used after the second refresh, so the page has to refill this table
    // and not replace it.
    auto* grid = page.findChild<QTableWidget*>(QStringLiteral("dbgEventi"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("IN CORSO"));
    EXPECT_EQ(grid->item(0, 3)->foreground().color(), QColor(255, 255, 0));
    // Another month: no treatments, no unloads view.
    page.findChild<QDateEdit*>()->setDate(QDate(2024, 4, 1));
    page.findChildren<QDateEdit*>().at(1)->setDate(QDate(2024, 4, 30));
    page.findChild<QPushButton*>(QStringLiteral("imgRefreshTRAPP"))->click();
    EXPECT_EQ(grid->rowCount(), 0);
    // The second radio button is the one for the unloads view, again found by position.
    auto* scarichi = page.findChildren<QRadioButton*>().at(1);
    scarichi->click();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Trattamento selezionato."));
    // A click checks a radio button by itself, so the page has to uncheck it again when it refuses
    // the view; otherwise the button would show a view that is not open.
    EXPECT_FALSE(scarichi->isChecked());
}
