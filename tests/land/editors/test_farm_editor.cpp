// The farm editor: defaults, the place choice, the lease check, the
// contract-end alert, the homogeneous switch and the lock of a farm in use;
// and its run under the editor contract.
#include "EditorContract.h"
#include "LandFixture.h"

#include "base/Prompter.h"
#include "land/editors/PodereEditor.h"
#include "land/editors/PodereLogic.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Reads through DbRole::Main, so inside an open unit the tests see rows that are not yet
// committed. A NULL converts to 0: a SUM over plots without amounts reads as 0, not as an error.
int scalarInt(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toInt(); }

// Each test starts from the LandTest estate plus one municipality. The prompter answers the
// editor's questions from `answers` and records what was asked and said, so a test must fill
// `answers` before the call or click that raises the question.
class FarmEditorTest : public LandTest {
protected:
    void SetUp() override {
        // The base set-up comes first: the UPDATE below needs the estate's farms to be there
        // already.
        LandTest::SetUp();
        prompter = scriptedPrompter();
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
        // The farms get the code of the municipality just inserted, F402, so the town, province
        // and postal code can be looked up from it.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE PODERE SET LOCALITA = 'Montalcino', "
                                                     "COD_NAZIONALE_COMUNE = 'F402' WHERE ACCOUNT = 100"));
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

TEST_F(FarmEditorTest, ANewFarmTakesItsDefaultsAndThePlacesPositionAndAddress) {
    // Written before the unit opens, so the rollback at the end does not cover it. Zoom 17 differs
    // from the default 18 on purpose: the later check can then tell a copied zoom from one left at
    // its default.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LAT = 43.0512345, LNG = 11.4898765, ZOOM = 17, "
                                                 "INDIRIZZO = 'Via del Colle 1' WHERE ID = 1201"));
    UnitOfWork unit;
    PodereLogic l;
    l.load();
    l.applyDefaults();
    EXPECT_TRUE(l.value("CODICE").toString().startsWith("PO"));
    EXPECT_EQ(l.value("ZOOM").toInt(), 18);
    EXPECT_EQ(l.value("PODERE_OMOGENEO").toString(), "FALSE");
    l.choosePlace(LandEstate::kColle);
    // Coordinates are compared as text with all seven decimals, so rounding or a change of decimal
    // separator on the way from place to farm would fail here.
    EXPECT_EQ(l.value("LAT").toString(), "43.0512345");
    EXPECT_EQ(l.value("LNG").toString(), "11.4898765");
    EXPECT_EQ(l.value("ZOOM").toInt(), 17);
    EXPECT_EQ(l.value("INDIRIZZO").toString(), "Via del Colle 1");
    EXPECT_EQ(l.value("LOCALITA").toString(), "Montalcino");
    EXPECT_EQ(l.value("PROVINCIA").toString(), "SI");
    EXPECT_EQ(l.value("CAP").toString(), "53024");
    EXPECT_EQ(l.value("COD_NAZIONALE_COMUNE").toString(), "F402");
    // The place is no longer among the missing items because choosePlace has filled it; only the
    // description and the company are still open.
    EXPECT_EQ(l.missingItems(), QStringList({"Descrizione", "Azienda"}));
    unit.rollback();
    // Nothing was saved and the unit was rolled back, so the account still has the three farms of
    // the estate.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100"), 3);
}

// Each case lays its values over the stored farm, and leaseMissing must name the gaps in a fixed
// order. The expectations count on the stored farm having none of the four lease terms: with
// amount and first payment given, exactly the end date and the periodicity remain.
TEST_F(FarmEditorTest, TheLeaseCheckListsExactlyWhatIsMissing) {
    struct Case {
        const char* name;
        QVariantMap values;
        QStringList missing;
    };
    const QList<Case> cases = {
        {"owned farm asks nothing", {{"TIPO_POSSESSO", "PROPRIETA"}}, {}},
        {"lease without anything",
         {{"TIPO_POSSESSO", "AFFITTO"}},
         {"- € Affitto", "- Data del Primo Pagamento", "- Data Scadenza Contratto", "- Periodicità Pagamento"}},
        {"lease without end and periodicity",
         {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "100"}, {"DATA_PRIMO_PAG", QDate(2024, 1, 1)}},
         {"- Data Scadenza Contratto", "- Periodicità Pagamento"}},
        {"complete lease",
         {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "100"}, {"DATA_PRIMO_PAG", QDate(2024, 1, 1)},
          {"DATA_SCAD_CONTR_MUTUO", QDate(2030, 1, 1)}, {"PERIODICITA_PAGAMENTO", "ANNUALE"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new logic object for each case, because values set for one case would otherwise still
        // be there in the next and shorten its list.
        PodereLogic l;
        l.load(LandEstate::kPoggio);
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            l.setValue(it.key(), it.value());
        EXPECT_EQ(l.leaseMissing(), c.missing);
        // The prompter outlives the loop's cases; without clearing, lastMessage could return the
        // text of an earlier one.
        prompter->messages.clear();
        EXPECT_EQ(l.verificaInfoAffitto(), c.missing.isEmpty());
        if (!c.missing.isEmpty()) {
            // The joined lines also end with a line break. For two missing items the text is the
            // heading, "- Data Scadenza Contratto\r\n" and "- Periodicità Pagamento\r\n".
            EXPECT_EQ(prompter->lastMessage(), "Attenzione, ci sono delle informazioni mancanti \r\n" +
                                                   c.missing.join("\r\n") + "\r\n");
        }
    }
    // A refused lease check splits nothing.
    UnitOfWork unit;
    PodereLogic l;
    l.load(LandEstate::kPoggio);
    l.setValue("TIPO_POSSESSO", "AFFITTO");
    // All four lease terms are missing here, so the split stops at the check, before it gets to
    // ask about the plots.
    l.splitImporti(unit);
    EXPECT_TRUE(prompter->questions.isEmpty());
}

// An alert belongs to a farm through FROM_ID, and a farm has at most one of this type. The first
// block picks twice in one editor and rolls back, as Annulla would; the second picks in two
// editors one after the other and commits.
TEST_F(FarmEditorTest, AContractEndPickedTwiceGivesOneAlertWithTheFarmsIdAndGoesWithAnnulla) {
    auto alerts = [] {
        return scalarInt("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100 AND ID_TIPO_ALERT = 1046 AND FROM_ID = 1301");
    };
    {
        UnitOfWork unit;
        PodereLogic l;
        l.load(LandEstate::kPoggio);
        l.pickContractEnd(QDate(2030, 6, 30));
        l.pickContractEnd(QDate(2031, 6, 30));
        l.save();
        // Two picks before a single save leave one alert, already visible inside the unit.
        EXPECT_EQ(alerts(), 1);
        unit.rollback();
    }
    EXPECT_EQ(alerts(), 0);
    UnitOfWork unit;
    PodereLogic l;
    l.load(LandEstate::kPoggio);
    l.pickContractEnd(QDate(2030, 6, 30));
    l.save();
    // A second logic object knows nothing of the first one's pick, so it has to find the stored
    // alert and move its date instead of adding another.
    PodereLogic again;
    again.load(LandEstate::kPoggio);
    again.pickContractEnd(QDate(2031, 6, 30));
    again.save();
    unit.commit();
    EXPECT_EQ(alerts(), 1);
    // The count alone would also pass if the second pick were ignored; the date shows that the
    // later pick, 2031, replaced 2030.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT DATA_SCADENZA FROM ALERT WHERE ACCOUNT = 100 AND "
                                                       "ID_TIPO_ALERT = 1046 AND FROM_ID = 1301"))
                  .toDate(),
              QDate(2031, 6, 30));
}

// switchOmogeneo returns the state the switch ends up in, not whether the request was carried out:
// a refused switch-off returns true, an accepted one false.
TEST_F(FarmEditorTest, TheSwitchOffAnsweredNoStaysOnAndYesClearsThePlots) {
    UnitOfWork unit;
    PodereLogic l;
    l.load(LandEstate::kPoggio);
    EXPECT_TRUE(l.switchOmogeneo(unit, true));
    prompter->answers = {false};
    EXPECT_TRUE(l.switchOmogeneo(unit, false));
    EXPECT_EQ(l.value("PODERE_OMOGENEO").toString(), "TRUE");
    // This is the first question recorded, which also shows that switching on asked nothing.
    // value(0) gives an empty string on an empty list, so a missing question fails the check
    // without aborting the run.
    EXPECT_EQ(prompter->questions.value(0), PodereLogic::clearQuestion("1 Vigna Alta\r\n2 Vigna Bassa\r\n"));
    prompter->answers = {true};
    EXPECT_FALSE(l.switchOmogeneo(unit, false));
    EXPECT_EQ(l.value("PODERE_OMOGENEO").toString(), "FALSE");
    EXPECT_EQ(prompter->lastMessage(), "Appezzamenti Modificati:\r\n\r\n1 Vigna Alta\r\n2 Vigna Bassa\r\n");
    // The logic was never saved, yet both plots have lost their amount and their flag: the switch
    // writes the plots itself, at once, within the unit.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM APPEZZAMENTO WHERE PODERE = 1301 AND IMPORTO_A_PAGARE IS NULL "
                        "AND PODERE_OMOGENEO = 'FALSE'"),
              2);
    unit.rollback();
}

TEST_F(FarmEditorTest, ConfirmingTouchedAmountsAsksAndSplitsInTheSameUnit) {
    auto* f = new TfrmPodere(nullptr);
    // State and farm id are set before show(), since the form shows the farm's data from then on.
    f->frmSTATO = "MODIFICA";
    f->podereID = LandEstate::kPoggio;
    f->show();
    f->eRata->clear();
    // Key clicks raise textEdited as a user's typing does, which setText would not; the amount has
    // to count as touched for the question to come.
    QTest::keyClicks(f->eRata, "1000");
    // With AFFITTO the amount alone would not pass the lease check, and the split would be refused
    // before its question.
    f->cbTipoPossesso->setCurrentText("COMODATO");
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_EQ(prompter->questions.value(0), PodereLogic::confirmQuestion("1 Vigna Alta\r\n2 Vigna Bassa\r\n"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(prompter->lastMessage(), "Appezzamenti Modificati:\r\n\r\n1 Vigna Alta\r\n2 Vigna Bassa\r\n");
    // 1000 is shared out as 667 and 333: whole amounts that still add up to the total. The inner
    // SELECT orders the plots by id so that LIST joins them in that order.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(IMPORTO_A_PAGARE, ' ') FROM (SELECT "
                                                          "IMPORTO_A_PAGARE FROM APPEZZAMENTO WHERE PODERE = 1301 "
                                                          "ORDER BY ID)"))
                  .toString(),
              "667.00 333.00");
    delete f;
}

TEST_F(FarmEditorTest, ASplitAskedOnConfirmationGoesWhenTheFarmCannotBeWritten) {
    // The trigger divides by zero only when the note is 'rotto', so the same form can fail once
    // and then succeed after its note is changed. A NULL note does not match and passes.
    MDBData().write(DbRole::Main, "CREATE TRIGGER PODERE_ROTTO FOR PODERE ACTIVE BEFORE UPDATE POSITION 0 AS "
                                  "DECLARE X INTEGER; BEGIN IF (NEW.NOTE = 'rotto') THEN X = 1 / 0; END");
    auto* f = new TfrmPodere(nullptr);
    f->frmSTATO = "MODIFICA";
    f->podereID = LandEstate::kPoggio;
    f->show();
    f->eRata->clear();
    QTest::keyClicks(f->eRata, "1000");
    f->DBEdit10->setText("rotto");
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore "));
    // 333 is the smaller share of 1000, as in the test above. Finding no such plot shows that the
    // split was undone together with the failed farm update.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM APPEZZAMENTO WHERE PODERE = 1301 AND IMPORTO_A_PAGARE = 333"), 0);
    // Confirmed again, the question comes again and the split is written once.
    f->DBEdit10->setText("in ordine");
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // One question for each confirmation: the answer given before the failure is not remembered.
    EXPECT_EQ(prompter->questions.size(), 2);
    delete f;
    // 667 + 333 = 1000, so the retry left one split in the plots.
    EXPECT_EQ(scalarInt("SELECT SUM(IMPORTO_A_PAGARE) FROM APPEZZAMENTO WHERE PODERE = 1301"), 1000);
}

TEST_F(FarmEditorTest, AFarmInOperatorHoursOpensLockedThroughTheOpener) {
    // The farm's id is the second entry of PODERI_IDS, so the lock must find 1301 within the
    // comma-separated list; comparing the whole text would miss it.
    insertLandRow("ORE_OPERATORI", {{"ACCOUNT", 100}, {"ID", 1801}, {"PODERI_IDS", "7,1301"},
                                    {"AZIENDA_CHE_ESEGUE", LandEstate::kRossi}, {"AZIENDA", LandEstate::kRossi},
                                    {"OPERATORE", 1}, {"DATA", QDate(2024, 5, 2)}, {"ORA_IN", QTime(8, 0)},
                                    {"ORA_OUT", QTime(12, 0)}, {"TIPOLAVO", 1}, {"LAVO_RAGGRUPPAMENTO", "X"},
                                    {"LUOGHI", 1}, {"LUOGHI_IDS", "1201"}, {"PODERI", 2}, {"APPEZZAMENTI", 1},
                                    {"APPEZZAMENTI_IDS", "1401"}, {"ORE_GIORNO_TOT", QTime(4, 0)}});
    auto* f = new TfrmPodere(nullptr);
    f->podereID = LandEstate::kPoggio;   // browse, as the alerts window opens it
    f->show();
    EXPECT_TRUE(f->lbBloccato->isVisible());
    EXPECT_EQ(f->lbBloccato->text(), "Podere NON Modificabile xchè già Movimentato");
    EXPECT_FALSE(f->DBCAziendaNome->isEnabled());
    EXPECT_FALSE(f->DBCLocalitaNome->isEnabled());
    EXPECT_EQ(f->eDescrizione->text(), "Poggio");

    // Annulla on an unchanged farm closes at once.
    f->btAnnulla->click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(prompter->questions.isEmpty());
    delete f;

    // The counterpart: a farm that these hours don't list opens unlocked, so the lock depends on
    // the farm and not on hours merely existing.
    auto* g = new TfrmPodere(nullptr);
    g->podereID = LandEstate::kFonte;
    g->show();
    EXPECT_FALSE(g->lbBloccato->isVisible());
    EXPECT_TRUE(g->DBCAziendaNome->isEnabled());
    delete g;
}

TEST_F(FarmEditorTest, WorkDoneInTheUnitMakesAnnullaAskAndGoesWithIt) {
    insertLandRow("DOCUMENTI", {{"ID", 9101}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                {"TIPO_DOCUMENTO", "CONTRATTO"}, {"FROM_TABLE", "PODERE"},
                                {"FROM_ID", LandEstate::kPoggio}, {"ANNO", 2024}, {"IMPORTO", "2400"},
                                {"DATA_INSERIMENTO", QDateTime(LandEstate::today(), QTime(9, 0))}});
    // A document of another farm, with the same FROM_TABLE. It would raise the count to 2 if the
    // list were not filtered by FROM_ID as well.
    insertLandRow("DOCUMENTI", {{"ID", 9102}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kBianchi},
                                {"TIPO_DOCUMENTO", "CONTRATTO"}, {"FROM_TABLE", "PODERE"},
                                {"FROM_ID", LandEstate::kFonte}, {"ANNO", 2024},
                                {"DATA_INSERIMENTO", QDateTime(LandEstate::today(), QTime(9, 0))}});
    MDBData().write(DbRole::Main, "UPDATE PODERE SET PODERE_OMOGENEO = 'TRUE', IMPORTO_A_PAGARE = 900 WHERE ID = 1301");
    auto* f = new TfrmPodere(nullptr);
    f->frmSTATO = "MODIFICA";
    f->podereID = LandEstate::kPoggio;
    f->show();
    EXPECT_FALSE(f->gbCaricaConsulta->isVisible());
    f->btDoc->click();
    EXPECT_TRUE(f->gbCaricaConsulta->isVisible());
    EXPECT_EQ(f->lbDoc->text(), "Documenti riscontrati n. 1");   // only the farm's own
    EXPECT_EQ(f->dbgSelDoc->model()->index(0, 3).data().toString(), "2400");

    prompter->answers = {true};
    f->btSplitImporti->click();
    // The split button writes straight away, before any confirmation: the 900 is already spread
    // over the plots when read inside the unit.
    EXPECT_EQ(scalarInt("SELECT SUM(IMPORTO_A_PAGARE) FROM APPEZZAMENTO WHERE PODERE = 1301"), 900);
    // A row is made current first, so that the delete button has a document to act on.
    f->dbgSelDoc->setCurrentIndex(f->dbgSelDoc->model()->index(0, 0));
    prompter->answers = {true};
    f->btEliminaDoc->click();
    EXPECT_EQ(f->lbDoc->text(), "Documenti riscontrati n. 0");

    // Nothing was typed, yet the split and the deletion wait in the unit.
    prompter->questions.clear();
    prompter->answers = {true};
    f->btAnnulla->click();
    // The whole list is compared, so Annulla must ask this one question and no other.
    EXPECT_EQ(prompter->questions, QStringList{EditorForm::askCancelText()});
    EXPECT_EQ(f->result(), QDialog::Rejected);
    delete f;
    // Before the split one of the farm's plots already had an amount, so a count of 1, not 0 or 2,
    // is the state from before the form opened.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM APPEZZAMENTO WHERE PODERE = 1301 AND IMPORTO_A_PAGARE IS NOT NULL"), 1);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM DOCUMENTI WHERE ID IN (9101, 9102)"), 2);
}

TEST_F(FarmEditorTest, StoredCoordinatesListItemsAndClearedDatesComeBackAsTheyShould) {
    // MENSILE is stored with a trailing blank, to be matched to the list item without it. Both
    // dates are filled so that the double clicks have something to empty.
    MDBData().write(DbRole::Main, "UPDATE PODERE SET LAT = 43.0581234, LNG = 11.4890567, "
                                  "PERIODICITA_PAGAMENTO = 'MENSILE ', DATA_VENDITA = '2030-01-31', "
                                  "DATA_PRIMO_PAG = '2024-01-31' WHERE ID = 1301");
    auto* f = new TfrmPodere(nullptr);
    f->frmSTATO = "MODIFICA";
    f->podereID = LandEstate::kPoggio;
    f->show();
    EXPECT_EQ(f->eLNG->text(), "11.4890567");
    EXPECT_EQ(f->cbPeriodicita->currentText(), "MENSILE");
    // A double click on the caption empties the date; a press on an empty
    // picker shows today.
    QTest::mouseDClick(f->lbVendita, Qt::LeftButton);
    EXPECT_TRUE(isDatePickerEmpty(f->dtpDataVendita));
    QTest::mouseDClick(f->lbPrimoPag, Qt::LeftButton);
    // The press goes to the line edit inside the picker, because that child widget is the one that
    // receives the mouse.
    QTest::mousePress(f->dtpDataPrimoPag->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_EQ(f->dtpDataPrimoPag->date(), LandEstate::today());
    prompter->answers = {false};   // the plots stay as they are
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    delete f;
    // Joining with NULL gives NULL in SQL, so the emptied sale date is turned into '-'. The
    // untouched periodicity keeps its trailing blank, and the first payment date is the fixture's
    // today, 2024-05-15.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, "SELECT LNG || '|' || PERIODICITA_PAGAMENTO || '|' || "
                                        "COALESCE(DATA_VENDITA, '-') || '|' || DATA_PRIMO_PAG FROM PODERE WHERE ID = 1301")
                  .toString(),
              "11.4890567|MENSILE |-|2024-05-15");
}

} // namespace

// Describes the farm editor to the shared editor contract through callbacks. It does not build on
// FarmEditorTest, so prepare inserts its own company, place and municipality.
ORV_EDITOR_CONTRACT(farm) {
    EditorCase c;
    c.name = QStringLiteral("TfrmPodere");
    c.prepare = [] {
        insertLandRow("AZIENDA", {{"ID", LandEstate::kRossi}, {"ACCOUNT", 100}, {"CODICE", "AZ1"}, {"NOME", "Rossi"},
                                  {"NOME_BREVE", "Rossi"}, {"TIPO_AZIENDA", "PROPRIA"}});
        insertLandRow("LUOGO", {{"ID", LandEstate::kColle}, {"ACCOUNT", 100}, {"CODICE", "LU1"}, {"NOME", "Colle"},
                                {"LOCALITA", "Montalcino"}});
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
        // Farm and place of a second account carry a mark in their names, so that they can be
        // recognised if they turn up in account 100's editor.
        insertLandRow("PODERE", {{"ID", 2302}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 2201},
                                 {"CODICE", "POY"}, {"NOME", kOtherAccountMark + " podere"}});
        insertLandRow("LUOGO", {{"ID", 2202}, {"ACCOUNT", 200}, {"CODICE", "LUY"}, {"NOME", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmPodere(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmPodere*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("Poderino"));
        f->DBCAziendaNome->setCurrentIndex(f->DBCAziendaNome->findData(LandEstate::kRossi));
        f->DBCLocalitaNome->setCurrentIndex(f->DBCLocalitaNome->findData(LandEstate::kColle));
        // Setting a combo's index from code does not raise `activated`, which Qt sends only for a
        // user's choice, so the place's follow-up is called by hand.
        f->placeChosen();
    };
    // Counts by the name typed in fill; the two texts must stay the same or a successful save
    // would read as 0.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100 AND "
                                                    "NOME = 'Poderino'"))
            .toInt();
    };
    // Ids and names of the other account's farms in one text, so that a comparison shows an added,
    // removed or renamed row.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM PODERE WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("PODERE");
    return c;
}

} } // namespace ORV_FILE_NS
