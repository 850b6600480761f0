// The place editor: the municipality and its questions, the position and zoom
// that reach the place's farms and plots, the pasted position, the pictures'
// order, the lists; and its run under the editor contract.
#include "EditWays.h"
#include "EditorContract.h"
#include "LandFixture.h"

#include "../../pictures/StorageServer.h"

#include "base/Prompter.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/LuogoLogic.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Reads the first column of the first row as text, NULL giving an empty string. Queries that cover
// several rows therefore fold them into one value with LIST.
QString rows(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toString(); }

// One text for the place's farms in account 100, an item per farm as id:lat:lng:zoom:locality,
// such as "1301:-:-:-:-" for a farm with nothing set. COALESCE is needed: joining a NULL makes the
// whole item NULL, and LIST would drop that farm without a sign.
const char* kFarms = "SELECT LIST(x, ' | ') FROM (SELECT ID || ':' || COALESCE(LAT, '-') || ':' || COALESCE(LNG, '-') "
                     "|| ':' || COALESCE(ZOOM, '-') || ':' || COALESCE(LOCALITA, '-') AS x FROM PODERE "
                     "WHERE ACCOUNT = 100 AND LUOGO = 1201 ORDER BY ID)";
// The same text for the place's plots, so that farms and plots can be compared item by item.
const char* kPlots = "SELECT LIST(x, ' | ') FROM (SELECT ID || ':' || COALESCE(LAT, '-') || ':' || COALESCE(LNG, '-') "
                     "|| ':' || COALESCE(ZOOM, '-') || ':' || COALESCE(LOCALITA, '-') AS x FROM APPEZZAMENTO "
                     "WHERE ACCOUNT = 100 AND LUOGO = 1201 ORDER BY ID)";

// Sets up two municipalities to move between, and a farm and a plot of account 200 that hang on
// the same place id 1201. An update that filtered by place but forgot the account would reach
// those two, and others() would show it.
class PlaceEditorTest : public LandTest {
protected:
    // The base SetUp comes first because the rows below go into the database it prepares.
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
        // The name is stored in capitals while the tests pass "Montalcino" and "Siena", so they
        // also rely on a lookup that ignores case.
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP, LAT, LNG) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024', :LA, :LN)"),
                        {{"LA", "43.0586"}, {"LN", "11.4886"}});
        // Siena differs from Montalcino in code, postcode and position, so a change shows in each
        // of them; the province is SI for both.
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP, LAT, LNG) "
                                       "VALUES (2, 'I726', 'SIENA', 'SI', '53100', :LA, :LN)"),
                        {{"LA", "43.3186"}, {"LN", "11.3306"}});
        // Another account's farm and plot under a place with the same id.
        insertLandRow("PODERE", {{"ID", 2399}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 1201},
                                 {"CODICE", "POZ"}, {"NOME", "Altrui 2"}});
        insertLandRow("APPEZZAMENTO", {{"ID", 2499}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 1201},
                                       {"PODERE", 2399}, {"CODICE", "APZ"}, {"NOME", "Altrui 2"}});
    }
    // Tests queue replies in answers and read back what was asked in questions and what was told
    // in messages.
    std::shared_ptr<ScriptedPrompter> prompter;
    // Latitude and locality of the other account's plot, then of its farm, joined without a
    // separator: "-:-" and "-:-" make "-:--:-" while both are untouched.
    QString others() const {
        return rows("SELECT LIST(COALESCE(LAT, '-') || ':' || COALESCE(LOCALITA, '-')) FROM APPEZZAMENTO "
                    "WHERE ACCOUNT = 200 AND ID = 2499") +
               rows("SELECT LIST(COALESCE(LAT, '-') || ':' || COALESCE(LOCALITA, '-')) FROM PODERE "
                    "WHERE ACCOUNT = 200 AND ID = 2399");
    }
};

// Choosing a municipality fills postcode, province, national code and position from its reference
// row; an empty name takes them back.
TEST_F(PlaceEditorTest, ANewPlaceTakesItsDefaultsAndTheMunicipalitysData) {
    UnitOfWork unit;
    LuogoLogic l;
    l.load();
    l.applyDefaults();
    EXPECT_TRUE(l.value("CODICE").toString().startsWith("LU"));
    EXPECT_EQ(l.value("ZOOM").toInt(), 18);
    // The reference row is found by name alone, here in another letter case than it is stored in.
    l.setComune("Siena");
    EXPECT_EQ(l.value("CAP").toString(), "53100");
    EXPECT_EQ(l.value("PROVINCIA").toString(), "SI");
    EXPECT_EQ(l.value("COD_NAZIONALE_COMUNE").toString(), "I726");
    EXPECT_EQ(l.value("LAT").toString(), "43.3186");
    EXPECT_EQ(l.value("LNG").toString(), "11.3306");
    // Emptying the name must not leave Siena's postcode and position behind, and "Comune" is among
    // the missing items again.
    l.setComune("");
    EXPECT_TRUE(l.value("CAP").isNull());
    EXPECT_TRUE(l.value("LAT").isNull());
    EXPECT_EQ(l.missingItems(), QStringList({"Descrizione", "Nome Breve", "Comune"}));
}

TEST_F(PlaceEditorTest, AChangedMunicipalityAsksTwiceAndYesToFarmsRewritesFarmsOnly) {
    // Taken before anything changes, because the second question is answered no and the plots must
    // read exactly as before.
    const QString plotsBefore = rows(kPlots);
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    // Unchanged: nothing asked.
    l.propagateComune("Montalcino");
    EXPECT_TRUE(prompter->questions.isEmpty());
    // setComune() changes the record in memory. propagateComune() is then given the former name,
    // finds it differs from the present one and asks.
    l.setComune("Siena");
    // Replies are used up in the order of the questions: yes for the farms, no for the plots.
    prompter->answers = {true, false};
    l.propagateComune("Montalcino");
    EXPECT_EQ(prompter->questions, QStringList({askFarmsText(), askPlotsText()}));
    // The columns keep seven decimals, so 43.3186 reads back as 43.3186000. The zoom stays empty,
    // as it is not part of what a municipality carries over.
    EXPECT_EQ(rows(kFarms), "1301:43.3186000:11.3306000:-:Siena | 1303:43.3186000:11.3306000:-:Siena");
    EXPECT_EQ(rows(kPlots), plotsBefore);
    EXPECT_EQ(others(), "-:--:-");
    // The farms were written inside the unit of work, where this connection already reads them;
    // the rollback takes them back to empty.
    unit.rollback();
    EXPECT_EQ(rows(kFarms), "1301:-:-:-:- | 1303:-:-:-:-");
}

// Unlike a changed municipality, a pasted position goes straight to farms and plots, with no
// answer queued and no message shown.
TEST_F(PlaceEditorTest, APastedPositionReachesEveryFarmAndPlotOfThePlace) {
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    // The text is latitude, comma, longitude, with a decimal point. The record keeps the digits as
    // pasted (11.98765), while the rows read them padded to the column (11.9876500).
    EXPECT_TRUE(l.pastePosition("45.1234567, 11.98765"));
    EXPECT_EQ(l.value("LAT").toString(), "45.1234567");
    EXPECT_EQ(l.value("LNG").toString(), "11.98765");
    EXPECT_EQ(rows(kFarms), "1301:45.1234567:11.9876500:-:- | 1303:45.1234567:11.9876500:-:-");
    // The plots had "Montalcino" as their locality beforehand and keep it: a paste moves latitude
    // and longitude alone.
    EXPECT_EQ(rows(kPlots), "1401:45.1234567:11.9876500:-:Montalcino | 1402:45.1234567:11.9876500:-:Montalcino | "
                            "1405:45.1234567:11.9876500:-:Montalcino");
    EXPECT_EQ(others(), "-:--:-");
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(PlaceEditorTest, AnInvalidPositionChangesNothing) {
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    // A known position is put in the record so that a refused paste can be seen to leave it as it
    // was. setValue() does not pass it on to the farms.
    l.setValue("LAT", "43.1");
    l.setValue("LNG", "11.2");
    const QString farms = rows(kFarms);
    // In order: no decimals, a semicolon, a word, a latitude past 90, a longitude past 180, no
    // comma, a third number, an exponent. They fail with one and the same message.
    for (const char* bad : {"45, 11", "45;11", "Montalcino", "91.5, 11.2", "45.1, 181.0", "45.1 11.2",
                            "45.1, 11.2, 3.3", "1e1, 2.0"}) {
        SCOPED_TRACE(bad);
        // Cleared in each round, so the comparison below also proves that exactly one message was
        // shown for this text.
        prompter->messages.clear();
        EXPECT_FALSE(l.pastePosition(QString::fromLatin1(bad)));
        EXPECT_EQ(prompter->messages, QStringList{"Coordinate NON VALIDE"});
        EXPECT_EQ(l.value("LAT").toString(), "43.1");
        EXPECT_EQ(rows(kFarms), farms);
    }
    prompter->messages.clear();
    // Typed positions come as two texts with a decimal comma, and the refusal names the field at
    // fault: 95,5 is past 90 for LAT, "abc" is no number for LNG.
    EXPECT_FALSE(l.setTypedPosition("95,5", "11,2"));
    EXPECT_EQ(prompter->messages, QStringList{QString::fromUtf8("Coordinate NON VALIDE in «LAT»")});
    prompter->messages.clear();
    EXPECT_FALSE(l.setTypedPosition("43,5", "abc"));
    EXPECT_EQ(prompter->messages, QStringList{QString::fromUtf8("Coordinate NON VALIDE in «LNG»")});
    EXPECT_EQ(rows(kFarms), farms);
    // A valid pair is taken after the refusals, the comma turned into a point: "43,25" is kept as
    // 43.25.
    EXPECT_TRUE(l.setTypedPosition("43,25", "11,5"));
    EXPECT_EQ(l.value("LAT").toString(), "43.25");
    // An empty paste, or the edit's own hint, empties the position.
    EXPECT_TRUE(l.pastePosition("Incolla_Posizione_Rilevata_da_Maps"));
    EXPECT_TRUE(l.value("LAT").isNull());
    EXPECT_TRUE(l.value("LNG").isNull());
}

TEST_F(PlaceEditorTest, TheZoomSpinsBetween15And20AndReachesFarmsAndPlots) {
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    EXPECT_TRUE(l.value("ZOOM").isNull());
    // From empty the count starts at 18: the first spin gives 19, the second 20, and the third
    // returns false and leaves 20.
    EXPECT_TRUE(l.zoomUp());   // an empty zoom spins from 18
    EXPECT_EQ(l.value("ZOOM").toInt(), 19);
    EXPECT_TRUE(l.zoomUp());
    EXPECT_FALSE(l.zoomUp());
    EXPECT_EQ(l.value("ZOOM").toInt(), 20);
    // DISTINCT folds equal values, so a plain "20" means that the place's three plots have the
    // same zoom and none was left behind.
    EXPECT_EQ(rows("SELECT LIST(DISTINCT ZOOM) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND LUOGO = 1201"), "20");
    // Set directly to the lower bound, so that a single spin down shows the refusal.
    l.setValue("ZOOM", 15);
    EXPECT_FALSE(l.zoomDown());
    EXPECT_EQ(l.value("ZOOM").toInt(), 15);
}

TEST_F(PlaceEditorTest, ThePicturesComePlotsFirstThenFarmsThenThePlace) {
    // The server is a local one, and use() has to come before the download for the requests to
    // arrive here, where they are recorded.
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    // Three of the six pictures exist: plot 1402, farm 1303 and the place. The others are missing
    // on purpose.
    server.put("100/images/appezzamenti/1402", pictures::pngBytes(70));
    server.put("100/images/poderi/1303", pictures::pngBytes(80));
    server.put("100/images/luoghi/1201", pictures::pngBytes(90));
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    QStringList labels;
    // The callback receives a label per step; collected in order, the labels show the sequence and
    // the totals, 3 plots and 2 farms.
    l.downloadPictures([&labels](const QString& t) { labels << t; });
    EXPECT_EQ(labels, QStringList({"CARICO IMG 1 DI 3 APPEZZAMENTI", "CARICO IMG 2 DI 3 APPEZZAMENTI",
                                   "CARICO IMG 3 DI 3 APPEZZAMENTI", "CARICO IMG 1 DI 2 PODERI",
                                   "CARICO IMG 2 DI 2 PODERI", "CARICO LUOGO", "CARICO IMG COMPLETATO"}));
    // Missing pictures are told and the next download still runs.
    EXPECT_EQ(prompter->lastMessage(), "Importazione Maps effettuata con successo.");
    // A GET for each of the six records, with a PUT after the three that found a picture: 1401
    // GET, 1402 GET and PUT, 1405 GET, 1301 GET, 1303 GET and PUT, then the place GET and PUT.
    EXPECT_EQ(server.requests(), QStringList({"GET", "GET", "PUT", "GET", "GET", "GET", "PUT", "GET", "PUT"}));
}

TEST_F(PlaceEditorTest, ListsPlotsRowRangesAndOnlyTheFarmsDocuments) {
    // Two of the three plots get a row range. The third has none and must be left out of the
    // ranges, yet still be counted in the summary.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET DA_FILARE = 13, A_FILARE = 20, N_FILARI = 8 "
                                                 "WHERE ID = 1402"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET DA_FILARE = 1, A_FILARE = 12, N_FILARI = 12 "
                                                 "WHERE ID = 1401"));
    // One document of a farm of this place (1301), one of the place itself, one of a farm that is
    // not under it (1302). The first alone is expected back.
    for (const auto& [id, table, from] : {std::tuple{9101, "PODERE", 1301}, std::tuple{9102, "LUOGO", 1201},
                                          std::tuple{9103, "PODERE", 1302}}) {
        insertLandRow("DOCUMENTI", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", 1101}, {"TIPO_DOCUMENTO", "CONTRATTO"},
                                    {"FROM_TABLE", table}, {"FROM_ID", from}, {"ANNO", 2024},
                                    {"DATA_INSERIMENTO", QDateTime(QDate(2024, 5, 2), QTime(9, 0))},
                                    {"NOTE", QStringLiteral("doc %1").arg(id)}});
    }
    LuogoLogic l;
    l.load(LandEstate::kColle);
    const QList<RowRange> ranges = l.rowRanges();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].label, "1-12");
    EXPECT_EQ(ranges[0].rows, 12);
    EXPECT_EQ(ranges[1].label, "13-20");
    const QList<FarmDocument> docs = l.farmDocuments();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].note, "doc 9101");
    EXPECT_EQ(l.plotSummary().plots, 3);
    // value(0) gives a default on an empty list, so a missing row fails the comparison instead of
    // crashing the test.
    EXPECT_EQ(l.plotRows().value(0).value(0), "Oliveto");
}

TEST_F(PlaceEditorTest, ACustomMapWaitsForTheCommitAndGoesWithAnnulla) {
    // A place that has not been stored yet is refused a map: the result is an empty string and the
    // message says why.
    LuogoLogic fresh;
    fresh.load();
    EXPECT_EQ(fresh.setCustomMap("x.png"), QString());
    EXPECT_EQ(prompter->lastMessage(), LuogoLogic::unstoredMapText());

    // The extension is in capitals on purpose: the target and the name kept in MAPPA_PATH are
    // expected in lower case.
    const QString source = inst->path("mappa.PNG");
    {
        // The inner block closes the file, so its bytes are on disk before setCustomMap() is given
        // the path.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pictures::pngBytes(40));
    }
    UnitOfWork unit;
    LuogoLogic l;
    l.load(LandEstate::kColle);
    const QString target = l.setCustomMap(source);
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(l.value("MAPPA_PATH").toString(), QFileInfo(target).fileName().toLower());
    EXPECT_TRUE(target.endsWith(".png"));
    // The returned path is a promise: the file is not there before the commit, and after a
    // rollback it does not appear either.
    EXPECT_FALSE(QFile::exists(target));
    unit.rollback();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PlaceEditorTest, TheFormPastesAndSpinsOnItsControls) {
    // The form has no parent, so the test deletes it itself.
    auto* f = new TfrmLuogo(nullptr);
    f->frmSTATO = "MODIFICA";
    f->luogoID = LandEstate::kColle;
    f->show();
    EXPECT_EQ(f->eDescrizione->text(), "Colle");
    // The pasted text has decimal points and a comma between the numbers; the two fields then show
    // decimal commas, "45,5" and "11,25".
    f->eCoord->setText("45.5, 11.25");
    f->Button3->click();
    EXPECT_EQ(f->eLAT->text(), "45,5");
    EXPECT_EQ(f->eLNG->text(), "11,25");
    f->btZoomUp->click();
    EXPECT_EQ(f->eZoom->text(), "19");
    f->btAnnulla->click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
    delete f;
    // The farms read as before the paste and the spin, so leaving by btAnnulla took back what had
    // been passed on to them.
    EXPECT_EQ(rows(kFarms), "1301:-:-:-:- | 1303:-:-:-:-");
}

// A quote or an angle bracket in the place's name, short name, address or
// municipality is refused at once, however it comes, naming the field, which
// keeps its text (it was dropped without a word).
TEST_F(PlaceEditorTest, AQuoteInANameIsRefusedNamingTheField) {
    auto* f = new TfrmLuogo(nullptr);
    f->frmSTATO = "MODIFICA";
    f->luogoID = LandEstate::kColle;
    f->show();
    // The list's type is spelled out because line edits and a combo box have no common type the
    // compiler would deduce by itself.
    for (QWidget* w : std::initializer_list<QWidget*>{f->eDescrizione, f->eNomeBreve, f->eIndirizzo, f->cbComune}) {
        const QString caption = textCaption(w);
        SCOPED_TRACE(caption.toStdString());
        // The caption is part of the expected message; an empty one would make the check below
        // meaningless.
        ASSERT_FALSE(caption.isEmpty());
        for (EditWay way : kEditWays) {
            SCOPED_TRACE(editWayName(way));
            // The text is reset before each way of editing, so that a failure in one does not show
            // up in the next.
            setControlText(w, QStringLiteral("Colle"));
            prompter->messages.clear();
            // A way that does not apply to this control returns false and is passed over. Keys
            // send the lone quote, because letters typed before it would be accepted and change
            // the text compared below.
            if (!editBy(way, w, way == EditWay::Keys ? QStringLiteral("'") : QStringLiteral("d\"Orcia")))
                continue;
            EXPECT_EQ(controlText(w), "Colle");
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Carattere non ammesso in «%1»").arg(caption)))
                << prompter->lastMessage().toStdString();
        }
    }
    f->btAnnulla->click();
    delete f;
}

} // namespace

// Describes the place editor to the shared contract: how to prepare the data, open the form, fill
// it in, and tell from the database whether it was stored and whether account 200 was left alone.
ORV_EDITOR_CONTRACT(place) {
    EditorCase c;
    c.name = QStringLiteral("TfrmLuogo");
    c.prepare = [] {
        // The two columns are added one statement at a time, before a row is written to the table.
        for (const char* ddl : {"ALTER TABLE LUOGO ADD DATA_DISMISSIONE DATE", "ALTER TABLE LUOGO ADD LUOGO_DISAGIATO VARCHAR(8)"})
            MDBData().write(DbRole::Main, QString::fromLatin1(ddl));
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
        // A place of account 200 under a recognisable name; otherRows lists it, so a stray write
        // there can be seen.
        insertLandRow("LUOGO", {{"ID", 2202}, {"ACCOUNT", 200}, {"CODICE", "LUY"}, {"NOME", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmLuogo(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmLuogo*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("Poggetto"));
        QTest::keyClicks(f->eNomeBreve, QStringLiteral("POGGETTO"));
        // Setting the text moves no focus, so comuneLeft() is called by hand to do what leaving
        // the field would.
        f->cbComune->setCurrentText(QStringLiteral("MONTALCINO"));
        f->comuneLeft();
    };
    // Read through MainAux, not Main: Main already sees writes inside an open unit of work. The
    // name must stay the one that fill types.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100 AND "
                                                    "NOME = 'Poggetto'"))
            .toInt();
    };
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM LUOGO WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("LUOGO");
    return c;
}

} } // namespace ORV_FILE_NS
