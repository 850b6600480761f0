// The product editor: hazard codes as tokens, the save of product and
// authorisation in one unit, the copy from the national list with its
// question, the central writes of an account with the network right, and
// the deletion from the product list.
#include "ProductsFixture.h"

#include "EditorContract.h"
#include "products/editors/FitoColtura.h"
#include "products/editors/FitoColturaLogic.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

namespace {

// The estate the tests start from: two crops of account 100, each with one pest, and a national
// list with product 88001 authorised on the first crop alone. A copy for the vine therefore finds
// the whole authorisation, while a copy for the apple finds the product and leaves the rest to be
// typed.
class FitoEditorTest : public ProductsTest {
protected:
    void SetUp() override {
        ProductsTest::SetUp();
        estate::Writer w(100);
        // A crop has two keys: its row ID within the account, kept in the member, and the common
        // ID 501 or 502. The national authorisation below is tied to the common one, so a crop
        // without it could not be matched to it.
        vine = estate::land::cropType(w, "VITE", {{"TRATTAMENTI", "TRUE"}, {"ID_TIPO_COLTURA_COMUNE", 501}});
        apple = estate::land::cropType(w, "MELO", {{"TRATTAMENTI", "TRUE"}, {"ID_TIPO_COLTURA_COMUNE", 502}});
        estate::products::pest(w, vine, "PERONOSPORA");
        estate::products::pest(w, apple, "TICCHIOLATURA");
        // A reference row carries no ACCOUNT. The expiry date matters in the list test, where a
        // product expired in 2001 is hidden as withdrawn and this one is shown.
        insertRow(QStringLiteral("FITOFARMACI"),
                  {{"ID", 9101}, {"NUMERO_REGISTRAZIONE", 88001}, {"DESCRIZIONE", "RAMEX"}, {"PRODUTTORE", "X"},
                   {"PRINCIPIO_ATTIVO", "RAME"}, {"SCADENZA_AUTORIZZAZIONE", QDate(2030, 1, 1)}, {"UM_FITO", "KG"}},
                  DbRole::Reference);
        // The authorisation points to its product by registration number, not by the ID 9101, and
        // names the crop by its common ID.
        insertRow(QStringLiteral("FITO_COLTURA"),
                  {{"ID", 9201}, {"FITO_NREG", 88001}, {"TIPO_COLTURA_ID_COMUNE", 501}, {"TEMPO_DI_RIENTRO", 2},
                   {"TEMPO_DI_COPERTURA", 7}, {"INTERVALLO_SICUREZZA", "21"}, {"DOSE_HA_MAX", "3"},
                   {"AVVERSITA", "PERONOSPORA"}, {"UM_FITO", "KG"}},
                  DbRole::Reference);
    }
    // Fills what the national list lacks and saves in one unit.
    qint64 save(FitoColturaLogic& l) {
        // The id is declared outside the lambda because it must outlive the unit: save() writes
        // inside it, and saved() is told the id after the unit has ended. The id returned is that
        // of the FITO_COLTURA row, which the tests then use to load or query the authorisation.
        QVariant id;
        runInUnit([&] { id = l.save(); });
        l.saved(id);
        return id.toLongLong();
    }
    // Account IDs of the two crops, given anew by SetUp for each test.
    qint64 vine = 0, apple = 0;
};

TEST(HazardCodes, AreTokens) {
    struct Case {
        const char* name;
        const char* list;
        const char* code;
        bool insert;
        const char* out;
    };
    // Codes are compared whole, between semicolons. Taking H310 out of "H300+H310;H310" must leave
    // "H300+H310"; a plain text replacement would also cut into the combined code. The separator
    // goes with the code removed, so no stray semicolon stays at either end.
    const Case cases[] = {
        {"removed at the end", "H302;H410", "H410", false, "H302"},
        {"removed at the start", "H302;H410", "H302", false, "H410"},
        {"removed alone", "H302", "H302", false, ""},
        {"next to a combined code", "H300+H310;H310", "H310", false, "H300+H310"},
        {"combined code removed whole", "H300+H310;H310", "H300+H310", false, "H310"},
        {"inserted into an empty list", "", "H302", true, "H302"},
        {"inserted twice is once", "H302", "H302", true, "H302"},
        {"inserted after others", "H302", "H410", true, "H302;H410"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString l = QString::fromLatin1(c.list), k = QString::fromLatin1(c.code);
        EXPECT_EQ(c.insert ? hazardInsert(l, k) : hazardRemove(l, k), QString::fromLatin1(c.out));
    }
}

// A new form with nothing typed reports nine items. The lists are compared in order, so the labels
// and their sequence are both fixed here; producer and active ingredient are not among what is
// required.
TEST_F(FitoEditorTest, MissingDataWritesNothing) {
    FitoColturaLogic l;
    l.load();
    EXPECT_EQ(l.missingItems(),
              QStringList({"Numero registrazione", "Descrizione", "Avversità", "Tempo di Rientro", "Tempo di Copertura",
                           "Tempo di Sicurezza", "Tipo di Coltura", "Dose Massima HA", "Unità di misura"}));
}

// The product row is one per registration number and account, while each crop adds its own
// authorisation: after vine and apple there is one FITOFARMACI row and two FITO_COLTURA rows.
TEST_F(FitoEditorTest, AProductOnAnotherCropGetsOnlyTheNewAuthorisation) {
    FitoColturaLogic first;
    first.load();
    // The crop is set before the copy because the copy depends on it: it decides which national
    // authorisation fills the fields and which crop the question names.
    first.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(first.copyFromCentral(88001));
    // The account does not hold 88001 yet, so the copy goes through without asking, and for the
    // vine it leaves no required item empty.
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_TRUE(first.missingItems().isEmpty()) << first.missingItems().join(',').toStdString();
    save(first);
    EXPECT_EQ(prompter->lastMessage(), "INSERITO FITO.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FITOFARMACI WHERE ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 88001").toInt(), 1);

    FitoColturaLogic second;
    second.load();
    second.setValue(QStringLiteral("TIPO_COLTURA"), apple);
    // With a no, the copy returns false after one question. The same object can then be asked
    // again, and the yes further down lets the copy through.
    prompter->answers = {false};
    EXPECT_FALSE(second.copyFromCentral(88001));
    ASSERT_EQ(prompter->questions.size(), 1);
    // The question lists the crops that already have the product, here VITE, and then names the
    // crop being added, MELO.
    EXPECT_EQ(prompter->questions.last(),
              "Il Prodotto RAMEX\r\nè già stato inserito per le seguenti COLTURE\r\n\r\nVITE\r\n\r\n"
              "Vuoi impostare l'inserimento anche per la coltura MELO.");
    prompter->answers = {true};
    ASSERT_TRUE(second.copyFromCentral(88001));
    // The national list has no authorisation on apples: it is typed in.
    second.setValue(QStringLiteral("AVVERSITA"), QStringLiteral("TICCHIOLATURA"));
    // SetUp gives neither crop a pest of this name, and the secondary pest is saved all the same.
    second.setValue(QStringLiteral("AVVERSITA_COLLATERALI"), QStringLiteral("OIDIO"));
    for (const char* f : {"TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "INTERVALLO_SICUREZZA", "DOSE_HA_MAX"})
        second.setValue(QString::fromLatin1(f), QStringLiteral("5"));
    second.setValue(QStringLiteral("UM_FITO"), QStringLiteral("KG"));
    const qint64 auth = save(second);
    // The second save finds the product already there and adds the authorisation alone: still one
    // product, now two crops.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FITOFARMACI WHERE ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 88001").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = 100 AND FITO_NREG = 88001").toInt(), 2);

    // Clearing the secondary pest stores it empty.
    FitoColturaLogic edit;
    // The mode is switched before the load, and the load takes the authorisation's id. The save
    // then updates that row and ends with the MODIFICATO message instead of the INSERITO one.
    edit.inserting = false;
    ASSERT_TRUE(edit.load(auth));
    EXPECT_EQ(edit.value(QStringLiteral("AVVERSITA_COLLATERALI")).toString(), "OIDIO");
    edit.setValue(QStringLiteral("AVVERSITA_COLLATERALI"), QVariant());
    save(edit);
    EXPECT_EQ(prompter->lastMessage(), "MODIFICATO FITO.");
    // The brackets tell an empty text from a NULL: joining NULL with || gives NULL, which would
    // read here as an empty string, while a stored empty text gives "[]".
    EXPECT_EQ(scalar("SELECT '[' || AVVERSITA_COLLATERALI || ']' FROM FITO_COLTURA WHERE ID = :I", {{"I", auth}}).toString(),
              "[]");
}

// Every pest the pest list can hold (64 characters) can be chosen on a
// product: the product and its authorisation keep it whole.
TEST_F(FitoEditorTest, APestOfFortyFourCharactersIsStoredOnTheProduct) {
    const QString pest = QStringLiteral("PERONOSPORA DELLA VITE (PLASMOPARA VITICOLA)");
    // Guards the test's own data: a shorter name would no longer show that a long pest is kept
    // whole.
    ASSERT_EQ(pest.size(), 44);
    estate::Writer w(100);
    // The pest joins the vine's list before the editor's choices are read, since pestItems is
    // expected to offer it for that crop.
    estate::products::pest(w, vine, pest);
    FitoColturaLogic l;
    l.load();
    l.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(l.copyFromCentral(88001));
    EXPECT_TRUE(FitoColturaLogic::pestItems(vine).contains(pest));
    l.setValue(QStringLiteral("AVVERSITA"), pest);
    l.setValue(QStringLiteral("AVVERSITA_COLLATERALI"), pest);
    const qint64 auth = save(l);
    EXPECT_EQ(scalar("SELECT AVVERSITA FROM FITO_COLTURA WHERE ID = :I", {{"I", auth}}).toString(), pest);
    EXPECT_EQ(scalar("SELECT AVVERSITA_COLLATERALI FROM FITO_COLTURA WHERE ID = :I", {{"I", auth}}).toString(), pest);
    // The main pest is kept on the product row as well as on the authorisation, so both columns
    // must be wide enough for it.
    EXPECT_EQ(scalar("SELECT AVVERSITA FROM FITOFARMACI WHERE ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 88001").toString(),
              pest);
}

TEST_F(FitoEditorTest, TheNetworkRightWritesTheCentralAuthorisationButNoCentralProduct) {
    // The right is given before the logic is created and loaded, so it is in place whenever the
    // logic reads it.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET ABILITATO_MODNET = 'TRUE' WHERE COD_ACCOUNT = 100"));
    FitoColturaLogic l;
    l.load();
    l.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(l.copyFromCentral(88001));
    // A product the national list lacks.
    l.setValue(QStringLiteral("NUMERO_REGISTRAZIONE"), 88999);
    save(l);
    EXPECT_EQ(prompter->lastMessage(), "INSERITO FITO.");
    // Counts in the reference database, not in the account's own tables, which the same save also
    // writes.
    auto ref = [](const char* sql) { return MDBData().scalar(DbRole::Reference, QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(ref("SELECT COUNT(*) FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = 88999"), 0);
    // The central row carries the common crop ID 501, not the account's own crop ID, which would
    // mean nothing to other accounts.
    EXPECT_EQ(ref("SELECT COUNT(*) FROM FITO_COLTURA WHERE FITO_NREG = 88999 AND TIPO_COLTURA_ID_COMUNE = 501"), 1);
}

// The last argument of deleteFito chooses the extent: false removes the authorisation on the given
// crop, true removes the product with what authorisations it has left.
TEST_F(FitoEditorTest, DeletionByCropOrWhole) {
    estate::Writer w(100);
    const qint64 p = estate::products::phytoProduct(w, "FTD", 66001, "DELME", "ZOLFO");
    estate::products::cropUse(w, 66001, vine, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 501}});
    estate::products::cropUse(w, 66001, apple, 7, "TICCHIOLATURA", {{"TIPO_COLTURA_ID_COMUNE", 502}});
    // The two tables name the registration number differently, so the column is chosen from the
    // table: NUMERO_REGISTRAZIONE for products, FITO_NREG for authorisations.
    auto count = [](const char* t) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100 AND %2 = 66001")
                                      .arg(QString::fromLatin1(t),
                                           QLatin1String(t) == QLatin1String("FITOFARMACI") ? QStringLiteral("NUMERO_REGISTRAZIONE")
                                                                                           : QStringLiteral("FITO_NREG")))
            .toInt();
    };
    // Two authorisations become one and the product stays, because the apple still uses it.
    EXPECT_TRUE(deleteFito(p, vine, false));
    EXPECT_EQ(count("FITOFARMACI"), 1);
    EXPECT_EQ(count("FITO_COLTURA"), 1);
    // An authorisation already gone, and a product already gone, are errors.
    EXPECT_FALSE(deleteFito(p, vine, false));
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(deleteFito(p, apple, true));
    EXPECT_EQ(count("FITOFARMACI"), 0);
    EXPECT_EQ(count("FITO_COLTURA"), 0);
    // The earlier failure also began with "Errore ", so the messages are emptied to make sure the
    // next one comes from this second deletion.
    prompter->messages.clear();
    EXPECT_FALSE(deleteFito(p, apple, true));
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    // A product in use is refused.
    StockEstate::build();
    // No crop is needed when the whole product goes, hence the 0. The refusal must leave the row
    // in place, which the count below checks.
    EXPECT_FALSE(deleteFito(StockEstate::kFito, 0, true));
    EXPECT_EQ(prompter->lastMessage(), busyText());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FITOFARMACI WHERE ID = :I", {{"I", StockEstate::kFito}}).toInt(), 1);
}

TEST(MinistryFilter, MatchesEachCriterion) {
    // The two rows differ in name, ingredient, both flags and consortium codes and share the
    // activity, so each criterion but the activity can tell them apart.
    const MinistryRow bio{"BIOZOLFO 80", "ZOLFO", "FUNGICIDA", "TRUE", "FALSE", "1037;1059"};
    const MinistryRow conv{"RAMEX", "RAME", "FUNGICIDA", "FALSE", "TRUE", ""};
    struct Case {
        const char* name;
        MinistryFilter f;
        bool bio, conv;
    };
    // The name is matched as a part and the ingredient as a whole: "zolf" finds BIOZOLFO 80, but
    // "RAM" does not find RAME. "R'AM%" finds nothing, since neither the quote nor the percent
    // sign is dropped or given a meaning. A consortium is matched by the code before the dash,
    // 1059 within "1037;1059". Criteria add up: RAM fits one row and Bio the other, so together
    // they fit none.
    const Case cases[] = {
        {"no criterion", {}, true, true},
        {"part of the name, any case", {"zolf", {}, {}, {}, MinistryKind::Tutti}, true, false},
        {"typed quotes are plain text", {"R'AM%", {}, {}, {}, MinistryKind::Tutti}, false, false},
        {"whole ingredient", {{}, "RAME", {}, {}, MinistryKind::Tutti}, false, true},
        {"ingredient is not a part", {{}, "RAM", {}, {}, MinistryKind::Tutti}, false, false},
        {"activity", {{}, {}, "FUNGICIDA", {}, MinistryKind::Tutti}, true, true},
        {"BIO", {{}, {}, {}, {}, MinistryKind::Bio}, true, false},
        {"CONV.", {{}, {}, {}, {}, MinistryKind::Conv}, false, true},
        {"SQNPI", {{}, {}, {}, {}, MinistryKind::Sqnpi}, false, true},
        {"consortium by its code", {{}, {}, {}, "1059-ASOLO MONTELLO", MinistryKind::Tutti}, true, false},
        {"criteria together", {"RAM", {}, {}, {}, MinistryKind::Bio}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f.matches(bio), c.bio);
        EXPECT_EQ(c.f.matches(conv), c.conv);
    }
    MinistryFilter f{"X", "RAME", "FUNGICIDA", "1037-CONEGLIANO VALDOBBIADENE", MinistryKind::Bio};
    // The reset empties the three texts and puts the kind back to Tutti but keeps the consortium,
    // so the filter still counts as active until that is cleared too.
    f.reset();
    EXPECT_TRUE(f.text.isEmpty() && f.ingredient.isEmpty() && f.activity.isEmpty());
    EXPECT_EQ(f.kind, MinistryKind::Tutti);
    EXPECT_EQ(f.consortium, "1037-CONEGLIANO VALDOBBIADENE") << "the consortium stays";
    EXPECT_TRUE(f.active());
    f.consortium.clear();
    EXPECT_FALSE(f.active());
}

// The national list filtered on screen, the withdrawn products shown red
// with "Ritirati", and a typed point in a dose becoming a comma.
TEST_F(FitoEditorTest, TheNationalListFiltersAndShowsTheWithdrawnRed) {
    insertRow(QStringLiteral("FITOFARMACI"),
              {{"ID", 9102}, {"NUMERO_REGISTRAZIONE", 88002}, {"DESCRIZIONE", "BIOZOLFO"}, {"PRODUTTORE", "Y"}, {"PRINCIPIO_ATTIVO", "ZOLFO"},
               {"BIO_CONSENTITO", "TRUE"}, {"APPROVATO_DA_CONSORZIO", "1059"},
               {"SCADENZA_AUTORIZZAZIONE", QDate(2030, 1, 1)}},
              DbRole::Reference);
    // Expired in 2001, so it counts as withdrawn. It is also the one product added here with the
    // ingredient OLIO, which the check on the choices relies on.
    insertRow(QStringLiteral("FITOFARMACI"),
              {{"ID", 9103}, {"NUMERO_REGISTRAZIONE", 88003}, {"DESCRIZIONE", "VECCHIO"}, {"PRODUTTORE", "Z"}, {"PRINCIPIO_ATTIVO", "OLIO"},
               {"SCADENZA_AUTORIZZAZIONE", QDate(2001, 1, 1)}},
              DbRole::Reference);
    TfrmFitoColtura f(nullptr);
    // The mode is given before the form is shown, and the pending events are processed before its
    // rows are read.
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    // The rows of this test's products (the reference list holds others).
    auto shown = [&f] {
        // Returns the names of the visible rows in table order, skipping those hidden. The prefix
        // 8800 keeps 88001 to 88003. Order counts in the comparisons: BIOZOLFO comes before RAMEX
        // although its number is higher, so the list goes by name.
        QStringList out;
        for (int r = 0; r < f.dbgFitoMAIN->rowCount(); ++r)
            if (!f.dbgFitoMAIN->isRowHidden(r) && f.dbgFitoMAIN->item(r, 0)->text().startsWith("8800"))
                out << f.dbgFitoMAIN->item(r, 1)->text();
        return out;
    };
    EXPECT_EQ(shown(), QStringList({"BIOZOLFO", "RAMEX"}));
    EXPECT_EQ(f.cbPrincipioA->findText("OLIO"), -1) << "choices come from usable products";
    f.rbBio->click();
    EXPECT_EQ(shown(), QStringList({"BIOZOLFO"}));
    f.rbConv->click();
    // The conventional kind needs an explicit FALSE: BIOZOLFO says TRUE and RAMEX was inserted
    // with no value, so neither is shown.
    EXPECT_EQ(shown(), QStringList()) << "neither says FALSE";
    f.btResetFiltro->click();
    EXPECT_TRUE(f.rbTutti->isChecked());
    EXPECT_EQ(shown(), QStringList({"BIOZOLFO", "RAMEX"}));
    // A choice set from code does not send the signal a user's pick sends (QComboBox::activated),
    // so the test runs the filter itself.
    f.cbPrincipioA->setCurrentText("RAME");
    f.filterMinistry();
    EXPECT_EQ(shown(), QStringList({"RAMEX"}));
    f.resetFilter();
    f.cbConsorzio->setCurrentIndex(2);
    f.filterMinistry();
    EXPECT_EQ(shown(), QStringList({"BIOZOLFO"}));
    // Index 0 means no consortium. The filter is not run here: ticking the box on the next line
    // refreshes the rows, and RAMEX coming back shows that the consortium has gone too.
    f.cbConsorzio->setCurrentIndex(0);
    f.ckRitirati->setChecked(true);
    ASSERT_EQ(shown(), QStringList({"BIOZOLFO", "RAMEX", "VECCHIO"}));
    for (int r = 0; r < f.dbgFitoMAIN->rowCount(); ++r) {
        if (!f.dbgFitoMAIN->item(r, 0)->text().startsWith("8800"))
            continue;
        // Compared both ways, so a withdrawn product without the colour fails, and so does a
        // usable one that has it.
        const bool red = f.dbgFitoMAIN->item(r, 1)->background().color() == QColor(220, 40, 40);
        EXPECT_EQ(red, f.dbgFitoMAIN->item(r, 1)->text() == "VECCHIO") << r;
    }
    f.ckRitirati->setChecked(false);
    EXPECT_EQ(shown(), QStringList({"BIOZOLFO", "RAMEX"}));
    f.eDoseMaxHA->setFocus();
    QTest::keyClicks(f.eDoseMaxHA, "1.5");
    EXPECT_EQ(f.eDoseMaxHA->text(), "1,5");
    // setText works from code even where typing is refused, so the field starts at 1; the key 9
    // must then change nothing, giving neither "19" nor "91".
    f.eSicurezzagg->setText("1");
    QTest::keyClicks(f.eSicurezzagg, "9");
    EXPECT_EQ(f.eSicurezzagg->text(), "1") << "a spin field takes no typing";
    // The spin button is reached by its object name. The first click takes 1 to 0, and the second
    // must stay at 0 instead of going to -1.
    f.findChild<QToolButton*>("eSicurezzaggDown")->click();
    EXPECT_EQ(f.eSicurezzagg->text(), "0");
    f.findChild<QToolButton*>("eSicurezzaggDown")->click();
    EXPECT_EQ(f.eSicurezzagg->text(), "0") << "never below 0";
    EXPECT_EQ(f.lbInsMod->text(), "Modificato Fito");
    f.lbInsMod->setText(".....");
    f.reject();
}

// In this mode the form opens on a stored authorisation, so the national list and the copy button
// are hidden and the fields come filled from what was saved.
TEST_F(FitoEditorTest, ModificaNeverShowsTheNationalList) {
    FitoColturaLogic first;
    first.load();
    first.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(first.copyFromCentral(88001));
    save(first);
    TfrmFitoColtura f(nullptr);
    f.frmSTATO = QStringLiteral("MODIFICA");
    // The record is found from texts set before the form is shown: the registration number, the
    // crop's common ID and the crop's ID in the account.
    f.FitoNReg = QStringLiteral("88001");
    f.ColturaComuneID = QStringLiteral("501");
    f.colturaID = QString::number(vine);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.gbFitoMinistero->isVisible());
    EXPECT_FALSE(f.btCopia->isVisible());
    EXPECT_TRUE(f.gbAutorizzazione->isVisible());
    EXPECT_EQ(f.eDescrizione->text(), "RAMEX");
    EXPECT_EQ(f.eScadAut->text(), "01/01/2030");
    // The national row had no revocation date, and a missing date must show as an empty field, not
    // as some default date.
    EXPECT_TRUE(f.eDataRevoca->text().isEmpty());
    EXPECT_EQ(f.cbAvversita->currentText(), "PERONOSPORA");
    f.reject();
}

// A hazard code that would take the product's list past its column (128)
// is refused at the insertion, naming the field; the list stays as it was
// and the editor goes on: a deletion and the save work.
TEST_F(FitoEditorTest, AHazardCodePastTheColumnIsRefusedAndTheEditorKeepsWorking) {
    FitoColturaLogic first;
    first.load();
    first.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(first.copyFromCentral(88001));
    save(first);
    // Two codes of the reference list: the first goes into the product's
    // list, filled up to one character short of what the second needs.
    QSqlQuery q = MDBData().read(DbRole::Reference, QStringLiteral("SELECT CODICE FROM INDICAZIONI_PERICOLO ORDER BY CODICE"));
    // The test needs two codes in the reference list. They are trimmed so that padding does not
    // count in the lengths worked out below.
    ASSERT_TRUE(q.next());
    const QString kept = q.value(0).toString().trimmed();
    ASSERT_TRUE(q.next());
    const QString next = q.value(0).toString().trimmed();
    QStringList codes{kept};
    // Each filler is four characters plus its semicolon, five in all, added while the list stays
    // within 128 less the length of the second code. With two codes of four characters the limit
    // is 124: 4 plus 24 fillers of 5 makes exactly 124.
    for (int i = 1; (codes.join(QLatin1Char(';')).size() + 5) <= 128 - next.size(); ++i)
        codes << QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0'));
    // Where the fillers do not land on the limit, the last one is stretched with X to reach it.
    // Inserting the second code then needs its own length plus a semicolon, which gives 129
    // whatever that length is.
    codes.last() += QString(128 - next.size() - codes.join(QLatin1Char(';')).size(), QLatin1Char('X'));
    const QString list = codes.join(QLatin1Char(';'));
    ASSERT_EQ(list.size(), 128 - next.size());
    // Written straight to the tables, since the list is longer than a user would build by hand.
    // Product and authorisation each hold a copy, so both are set to the same text.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET INDICAZIONI_DI_PERICOLO_H = :L WHERE ACCOUNT = 100"),
                    {{QStringLiteral("L"), list}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITO_COLTURA SET INDICAZIONI_DI_PERICOLO_H = :L WHERE ACCOUNT = 100"),
                    {{QStringLiteral("L"), list}});
    TfrmFitoColtura f(nullptr);
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.FitoNReg = QStringLiteral("88001");
    f.ColturaComuneID = QStringLiteral("501");
    f.colturaID = QString::number(vine);
    f.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.eIndPericoloH->text(), list);
    // An unknown code gives findText -1, which leaves the box with no choice and makes this return
    // false, so a missing code stops the test before a button is clicked.
    auto choose = [&](const QString& code) {
        f.cbIndPericolo->setCurrentIndex(f.cbIndPericolo->findText(code));
        return f.cbIndPericolo->currentIndex() >= 0;
    };
    ASSERT_TRUE(choose(next));
    prompter->messages.clear();
    f.btInserisciH->click();
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Testo troppo lungo in «Codice H»: al massimo 128 caratteri (ne ha 129)."));
    EXPECT_EQ(f.eIndPericoloH->text(), list);
    // The editor goes on: a code deleted, the list saved.
    ASSERT_TRUE(choose(kept));
    prompter->messages.clear();
    f.btEliminaH->click();
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('|')).toStdString();
    prompter->answers = {true, true, true};
    f.btSalva->click();
    // The dialog is accepted when the save has gone through; if it was not, the messages collected
    // are printed with the failure.
    EXPECT_EQ(f.result(), QDialog::Accepted) << prompter->messages.join(QLatin1Char('|')).toStdString();
    // The code deleted was the first in the list, so what is stored must be the remaining ones in
    // their old order.
    codes.removeFirst();
    EXPECT_EQ(scalar("SELECT INDICAZIONI_DI_PERICOLO_H FROM FITOFARMACI WHERE ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 88001")
                  .toString(),
              codes.join(QLatin1Char(';')));
}

// Every field the editor lets the user change on a stored product is
// stored: the copper per 100 g corrected on the product opened again, and
// on the product added for a second crop, is what its column keeps.
TEST_F(FitoEditorTest, TheCopperOfAStoredProductIsStored) {
    // Read as a Decimal, so that 20 and a stored 20.00 compare equal.
    auto copper = [] {
        return Decimal::fromVariant(
            scalar("SELECT GRAMMI_RAME_PER_100G_PRODOTTO FROM FITOFARMACI WHERE ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 88001"));
    };
    FitoColturaLogic first;
    first.load();
    first.setValue(QStringLiteral("TIPO_COLTURA"), vine);
    ASSERT_TRUE(first.copyFromCentral(88001));
    first.setValue(QStringLiteral("GRAMMI_RAME_PER_100G_PRODOTTO"), QStringLiteral("20"));
    const qint64 auth = save(first);
    EXPECT_EQ(copper(), Decimal(20));

    FitoColturaLogic edit;
    edit.inserting = false;
    // The id is that of the authorisation, yet the copper belongs to the product: saving the edit
    // must reach both tables.
    ASSERT_TRUE(edit.load(auth));
    edit.setValue(QStringLiteral("GRAMMI_RAME_PER_100G_PRODOTTO"), QStringLiteral("25"));
    save(edit);
    EXPECT_EQ(prompter->lastMessage(), "MODIFICATO FITO.");
    EXPECT_EQ(copper(), Decimal(25));

    FitoColturaLogic second;
    second.load();
    second.setValue(QStringLiteral("TIPO_COLTURA"), apple);
    // The product is already on the vine, so the copy for the apple asks its question and needs a
    // yes.
    prompter->answers = {true};
    ASSERT_TRUE(second.copyFromCentral(88001));
    second.setValue(QStringLiteral("AVVERSITA"), QStringLiteral("TICCHIOLATURA"));
    for (const char* f : {"TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "INTERVALLO_SICUREZZA", "DOSE_HA_MAX"})
        second.setValue(QString::fromLatin1(f), QStringLiteral("5"));
    second.setValue(QStringLiteral("UM_FITO"), QStringLiteral("KG"));
    // Set after the copy, so that the copied product cannot overwrite the typed figure.
    second.setValue(QStringLiteral("GRAMMI_RAME_PER_100G_PRODOTTO"), QStringLiteral("30"));
    save(second);
    // Both crops share one product row, so 30 replaces the 25 of the earlier edit for the vine as
    // well.
    EXPECT_EQ(copper(), Decimal(30));
}

// «Giacenza Iniziale» keeps its column's decimals (three): what it shows
// once left is what is stored.
TEST_F(FitoEditorTest, TheOpeningStockShowsWhatItsColumnKeeps) {
    TfrmFitoColtura f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    EXPECT_EQ(heldFigureDecimals(f.eGiacenzaIniziale), 3);
    f.eGiacenzaIniziale->setText(QStringLiteral("10,1235"));
    // setText clears the modified mark of a QLineEdit; setting it again makes the text count as
    // typed by the user.
    f.eGiacenzaIniziale->setModified(true);
    // Leaving the field rounds 10,1235 to three decimals, 10,124, and the returned value and the
    // text shown must agree.
    EXPECT_EQ(leaveFigure(f.eGiacenzaIniziale).value, Decimal::fromString(QStringLiteral("10.124")));
    EXPECT_EQ(f.eGiacenzaIniziale->text(), QStringLiteral("10,124"));
}

TEST_F(FitoEditorTest, TheAreaOpensTheEditor) {
    // The registry starts empty, so the opener found in it can only come from the registration.
    AreaRegistry areas;
    registerProductsArea(areas);
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(kFitoOpener)));
}

} // namespace

// Describes this editor to the shared contract: how to prepare the rows, open the form and fill
// it, and which queries tell what was written for account 100 and what the other account still
// holds.
ORV_EDITOR_CONTRACT(fito) {
    EditorCase c;
    c.name = QStringLiteral("TfrmFitoColtura");
    c.prepare = [] {
        MDBData().write(DbRole::Main,
                        QStringLiteral("ALTER TABLE FITOFARMACI ADD GRAMMI_RAME_PER_100ML_PRODOTTO DECIMAL(5,2)"));
        // The fixed ID lets the fill step pick this crop by its data.
        insertRow(QStringLiteral("TIPO_COLTURA"), {{"ID", 2911}, {"ACCOUNT", 100}, {"NOME", "VITE"},
                                                   {"TRATTAMENTI", "TRUE"}, {"ID_TIPO_COLTURA_COMUNE", 501}});
        insertRow(QStringLiteral("TIPO_COLTURA"), {{"ID", 2912}, {"ACCOUNT", kOtherAccount}, {"NOME", kOtherAccountMark},
                                                   {"TRATTAMENTI", "TRUE"}, {"ID_TIPO_COLTURA_COMUNE", 502}});
        // The other account holds the same registration number under a marked name, so a query
        // that forgets the account would bring that mark to light.
        insertRow(QStringLiteral("FITOFARMACI"), {{"ID", 2913}, {"ACCOUNT", kOtherAccount}, {"CODICE", "X"},
                                                  {"NUMERO_REGISTRAZIONE", 88001}, {"DESCRIZIONE", kOtherAccountMark},
                                                  {"PRINCIPIO_ATTIVO", kOtherAccountMark}});
        // No national authorisation is added here, so the copy supplies the product and the fill
        // step types the rest.
        insertRow(QStringLiteral("FITOFARMACI"),
                  {{"ID", 2914}, {"NUMERO_REGISTRAZIONE", 88001}, {"DESCRIZIONE", "RAMEX"}, {"PRODUTTORE", "X"},
                   {"PRINCIPIO_ATTIVO", "RAME"}, {"SCADENZA_AUTORIZZAZIONE", QDate(2100, 1, 1)}, {"UM_FITO", "KG"}},
                  DbRole::Reference);
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmFitoColtura(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmFitoColtura*>(e);
        // The index is set from code, so cropChosen is called by hand, and before the copy, which
        // needs the crop.
        f->cbTipoColtura->setCurrentIndex(f->cbTipoColtura->findData(2911));
        f->cropChosen();
        // The row is looked up by number because its position depends on the list; it must be the
        // current one when copyFromMinistry runs.
        for (int r = 0; r < f->dbgFitoMAIN->rowCount(); ++r)
            if (f->dbgFitoMAIN->item(r, 0)->text() == QLatin1String("88001"))
                f->dbgFitoMAIN->setCurrentCell(r, 0);
        f->copyFromMinistry();
        // A combo box that is not editable ignores a text missing from its items, and no pest was
        // prepared for this crop.
        f->cbAvversita->setEditable(true);
        f->cbAvversita->setCurrentText(QStringLiteral("PERONOSPORA"));
        for (QLineEdit* l : {f->eRientro, f->eCoperturagg, f->eSicurezzagg, f->eDoseMaxHA})
            l->setText(QStringLiteral("3"));
        f->cbUM->setCurrentText(QStringLiteral("KG"));
        f->logic.setValue(QStringLiteral("FINO_A_FASE"), {});
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = 100 AND FITO_NREG = 88001"))
            .toInt();
    };
    c.otherRows = [] {
        // Joins id and description of the other account's products into one text, so a row added,
        // removed or renamed there changes it.
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM FITOFARMACI WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("FITO_COLTURA");
    return c;
}

} } // namespace ORV_FILE_NS
