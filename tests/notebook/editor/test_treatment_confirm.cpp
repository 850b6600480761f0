// Confirming and cancelling the treatment editor, the guard that asks for a
// new check pass after a change, and the import of a treatment executed with
// the app.
#include "EditorFixture.h"

#include "estate/MonitoringEstate.h"
#include "events/Events.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/editor/TreatmentRows.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TreatmentEditorLogic;

namespace {

// Quantities are passed as the user would type them, with a decimal comma. An ASSERT in a helper
// leaves only the helper: after a failure here the calling test still runs on.
void fitoLine(TreatmentEditorLogic& g, const char* qtaHa, const char* qty) {
    g.chooseFito(EditorEstate::kFito);
    g.panel.qtaHa = QString::fromLatin1(qtaHa);
    g.panel.qtaTot = QString::fromLatin1(qty);
    ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
}

// Works like fitoLine, but the check result handed over has two parts for a fertiliser where a
// product has three.
void fertiLine(TreatmentEditorLogic& g, const char* qtaHa, const char* qty) {
    g.chooseFerti(EditorEstate::kFerti);
    g.panel.qtaHa = QString::fromLatin1(qtaHa);
    g.panel.qtaTot = QString::fromLatin1(qty);
    ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
}

// Table and column names cannot be bound as parameters, so they are joined into the statement and
// have to be literals from the tests. One row is enough for a header value, because a treatment
// repeats its header on each of its rows.
QVariant headValue(const char* table, const char* column, qint64 treatment) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FIRST 1 ") + QString::fromLatin1(column) + QStringLiteral(" FROM ") +
                                     QString::fromLatin1(table) +
                                     QStringLiteral(" WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), treatment}});
    // A missing row and a NULL column both come back as a null QVariant; a caller that must tell
    // them apart has to count the rows.
    return q.next() ? q.value(0) : QVariant();
}

// The editor window on a new planned treatment "Rame" with one product line on one plot.
class ConfirmWindowTest : public EditorTest {
protected:
    notebook::TfrmTrattamentiProgrammatiNEW* plannedWindowWithALine() {
        // The window has no parent, so the test that asks for it owns it and deletes it at its
        // end.
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(nullptr);
        // State and origin are set before the window is shown, just as the tests without a window
        // set them before open().
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        f->logic.daCHI = QStringLiteral("PROGRAMMATO");
        f->show();
        QApplication::processEvents();
        auto& g = f->logic;
        g.chooseModel(EditorEstate::kModel);
        g.nome = QStringLiteral("Rame");
        tickPlots(g, {EditorEstate::kPlot11});
        // The totals used with kPlot11 keep one ratio to the dose, 0.6: a dose of 1 gives 0,6
        // here, and further down 2 gives 1,2 and 100 gives 60. A change to the plot's area in the
        // fixture would touch them all.
        fitoLine(g, "1", "0,6");
        return f;
    }
};

} // namespace

TEST_F(EditorTest, AnExecutedTreatmentWithoutOperatorsIsNotConfirmed) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    // Company, weather and plot are given so that the operator is the one item left to complain
    // about.
    g->chooseExecutingCompany(EditorEstate::kCompanyA);
    g->condizioni = QStringLiteral("SOLEGGIATO");
    EXPECT_FALSE(g->confermaTrattamento());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"
                                                      "- Quale Operatore Effettua il Trattamento\r\n"));
    // A refusal must not end the unit of work, or the user would lose the lines already written
    // while filling in what is missing.
    EXPECT_TRUE(unit->active());
    // Nothing chosen at all: every item in order.
    g->nome.clear();
    g->coltura.reset();
    g->modello.reset();
    g->aziendaCheEsegue.reset();
    g->condizioni.clear();
    g->appezza.checked.clear();
    // The ticks were cleared directly in the list, so the area has to be worked out again by hand;
    // otherwise the old surface would still stand and its item would be absent from the message.
    g->updatePlantationArea();
    EXPECT_FALSE(g->confermaTrattamento());
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Nome del Trattamento\r\n"
                             "- Coltura da Trattare\r\n- Superficie Coltura \r\n- Modello di Trattamento\r\n"
                             "- Quale Azienda Effettua il Trattamento\r\n- Condizioni Climatiche\r\n"
                             "- Quale Operatore Effettua il Trattamento\r\n"));
}

TEST_F(EditorTest, APlannedTreatmentConfirmsWithoutOperatorsWeatherOrCompanyAndTakesTheHeaderOnEveryRow) {
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    // The two plots lie on different farms, and one product on two farms makes two rows. That is
    // what lets the test see whether the header reaches every row and not just the first.
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot32});
    fitoLine(*g, "1", "1,6");
    g->nome = QStringLiteral("Rame d'estate");   // an apostrophe is a value like any other
    g->note = QStringLiteral("prima nota");
    ASSERT_TRUE(g->confermaTrattamento()) << prompter->lastMessage().toStdString();
    unit->commit();
    const QString sql = QStringLiteral("SELECT NOME, NOTE, NOTE2, OPERATORI_IDS, AZIENDA_CHE_ESEGUE, CONDIZIONI_CLIMA "
                                       "FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T");
    QSqlQuery q = MDBData().read(DbRole::Main, sql, {{QStringLiteral("T"), g->IDTratta}});
    int n = 0;
    while (q.next()) {
        ++n;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Rame d'estate"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("prima nota"));
        // Columns 2 to 5 are the second note, the operators, the company and the weather: left
        // empty in the editor, they must be stored as NULL and not as empty text.
        for (int c = 2; c < 6; ++c)
            EXPECT_TRUE(q.value(c).isNull()) << c;
    }
    EXPECT_EQ(n, 2);   // farms 1 and 3
}

TEST_F(EditorTest, AnExecutedTreatmentWithoutCompaniesStoresNoUnloadingCompany) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    g->chooseExecutingCompany(EditorEstate::kCompanyA);
    g->condizioni = QStringLiteral("SOLEGGIATO");
    // An executed treatment is refused without an operator, so one has to be ticked before it can
    // be confirmed.
    g->operatori.checked = {EditorEstate::kOperator};
    fitoLine(*g, "1", "0,6");
    ASSERT_TRUE(g->confermaTrattamento());
    // With no unloading company chosen, the executing one is stored in its place.
    EXPECT_EQ(headValue("TRATTAMENTI", "AZIENDA_CHE_SCARICA", g->IDTratta).toLongLong(), EditorEstate::kCompanyA);
    g->aziendaCheScarica = EditorEstate::kCompanyB;
    // The same treatment is confirmed a second time under the same id: the header is overwritten,
    // and the company chosen by hand now wins over the default.
    ASSERT_TRUE(g->confermaTrattamento());
    EXPECT_EQ(headValue("TRATTAMENTI", "AZIENDA_CHE_SCARICA", g->IDTratta).toLongLong(), EditorEstate::kCompanyB);
    EXPECT_EQ(headValue("TRATTAMENTI", "NOME_OPERATORE", g->IDTratta).toString(), g->operatori.checkedTexts().join(','));
}

TEST_F(ConfirmWindowTest, ADateChangeHidesConfermaUntilTheCheckPass) {
    auto* f = plannedWindowWithALine();
    auto& g = f->logic;
    f->syncControls();
    auto* conferma = f->findChild<QPushButton*>(QStringLiteral("btConferma"));
    EXPECT_TRUE(conferma->isVisible());
    // The date goes in through the widget, so its change handler runs and the button disappears at
    // once. The check pass below is called on the logic directly, which is why syncControls is
    // needed there to bring the result to the controls.
    f->findChild<QDateEdit*>(QStringLiteral("dtpData"))->setDate(EditorEstate::today().addDays(3));
    EXPECT_FALSE(conferma->isVisible());
    EXPECT_TRUE(g.alertVisible);
    g.imgRefreshTRClick();
    f->syncControls();
    EXPECT_TRUE(conferma->isVisible());
    EXPECT_FALSE(g.alertVisible);
    // Confirmed: committed, and the rows carry the new date.
    conferma->click();
    EXPECT_FALSE(f->isVisible());
    // The window's own button commits, unlike confermaTrattamento on the bare logic, after which
    // the tests commit the unit themselves.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(headValue("TRATTAMENTI_PROG", "DATA", g.IDTratta).toDate(), EditorEstate::today().addDays(3));
    delete f;
}

TEST_F(EditorTest, AnOpenedTreatmentWithLinesIsCheckedAgainBeforeConferma) {
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11});
    fitoLine(*g, "1", "0,6");
    ASSERT_TRUE(g->confermaTrattamento());
    unit->commit();
    // A new unit of work begins after the commit, so the second editor starts from the stored rows
    // and shares nothing with the first but the id.
    unit = std::make_unique<UnitOfWork>();
    TreatmentEditorLogic m;
    m.daCHI = QStringLiteral("PROGRAMMATO");
    m.frmSTATO = QStringLiteral("MODIFICA");
    m.IDTratta = g->IDTratta;
    m.open();
    ASSERT_EQ(m.lines.size(), 1);
    // Lines that come from the database have not been checked in this session, so Conferma stays
    // hidden and the alert is shown until the check pass has run.
    EXPECT_FALSE(m.confirmVisible);
    EXPECT_TRUE(m.alertVisible);
    m.imgRefreshTRClick();
    EXPECT_TRUE(m.confirmVisible);
    EXPECT_FALSE(m.alertVisible);
}

TEST_F(ConfirmWindowTest, AFailedHeaderUpdateIsToldAndCommitsNothing) {
    // The trigger divides by zero only when a row is updated with the note "guasto". Adding the
    // line before the note is set still works, and the failure strikes at the header update of the
    // confirmation.
    MDBData().write(DbRole::Main,
                    QStringLiteral("CREATE TRIGGER GT_FAIL_HEAD FOR TRATTAMENTI_PROG ACTIVE BEFORE UPDATE POSITION 0 AS "
                                   "DECLARE X INTEGER; BEGIN IF (NEW.NOTE = 'guasto') THEN X = 1 / 0; END"));
    auto* f = plannedWindowWithALine();
    auto& g = f->logic;
    g.note = QStringLiteral("guasto");
    f->syncControls();
    f->findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore "))) << prompter->lastMessage().toStdString();
    // After the error the editor stays open with its transaction, so the user can correct the
    // value or give up.
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main));
    f->findChild<QPushButton*>(QStringLiteral("btAnnulla"))->click();
    // The product line was written before the failure; a count of zero shows that cancelling
    // removes it together with the header.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100")), 0);
    delete f;
}

TEST_F(ConfirmWindowTest, AnnullaAsksAndRollsBackAndNoKeepsTheEditor) {
    auto* f = plannedWindowWithALine();
    auto& g = f->logic;
    auto* annulla = f->findChild<QPushButton*>(QStringLiteral("btAnnullaTrattamento"));
    ASSERT_TRUE(annulla);
    // The answers are assigned and not appended, so nothing left over from an earlier question can
    // be taken for this one.
    prompter->answers = {false};
    annulla->click();
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI ANNULLARE  IL TRATTAMENTO ?"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main));
    prompter->answers = {true};
    annulla->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(prompter->questions.size(), 2);   // no second question on the way out
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100")), 0);
    // The window is hidden but not yet deleted, so its logic can still be asked. Only the state is
    // changed here, to read the wording used when an existing treatment is being edited.
    g.frmSTATO = QStringLiteral("MODIFICA");
    EXPECT_EQ(g.annullaQuestion(), QStringLiteral("VUOI ANNULLARE  LE MODIFICHE AL TRATTAMENTO ?"));
    delete f;
}

// The app road: a plan of two products executed with the app, one of them
// unloaded; refused once, then imported and confirmed.
TEST_F(EditorTest, AnAppTreatmentIsImportedOnlyWhenTheImportIsConfirmed) {
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11});
    fitoLine(*g, "2", "1,2");
    fertiLine(*g, "100", "60");
    ASSERT_TRUE(g->confermaTrattamento());
    unit->commit();
    // The unit is given up altogether, since the app's events below are written outside the editor
    // and each later opening starts a unit of its own.
    unit.reset();
    const qint64 planned = g->IDTratta;
    estate::Writer w(100);
    const qint64 user = estate::registries::appUser(w, QStringLiteral("Mario"), QStringLiteral("mario@example.org"));
    // Every event gets the id of the plan, the link by which it belongs to this treatment.
    auto event = [&](int type, const QDateTime& when, const QVariantMap& more) {
        QVariantMap cols = more;
        cols.insert(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), planned);
        return estate::monitoring::event(w, when, type, user, cols);
    };
    event(900, QDateTime(QDate(2024, 5, 18), QTime(8, 0)),
          {{"TIPO_LAVORAZIONE", 101}, {"LUOGO", EditorEstate::kPlace1}});
    // The app reports 1.1 of the product where the plan says 1,2, so the imported quantity shows
    // which of the two was used. The fertiliser gets no such event.
    event(701, QDateTime(QDate(2024, 5, 18), QTime(7, 0)), {{"FITOFARMACO", EditorEstate::kFito}, {"QUANTITA", "1.1"}});
    events::concludePlanned(planned, user, QStringLiteral("127.0.0.1"), Clock::now());

    // Each call makes a new unit of work and a new editor on the same plan, so the second attempt
    // owes nothing to the refused one. The unit belongs to the fixture and is left to the test to
    // commit or roll back.
    auto open = [&] {
        unit = std::make_unique<UnitOfWork>();
        auto a = std::make_unique<TreatmentEditorLogic>();
        a->daCHI = QStringLiteral("APP");
        a->frmSTATO = QStringLiteral("MODIFICA");
        a->IDTratta = planned;
        a->dataOrigTP = EditorEstate::today();
        a->open();
        return a;
    };
    const QString stamped = QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TP_IMPORTATO IS NOT NULL");
    {
        auto a = open();
        ASSERT_EQ(a->lines.size(), 2);
        a->imgRefreshTRClick();
        prompter->answers = {false};
        EXPECT_FALSE(a->confermaTrattamento());
        EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI CONFERMARE L'IMPORTAZIONE DA APP?"));
        // A refused import leaves the unit open, so the test has to roll it back itself before the
        // editor is opened again.
        EXPECT_TRUE(unit->active());
        EXPECT_EQ(count(stamped), 0);
        unit->rollback();
    }
    // Counted after the rollback: the refused import has left no executed row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
    auto a = open();
    a->imgRefreshTRClick();
    a->condizioni = QStringLiteral("COPERTO");
    a->chooseExecutingCompany(EditorEstate::kCompanyA);
    a->operatori.checked = {EditorEstate::kOperator};
    prompter->answers = {true, true, true};   // import, anomalies (the fertiliser was not unloaded)
    ASSERT_TRUE(a->confermaTrattamento()) << prompter->lastMessage().toStdString();
    unit->commit();
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FITOFARMACO, FERTILIZZANTE, QTA_TOT, CONDIZIONI_CLIMA FROM TRATTAMENTI "
                                                "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), planned}});
    // One row is expected, the product's, with the app's 1.1 and not the planned 1,2. The
    // fertiliser was planned but not unloaded and therefore gets no row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), EditorEstate::kFito);
    EXPECT_TRUE(q.value(1).isNull());
    // The quantity is compared as a decimal text with three places, which avoids the inexact
    // equality of floating point.
    EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(3), QStringLiteral("1.100"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("COPERTO"));
    EXPECT_FALSE(q.next());
    // Every event of the plan carries one stamp and the treatment id.
    QSqlQuery e = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT DISTINCT TP_IMPORTATO, NUMERO_DOC_INTERNO FROM EVENTO "
                                                "WHERE ACCOUNT = 100 AND TRATTAMENTO_PROGRAMMATO = :T"),
                                 {{QStringLiteral("T"), planned}});
    // DISTINCT folds equal pairs together, so a single row proves that stamp and number agree on
    // all events of the plan. The stamp is the time of the import, not that of the events, which
    // are dated 18 May.
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.value(0).toString(), QStringLiteral("20.05.2024 10:00"));
    EXPECT_EQ(e.value(1).toString(), QString::number(planned));
    EXPECT_FALSE(e.next());
    // Two events are written by hand above; the third is added along the way and must be stamped
    // like them.
    EXPECT_EQ(count(stamped), 3);
}

TEST(TreatmentCalibrations, NozzleColoursAndNoteIcons) {
    struct Case {
        const char* value;
        QColor colour;
    };
    const QList<Case> cases = {{"LILLA", QColor(0xFF, 0x00, 0xFF)},         {"MARRONE", QColor(0x80, 0x00, 0x00)},
                               {"GIALLO", QColor(0xFF, 0xFF, 0x00)},        {"ARANCIO CHIARO", QColor(0xFF, 0x8C, 0x00)},
                               {"ROSSO", QColor(0xFF, 0x00, 0x00)},         {"GRIGIO", QColor(0xDC, 0xDC, 0xDC)},
                               {"VERDE", QColor(0x00, 0xFF, 0x00)},         {"BLU VIOLA", QColor(0x00, 0x00, 0xFF)},
                               {"VIOLA", QColor(0x94, 0x00, 0xD3)},         {"NERO", QColor(0xFF, 0xFF, 0xFF)}};
    // The names are matched whole: VIOLA and BLU VIOLA have different colours, so a search for
    // part of the text would mix them up.
    for (const auto& c : cases)
        EXPECT_EQ(TreatmentEditorLogic::nozzleColour(QString::fromLatin1(c.value)), c.colour) << c.value;
    // A nozzle without a value gets white and not an invalid colour.
    EXPECT_EQ(TreatmentEditorLogic::nozzleColour(QVariant()), QColor(0xFF, 0xFF, 0xFF));
    // Blanks alone do not count as a note, so they show no icon; blanks around real text do no
    // harm.
    EXPECT_FALSE(TreatmentEditorLogic::hasNote(QStringLiteral("   ")));
    EXPECT_FALSE(TreatmentEditorLogic::hasNote(QVariant()));
    EXPECT_TRUE(TreatmentEditorLogic::hasNote(QStringLiteral(" ugelli nuovi")));
}

TEST_F(EditorTest, TheLedgerOfAChristmasTreatmentRunsIntoJanuary) {
    auto g = opened();
    // The ledger runs to ten days after the treatment: 25 December gives 4 January 2025. The title
    // nevertheless keeps 2024, the year of the treatment.
    g->setDate(QDate(2024, 12, 25));
    QString title;
    QList<products::LedgerRow> rows;
    // Without a product there is nothing to list, so the call returns false and tells the user
    // why; the same variables are then used for the call that succeeds.
    EXPECT_FALSE(g->mostraMovimenti(title, rows));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Prodotto Selezionato."));
    g->chooseFito(EditorEstate::kFito);
    ASSERT_TRUE(g->mostraMovimenti(title, rows));
    EXPECT_EQ(title, QStringLiteral("MOVIMENTI DI MAGAZZINO FITO *** RAMATO BLU *** ANNO 2024 FINO AL 04.01.2025"));
    EXPECT_FALSE(rows.isEmpty());
    // An empty path is answered with a message before anything is opened, and the null parent
    // shows that no window is needed for it.
    TreatmentEditorLogic::apriDocumento(QString(), nullptr);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Documento Associato."));
}

} } // namespace ORV_FILE_NS
