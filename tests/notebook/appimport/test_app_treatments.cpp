// The app-treatments tab: the executions and unloads of planned treatments
// recorded with the app, and the office's actions on them, from a plan
// through its conclusion, import and undoing of the import.
#include "AppPeer.h"
#include "data/Db.h"
#include "EditorFixture.h"
#include "TenantCheck.h"

#include "notebook/appimport/AppTreatments.h"
#include "notebook/appimport/AppTreatmentsTab.h"
#include "notebook/appimport/AppTreatmentsQueries.h"
#include "data/Session.h"
#include "events/Events.h"
#include "notebook/NotebookHelpers.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/register/RegisterTab.h"
#include "products/stock/Stock.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/AreaRegistry.h"
#include <QApplication>
#include <QTimer>
#include <QTest>
#include <QMessageBox>
#include <QLineEdit>
#include <QInputDialog>
#include "toolkit/window/DialogPrompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::AppTreatmentsLogic;
using notebook::TreatmentEditorLogic;

namespace {

// Gives each test one plan in progress and the means to carry it through the import. The peer
// writes events the way the app sends them, while tab is the office's list logic without its
// widgets; tests of the widgets make their own page, which has a logic object of its own. The unit
// and the prompter with its scripted answers come from the base fixture, whose clock stands at 20
// May 2024, 10:00.
class AppTabTest : public EditorTest {
protected:
    // A committed plan of the copper product and the fertiliser on plot 11,
    // started with the app on place 1 by user 7001, with 1.1 kg of copper
    // product unloaded.
    void SetUp() override {
        // The base comes first, because it sets up the estate whose plots, products and companies
        // the plan uses.
        EditorTest::SetUp();
        planned = makePlan();
        user = peer.user(7001, EditorEstate::kCompanyA);
        // The start event is what puts the plan in the treatments list. The unload, an hour
        // earlier, shows only in the unloads view and in the import.
        start = peer.clock(900, user, 101, EditorEstate::kPlace1, QDateTime(QDate(2024, 5, 18), QTime(8, 0)), planned);
        unloadId = peer.unload(user, planned, EditorEstate::kFito, QStringLiteral("1.1"),
                               QDateTime(QDate(2024, 5, 18), QTime(7, 0)));
        // The period covers the events of 18 May. All is chosen so that a treatment stays listed
        // after its import, where the tests need to select it again.
        tab.from = QDate(2024, 5, 1);
        tab.to = QDate(2024, 5, 31);
        tab.imported = AppTreatmentsLogic::Imported::All;
    }

    // A committed plan of the copper product and the fertiliser on plot 11.
    qint64 makePlan(const QString& name = QStringLiteral("Rame di maggio")) {
        // The quantities follow from plot 11's treated 0,60 ha: 2 kg/ha gives 1,2 kg of the copper
        // product and 100 kg/ha gives 60 kg of fertiliser. Each product is confirmed as a line
        // before the next is chosen, as both use the same panel.
        auto g = opened(QStringLiteral("PROGRAMMATO"));
        g->nome = name;
        tickPlots(*g, {EditorEstate::kPlot11});
        g->chooseFito(EditorEstate::kFito);
        g->panel.qtaHa = QStringLiteral("2");
        g->panel.qtaTot = QStringLiteral("1,2");
        EXPECT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
        g->chooseFerti(EditorEstate::kFerti);
        g->panel.qtaHa = QStringLiteral("100");
        g->panel.qtaTot = QStringLiteral("60");
        EXPECT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
        EXPECT_TRUE(g->confermaTrattamento());
        // Committed and dropped, so the plan is there for reads outside the editor and the next
        // editor can open a unit of its own.
        unit->commit();
        unit.reset();
        return g->IDTratta;
    }

    // The editor in the "APP" mode on the plan, checked, with the data CONFERMA asks for.
    void readyToImport(TreatmentEditorLogic& a) {
        // The unit stays open on return, and the caller must commit it or roll it back. Mode,
        // state and plan are set before open(), which loads the editor by them; weather, company
        // and operator come after it, so that loading cannot overwrite them. These three values
        // reappear in the imported notebook rows.
        unit = std::make_unique<UnitOfWork>();
        a.daCHI = QStringLiteral("APP");
        a.frmSTATO = QStringLiteral("MODIFICA");
        a.IDTratta = planned;
        a.open();
        a.imgRefreshTRClick();
        a.condizioni = QStringLiteral("COPERTO");
        a.chooseExecutingCompany(EditorEstate::kCompanyA);
        a.operatori.checked = {EditorEstate::kOperator};
    }

    // The editor in the "APP" mode confirming the import.
    void importWithEditor() {
        // The two answers serve an import of one unloaded product. The assertion ends only this
        // helper, so when the confirmation is refused the unit is left uncommitted and the calling
        // test goes on to its own checks.
        TreatmentEditorLogic a;
        readyToImport(a);
        prompter->answers = {true, true};
        ASSERT_TRUE(a.confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit->commit();
        unit.reset();
    }

    AppPeer peer;
    AppTreatmentsLogic tab;
    // planned is the plan's treatment number, while start and unloadId are ids of rows in EVENTO.
    qint64 planned = 0, user = 0, start = 0, unloadId = 0;
};

} // namespace

// The app road end to end: a plan of two products, its start event and the
// unload of one product; concluded here, imported, confirmed; a second
// import refused; the import undone and done again; marked by hand.
TEST_F(AppTabTest, ThePlanIsConcludedImportedAndItsImportUndone) {
    const QVariantMap plan{{QStringLiteral("T"), planned}};
    // The columns of every event of the plan, by type, as one text.
    auto events = [&](const char* columns) {
        // The event type is put in front of the requested columns and also orders the rows, so
        // expected lists read 701, 702, 900: unload, closing, start. Nulls are spelled out, to
        // tell them from empty texts.
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT TIPO_EVENTO, ") + QString::fromLatin1(columns) +
                                         QStringLiteral(" FROM EVENTO WHERE ACCOUNT = 100 AND TRATTAMENTO_PROGRAMMATO = :T "
                                                        "ORDER BY TIPO_EVENTO"),
                                     plan);
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << (q.value(c).isNull() ? QStringLiteral("null") : q.value(c).toString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    // The notebook rows of the plan: product, quantities and header values.
    auto notebookRows = [&] {
        // Quantities are brought to three decimals with a point, so the comparison does not depend
        // on how the database driver returns them. There is no ordering, which is enough while at
        // most one row is expected.
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT FITOFARMACO, FERTILIZZANTE, QTA_TOT, QTA_HA, CONDIZIONI_CLIMA, AZIENDA_CHE_ESEGUE, "
                           "OPERATORI_IDS FROM TRATTAMENTI WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
            plan);
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString(),
                            Decimal::fromVariant(q.value(2)).toString(3), Decimal::fromVariant(q.value(3)).toString(3),
                            q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
        return out;
    };
    // The dose is worked out from what was really unloaded: 1.1 kg over 0.60 ha is 1.8333, stored
    // as 1.833, and not the 2 kg/ha planned. The fertiliser of the plan was never unloaded, so it
    // has no row.
    const QString imported = QStringLiteral("%1|null|1.100|1.833|COPERTO|%2|%3")
                                 .arg(EditorEstate::kFito)
                                 .arg(EditorEstate::kCompanyA)
                                 .arg(EditorEstate::kOperator);

    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    // A reference into the list, used only up to the change of state: the actions below can
    // rebuild the list, so later checks fetch the first row again.
    const auto& row = tab.treatments.first();
    EXPECT_EQ(row.stato, QStringLiteral("IN CORSO"));
    EXPECT_EQ(row.nomeLuogo, QStringLiteral("Luogo Uno"));
    EXPECT_EQ(row.azDove, QStringLiteral("AZ A"));
    EXPECT_TRUE(row.prodotti.contains(QStringLiteral("RAMATO BLU")) && row.prodotti.contains(QStringLiteral("CONCIME")))
        << row.prodotti.toStdString();
    EXPECT_EQ(AppTreatmentsLogic::stateColour(row.stato), QColor(255, 255, 0));

    // A refused gate returns something false and leaves the reason as the last message; a passed
    // gate returns the plan's number, which the editor is then opened with.
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento è ancora IN CORSO.\r\nImportazione Impossibile"));

    // "CONCLUSO": one closing row for the row's user, sent from this computer.
    prompter->answers = {true};
    ASSERT_TRUE(tab.impostaStato(QStringLiteral("CONCLUSO"), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI IMPOSTARE COME \"CONCLUSO\"                   \r\n\r\n"
                                                         "\t - Trattamento\tRame di maggio\r\n\r\n"));
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("CONCLUSO"));
    // The closing row carries the treatment's user both as user and as sender, the address passed
    // in, and a note telling it was closed from the office. Place, quantity, work and import stamp
    // stay null, as a closing has none of them.
    EXPECT_EQ(events("UTENTE, MITTENTE, IP, MOLTIPLICATORE, NOTE, LUOGO, QUANTITA, TIPO_LAVORAZIONE, TP_IMPORTATO")
                  .filter(QRegularExpression(QStringLiteral("^702"))),
              QStringList{QStringLiteral("702|7001|7001|10.0.0.5|1|Chiuso da PC|null|null|null|null")});
    // Asking for the state it already has is refused before anything is written, so a plan does
    // not collect a second closing row this way.
    EXPECT_FALSE(tab.impostaStato(QStringLiteral("CONCLUSO"), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento selezionato è già in stato \"CONCLUSO\"."));

    // A plot created in the app that still waits for its company stops the import.
    insertRow(QStringLiteral("APPEZZAMENTO"), {{"ID", 9703}, {"ACCOUNT", 100}, {"AZIENDA", notebook::kAziendaDaAssegnare},
                                               {"PODERE", 1}, {"CODICE", QStringLiteral("A9703")}, {"NOME", QStringLiteral("NUOVO")}});
    EXPECT_FALSE(tab.importGate());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Ci sono ancora degli\r\nAPPEZZAMENTI CREATI DA APP")))
        << prompter->lastMessage().toStdString();
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID = 9703"));

    // Imported and confirmed: the unloaded product only, with the app's
    // quantity over the treated 0,60 ha and the editor's header values;
    // every event of the plan stamped with the treatment id.
    ASSERT_EQ(tab.importGate(), planned);
    importWithEditor();
    EXPECT_EQ(notebookRows(), QStringList{imported});
    // The stamp has two parts: the clock's time as text and the treatment number. Undoing has to
    // clear both, on all three events.
    const QString stamp = QStringLiteral("20.05.2024 10:00|") + QString::number(planned);
    EXPECT_EQ(events("TP_IMPORTATO, NUMERO_DOC_INTERNO"),
              QStringList({QStringLiteral("701|") + stamp, QStringLiteral("702|") + stamp, QStringLiteral("900|") + stamp}));

    // A second import is refused, though the list still shows the old row.
    EXPECT_FALSE(tab.importGate());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Trattamento è già STATO IMPORTATO.\r\nImportazione Impossibile"));

    // "- Annulla  IMPORTAZIONE": no notebook rows, no stamps, the mark; importable again.
    tab.filtraEventiAPP();
    // The list is read again first, so the action works on the row as it stands after the import.
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")));
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("SEI SICURO DI VOLER MODIFICARE              \r\nCOME NON IMPORTATO IL TRATTAMENTO            "
                             "\r\n\r\n\tTipo  \tRame di maggio\r\n\tData  \t18/05/2024\r\n\r\n"
                             "**** ATTENZIONE VERRANNO MODIFICATI ANCHE  ****\r\n\r\n"
                             "****    I TRATTAMENTI IMPORTATI(QDC)     ****"));
    EXPECT_TRUE(notebookRows().isEmpty());
    // The mark replaces the note: the closing row no longer says "Chiuso da PC". The space at its
    // start is part of the stored text.
    const QString undone = QStringLiteral("|null|null| RESO NON IMP MAN");
    EXPECT_EQ(events("TP_IMPORTATO, NUMERO_DOC_INTERNO, NOTE"),
              QStringList({QStringLiteral("701") + undone, QStringLiteral("702") + undone, QStringLiteral("900") + undone}));
    // The closing row survived the undoing, so the plan still counts as concluded and passes the
    // gate without being closed again.
    ASSERT_EQ(tab.importGate(), planned);
    importWithEditor();
    EXPECT_EQ(notebookRows(), QStringList{imported});
    EXPECT_EQ(events("TP_IMPORTATO, NUMERO_DOC_INTERNO"),
              QStringList({QStringLiteral("701|") + stamp, QStringLiteral("702|") + stamp, QStringLiteral("900|") + stamp}));

    // By hand: imported without notebook rows, under a number of its own, then refused.
    tab.filtraEventiAPP();
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")));
    prompter->answers = {true};
    // Marking by hand stamps the events but writes no notebook rows. That is enough for the gate,
    // which goes by the stamps and not by the presence of rows.
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("IMPORTATO")));
    EXPECT_FALSE(tab.importGate());
    EXPECT_TRUE(notebookRows().isEmpty());
    const QStringList byHand = events("TP_IMPORTATO, NOTE, NUMERO_DOC_INTERNO");
    ASSERT_EQ(byHand.size(), 3);
    // The fields are type, stamp, note and number, so section 3 is the number. It must differ from
    // the plan's, as no treatment of that number was imported, and it must be the same on all
    // three events.
    const QString number = byHand.first().section(QLatin1Char('|'), 3);
    EXPECT_NE(number, QString::number(planned));
    for (const QString& r : byHand)
        EXPECT_EQ(r.section(QLatin1Char('|'), 1), QStringLiteral("20.05.2024 10:00| RESO IMP MAN|") + number);
}

// The app can send a closing more than once. Two closing rows still give one line in the list, and
// going back to "IN CORSO" has to delete both: a single one left behind would keep the plan
// concluded.
TEST_F(AppTabTest, InCorsoRemovesEvery702Row) {
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 5)));
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("CONCLUSO"));
    prompter->answers = {true};
    // No address is passed, as this direction deletes rows and writes no closing row that would
    // hold one.
    ASSERT_TRUE(tab.impostaStato(QStringLiteral("IN CORSO"), QString()));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("\t - Prodotti\t\r\n\t\t")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 702")), 0);
    EXPECT_EQ(tab.treatments.first().stato, QStringLiteral("IN CORSO"));
}

// Follows one start event and then one unload through annulling and re-enabling. Annulling marks
// the row and does not delete it, so what a list shows depends on includiAnnullati.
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
    tab.includiAnnullati = false;
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);

    // The unloads of the selected treatment; an annulled one leaves the list.
    ASSERT_TRUE(tab.switchView(true));
    // The unloads list is tied to the selected treatment, and its quantities are texts for
    // display: 1.1 kg is shown with a comma and two decimals.
    ASSERT_EQ(tab.unloads.size(), 1);
    EXPECT_EQ(tab.unloads.first().quantita, QStringLiteral("1,10"));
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
    // Two questions stand in the way of editing an annulled row. A No to either opens nothing, and
    // only two Yes answers let the editor open, with the unload's own id as record.
    prompter->answers = {false};
    EXPECT_FALSE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    prompter->answers = {true, false};
    EXPECT_FALSE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    prompter->answers = {true, true};
    EXPECT_TRUE(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record));
    EXPECT_EQ(record, unloadId);
}

// The work's name, the company of the place's first farm, the planned
// treatment's name and products, and an unload's company (an operator's
// company for an operator) come from one read of each table joined to the
// rows: the same as the sub-selects each row ran before, in the same order.
TEST_F(AppTabTest, ColumnsAreThoseOfTheSubSelectsOfEachRow) {
    // Without a farm the place has no company, so its events must still be listed, with an empty
    // company name and colour, when no company is chosen.
    constexpr qint64 kBare = 1299;   // a place with no farm
    insertRow(QStringLiteral("LUOGO"), {{"ID", kBare}, {"ACCOUNT", 100}, {"CODICE", "L9"}, {"NOME", "Luogo Nove"},
                                        {"NOME_BREVE", "LUOGO9"}});
    // Company B has the app account of the plan's user, who is no operator.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE AZIENDA SET COLORE = 'verde', ID_UTENTE_ACC_APP = 79 WHERE ID = :I"),
                    {{QStringLiteral("I"), EditorEstate::kCompanyB}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE UTENTE SET ID_UTENTE_ACC_APP = 79 WHERE ID = :I"),
                    {{QStringLiteral("I"), user}});
    // An operator whose app account names an operator of company B, and one
    // whose app account names no operator.
    insertRow(QStringLiteral("UTENTE"), {{"ID", 7002}, {"EMAIL", "op@example.org"}, {"NOME", "Op"}, {"NOME_BREVE", "OP"},
                                         {"AZIENDA", EditorEstate::kCompanyA}, {"TIPO_UTENTE", "OPERATORE"},
                                         {"ID_UTENTE_ACC_APP", 77}});
    insertRow(QStringLiteral("UTENTE"), {{"ID", 7003}, {"EMAIL", "op3@example.org"}, {"NOME", "Op3"},
                                         {"NOME_BREVE", "OP3"}, {"AZIENDA", EditorEstate::kCompanyA},
                                         {"TIPO_UTENTE", "OPERATORE"}, {"ID_UTENTE_ACC_APP", 78}});
    insertRow(QStringLiteral("OPERATORI"), {{"ID", 9001}, {"ACCOUNT", 100}, {"AZIENDA", EditorEstate::kCompanyB},
                                            {"COGNOME", "VERDI"}, {"NOME", "Gino"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"},
                                            {"ID_UTENTE_ACC_APP", 77}});
    const qint64 other = makePlan(QStringLiteral("Zolfo"));
    const QDateTime day(QDate(2024, 5, 20), QTime(8, 0));
    const qint64 users[] = {user, 7002, 7003};
    // n runs from 1 to 6 over three places and two kinds of work. Users rotate by n % 3, start
    // events go to planned on odd n and to other on even n, and the unloads of even n pass 0 as
    // plan. So the rows mix each kind of user with placed, bare, planned and unplanned cases.
    int n = 0;
    for (qint64 place : {qint64(EditorEstate::kPlace1), qint64(EditorEstate::kPlace2), kBare})
        for (int work : {101, 102}) {
            ++n;
            peer.clock(900, users[n % 3], work, place, day.addSecs(60 * n), n % 2 ? planned : other);
            peer.unload(users[n % 3], n % 2 ? other : 0, EditorEstate::kFito, QStringLiteral("2"), day.addSecs(60 * n));
        }

    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), tab.from},
                            {QStringLiteral("A"), tab.to}};
    // Cells are read by position, and the names only give the number of columns to read. The list
    // of names must therefore keep the order of the SELECT, since the other side is looked up by
    // name.
    const auto rowsOf = [&](const QString& sql, const QStringList& columns) {
        QStringList out;
        QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < columns.size(); ++i)
                r << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    };
    // Brings the program's own rows to the same text form, with nulls as a dash and blanks
    // trimmed, so that only real differences show.
    const auto shown = [](const QList<QVariantMap>& rows, const QStringList& columns) {
        QStringList out;
        for (const QVariantMap& m : rows) {
            QStringList r;
            for (const QString& c : columns)
                r << (m.value(c).isNull() ? QStringLiteral("-") : m.value(c).toString().trimmed());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    };
    // The first farm is the one with the lowest id. When several companies have farms on one
    // place, this order decides which of them the treatment counts for.
    const QString placeCompany = QStringLiteral(
        "(SELECT FIRST 1 pd.AZIENDA FROM PODERE pd WHERE pd.ACCOUNT = :ACCOUNT AND pd.LUOGO = e.LUOGO ORDER BY pd.ID)");
    const QString userCompany = QStringLiteral(
        "(CASE WHEN ut.TIPO_UTENTE = 'OPERATORE' THEN (SELECT FIRST 1 o.AZIENDA FROM OPERATORI o WHERE o.ACCOUNT = "
        ":ACCOUNT AND o.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP) ELSE ut.AZIENDA END)");
    // An operator is shown with surname and name from the operators' table, anyone else with the
    // short name, in capitals, of the company that has the same app account. A missing match gives
    // null.
    const QString who = QStringLiteral(
        "CASE WHEN ut.TIPO_UTENTE = 'OPERATORE' THEN (SELECT FIRST 1 TRIM(TRIM(COALESCE(o.COGNOME, '')) || ' ' || "
        "TRIM(COALESCE(o.NOME, ''))) FROM OPERATORI o WHERE o.ACCOUNT = :ACCOUNT AND o.ID_UTENTE_ACC_APP = "
        "ut.ID_UTENTE_ACC_APP) ELSE (SELECT FIRST 1 UPPER(az.NOME_BREVE) FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT "
        "AND az.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP) END");
    const QStringList treatmentColumns{"ID", "CHI_EFFETTUA", "NOME_LAVORO", "AZ_DOVE", "COLORE_AZ", "TIPO_TRATTAMENTO", "PRODOTTI"};
    // The text is filled in two steps. The first arg() takes the two lowest markers, %1 for the
    // company and %2 for the period, and leaves %3 for the company condition and %4 for the name,
    // which the loop puts in for each case.
    const QString treatmentsBefore =
        QStringLiteral("SELECT e.ID, %4, (SELECT FIRST 1 tl.NOME FROM TIPOLAVO tl WHERE tl.ACCOUNT = :ACCOUNT AND "
                       "tl.ID = e.TIPO_LAVORAZIONE), (SELECT UPPER(az.NOME_BREVE) FROM AZIENDA az WHERE az.ACCOUNT = "
                       ":ACCOUNT AND az.ID = %1) AS AZ_DOVE, (SELECT az.COLORE FROM AZIENDA az WHERE az.ACCOUNT = "
                       ":ACCOUNT AND az.ID = %1), tp.NOME, (SELECT LIST(DISTINCT p.NOME_PRODOTTO, ',') FROM "
                       "TRATTAMENTI_PROG p WHERE p.ACCOUNT = :ACCOUNT AND p.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO) "
                       "FROM EVENTO e JOIN LUOGO l ON l.ACCOUNT = :ACCOUNT AND l.ID = e.LUOGO "
                       "JOIN UTENTE ut ON ut.ID = e.UTENTE "
                       "JOIN (SELECT tx.ID_TRATTAMENTO, MAX(tx.NOME) AS NOME FROM TRATTAMENTI_PROG tx WHERE "
                       "tx.ACCOUNT = :ACCOUNT GROUP BY tx.ID_TRATTAMENTO) tp ON tp.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO "
                       "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 900 AND e.TIPO_LAVORAZIONE IN (101, 102) "
                       "AND %2 AND %3 "
                       "ORDER BY e.TRATTAMENTO_PROGRAMMATO DESC, AZ_DOVE, e.DATA_EVENTO DESC, e.ID")
            .arg(placeCompany, events::sql::dateBetween(QStringLiteral("e"), QStringLiteral("DA"), QStringLiteral("A")));
    // ID_AZIENDA is compared as well as the name, so two companies with the same short name would
    // still be told apart.
    const QStringList unloadColumns{"ID", "CHI_EFFETTUA", "ID_AZIENDA", "AZIENDA_NOME", "AZIENDA_COLORE", "TIPO_TRATTAMENTO"};
    const QString unloadsBefore =
        QStringLiteral("SELECT e.ID, %4, %1, (SELECT az.NOME_BREVE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND "
                       "az.ID = %1), (SELECT az.COLORE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND az.ID = %1), "
                       "(SELECT FIRST 1 tp.NOME FROM TRATTAMENTI_PROG tp WHERE tp.ACCOUNT = :ACCOUNT "
                       "AND tp.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO) "
                       "FROM EVENTO e JOIN UTENTE ut ON ut.ID = e.UTENTE "
                       "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND %2 AND %3 "
                       "ORDER BY e.DATA_EVENTO DESC, e.TRATTAMENTO_PROGRAMMATO, e.FERTILIZZANTE, e.FITOFARMACO, e.ID")
            .arg(userCompany, events::sql::dateBetween(QStringLiteral("e"), QStringLiteral("DA"), QStringLiteral("A")));

    notebook::apptq::Filter f;
    f.from = tab.from;
    f.to = tab.to;
    f.imported = notebook::apptq::Imported::All;
    // The reference statements have no condition on annulled rows, so the program's filter must
    // let them through too for the lists to be comparable.
    f.includiAnnullati = true;
    // The literal numbers are the ids of companies A and B, and have to follow the constants
    // beside them. The empty text stands for no company chosen and becomes the condition 1 = 1.
    const std::pair<std::optional<qint64>, const char*> companies[] = {
        {std::nullopt, ""}, {EditorEstate::kCompanyA, " = 1101"}, {EditorEstate::kCompanyB, " = 1102"}};
    for (const auto& c : companies) {
        const char* const condition = c.second;
        f.company = c.first;
        const auto of = [&](const QString& column) {
            return *condition ? column + QLatin1String(condition) : QStringLiteral("1 = 1");
        };
        const QStringList treatments = rowsOf(treatmentsBefore.arg(of(placeCompany), who), treatmentColumns);
        const QStringList unloads = rowsOf(unloadsBefore.arg(of(userCompany), who), unloadColumns);
        // Guards against two empty lists passing as equal. The fixture's own event and the six of
        // the loop make seven of each, but a single company may rightly have fewer.
        if (!c.first) {
            EXPECT_GE(treatments.size(), 6);
            EXPECT_GE(unloads.size(), 6);
        }
        // The lists are compared as whole texts, order included, and a failure prints them
        // together with the company condition of the case.
        EXPECT_EQ(shown(notebook::apptq::treatments(f, false), treatmentColumns).join(QLatin1Char('\n')).toStdString(),
                  treatments.join(QLatin1Char('\n')).toStdString())
            << condition;
        EXPECT_EQ(shown(notebook::apptq::unloads(f, false), unloadColumns).join(QLatin1Char('\n')).toStdString(),
                  unloads.join(QLatin1Char('\n')).toStdString())
            << condition;
    }
}

// All steps share one unit that is never committed, so each builds on the unloads the last one
// left, and the rollback at the end must bring back the fixture's single row.
TEST_F(AppTabTest, UnloadsAreCorrectedAnnulledAndAddedInsideTheEditor) {
    unit = std::make_unique<UnitOfWork>();
    TreatmentEditorLogic a;
    a.daCHI = QStringLiteral("APP");
    a.frmSTATO = QStringLiteral("MODIFICA");
    a.IDTratta = planned;
    a.open();
    // The plan has a line for each product, and the unload actions work on the current one, so the
    // copper product's line is looked up by its kind instead of trusting its position.
    a.currentLine = -1;
    for (int i = 0; i < a.lines.size(); ++i)
        if (a.lines.at(i).kind == QLatin1String("FITO"))
            a.currentLine = i;
    ASSERT_GE(a.currentLine, 0);
    ASSERT_EQ(a.lbSuperficieHA(), QStringLiteral("0,60"));   // 2 kg/ha at most: 1,2 kg
    // The sum of the live unloads of this product for the plan. Reading it after each step shows
    // what the import would find.
    auto unloaded = [&] {
        return events::unloadedQuantity(planned, events::UnloadProduct::Fito, EditorEstate::kFito).toString(3);
    };
    // The product's stock, with the app's pending unloads.
    auto stock = [&] {
        // Asked as of 21 May, a day after the clock, so that the unloads of 18 May fall before it.
        return products::getQTAProdottoDisponibile(QDateTime(QDate(2024, 5, 21), QTime(0, 0)), QStringLiteral("FITO"),
                                                   EditorEstate::kFito, QString(), false, true, QString());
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

    // Annulled: the row stays with its date and its note, and counts no more.
    const Decimal stockBefore = stock();
    prompter->answers = {true};
    ASSERT_TRUE(a.annullaScarico(unloadId));
    EXPECT_EQ(stock(), stockBefore + Decimal::fromString(QStringLiteral("1.2")));
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("SEI SICURO DI VOLER ANNULLARE\r\nLO SCARICO DI \r\n"
                                                         "Data 18/05/2024 07:00\r\nProdotto RAMATO BLU\r\n"
                                                         "Quantità  1,20 ?"));
    EXPECT_EQ(unloaded(), QStringLiteral("0.000"));
    EXPECT_TRUE(a.aggiornaScarichi().rows.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 701 "
                                   "AND NOTE = '- INS_MOD UFF' AND DATA_ELIMINAZIONE = '2024-05-20 10:00:00'")),
              1);

    // Added for the chosen user: a point typed counts as the decimal comma.
    a.ID_utenteScarico = QString::number(user);
    prompter->texts = {QStringLiteral("1.5")};
    prompter->answers = {true};   // more than the maximum per hectare: go on
    ASSERT_TRUE(a.inserisciScarico()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->questions.last().startsWith(
        QStringLiteral("La quantità che vuoi distribuire a HA è \r\n\r\nMAGGIORE")));
    EXPECT_EQ(unloaded(), QStringLiteral("1.500"));

    // Bad, negative or empty quantities record nothing, told naming the field.
    const struct {
        QString typed, told;
    } bad[] = {
        {QStringLiteral("abc"), db::notAFigureMessage(QStringLiteral("Quantità"), QStringLiteral("abc"))},
        {QStringLiteral("-3"), QStringLiteral("Numero non valido in «Quantità»: \"-3\" è negativo, e il campo non "
                                              "prende numeri negativi. Il campo tiene il suo valore.")},
        {QString(), QStringLiteral("Quantità NON VALIDA ")},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.typed.toStdString());
        // With no chosen user and no way to ask for one, the user passed as argument is the one
        // the unload is recorded for.
        a.ID_utenteScarico.clear();
        a.chooseUnloadUser = nullptr;
        prompter->texts = {b.typed};
        EXPECT_FALSE(a.inserisciModificaScarico(QString::number(user), QStringLiteral("INSERISCI"), QStringLiteral("INSERIRE")));
        EXPECT_EQ(prompter->lastMessage(), b.told);
    }
    EXPECT_EQ(unloaded(), QStringLiteral("1.500"));

    // A quantity past the grams is stored rounded once, half away from zero,
    // never through a binary figure (which would store 1,0005 as 1,000).
    prompter->texts = {QStringLiteral("1,0005")};
    prompter->answers = {true};
    ASSERT_TRUE(a.inserisciModificaScarico(QString::number(user), QStringLiteral("INSERISCI"), QStringLiteral("INSERIRE")))
        << prompter->lastMessage().toStdString();
    // 1,0005 is rounded to 1.001 and added to the 1.500 already there.
    EXPECT_EQ(unloaded(), QStringLiteral("2.501"));

    // Cancelling the editor undoes every change to the unloads.
    unit->rollback();
    unit.reset();
    EXPECT_EQ(unloaded(), QStringLiteral("1.100"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TIPO_EVENTO = 701")), 1);
}

// An unload asked through the desktop's prompt stores the figure the prompt
// showed: the program proposes its maximum with its thousands ("1.000,00");
// accepted as it is, or less its ",00", it is a thousand; a point typed is
// the decimal comma.
TEST_F(AppTabTest, AnUnloadStoresTheFigureThePromptShowed) {
    // The stock is raised well above the 1000 kg that the dose below allows, so the proposal comes
    // from the dose.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET GIACENZA_INIZIALE = 5000 WHERE ID = :I"),
                    {{QStringLiteral("I"), EditorEstate::kFito}});
    // A point means different things in the cases: in "1.000", left after three backspaces, it
    // separates thousands, while in a typed "1.5" it is the decimal sign. Reading the first as 1
    // would store a thousandth of what the prompt showed.
    const struct {
        const char* name;
        int backspaces;     // from the end of the proposal; -1: all of it selected
        const char* keys;
        const char* stored; // EVENTO.QUANTITA of the new unload
    } cases[] = {
        {"the proposal as it is", 0, "", "1000.000"},
        {"the proposal less its ,00", 3, "", "1000.000"},
        {"typed with a point", -1, "1.5", "1.500"},
    };
    // The scripted prompter would skip the text field this test is about, so the real dialogs are
    // used here. The scripted one is put back at the end.
    Prompter::install(std::make_shared<DialogPrompter>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit = std::make_unique<UnitOfWork>();
        TreatmentEditorLogic a;
        a.daCHI = QStringLiteral("APP");
        a.frmSTATO = QStringLiteral("MODIFICA");
        a.IDTratta = planned;
        a.open();
        a.currentLine = -1;
        for (int i = 0; i < a.lines.size(); ++i)
            if (a.lines.at(i).kind == QLatin1String("FITO"))
                a.currentLine = i;
        ASSERT_GE(a.currentLine, 0);
        // Set after open(), so they replace what it loaded: 1 ha at 1000 kg/ha at most makes the
        // proposal 1.000,00. The 1,1 kg already unloaded do not lower it.
        a.hectares = Decimal(1);
        a.lines[a.currentLine].doseMax = Decimal(1000);
        QString proposed;
        // The prompt edited by keys, then Yes to every question after it.
        QTimer answer;
        bool edited = false;
        // The dialogs are modal, so the call that opens them does not return until they close. The
        // timer keeps firing in their event loop and answers whichever dialog is on top. With none
        // open the casts give null and nothing happens.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // The flag makes sure that the figure is edited once, even if the timer fires again
            // while the dialog is closing.
            if (auto* d = qobject_cast<QInputDialog*>(w); d && !edited) {
                edited = true;
                auto* e = d->findChild<QLineEdit*>();
                proposed = e->text();
                if (c.backspaces < 0)
                    e->selectAll();
                else
                    e->end(false);
                for (int i = 0; i < c.backspaces; ++i)
                    QTest::keyClick(e, Qt::Key_Backspace);
                QTest::keyClicks(e, QString::fromLatin1(c.keys));
                d->accept();
            } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
                // A question is answered with Yes; a plain message has no such button and is
                // closed with Ok.
                m->button(m->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
            }
        });
        answer.start(5);
        const bool stored = a.inserisciModificaScarico(QString::number(user), QStringLiteral("INSERISCI"),
                                                        QStringLiteral("INSERIRE"));
        answer.stop();
        EXPECT_TRUE(stored);
        EXPECT_EQ(proposed, QStringLiteral("1.000,00"));
        // The row just inserted is the one with the highest id, as the fixture's unload is older.
        EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                                           DbRole::Main, QStringLiteral("SELECT FIRST 1 QUANTITA FROM EVENTO WHERE "
                                                                        "ACCOUNT = 100 AND TIPO_EVENTO = 701 ORDER BY ID DESC")))
                      .toString(3),
                  QString::fromLatin1(c.stored));
        // Undone after each case, so the next one starts from the same unloads and gets the same
        // proposal.
        unit->rollback();
        unit.reset();
    }
    Prompter::install(prompter);
}

// Drives the page through its widgets alone. It is never shown, so visibility is asked relative to
// the page: isVisible() would be false for every child.
TEST_F(AppTabTest, TheTabListsTheTreatmentsAndRefusesTheUnloadsViewWhenEmpty) {
    notebook::AppTreatmentsTab page;
    // The date fields are found by their order in the page, first the start and then the end of
    // the period. The radio buttons below are taken by order too, the second being the unloads
    // view.
    page.findChild<QDateEdit*>()->setDate(QDate(2024, 5, 1));
    page.findChildren<QDateEdit*>().at(1)->setDate(QDate(2024, 5, 31));
    page.findChild<QPushButton*>(QStringLiteral("imgRefreshTRAPP"))->click();
    auto* grid = page.findChild<QTableWidget*>(QStringLiteral("dbgEventi"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("IN CORSO"));
    EXPECT_EQ(grid->item(0, 3)->foreground().color(), QColor(255, 255, 0));
    // Another month: no treatments, no charts, no unloads view.
    page.findChild<QDateEdit*>()->setDate(QDate(2024, 4, 1));
    page.findChildren<QDateEdit*>().at(1)->setDate(QDate(2024, 4, 30));
    page.findChild<QPushButton*>(QStringLiteral("imgRefreshTRAPP"))->click();
    EXPECT_EQ(grid->rowCount(), 0);
    // With no treatment selected the button has nothing to show, so the label says so and the
    // panel stays hidden.
    page.findChild<QPushButton*>(QStringLiteral("Image22"))->click();
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lbInfoAPP"))->text(), QStringLiteral("NO TRATTA SEL"));
    EXPECT_FALSE(page.findChild<QGroupBox*>(QStringLiteral("pnVisualizzaAPP"))->isVisibleTo(&page));
    auto* scarichi = page.findChildren<QRadioButton*>().at(1);
    // The click checks the button at first. As the view is refused, the page has to take the check
    // back, or the buttons would name a view that is not on screen.
    scarichi->click();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Trattamento selezionato."));
    EXPECT_FALSE(scarichi->isChecked());
}

// The list joins the event to its type, place, plan and user. First the complete row is checked,
// then one link at a time is cut and mended.
TEST_F(AppTabTest, AStartEventIsListedOnlyWithItsEventTypePlacePlanAndUser) {
    TenantCheck check;
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 1);
    const auto& row = tab.treatments.first();
    EXPECT_EQ(row.record.value(QStringLiteral("ID_TIPO_TRATTAMENTO")).toLongLong(), planned);
    EXPECT_EQ(row.tipoTrattamento, QStringLiteral("Rame di maggio"));
    // The group key carries 20 May, the day the clock stands at, although the event itself is of
    // 18 May.
    EXPECT_TRUE(row.tpRaggruppamento.startsWith(QStringLiteral("TP;2024-05-20;"))) << row.tpRaggruppamento.toStdString();
    EXPECT_FALSE(row.nomeLavoro.isEmpty());
    EXPECT_EQ(row.dataOra, QStringLiteral("18/05/2024 08:00"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();

    // The same bind goes to every statement, so those that do not need the event's id mention it
    // in a condition that always holds, :I > 0.
    const QVariantMap id{{QStringLiteral("I"), start}};
    // Every break has a statement that mends it, and the single row must come back before the next
    // case. Otherwise a case could pass only because an earlier one had left the list empty. The
    // highest treatment number is the fixture's plan, the only one here.
    const struct {
        const char* name;
        const char* breakIt;
        const char* mendIt;
    } cases[] = {
        {"no event type 900", "DELETE FROM TIPO_EVENTO WHERE ACCOUNT = 100 AND ID = 900 AND :I > 0",
         "INSERT INTO TIPO_EVENTO (ID, ACCOUNT, NOME) SELECT 900, 100, 'ENTRATA' FROM RDB$DATABASE WHERE :I > 0"},
        {"no place", "UPDATE EVENTO SET LUOGO = NULL WHERE ID = :I", "UPDATE EVENTO SET LUOGO = 1201 WHERE ID = :I"},
        {"a place of another account", "UPDATE LUOGO SET ACCOUNT = 200 WHERE ID = 1201 AND :I > 0",
         "UPDATE LUOGO SET ACCOUNT = 100 WHERE ID = 1201 AND :I > 0"},
        {"a planned treatment that no longer exists", "UPDATE EVENTO SET TRATTAMENTO_PROGRAMMATO = 999999 WHERE ID = :I",
         "UPDATE EVENTO SET TRATTAMENTO_PROGRAMMATO = (SELECT MAX(ID_TRATTAMENTO) FROM TRATTAMENTI_PROG) WHERE ID = :I"},
        {"no planned treatment", "UPDATE EVENTO SET TRATTAMENTO_PROGRAMMATO = NULL WHERE ID = :I",
         "UPDATE EVENTO SET TRATTAMENTO_PROGRAMMATO = (SELECT MAX(ID_TRATTAMENTO) FROM TRATTAMENTI_PROG) WHERE ID = :I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QString::fromLatin1(c.breakIt), id);
        tab.filtraEventiAPP();
        EXPECT_TRUE(tab.treatments.isEmpty());
        MDBData().write(DbRole::Main, QString::fromLatin1(c.mendIt), id);
        tab.filtraEventiAPP();
        EXPECT_EQ(tab.treatments.size(), 1);
    }
}

// Adds a second plan that differs from the first in user, company of the user, place, day and kind
// of product, so that each filter can tell the two apart.
TEST_F(AppTabTest, TheFiltersAndTheUnloadListFollowTheChoices) {
    const qint64 second = makePlan(QStringLiteral("Concime di maggio"));
    const qint64 user2 = peer.user(7002, EditorEstate::kCompanyB);
    peer.clock(900, user2, 101, EditorEstate::kPlace2, QDateTime(QDate(2024, 5, 19), QTime(9, 0)), second);
    // The last argument marks the product as a fertiliser; without it the id would be taken as a
    // plant protection product.
    peer.unload(user2, second, EditorEstate::kFerti, QStringLiteral("30"), QDateTime(QDate(2024, 5, 19), QTime(8, 0)), true);
    TenantCheck check;
    tab.loadLookups();
    EXPECT_TRUE(AppTreatmentsLogic::holds(tab.utenti, user) && AppTreatmentsLogic::holds(tab.utenti, user2));
    EXPECT_TRUE(AppTreatmentsLogic::holds(tab.luoghi, EditorEstate::kPlace2));
    tab.filtraEventiAPP();
    ASSERT_EQ(tab.treatments.size(), 2);
    // The plans with app events in the period, newest event first.
    ASSERT_EQ(tab.tipiTrattaApp.size(), 2);
    EXPECT_EQ(tab.tipiTrattaApp.first().id, second);
    EXPECT_EQ(tab.tipiTrattaApp.first().text, QStringLiteral("Concime di maggio"));

    // Each treatment in turn: the unloads of its plan only.
    for (int i = 0; i < 2; ++i) {
        tab.switchView(false);
        tab.current = i;
        const qint64 plan = tab.treatments.at(i).planned;
        ASSERT_TRUE(tab.switchView(true));
        EXPECT_EQ(tab.planned, plan);
        ASSERT_EQ(tab.unloads.size(), 1);
        EXPECT_EQ(tab.unloads.first().planned, plan);
        EXPECT_EQ(tab.unloads.first().fitoFerti, plan == second ? QStringLiteral("FERTI") : QStringLiteral("FITO"));
    }
    tab.switchView(false);
    // A title click sorts by the column, a second one the other way round; the selection stays.
    tab.current = 0;
    const qint64 selectedId = tab.treatments.at(0).id;
    tab.OrderColumn(4);   // Luogo
    EXPECT_EQ(tab.treatments.at(0).nomeLuogo, QStringLiteral("Luogo Due"));
    EXPECT_EQ(tab.selected()->id, selectedId);
    tab.OrderColumn(4);
    EXPECT_EQ(tab.treatments.at(0).nomeLuogo, QStringLiteral("Luogo Uno"));
    EXPECT_EQ(tab.selected()->id, selectedId);
    // The order chosen holds when the list is read again; with none chosen
    // the list comes in the statement's order.
    tab.filtraEventiAPP();
    EXPECT_EQ(tab.treatments.at(0).nomeLuogo, QStringLiteral("Luogo Uno"));
    // An empty sort clears the chosen column. The two reads after it take the lists in their other
    // orders, so that the check also covers those statements.
    tab.OrderColumn(ColumnSort{});
    tab.filtraScaricoAPP(QStringLiteral("AZIENDA"));
    tab.filtraEventiAPP(QStringLiteral("UTENTE"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();

    // The treatment list's choices. The first farm of place 2 is company A's.
    const struct {
        const char* name;
        std::optional<qint64> company, place, user, plan;
        QList<qint64> listed;
    } cases[] = {
        {"company A", EditorEstate::kCompanyA, {}, {}, {}, {second, planned}},
        {"company B", EditorEstate::kCompanyB, {}, {}, {}, {}},
        {"place 2", {}, EditorEstate::kPlace2, {}, {}, {second}},
        {"user 7001", {}, {}, user, {}, {planned}},
        {"first plan", {}, {}, {}, planned, {planned}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four choices are set in each round, so none is carried over from the case before.
        tab.company = c.company;
        tab.place = c.place;
        tab.user = c.user;
        tab.planned = c.plan;
        tab.filtraEventiAPP();
        QList<qint64> listed;
        for (const auto& r : tab.treatments)
            listed << r.planned;
        EXPECT_EQ(listed, c.listed);
    }
    // A plan without events in the new period stops counting as chosen.
    tab.planned = second;
    tab.from = QDate(2024, 4, 1);
    tab.to = QDate(2024, 4, 30);
    tab.filtraEventiAPP();
    EXPECT_TRUE(tab.tipiTrattaApp.isEmpty());
    EXPECT_FALSE(tab.planned);
}

// Prints first the treatments and then the unloads, and checks the words on the rendered pages,
// not only that a file was made.
TEST_F(AppTabTest, APrintHasTheRowsAndLeavesTheListEmpty) {
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    // Both reports are pointed at a file before the first print, so that neither goes to a printer
    // or a preview. They share one name, and the second print writes over the first.
    for (const char* name : {"ppStampaEventi", "ppScarico"}) {
        reports::Report& rep = reports::MDBReport().report(QString::fromLatin1(name));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = pdf;
    }

    tab.filtraEventiAPP();
    ASSERT_TRUE(tab.stampa()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(tab.treatments.isEmpty());
    EXPECT_TRUE(QFile::exists(pdf));
    // The text comes from rendering the report again, which still works after the list in tab has
    // been emptied.
    QString text = reports::MDBReport().report(QStringLiteral("ppStampaEventi")).render().allText();
    for (const char* words : {"TRATTAMENTI DA APP", "Dal 01/05/2024 al 31/05/2024", "Utente APP: U7001", "Luogo Uno",
                              "Rame di maggio", "IN CORSO", "TOTALE TRATTAMENTI DA APP: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();

    // The first print emptied the list, and without a selected treatment the unloads view would be
    // refused.
    tab.filtraEventiAPP();
    ASSERT_TRUE(tab.switchView(true));
    ASSERT_TRUE(tab.stampa()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(tab.unloads.isEmpty());
    text = reports::MDBReport().report(QStringLiteral("ppScarico")).render().allText();
    for (const char* words : {"SCARICHI DA APP", "Azienda: AZ A", "RAMATO BLU", "1,10", "TOTALE SCARICHI DA APP: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();

    // Nothing in the period: nothing printed.
    tab.switchView(false);
    tab.from = QDate(2024, 4, 1);
    tab.to = QDate(2024, 4, 30);
    EXPECT_FALSE(tab.stampa());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
}

// Walks one page through its life: opening, filtering, the unloads view and back, highlighting,
// reset and print. Each part starts from the state the last one left, so their order matters.
TEST_F(AppTabTest, TheTabsLookupsFollowTheViewAndTheReset) {
    notebook::AppTreatmentsTab page;
    // Opening sets the period from the first of January and the current month, but reads nothing.
    // The label asking for a refresh stays until the list is read.
    page.onShow();
    EXPECT_EQ(page.dtpDaDataDET->date(), QDate(2024, 1, 1));
    EXPECT_EQ(page.cbMeseDET->currentText(), QStringLiteral("05"));
    EXPECT_TRUE(page.lbRefreshTRAPP->isVisibleTo(&page));
    EXPECT_EQ(page.dbgEventi->rowCount(), 0);
    page.cbUtenteDET->setCurrentIndex(page.cbUtenteDET->findData(user));
    page.cbLuogoDET->setCurrentIndex(page.cbLuogoDET->findData(EditorEstate::kPlace1));
    page.imgRefreshTRAPP->click();
    EXPECT_FALSE(page.lbRefreshTRAPP->isVisibleTo(&page));
    ASSERT_EQ(page.dbgEventi->rowCount(), 1);
    EXPECT_EQ(page.lbTipoAPP->text(), QStringLiteral("Rame di maggio"));
    EXPECT_EQ(page.lbDataAPP->text(), QStringLiteral("18/05/2024 08:00"));
    EXPECT_EQ(page.lbLuogoAPP->text(), QStringLiteral("Luogo Uno"));
    // Above zero, because index 0 is the entry for no choice and findData() gives -1 for a missing
    // plan.
    EXPECT_GT(page.cbTipoTrattamento->findData(planned), 0);

    // Unloads: no place choice, the plan of the selected treatment.
    page.rbScaricoAPP->click();
    EXPECT_FALSE(page.cbLuogoDET->isEnabled());
    EXPECT_FALSE(page.lbLuogoDET->isEnabled());
    EXPECT_EQ(page.cbLuogoDET->currentIndex(), 0);
    EXPECT_FALSE(page.cbTipoTrattamento->isEnabled());
    EXPECT_EQ(page.cbTipoTrattamento->currentData().toLongLong(), planned);
    EXPECT_FALSE(page.pnlAppProd->isVisibleTo(&page));
    EXPECT_FALSE(page.pnVisualizzaAPP->isVisibleTo(&page));
    EXPECT_FALSE(page.imgImportaTA->isVisibleTo(&page));
    ASSERT_EQ(page.dbgScarico->rowCount(), 1);
    EXPECT_EQ(page.dbgScarico->item(0, 8)->text(), QStringLiteral("1,10"));
    EXPECT_EQ(page.dbgScarico->item(0, 5)->foreground().color(), QColor(255, 255, 255));   // no company colour

    // Back to the treatments: the place filter works again.
    page.rbTrattamentiAPP->click();
    EXPECT_TRUE(page.cbLuogoDET->isEnabled());
    EXPECT_TRUE(page.lbLuogoDET->isEnabled());
    EXPECT_TRUE(page.cbTipoTrattamento->isEnabled());
    EXPECT_TRUE(page.pnlAppProd->isVisibleTo(&page));
    EXPECT_TRUE(page.pnVisualizzaAPP->isVisibleTo(&page));

    // Highlighting: on, on with new colours, off.
    page.imgEvidenziaAPP->click();
    EXPECT_EQ(page.dbgEventi->item(0, 1)->background().color(), GridHighlight::instance().AColors.value(0));
    EXPECT_EQ(page.dbgEventi->item(0, 1)->foreground().color(), QColor(0, 0, 0));
    page.imgEvidenziaAPP->click();
    page.imgEvidenziaAPP->click();
    EXPECT_FALSE(GridHighlight::instance().evidenziaInGrid);
    EXPECT_EQ(page.dbgEventi->item(0, 1)->foreground().color(), QColor(255, 255, 255));

    // A choice not yet applied stays through a title click, and the reset clears it.
    ASSERT_GT(page.cbAziendaDET->count(), 1);
    page.cbAziendaDET->setCurrentIndex(1);
    // Emits the header's signal directly, which sorts as a click on the title of column 4 does.
    page.dbgEventi->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(page.cbAziendaDET->currentIndex(), 1);

    // Reset: no choices, this month, the list read again.
    page.imgResetTA->click();
    for (QComboBox* cb : {page.cbAziendaDET, page.cbLuogoDET, page.cbUtenteDET, page.cbTipoTrattamento})
        EXPECT_EQ(cb->currentIndex(), 0) << cb->objectName().toStdString();
    // The logic's own filters must be empty as well as the boxes, or the list would go on being
    // filtered by choices no longer shown.
    EXPECT_FALSE(page.logic.user || page.logic.place || page.logic.company || page.logic.planned);
    EXPECT_EQ(page.dtpDaDataDET->date(), QDate(2024, 5, 1));
    EXPECT_EQ(page.dtpADataDET->date(), QDate(2024, 5, 31));
    EXPECT_EQ(page.cbMeseDET->currentIndex(), -1);
    EXPECT_EQ(page.dbgEventi->rowCount(), 1);

    // "STAMPE" leaves the grid empty until the next refresh.
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppStampaEventi"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(QStringLiteral("e.pdf"));
    page.imgStampaAPP->click();
    // The grid follows the logic's list, which printing has emptied.
    EXPECT_EQ(page.dbgEventi->rowCount(), 0);
    page.imgRefreshTRAPP->click();
    EXPECT_EQ(page.dbgEventi->rowCount(), 1);
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
}

// A product line of the import that cannot be written stops the whole import:
// no notebook rows, no stamps, the editor and its unit stay open.
TEST_F(AppTabTest, AnImportWhoseLineCannotBeWrittenWritesNothing) {
    // A second unloaded product, so that the import has two lines to write, one that works and one
    // that will fail.
    peer.unload(user, planned, EditorEstate::kFerti, QStringLiteral("30"), QDateTime(QDate(2024, 5, 18), QTime(7, 30)), true);
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    // Makes the database itself refuse the fertiliser's row by dividing by zero. The copper
    // product's row is not touched by it, so it is the one that could be left behind.
    MDBData().write(DbRole::Main,
                    QStringLiteral("CREATE TRIGGER GT_FAIL_FERTI FOR TRATTAMENTI ACTIVE BEFORE INSERT POSITION 0 AS "
                                   "DECLARE X INTEGER; BEGIN IF (NEW.FERTILIZZANTE IS NOT NULL) THEN X = 1 / 0; END"));
    TreatmentEditorLogic a;
    readyToImport(a);
    // One answer more than for the import of a single product.
    prompter->answers = {true, true, true};
    EXPECT_FALSE(a.confermaTrattamento());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore nell'Inserimento Trattamenti Programmati:\r\n")))
        << prompter->lastMessage().toStdString();
    // The failed import takes back its own rows but does not close the unit, so the user can
    // correct the editor and confirm again. The counts are therefore read with the unit still
    // open.
    EXPECT_TRUE(unit->active());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND (TP_IMPORTATO IS NOT NULL "
                                   "OR NUMERO_DOC_INTERNO IS NOT NULL)")),
              0);
}

// An event whose operator hours or treatment were imported is not edited.
TEST_F(AppTabTest, AnEventWhoseHoursOrTreatmentWereImportedIsNotEdited) {
    // The two columns stand for the two imports: DATA_LAVORAZIONE for the operator's hours and
    // TP_IMPORTATO for the treatment. With both set, the message about the hours comes first. A
    // null message means that editing is allowed.
    const struct {
        const char* name;
        const char* set;
        const char* message;
    } cases[] = {
        {"hours", "DATA_LAVORAZIONE = '2024-05-19', TP_IMPORTATO = NULL",
         "Ore Operatore già importate, modifica Possibile in IMPORTAZIONE TRATTAMENTO"},
        {"hours and treatment", "DATA_LAVORAZIONE = '2024-05-19', TP_IMPORTATO = '19.05.2024 10:00'",
         "Ore Operatore già importate, modifica Possibile in IMPORTAZIONE TRATTAMENTO"},
        {"treatment", "DATA_LAVORAZIONE = NULL, TP_IMPORTATO = '19.05.2024 10:00'",
         "Trattamento da APP già importato, modifica Non Possibile"},
        {"neither", "DATA_LAVORAZIONE = NULL, TP_IMPORTATO = NULL", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET ") + QString::fromUtf8(c.set) +
                                          QStringLiteral(" WHERE ID = :I"),
                        {{QStringLiteral("I"), start}});
        tab.filtraEventiAPP();
        // Cleared each time, so that an empty last message proves that nothing was said in this
        // case.
        prompter->messages.clear();
        qint64 record = 0;
        EXPECT_EQ(tab.checkOpenEvent(QStringLiteral("MODIFICA"), record), c.message == nullptr);
        // A refused edit sets the record to -1, so a caller that ignored the result would not open
        // the event by mistake. A new event has -1 too, as it has no row yet.
        EXPECT_EQ(record, c.message ? -1 : start);
        EXPECT_EQ(prompter->lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
        // A new event is always possible.
        EXPECT_TRUE(tab.checkOpenEvent(QStringLiteral("INSERIMENTO"), record));
        EXPECT_EQ(record, -1);
    }
}

// "- Annulla  IMPORTAZIONE" deletes the notebook rows; the window's register
// reads its list again and shows them no more.
TEST_F(AppTabTest, UndoingTheImportTakesTheRowsOffTheRegister) {
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    importWithEditor();
    // Made after the import was committed, so the register lists the treatment from the start and
    // the first check has something to lose.
    notebook::TfrmMainQDC w;
    w.show();
    notebook::RegisterTabLogic& reg = w.tsTrattamenti->logic();
    EXPECT_GE(reg.rowOf(notebook::RegisterMode::Summary, "ID_TRATTAMENTO", planned), 0);
    // The window's own tab is used, not the fixture's logic, because only that one is connected to
    // this register.
    auto* page = w.findChild<notebook::AppTreatmentsTab*>();
    ASSERT_TRUE(page);
    page->logic.from = tab.from;
    page->logic.to = tab.to;
    page->logic.imported = AppTreatmentsLogic::Imported::All;
    page->logic.filtraEventiAPP();
    prompter->answers = {true};
    ASSERT_TRUE(page->logic.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")));
    EXPECT_EQ(reg.rowOf(notebook::RegisterMode::Summary, "ID_TRATTAMENTO", planned), -1);
}

// The import opens the treatment editor on the plan in the "APP" mode, and
// the single-event items the event editor in the view's mode.
TEST_F(AppTabTest, TheImportAndTheEventItemsOpenTheirEditors) {
    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    QList<QPair<QString, OpenRequest>> requests;
    AreaRegistry fake;   // the current registry while it lives
    for (const char* id : {openers::kTrattamento, openers::kEventi})
        fake.addOpener(QString::fromLatin1(id), [&requests, id](const OpenRequest& r) {
            requests << qMakePair(QString::fromLatin1(id), r);
            return int(QDialog::Accepted);
        });
    notebook::AppTreatmentsTab page;
    page.dtpDaDataDET->setDate(QDate(2024, 5, 1));
    page.dtpADataDET->setDate(QDate(2024, 5, 31));
    page.imgRefreshTRAPP->click();
    ASSERT_EQ(page.dbgEventi->rowCount(), 1);
    // The click goes through the import gate first, which is why the plan was concluded above. The
    // prompter's last message is printed in case it refuses.
    page.imgImportaTA->click();
    ASSERT_EQ(requests.size(), 1) << prompter->lastMessage().toStdString();
    EXPECT_EQ(requests[0].first, QString::fromLatin1(openers::kTrattamento));
    EXPECT_EQ(requests[0].second.mode, OpenMode::Edit);
    EXPECT_EQ(requests[0].second.record, planned);
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("modalita")).toString(), QStringLiteral("APP"));
    // The day of the start event goes along, so the editor can date the treatment by when it was
    // done and not by the clock's 20 May.
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("dataOrigTP")).toDate(), QDate(2024, 5, 18));
    EXPECT_EQ(requests[0].second.args.value(QStringLiteral("caption")).toString(), QStringLiteral("MODIFICA  DA ** APP **"));

    // Editing passes the selected row's event id. The mode text tells the event editor which of
    // the two views it was opened from.
    page.logic.openFormEventi(QStringLiteral("MODIFICA"), nullptr);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].first, QString::fromLatin1(openers::kEventi));
    EXPECT_EQ(requests[1].second.record, start);
    EXPECT_EQ(requests[1].second.args.value(QStringLiteral("modalita")).toString(), QStringLiteral("QDC TRATTAMENTO"));
    // The same method is called from the unloads view, and now asks for an insertion in the mode
    // for unloads.
    ASSERT_TRUE(page.logic.switchView(true));
    page.logic.openFormEventi(QStringLiteral("INSERIMENTO"), nullptr);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].second.mode, OpenMode::Insert);
    EXPECT_EQ(requests[2].second.args.value(QStringLiteral("modalita")).toString(), QStringLiteral("QDC SCARICO"));
    EXPECT_EQ(requests[2].second.args.value(QStringLiteral("caption")).toString(), QStringLiteral(" Scarico Prodotti da QDC"));
}

// An unload at its column's top and a round one of 100.000 kg are both
// listed whole with their decimals; the import of a plan with the top one is
// refused naming its product, nothing written and nothing stamped.
TEST_F(AppTabTest, AnUnloadPastWhatTheProgramComputesIsListedWholeAndRefusesTheImport) {
    // The largest 64-bit whole number counted in thousandths, 2^63 - 1. It is written directly, as
    // a quantity of this size could not be expected to pass the program's own input.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET QUANTITA = 9223372036854775.807 WHERE ID = :I"),
                    {{QStringLiteral("I"), unloadId}});
    peer.unload(user, planned, EditorEstate::kFerti, QStringLiteral("100000"), QDateTime(QDate(2024, 5, 18), QTime(7, 30)),
                true);
    tab.filtraEventiAPP();
    ASSERT_TRUE(tab.switchView(true));
    QStringList shown;
    for (const auto& r : std::as_const(tab.unloads))
        shown << r.quantita;
    // Sorted as text, so the check does not depend on the order of the unloads view.
    shown.sort();
    // The round figure shows two decimals, while the top one keeps its third: cutting or rounding
    // it would show a quantity that is not the stored one.
    EXPECT_EQ(shown, QStringList({QStringLiteral("100.000,00"), QStringLiteral("9.223.372.036.854.775,807")}));

    peer.concluded(user, planned, QDateTime(QDate(2024, 5, 18), QTime(12, 0)));
    TreatmentEditorLogic a;
    readyToImport(a);
    prompter->answers = {true, true, true};
    EXPECT_FALSE(a.confermaTrattamento());
    // The message has to name the product and the figure in the form the list shows, so the user
    // can find the unload that stops the import.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«RAMATO BLU»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("9.223.372.036.854.775,807")))
        << prompter->lastMessage().toStdString();
    // The fertiliser's unload is an ordinary one, yet its row must not be written either: the
    // import goes through whole or not at all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND (TP_IMPORTATO IS NOT NULL "
                                   "OR NUMERO_DOC_INTERNO IS NOT NULL)")),
              0);
}

} } // namespace ORV_FILE_NS
