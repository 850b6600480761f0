// The plot editor: the number rules, the defaults, the company search and
// pickers, the municipality realignment, the automatic place and farm, the
// lock of a plot in use; and its run under the editor contract.
#include "EngineWords.h"
#include "EditorContract.h"
#include "FieldValues.h"
#include "LandFixture.h"

#include "base/Prompter.h"
#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/AppezzamentoLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Decimals are built from text, so the figures in the tables are exact and carry no binary
// rounding.
Decimal d(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }
QString rows(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toString(); }
// Also used to read a single number such as a zoom. NULL comes back as 0.
int count(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toInt(); }

// Plain functions, tested without the database: the planting year, the number of rows in a range
// and the number of vines on a surface.
TEST(PlotNumbers, AsTheRulesSay) {
    struct Planting {
        QDate end;
        int year;
    };
    // The year turns on 1 August: a planting finished on 31 July 2021 counts for 2021, one
    // finished a day later for 2022, and so does one finished in December.
    for (const Planting& p : {Planting{QDate(2021, 7, 31), 2021}, Planting{QDate(2021, 8, 1), 2022},
                              Planting{QDate(2021, 1, 1), 2021}, Planting{QDate(2021, 12, 31), 2022}}) {
        SCOPED_TRACE(p.end.toString().toStdString());
        EXPECT_EQ(annoImpianto(p.end), p.year);
    }
    // Both ends count: 1 to 10 is 10 rows, and 10 to 10 is one. A range that runs backwards has no
    // count at all, which is not the same as zero.
    EXPECT_EQ(rowCount(1, 10), std::optional<int>(10));
    EXPECT_EQ(rowCount(10, 10), std::optional<int>(1));
    EXPECT_EQ(rowCount(10, 9), std::nullopt);
    struct Vines {
        const char* name;
        const char* area;
        const char* plants;
        const char* rows;
        qint64 vines;
    };
    // The area is in square metres and the distances in centimetres: 10000 / (1 x 2.5) is 4000. An
    // empty or zero distance gives 0 instead of a division by zero. A half goes to the even
    // number, 25 / (1 x 2) = 12.5 to 12, while 1000 / (0.8 x 2.4) = 520.83 becomes 521.
    for (const Vines& v : {Vines{"the Part's example", "10000", "100", "250", 4000},
                           Vines{"no row distance", "10000", "100", "", 0},
                           Vines{"zero plant distance", "10000", "0", "250", 0},
                           Vines{"half to even", "25", "100", "200", 12},
                           Vines{"rounded", "1000", "80", "240", 521}}) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(calcolaNCeppi(d(v.area), d(v.plants), d(v.rows)), v.vines);
    }
}

// Adds two municipalities and a scripted prompter to the land data; the tests then work either on
// AppezzamentoLogic alone or through the form.
class PlotEditorTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP, LAT, LNG) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024', :LA, :LN)"),
                        {{"LA", "43.0586"}, {"LN", "11.4886"}});
        // A municipality made to cause trouble: its province has three letters where the others
        // have two, which makes the automatic farm fail in a later test. It has no position
        // either.
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (2, 'Z999', 'STRANO', 'XYZ', '00000')"));
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

TEST_F(PlotEditorTest, ANewPlotTakesItsDefaults) {
    AppezzamentoLogic l;
    l.load();
    l.applyDefaults();
    EXPECT_TRUE(l.value("CODICE").toString().startsWith("AP"));
    // SUB starts as a copy of the generated code.
    EXPECT_EQ(l.value("SUB"), l.value("CODICE"));
    EXPECT_EQ(l.value("ZOOM").toInt(), 18);
    // Compared as a Decimal, so the check does not depend on how the zero is written.
    EXPECT_EQ(Decimal::fromVariant(l.value("SUPERFICIE_CAT")), Decimal());
    EXPECT_EQ(l.value("DATA_FINE_IMPIANTO").toDate(), QDate(2000, 1, 1));
    EXPECT_EQ(l.value("DATA_ATTIVAZIONE").toDate(), QDate(2000, 1, 1));
    // 1 January 2000 falls before August, so the planting year is 2000 itself.
    EXPECT_EQ(l.value("ANNO_IMPIANTO").toInt(), 2000);
    // "Superficie Catastale" is listed although the defaults gave it a zero, so zero counts as
    // missing. Place and farm are not listed: missingLinks() tells of those.
    EXPECT_EQ(l.missingItems(), QStringList({"Descrizione", "Azienda", "Comune", "Tipo Coltura", "Varietà Coltura",
                                             "Varietà Coltura Specifica", "Superficie Catastale"}));
}

TEST_F(PlotEditorTest, SpinsRowsAndCropTypeDriveTheLayout) {
    // The vine's layout is 100 by 250 with 400 in DISTANZA1, while the olive is set to have none;
    // the test moves the plot from one crop to the other.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET DISTANZA_PIANTE = 100, DISTANZA_FILARI = 250, "
                                                 "DISTANZA1 = 400 WHERE ID = 1001"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET HA_SESTO_IMP = 'FALSE' WHERE ID = 1002"));
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    // Choosing the crop copies its distances to the plot and works the vines out at once, without
    // a separate call.
    l.setCropType(LandEstate::kVite);
    EXPECT_EQ(l.value("N_CEPPI").toInt(), 4000);   // 10000 m² at 1 x 2,5 m
    EXPECT_TRUE(l.cropHasLayout());
    l.setValue("DISTANZA_VITI", "80");
    // A spin moves by 5, from 80 to 85, and the pole distance follows at four times that, 340.
    l.spinDistViti(+1);
    EXPECT_EQ(Decimal::fromVariant(l.value("DISTANZA_VITI")), Decimal(85));
    EXPECT_EQ(Decimal::fromVariant(l.value("DISTANZA_PALI")), Decimal(340));
    l.setValue("DISTANZA_FILARI", "0");
    // A distance does not go below zero. With the rows 0 apart the vines become 0 as well.
    l.spinDistFilari(-1);
    EXPECT_EQ(Decimal::fromVariant(l.value("DISTANZA_FILARI")), Decimal());
    EXPECT_EQ(l.value("N_CEPPI").toInt(), 0);
    // A crop without a layout must not keep the former one's figures: the plant distance and the
    // variety are both emptied.
    l.setCropType(LandEstate::kOlivo);
    EXPECT_FALSE(l.cropHasLayout());
    EXPECT_TRUE(l.value("DISTANZA_VITI").isNull());
    EXPECT_TRUE(l.value("VARIETA_COLTURA").isNull());
    // Items are written as id-name and sorted by name, so 1012-MERLOT comes before
    // 1011-SANGIOVESE.
    EXPECT_EQ(AppezzamentoLogic::varietyItems(LandEstate::kVite), QStringList({"1012-MERLOT", "1011-SANGIOVESE"}));

    EXPECT_TRUE(l.setRows(1, 10));
    EXPECT_EQ(l.value("N_FILARI").toInt(), 10);
    // A backward range is told and clears the last row and the total, so the 10 worked out just
    // before does not stay next to a range it does not belong to.
    EXPECT_FALSE(l.setRows(10, 9));
    EXPECT_EQ(prompter->lastMessage(), "Numeri Filari non Validi");
    EXPECT_TRUE(l.value("A_FILARE").isNull());
    EXPECT_TRUE(l.value("N_FILARI").isNull());
    // The end of planting sets two more values: the activation date becomes the same day, and the
    // year becomes 2022, as 1 August already belongs to the next one.
    l.setFineImpianto(QDate(2021, 8, 1));
    EXPECT_EQ(l.value("DATA_ATTIVAZIONE").toDate(), QDate(2021, 8, 1));
    EXPECT_EQ(l.value("ANNO_IMPIANTO").toInt(), 2022);
}

// A count the plot works out (its vines from the cultivated surface and the
// distances, its rows from the row range) past what its INTEGER column holds
// is refused as it is worked out, naming the caption on screen, and the
// count stays as it was.
TEST_F(PlotEditorTest, ACountPastItsColumnIsRefusedNamingItsCaption) {
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    // 1 to 2147483647 is exactly the most an INTEGER holds. 0 to 2147483647 is one more. The full
    // range from -2147483648 is 4294967296 rows, which 32-bit arithmetic would wrap round to 0, so
    // the count has to be worked out in a wider type.
    const struct {
        const char* name;
        const char* first;
        const char* last;
        qint64 rows;   // 0: refused
    } ranges[] = {
        {"the most rows", "1", "2147483647", 2147483647},
        {"one row past", "0", "2147483647", 0},
        {"the whole range of the column", "-2147483648", "2147483647", 0},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.name);
        // The ends are given as text here, and the result says whether the range was taken.
        EXPECT_EQ(l.setRows(QString::fromLatin1(r.first), QString::fromLatin1(r.last)), r.rows > 0);
        if (r.rows > 0) {
            EXPECT_EQ(l.value("N_FILARI").toLongLong(), r.rows);
        } else {
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Tot. Filari»"))) << prompter->lastMessage().toStdString();
            // After a refusal there is no total, so the figure of the case before cannot pass for
            // this one's.
            EXPECT_TRUE(l.value("N_FILARI").isNull());
        }
    }
    // A vine a square metre.
    l.setValue("DISTANZA_VITI", "100");
    l.setValue("DISTANZA_FILARI", "100");
    // At 100 by 100 cm the vines equal the surface, so this one fills the column to its last
    // value.
    l.setValue("SUPERFICIE_VITATA", "2147483647");
    EXPECT_TRUE(l.recomputeCeppi());
    EXPECT_EQ(l.value("N_CEPPI").toLongLong(), 2147483647);
    // Five thousand million vines would not fit. The refusal names the surface, which is the
    // figure at fault, and the count keeps its former value.
    l.setValue("SUPERFICIE_VITATA", "5000000000");
    EXPECT_FALSE(l.recomputeCeppi());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Coltivata»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(l.value("N_CEPPI").toLongLong(), 2147483647);
    prompter->messages.clear();
    // The count itself stands at the maximum, so one more is refused under its own caption this
    // time.
    l.spinCeppi(+1);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«N. Ceppi»")));
    EXPECT_EQ(l.value("N_CEPPI").toLongLong(), 2147483647);
}

TEST_F(PlotEditorTest, TheZoomSpinsWithinItsBoundsAndAPlaceholderPlotTakesThePlacesZoom) {
    UnitOfWork unit;
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    // An empty zoom spins from 18, so two spins reach 20 and the third is refused.
    l.setValue("ZOOM", QVariant());
    EXPECT_TRUE(l.spinZoom(+1));
    EXPECT_EQ(l.value("ZOOM").toInt(), 19);
    EXPECT_TRUE(l.spinZoom(+1));
    EXPECT_FALSE(l.spinZoom(+1));
    // The spin also writes the zoom to the plot's farm and place, where it is read back inside the
    // same unit of work.
    EXPECT_EQ(count("SELECT ZOOM FROM PODERE WHERE ID = 1301"), 20);
    EXPECT_EQ(count("SELECT ZOOM FROM LUOGO WHERE ID = 1201"), 20);
    l.setValue("ZOOM", 15);
    EXPECT_FALSE(l.spinZoom(-1));
    // Takes back the 20 written to place 1201. The second half loads a plot of that same place and
    // expects 18.
    unit.rollback();

    // With company 999 the plot counts as a placeholder. Its zoom and end of planting are emptied
    // so that completePlaceholder() has something to fill.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET AZIENDA = 999, ZOOM = NULL, "
                                                 "DATA_FINE_IMPIANTO = NULL WHERE ID = 1402"));
    AppezzamentoLogic p;
    p.load(LandEstate::kBassa);
    EXPECT_TRUE(p.isPlaceholder());
    p.completePlaceholder();
    EXPECT_EQ(p.value("ZOOM").toInt(), 18);
    EXPECT_EQ(p.value("DATA_FINE_IMPIANTO").toDate(), QDate(2000, 1, 1));
}

TEST_F(PlotEditorTest, TheCompanySearchIsTheTextOnlyAndStaysInTheAccount) {
    // The percent sign is part of the name: searching for "%" must find this company alone and not
    // act as a wildcard that matches them all.
    insertLandRow("AZIENDA", {{"ID", 1103}, {"ACCOUNT", 100}, {"CODICE", "AZ3"}, {"NOME", "Cento%Vigne"},
                              {"NOME_BREVE", "Cento"}, {"TIPO_AZIENDA", "PROPRIA"}});
    // A company of another type, which must stay out of the list even when the search is empty.
    insertLandRow("AZIENDA", {{"ID", 1104}, {"ACCOUNT", 100}, {"CODICE", "AZ4"}, {"NOME", "Terzi Srl"},
                              {"NOME_BREVE", "Terzi"}, {"TIPO_AZIENDA", "TERZISTA"}});
    // Gathers the names offered for a search. They are the short ones: "Cento" is shown although
    // the percent sign that was matched stands in the full name.
    auto names = [](const QString& search) {
        QStringList out;
        for (const IdName& c : AppezzamentoLogic::companies(search))
            out << c.name;
        return out;
    };
    EXPECT_EQ(names(""), QStringList({"Bianchi", "Cento", "Rossi"}));
    EXPECT_EQ(names("ross"), QStringList({"Rossi"}));
    EXPECT_EQ(names("%"), QStringList({"Cento"}));
    // A lone quote is searched as text: it matches nothing and does not break the statement.
    EXPECT_EQ(names("'"), QStringList());
    // That name belongs to another account, so nothing is offered.
    EXPECT_EQ(names("altrui"), QStringList());
    QStringList places;
    for (const IdName& p : AppezzamentoLogic::placesOf(LandEstate::kBianchi))
        places << p.name;
    EXPECT_EQ(places, QStringList({"Colle"}));
    EXPECT_EQ(AppezzamentoLogic::farmsOf(LandEstate::kRossi, LandEstate::kColle).size(), 1);
}

TEST_F(PlotEditorTest, AChangedMunicipalityRealignsThePlaceAndItsFarmsOfTheAccountOnly) {
    // A farm of account 200 under the same place id, which the realignment must pass over.
    insertLandRow("PODERE", {{"ID", 2399}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 1201},
                             {"CODICE", "POZ"}, {"NOME", "Altrui 2"}});
    UnitOfWork unit;
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    // With the former name equal to the present one nothing is written.
    l.realignPlace("Montalcino");   // unchanged
    EXPECT_EQ(rows("SELECT COALESCE(LOCALITA, '-') FROM LUOGO WHERE ID = 1201"), "Montalcino");
    // The apostrophe in the address must survive on its way to the place and its farms, which a
    // value pasted into the SQL text would not.
    l.setValue("INDIRIZZO", "Via d'Alta 1");
    l.setComune("Montalcino ");
    // The name ends up different from the former one in letter case alone, and the realignment
    // still runs: address and position reach the place's farms.
    l.setComune("MONTALCINO");
    l.realignPlace("Montalcino");
    // No account filter here on purpose: farm 2399 appears in the list and must still read "-:-".
    EXPECT_EQ(rows("SELECT LIST(ID || ':' || COALESCE(INDIRIZZO, '-') || ':' || COALESCE(LAT, '-')) FROM PODERE "
                   "WHERE LUOGO = 1201"),
              "1301:Via d'Alta 1:43.0586000,1303:Via d'Alta 1:43.0586000,2399:-:-");
    EXPECT_EQ(rows("SELECT INDIRIZZO FROM LUOGO WHERE ID = 1201"), "Via d'Alta 1");
}

TEST_F(PlotEditorTest, TheMissingPlaceAndFarmAreCreatedAfterThePlotOrNotAtAll) {
    UnitOfWork unit;
    AppezzamentoLogic l;
    l.load();
    l.applyDefaults();
    l.setValue("NOME", "Vigna Nuova del Poggio");
    l.setValue("AZIENDA", LandEstate::kRossi);
    l.setComune("Montalcino");
    // Place and farm are reported apart from the missing items, because the editor can create them
    // itself.
    EXPECT_EQ(l.missingLinks(), QStringList({"- Luogo", "- Podere"}));
    // Writes the place and then the farm that refers to it, inside the unit it is given, and
    // leaves both new ids in the plot's record.
    ASSERT_TRUE(l.createMissing(unit));
    const qint64 place = l.value("LUOGO").toLongLong();
    const qint64 farm = l.value("PODERE").toLongLong();
    // section() cuts off the generated code, which changes from run to run. The short name is the
    // first eight characters, "Vigna Nu", and the position is the municipality's.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODICE || ':' || NOME || ':' || NOME_BREVE || ':' || LAT FROM LUOGO "
                                  "WHERE ID = %1").arg(place)).section(':', 1),
              "Vigna Nuova del Poggio:Vigna Nu:43.0586000");
    EXPECT_TRUE(rows(QStringLiteral("SELECT CODICE FROM LUOGO WHERE ID = %1").arg(place)).startsWith("LU"));
    // The farm takes the plot's name and company and hangs on the place just created; its code
    // starts with PO.
    EXPECT_EQ(rows(QStringLiteral("SELECT LEFT(CODICE, 2) || ':' || NOME || ':' || AZIENDA || ':' || LUOGO || ':' || "
                                  "PODERE_OMOGENEO FROM PODERE WHERE ID = %1").arg(farm)),
              QStringLiteral("PO:Vigna Nuova del Poggio:1101:%1:FALSE").arg(place));
    unit.rollback();

    // The farm step fails (a province too long for the farm): no place is left.
    UnitOfWork again;
    AppezzamentoLogic f;
    f.load();
    f.applyDefaults();
    f.setValue("NOME", "Vigna Strana");
    f.setValue("AZIENDA", LandEstate::kRossi);
    f.setComune("Strano");
    // Counted before the attempt, to show that the place written ahead of the failing farm is gone
    // as well.
    const int places = count("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100");
    prompter->messages.clear();
    EXPECT_FALSE(f.createMissing(again));
    // Exactly one message, about the farm; the place that is taken back is not mentioned
    // separately.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].startsWith("Errore inserimento PODERE \r\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100"), places);
    // The links must be empty again, or the plot would point to a place that no longer exists.
    EXPECT_TRUE(f.value("LUOGO").isNull());
    EXPECT_TRUE(f.value("PODERE").isNull());
}

TEST_F(PlotEditorTest, APlotInATreatmentsListOpensLocked) {
    // The treatment holds its plots as a list in one text. 1401 is found as a whole item after the
    // comma, and 1402, which is not in it, stays free.
    insertLandRow("TRATTAMENTI", {{"ACCOUNT", 100}, {"ID", 1701}, {"APPEZZAMENTI_IDS", "3,1401"}});
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    EXPECT_TRUE(l.isLocked());
    AppezzamentoLogic m;
    m.load(LandEstate::kBassa);
    EXPECT_FALSE(m.isLocked());

    auto* f = new TfrmAppezzamento(nullptr);
    f->appezzamentoID = LandEstate::kAlta;
    // No mode is set here, and the lock shows all the same: the notice is visible and the three
    // pickers for company, place and farm are disabled, while the plot's data are still displayed.
    f->show();
    EXPECT_TRUE(f->lbModificaNo->isVisible());
    EXPECT_EQ(f->lbModificaNo->text(), plotLockedText());
    EXPECT_FALSE(f->DBCAziendaNome->isEnabled());
    EXPECT_FALSE(f->DBCLuogoNome->isEnabled());
    EXPECT_FALSE(f->DBCPodereNome->isEnabled());
    EXPECT_EQ(f->eDescrizione->text(), "Vigna Alta");
    f->btAnnulla->click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
    delete f;
}

TEST_F(PlotEditorTest, AnnullaAnsweredNoReturnsToTheForm) {
    auto* f = new TfrmAppezzamento(nullptr);
    f->frmSTATO = "MODIFICA";
    f->appezzamentoID = LandEstate::kAlta;
    f->show();
    // Typed with real keys, so that the form knows it was changed and has a reason to ask.
    QTest::keyClicks(f->eDescrizione, " 2");
    // No to giving up the changes: the form stays open, and the stored name is untouched.
    prompter->answers = {false};
    f->btAnnulla->click();
    EXPECT_EQ(prompter->questions.value(0), "VUOI ANNULLARE  LE MODIFICHE ALL' APPEZZAMENTO ?");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(rows("SELECT NOME FROM APPEZZAMENTO WHERE ID = 1401"), "Vigna Alta");
    // Yes this time: the form closes.
    prompter->answers = {true};
    f->btAnnulla->click();
    EXPECT_FALSE(f->isVisible());
    delete f;
}

// Picks an item as a user would. Setting the index from code does not send activated(), which Qt
// keeps for choices made by hand, so it is sent here. An id that is not in the list gives index -1
// and leaves the box without a choice.
void choose(QComboBox* cb, const QVariant& id) {
    cb->setCurrentIndex(cb->findData(id));
    emit cb->activated(cb->currentIndex());
}

TEST_F(PlotEditorTest, APlotThatCannotBeWrittenTakesItsNewPlaceAndFarmWithIt) {
    // The trigger divides by zero when a plot with this one name is inserted. The failure
    // therefore comes after place and farm have been written, and changing the name is enough to
    // get past it.
    MDBData().write(DbRole::Main, "CREATE TRIGGER APZ_ROTTA FOR APPEZZAMENTO ACTIVE BEFORE INSERT POSITION 0 AS "
                                  "DECLARE X INTEGER; BEGIN IF (NEW.NOME = 'Vigna Rotta') THEN X = 1 / 0; END");
    const int places = count("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100");
    const int farms = count("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100");
    auto* f = new TfrmAppezzamento(nullptr);
    f->frmSTATO = "INSERIMENTO";
    f->show();
    QTest::keyClicks(f->eDescrizione, "Vigna Rotta");
    // Place and farm are left unchosen, so that the editor offers to create them.
    choose(f->DBCAziendaNome, LandEstate::kRossi);
    choose(f->cbTipoColtura, LandEstate::kVite);
    f->cbVarietaColtura->setCurrentIndex(1);
    f->cbVarietaColturaSpecifica->setCurrentIndex(1);
    f->eSuperficieCAT->setText("1000");
    f->cbComune->setCurrentText("MONTALCINO");
    // One yes is queued, for the question about creating place and farm; the error that follows is
    // a message and needs no answer.
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_EQ(prompter->questions.value(0), "VUOI INSERIRE IN MODO AUTOMATICO\r\n- Luogo\r\n- Podere\r\n");
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore "));
    EXPECT_TRUE(f->isVisible());
    // Both counts are back where they were: the new place and farm did not outlive the plot they
    // were made for.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100"), places);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100"), farms);
    // Record and picker must both forget the removed place. Otherwise the next confirmation would
    // take the link as given and store a plot that points to nothing.
    EXPECT_TRUE(f->logic.value("LUOGO").isNull());
    EXPECT_EQ(f->DBCLuogoNome->currentIndex(), 0);

    // Confirmed again, once the plot can be written: one place, one farm.
    f->eDescrizione->setText("Vigna Nuova");
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    delete f;
    // Reads through MainAux, so the counts speak of what was committed.
    auto committed = [](const char* sql) { return MDBData().scalar(DbRole::MainAux, QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100"), places + 1);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM PODERE WHERE ACCOUNT = 100"), farms + 1);
    // The join proves more than the counts: the one new plot is linked to the one new farm and the
    // one new place, and the three have the same name.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM APPEZZAMENTO a JOIN PODERE p ON p.ID = a.PODERE "
                        "JOIN LUOGO l ON l.ID = a.LUOGO WHERE a.NOME = 'Vigna Nuova' AND p.NOME = 'Vigna Nuova' "
                        "AND l.NOME = 'Vigna Nuova'"),
              1);
}

TEST_F(PlotEditorTest, TheSearchAndThePickersCountTheCompaniesPlacesAndFarms) {
    insertLandRow("AZIENDA", {{"ID", 1103}, {"ACCOUNT", 100}, {"CODICE", "AZ3"}, {"NOME", "Verdi"},
                              {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "PROPRIA"}});
    auto* f = new TfrmAppezzamento(nullptr);
    f->frmSTATO = "INSERIMENTO";
    f->show();
    // The pickers open step by step: places once a company is chosen, farms once a place is.
    EXPECT_FALSE(f->DBCLuogoNome->isVisible());
    choose(f->DBCAziendaNome, LandEstate::kBianchi);
    EXPECT_TRUE(f->DBCLuogoNome->isVisible());
    EXPECT_FALSE(f->DBCPodereNome->isVisible());
    EXPECT_EQ(f->lbLuoghiInfo->text(), "1 Luoghi Trovati");
    choose(f->DBCLuogoNome, LandEstate::kColle);
    EXPECT_TRUE(f->DBCPodereNome->isVisible());
    EXPECT_EQ(f->lbPoderiInfo->text(), "1 Poderi Trovati");
    // Verdi has no places. Changing the company must also hide the farm picker left open by the
    // choice before.
    choose(f->DBCAziendaNome, 1103);
    EXPECT_EQ(f->lbLuoghiInfo->text(), "NESSUN LUOGO");
    EXPECT_FALSE(f->DBCPodereNome->isVisible());
    // The search: Enter filters, Delete empties it.
    QTest::keyClicks(f->eRicerca, "ross");
    // Typing alone does not filter; Return applies the search and turns its text to capitals.
    QTest::keyClick(f->eRicerca, Qt::Key_Return);
    EXPECT_EQ(f->eRicerca->text(), "ROSS");
    EXPECT_EQ(f->lbAziInfo->text(), "2  Aziende");   // Rossi, and the plot's own Verdi
    // Back to the three companies of the account: Bianchi, Rossi and Verdi.
    QTest::keyClick(f->eRicerca, Qt::Key_Delete);
    EXPECT_EQ(f->lbAziInfo->text(), "3  Aziende");
    delete f;
}

TEST_F(PlotEditorTest, AnUnchangedPlotShownAsItIsClosesOnConferma) {
    // The plot is made incomplete on purpose: its specific variety would be asked for if the form
    // were checked.
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET VARIETA_SPECIFICA = NULL WHERE ID = 1402");
    auto* f = new TfrmAppezzamento(nullptr);
    f->appezzamentoID = LandEstate::kBassa;   // browse, as the alerts window opens it
    f->show();
    // Nothing was edited, so the form closes as accepted without checking and without a message.
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter->messages.isEmpty());
    delete f;
    // Changed, it is checked as any other.
    f = new TfrmAppezzamento(nullptr);
    f->appezzamentoID = LandEstate::kBassa;
    f->show();
    // A single edit brings the check back: the same plot is now refused for the variety it lacked
    // all along.
    QTest::keyClicks(f->eDescrizione, " 2");
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(prompter->lastMessage(), EditorForm::missingText({"Varietà Coltura Specifica"}));
    delete f;
}

// Enter pressed as the editor opens, and where it has no use (on «Annulla»,
// on a spacing's "-"), changes no figure: no button is the editor's default,
// and it opens on its first field.
TEST_F(PlotEditorTest, EnterWhereItHasNoUseChangesNoFigure) {
    auto* f = new TfrmAppezzamento(nullptr);
    f->frmSTATO = "MODIFICA";
    f->appezzamentoID = LandEstate::kAlta;
    f->show();
    QApplication::processEvents();
    // Text set from code does not send editingFinished(), so it is sent by hand below for the form
    // to take the distances in.
    f->eDistPiante->setText("90");
    f->eDistFilari->setText("250");
    emit f->eDistFilari->editingFinished();
    QApplication::processEvents();
    // Compared as joined text, so a failure prints the names of the buttons concerned.
    EXPECT_EQ(defaultButtons(f).join(", ").toStdString(), "");
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(f->focusWidget())) << f->focusWidget()->objectName().toStdString();
    // A picture of the fields' values before the key presses, compared with a second one at the
    // end.
    const QStringList before = fieldValues(f);
    pressEnterWhereTheFocusIs(f);
    // The second button is looked up by its object name, which gives a null pointer if it is
    // renamed; the check inside the loop stops the test before it is used.
    for (QWidget* w : {static_cast<QWidget*>(f->btAnnulla), f->findChild<QWidget*>("eDistPianteDown")}) {
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(changedValues(before, fieldValues(f)).join("; ").toStdString(), "");
    EXPECT_EQ(f->eDistPiante->text(), "90");
    delete f;
}

// The vines the cultivated surface works out are held to what N_CEPPI
// stores as «Coltivata» is left: past it the surface is refused by its own
// caption and goes back to its figure, which Conferma stores with its vines.
// The control row is taken with its vines.
TEST_F(PlotEditorTest, ASurfaceWhoseVinesPassTheirColumnIsRefusedAtTheSurface) {
    // The row below makes one vine per square metre, so 20000 gives 20000 vines, while 9999999999
    // would give more than the 2147483647 the column holds.
    const struct {
        const char* typed;
        bool refused;
        qint64 vines;   // stored N_CEPPI when taken
    } cases[] = {{"20000", false, 20000}, {"9999999999", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The row is set again in each round, because the case before has stored its own figures.
        MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET DISTANZA_VITI = 100, DISTANZA_FILARI = 100, "
                                      "SUPERFICIE_VITATA = 500, N_CEPPI = 500 WHERE ID = 1401");
        auto* f = new TfrmAppezzamento(nullptr);
        f->frmSTATO = "MODIFICA";
        f->appezzamentoID = LandEstate::kAlta;
        f->show();
        QApplication::processEvents();
        const QString before = f->eSuperficieCOL->text();
        // Focus events are sent straight to the field, so the test does not depend on the window
        // really having the focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(f->eSuperficieCOL, &in);
        f->eSuperficieCOL->setText(QString::fromLatin1(c.typed));
        // setText() clears the modified flag, which typing would have set, so it is raised by
        // hand.
        f->eSuperficieCOL->setModified(true);
        prompter->messages.clear();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // Leaving the field is the moment at which the surface is checked.
        QCoreApplication::sendEvent(f->eSuperficieCOL, &out);
        if (c.refused) {
            EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «Coltivata»: il numero dei ceppi "
                                                              "che ne risulta sarebbe troppo grande per essere "
                                                              "registrato. Nulla è stato registrato."));
            EXPECT_EQ(f->eSuperficieCOL->text(), before);
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
        // Confirming works in both cases: after a refusal the field is back at a figure that can
        // be stored.
        f->btConferma->click();
        EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
        delete f;
        // The cast drops the decimals of the surface. A refused case must read 500|500, the
        // figures set at the start, and the accepted one 20000|20000.
        EXPECT_EQ(rows("SELECT CAST(SUPERFICIE_VITATA AS BIGINT) || '|' || N_CEPPI FROM APPEZZAMENTO WHERE ID = 1401"),
                  c.refused ? QStringLiteral("500|500") : QStringLiteral("%1|%2").arg(c.typed).arg(c.vines));
    }
}

// The vines worked out again by a spacing's spin, a crop type's layout or
// the cadastral surface copied into an empty cultivated one: past what
// N_CEPPI holds, what made them goes back, told naming it, and the count
// stays as it was.
TEST_F(PlotEditorTest, WhatMakesACountPastItsColumnGoesBackNamed) {
    // A crop type whose layout is a plant every 5 cm on rows 5 cm apart.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET DISTANZA_PIANTE = 5, DISTANZA_FILARI = 5, "
                                                 "DISTANZA1 = 20, HA_SESTO_IMP = 'TRUE' WHERE ID = 1001"));
    // Each row has the action, the caption its message must name and the column that must go back.
    // The last is the control: spun up from 10 to 15 cm, the count falls to 1000000000 and is
    // taken, so both pointers are null.
    const struct {
        const char* name;
        const char* caption;   // the field named; nullptr: it stands
        std::function<void(AppezzamentoLogic&)> act;
        const char* column;    // what goes back
    } cases[] = {
        {"a plant spacing spun down", "Dist. Piante", [](AppezzamentoLogic& l) { l.spinDistViti(-1); }, "DISTANZA_VITI"},
        {"a row spacing spun down", "Dist. Filari", [](AppezzamentoLogic& l) { l.spinDistFilari(-1); }, "DISTANZA_FILARI"},
        {"a crop type with a tight layout", "Tipo Coltura",
         [](AppezzamentoLogic& l) { l.setCropType(LandEstate::kVite); }, "TIPO_COLTURA"},
        {"control: a spacing spun up", nullptr, [](AppezzamentoLogic& l) { l.spinDistViti(+1); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppezzamentoLogic l;
        l.load(LandEstate::kAlta);
        // The plot starts as an olive grove, so that choosing the vine further on is a real change
        // and there is a former crop to go back to.
        l.setValue("TIPO_COLTURA", LandEstate::kOlivo);
        l.setValue("DISTANZA_VITI", "10");
        l.setValue("DISTANZA_FILARI", "10");
        // 15.000.000 m² at 10 x 10 cm: 1.500.000.000 vines; at 5 cm twice
        // or four times as many; the column stops at 2.147.483.647.
        l.setValue("SUPERFICIE_VITATA", "15000000");
        // The starting figure must be valid, or the refusals below would prove nothing about the
        // action.
        ASSERT_TRUE(l.recomputeCeppi());
        const QVariant count = l.value("N_CEPPI");
        // Read after the set-up and before the action; the control has no column to read, so the
        // guard avoids a null name.
        const QVariant before = c.column ? l.value(c.column) : QVariant();
        prompter->messages.clear();
        c.act(l);
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        if (c.caption) {
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in «%1»: il numero dei ceppi")
                                                               .arg(QString::fromUtf8(c.caption))))
                << prompter->lastMessage().toStdString();
            // The value that caused the overflow and the count must go back together, or distance
            // and vines would no longer agree.
            EXPECT_EQ(l.value(c.column), before);
            EXPECT_EQ(l.value("N_CEPPI"), count);
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            // The control must change the count, which shows that these actions do work the vines
            // out again.
            EXPECT_NE(l.value("N_CEPPI"), count);
        }
    }
    // The cadastral surface copied only into an empty cultivated one.
    AppezzamentoLogic l;
    l.load(LandEstate::kAlta);
    l.setValue("DISTANZA_VITI", "10");
    l.setValue("DISTANZA_FILARI", "10");
    // A cultivated surface of 0 counts as empty, so the cadastral one would be copied into it.
    l.setValue("SUPERFICIE_VITATA", "0");
    // At 10 by 10 cm there are 100 vines per square metre: 30000000 m² would make 3000000000, too
    // many, while 20000000 m² make 2000000000 and fit.
    EXPECT_TRUE(l.copyRefusal(Decimal(30000000)).contains(QStringLiteral("«Catastale»")));
    EXPECT_TRUE(l.copyRefusal(Decimal(20000000)).isEmpty());
    // With a cultivated surface of its own the plot copies nothing, so the same 30000000 is no
    // longer refused.
    l.setValue("SUPERFICIE_VITATA", "10");
    EXPECT_TRUE(l.copyRefusal(Decimal(30000000)).isEmpty());
}

TEST_F(PlotEditorTest, StoredListItemsAndCoordinatesComeBackAsTheyWere) {
    // Both list items are stored with a blank at the end, which the boxes do not show.
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET IRRIGAZIONE = 'A GOCCIA ', PERIODICITA_PAGAMENTO = "
                                  "'MENSILE ', LAT = 43.0581234, LNG = 11.4890567 WHERE ID = 1401");
    auto* f = new TfrmAppezzamento(nullptr);
    f->frmSTATO = "MODIFICA";
    f->appezzamentoID = LandEstate::kAlta;
    f->show();
    EXPECT_EQ(f->cbFormaIrrigazione->currentText(), "A GOCCIA");
    EXPECT_EQ(f->cbPeriodicita->currentText(), "MENSILE");
    EXPECT_EQ(f->eLNG->text(), "11.4890567");
    // Confirmed without an edit, so the row must come back exactly as stored, blanks and last
    // decimals included.
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    delete f;
    EXPECT_EQ(rows("SELECT IRRIGAZIONE || '|' || PERIODICITA_PAGAMENTO || '|' || LNG FROM APPEZZAMENTO WHERE ID = 1401"),
              "A GOCCIA |MENSILE |11.4890567");
}

} // namespace

// Describes the plot editor to the shared contract. Its preparation writes its own company, place,
// farm and crop with the ids that fill chooses by, so the two must be changed together.
ORV_EDITOR_CONTRACT(plot) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAppezzamento");
    c.prepare = [] {
        // The columns that later schema steps add to the plots.
        for (const char* ddl : {"ALTER TABLE APPEZZAMENTO ADD COLORE_APZ VARCHAR(20), ADD METRI_CUBI_ORA DECIMAL(5,2), "
                                "ADD N_CEPPI INTEGER, ADD VARIETA_SPECIFICA INTEGER, ADD DA_FILARE INTEGER, "
                                "ADD A_FILARE INTEGER, ADD N_FILARI INTEGER, ADD DATA_ATTIVAZIONE DATE"})
            MDBData().write(DbRole::Main, QString::fromLatin1(ddl));
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
        // The company comes before the place, and both before the farm that refers to them.
        insertLandRow("AZIENDA", {{"ID", 1101}, {"ACCOUNT", 100}, {"CODICE", "AZ1"}, {"NOME", "Rossi"},
                                  {"NOME_BREVE", "Rossi"}, {"TIPO_AZIENDA", "PROPRIA"}});
        insertLandRow("LUOGO", {{"ID", 1201}, {"ACCOUNT", 100}, {"CODICE", "LU1"}, {"NOME", "Colle"},
                                {"NOME_BREVE", "Colle"}});
        insertLandRow("PODERE", {{"ID", 1301}, {"ACCOUNT", 100}, {"AZIENDA", 1101}, {"LUOGO", 1201},
                                 {"CODICE", "PO1"}, {"NOME", "Poggio"}});
        insertLandRow("TIPO_COLTURA", {{"ID", 1001}, {"ACCOUNT", 100}, {"NOME", "VITE"}});
        insertLandRow("VARIETA_COLTURA", {{"ID", 1011}, {"ACCOUNT", 100}, {"TIPO_COLTURA", 1001},
                                          {"NOME_VARIETA", "SANGIOVESE"}});
        insertLandRow("AZIENDA", {{"ID", 2101}, {"ACCOUNT", 200}, {"CODICE", "AZX"}, {"NOME", kOtherAccountMark},
                                  {"NOME_BREVE", kOtherAccountMark}, {"TIPO_AZIENDA", "PROPRIA"}});
        // The other account's plot hangs on the place and farm of account 100, so a statement that
        // filters by these ids and forgets the account would touch it.
        insertLandRow("APPEZZAMENTO", {{"ID", 2401}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 1201},
                                       {"PODERE", 1301}, {"CODICE", "APX"}, {"NOME", kOtherAccountMark + " vigna"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmAppezzamento(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmAppezzamento*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("Vigna Nuova"));
        // As in the tests above, activated() is sent by hand, because setting the index from code
        // does not send it.
        auto choose = [](QComboBox* cb, qint64 id) {
            cb->setCurrentIndex(cb->findData(id));
            emit cb->activated(cb->currentIndex());
        };
        // The order matters: company, place, farm, as each choice decides what the next picker
        // offers.
        choose(f->DBCAziendaNome, 1101);
        choose(f->DBCLuogoNome, 1201);
        choose(f->DBCPodereNome, 1301);
        // The crop comes before the varieties, since a change of crop empties the variety.
        choose(f->cbTipoColtura, 1001);
        f->cbVarietaColtura->setCurrentIndex(1);
        f->cbVarietaColturaSpecifica->setCurrentIndex(1);
        // The surface has to be filled in, because the zero it starts with counts as missing.
        f->eSuperficieCAT->setText(QStringLiteral("1000"));
        f->cbComune->setCurrentText(QStringLiteral("MONTALCINO"));
    };
    // Counts by the name that fill types, through MainAux and within account 100.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND "
                                                    "NOME = 'Vigna Nuova'"))
            .toInt();
    };
    // Lists the plots of account 200 as id:name in one text, so that an added, removed or renamed
    // one changes it.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM APPEZZAMENTO WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("APPEZZAMENTO");
    return c;
}

} } // namespace ORV_FILE_NS
