// Crop types (planting layout and counts per hectare, the reference crop
// type they need) and their varieties, and both forms under the editor
// contract.
#include "EditorContract.h"
#include "LandFixture.h"

#include "land/crops/Coltura.h"
#include "land/LandArea.h"
#include "land/crops/TipoColtura.h"
#include "data/NamedQuery.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QApplication>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using land::TipoColturaLogic;

namespace {

// Builds the expected counts as 64-bit values. In the tables below n(0) expects a stored zero,
// while an empty {} expects a field with no value.
QVariant n(qint64 v) { return QVariant(v); }

// Shared by the form and logic tests, which read the last refusal text through the prompter.
class CropTypeTest : public LandTest {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        LandTest::SetUp();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

// The spacings are centimetres, so the count is 100,000,000 square centimetres divided by their
// product: 110 x 290 = 31,900 gives 3134.8, hence 3135. An exact half goes to the even neighbour,
// so 2.5 gives 2 and 62.5 gives 62. A zero, negative or empty spacing gives 0 instead of a
// division by zero. Spacings may be fractional or arrive as text: 0.5 x 100 gives 2,000,000.
TEST(CropTypeCounts, PerHectareRoundsHalvesToEvenAndGivesZeroWithoutASpacing) {
    EXPECT_EQ(TipoColturaLogic::perHectare(110, 290), 3135);
    EXPECT_EQ(TipoColturaLogic::perHectare(4000, 10000), 2);     // 2.5
    EXPECT_EQ(TipoColturaLogic::perHectare(1000, 1600), 62);     // 62.5
    EXPECT_EQ(TipoColturaLogic::perHectare(QStringLiteral("0.5"), 100), 2000000);
    EXPECT_EQ(TipoColturaLogic::perHectare(0, 290), 0);
    EXPECT_EQ(TipoColturaLogic::perHectare(110, -290), 0);
    EXPECT_EQ(TipoColturaLogic::perHectare(QVariant(), 290), 0);
}

// Each case applies its steps to a freshly loaded crop type and compares five results: plants per
// hectare, row spacing, and the counts of the three object rows. An object row counts what fits at
// its own spacing along the plant rows, less whatever already stands there.
TEST_F(CropTypeTest, Calcola) {
    using Step = std::function<void(TipoColturaLogic&)>;
    // The steps take the logic object itself, so a case can also check return values and values in
    // between, before the loop checks the end state.
    struct Case {
        const char* name;
        Step steps;
        QVariant plants, rows, d1, d2, d3;
    };
    // The first case runs no steps, so it pins the defaults the others start from: plants at 110
    // and rows at 290, giving 3135.
    const QList<Case> cases{
        {"a new crop type shows the defaults", [](TipoColturaLogic&) {}, n(3135), QStringLiteral("290.0000"), {}, {},
         {}},
        {"QUADRO keeps the rows equal to the plants",
         [](TipoColturaLogic& l) {
             // In this layout the row spacing is taken from the plant spacing: 100 replaces the
             // default 290, and 100 x 100 gives 10,000 plants.
             l.setTipoImpianto(QStringLiteral("QUADRO"));
             l.setSpacing(QStringLiteral("DISTANZA_PIANTE"), 100);
         },
         n(10000), QStringLiteral("100.0000"), {}, {}, {}},
        {"QUADRO follows every later plant spacing",
         [](TipoColturaLogic& l) {
             l.setTipoImpianto(QStringLiteral("QUADRO"));
             l.setSpacing(QStringLiteral("DISTANZA_PIANTE"), 100);
             // One step down takes the plant spacing from 100 to 90. The row spacing must move
             // with it before the count is made: 90 x 90 = 8,100 gives 12,345.7, hence 12,346.
             l.step(QStringLiteral("DISTANZA_PIANTE"), false);
         },
         n(12346), QStringLiteral("90.0000"), {}, {}, {}},
        {"main posts then stakes",
         [](TipoColturaLogic& l) {
             // Main posts at 600 x 290 give 574.7, hence 575, and the plants are not taken off.
             // Stakes at 110 x 290 would give 3135, but a main post takes the place of a stake, so
             // 3135 - 575 = 2560 remain.
             l.setDescrizione(1, QStringLiteral("Pali Principali"));
             l.setSpacing(QStringLiteral("DISTANZA1"), 600);
             l.setDescrizione(2, QStringLiteral("Paline"));
             l.setSpacing(QStringLiteral("DISTANZA2"), 110);
         },
         n(3135), QStringLiteral("290.0000"), n(575), n(2560), {}},
        {"stakes without main posts count in full",
         [](TipoColturaLogic& l) {
             // With row 1 empty there is nothing to subtract, so the stakes keep the full 3135.
             // Row 1 itself stays empty and does not become 0.
             l.setDescrizione(2, QStringLiteral("Paline"));
             l.setSpacing(QStringLiteral("DISTANZA2"), 110);
         },
         n(3135), QStringLiteral("290.0000"), {}, n(3135), {}},
        {"row 3 subtracts plants and both rows",
         [](TipoColturaLogic& l) {
             // Row 3 at 50 x 290 gives 6897; less 3135 plants and 575 main posts that leaves 3187.
             // The unused row 2 stays empty and counts as nothing in the subtraction.
             l.setDescrizione(1, QStringLiteral("Pali Principali"));
             l.setSpacing(QStringLiteral("DISTANZA1"), 600);
             l.setDescrizione(3, QStringLiteral("Paline"));
             l.setSpacing(QStringLiteral("DISTANZA3"), 50);
         },
         n(3135), QStringLiteral("290.0000"), n(575), {}, n(6897 - 3135 - 575)},
        {"row 3 below zero is stored as 0",
         [](TipoColturaLogic& l) {
             // Stakes at 600 give 575, fewer than the 3135 plants already there. The difference of
             // -2560 is held at 0, so a negative count is not stored.
             l.setDescrizione(3, QStringLiteral("Paline"));
             l.setSpacing(QStringLiteral("DISTANZA3"), 600);
         },
         n(3135), QStringLiteral("290.0000"), {}, {}, n(0)},
        {"an emptied kind empties its row",
         [](TipoColturaLogic& l) {
             l.setDescrizione(1, QStringLiteral("Pali Principali"));
             l.setSpacing(QStringLiteral("DISTANZA1"), 600);
             // Clearing the kind must also drop the 575 already counted. The calcola() that
             // follows shows that a new calculation does not bring the count back from the old
             // spacing.
             l.setDescrizione(1, QString());
             l.calcola();
         },
         n(3135), QStringLiteral("290.0000"), {}, {}, {}},
        {"the layout off empties everything and on restores nothing",
         [](TipoColturaLogic& l) {
             l.setDescrizione(1, QStringLiteral("Pali Principali"));
             l.setSpacing(QStringLiteral("DISTANZA1"), 600);
             // Switching the layout off clears the kinds, spacings and counts. Switching it on
             // again does not bring back the defaults of load(), so the plant count stays empty
             // even after calcola().
             l.setSesto(false);
             EXPECT_EQ(l.value(QStringLiteral("TIPO_IMPIANTO")), "NO SESTO");
             EXPECT_TRUE(l.value(QStringLiteral("DESCRIZIONE1")).isNull());
             l.setSesto(true);
             l.calcola();
         },
         {}, {}, {}, {}, {}},
        {"a zero plant spacing gives no plants",
         [](TipoColturaLogic& l) { l.setSpacing(QStringLiteral("DISTANZA_PIANTE"), 0); }, n(0),
         QStringLiteral("290.0000"), {}, {}, {}},
        {"a zero row spacing gives no plants and no objects",
         [](TipoColturaLogic& l) {
             l.setDescrizione(1, QStringLiteral("Pali Principali"));
             l.setSpacing(QStringLiteral("DISTANZA1"), 600);
             // The row spacing divides the object counts as well as the plants. Row 1 has a kind
             // and so falls to 0, while rows 2 and 3 have none and stay empty.
             l.setSpacing(QStringLiteral("DISTANZA_FILARI"), 0);
         },
         n(0), QStringLiteral("0.0000"), n(0), {}, {}},
        {"the plants of the smallest spacing their column holds",
         [](TipoColturaLogic& l) {
             // 0.0002 x 290 = 0.058 gives 1,724,137,931 plants, which still fits. An empty string
             // returned by setSpacing means the value was accepted.
             EXPECT_EQ(l.setSpacing(QStringLiteral("DISTANZA_PIANTE"), QStringLiteral("0.0002")), QString());
         },
         n(1724137931), QStringLiteral("290.0000"), {}, {}, {}},
        {"plants past their column are refused naming them, the spacings kept",
         [](TipoColturaLogic& l) {
             // Half that spacing doubles the count to about 3,448 million, too large for the
             // column. The refusal comes back as text naming the field, and the earlier 110 and
             // its 3135 plants remain, so spacing and count still agree.
             EXPECT_TRUE(l.setSpacing(QStringLiteral("DISTANZA_PIANTE"), QStringLiteral("0.0001"))
                             .contains(QStringLiteral("«N. Piante per ettaro»")));
             EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("DISTANZA_PIANTE"))), Decimal(110));
         },
         n(3135), QStringLiteral("290.0000"), {}, {}, {}},
        {"a spin below zero empties the spacing and leaves the counts",
         [](TipoColturaLogic& l) {
             // 110 x 5 = 550 gives 181,818 plants. The step down would then go below zero, so the
             // spacing is emptied, but the count keeps its last value and is not reset to 0.
             l.setSpacing(QStringLiteral("DISTANZA_FILARI"), 5);
             l.step(QStringLiteral("DISTANZA_FILARI"), false);
         },
         n(181818), {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for every case, so no spacing or kind carries over. load() comes first
        // because the steps build on the defaults it sets.
        TipoColturaLogic l;
        l.load();
        c.steps(l);
        EXPECT_EQ(l.value(QStringLiteral("N_PIANTE_HA")), c.plants);
        // The row spacing is compared as text with four decimals, so "290.0000" checks the scale
        // as well as the number.
        EXPECT_EQ(l.value(QStringLiteral("DISTANZA_FILARI")), c.rows);
        EXPECT_EQ(l.value(QStringLiteral("N_DESC1")), c.d1);
        EXPECT_EQ(l.value(QStringLiteral("N_DESC2")), c.d2);
        EXPECT_EQ(l.value(QStringLiteral("N_DESC3")), c.d3);
    }
}

// Confirms the same open form three times: without a reference crop type, without a row spacing,
// and complete. Only the last closes the form and stores the row.
TEST_F(CropTypeTest, ACropTypeWithoutReferenceCropTypeIsRefused) {
    const QVariant before = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA"));
    land::TfrmTipoColtura f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    // The form lives on the stack, so it must not delete itself when the last confirm closes it;
    // the checks after that still use it.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.eNPiante->text(), "3135");
    QTest::keyClicks(f.eNome, QStringLiteral("pesco"));
    f.btConferma->click();
    EXPECT_TRUE(f.isVisible());
    // Only the reference crop type is listed, because the default layout already fills both
    // spacings.
    EXPECT_EQ(prompter->lastMessage(), "Attenzione, ci sono delle informazioni mancanti \r\n- Tipo di Coltura Comune\r\n");
    // Without the layout's spacings the layout items follow.
    f.cbTipoColturaComune->setCurrentIndex(f.cbTipoColturaComune->findText(QStringLiteral("VITE")));
    f.eDistFilari->clear();
    f.btConferma->click();
    EXPECT_EQ(prompter->lastMessage(), "Attenzione, ci sono delle informazioni mancanti \r\n- Distanza tra Filari\r\n");
    // The row count is unchanged after both refusals, so neither left a partly filled row behind.
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA")), before);
    f.eDistFilari->setText(QStringLiteral("290"));
    f.btConferma->click();
    EXPECT_FALSE(f.isVisible());
    // The name was typed as "pesco" but is looked up as PESCO, so it must have been stored in
    // capitals. 1169 is the id of the reference type VITE chosen above.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA "
                                                          "WHERE ACCOUNT = 100 AND NOME = 'PESCO'"))
                  .toInt(),
              1169);
}

// Opens a stored row for each layout and checks which controls can be used. Square leaves the row
// spacing disabled because it follows the plant spacing. Rectangle is stored without spacings,
// which shows that the layout, not the stored numbers, enables the fields.
TEST_F(CropTypeTest, AnExistingCropTypesControlsFollowItsStoredLayout) {
    struct Case {
        const char* name;
        QVariantMap stored;
        bool plantsOn, rowsOn, objectsShown;
    };
    const QList<Case> cases{
        {"no layout", {{"HA_SESTO_IMP", "FALSE"}, {"TIPO_IMPIANTO", "NO SESTO"}}, false, false, false},
        {"square", {{"HA_SESTO_IMP", "TRUE"}, {"TIPO_IMPIANTO", "QUADRO"}, {"DISTANZA_PIANTE", "100"},
                    {"DISTANZA_FILARI", "100"}}, true, false, true},
        {"rectangle", {{"HA_SESTO_IMP", "TRUE"}, {"TIPO_IMPIANTO", "RETTANGOLO"}}, true, true, true},
    };
    int id = 1700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap row = c.stored;
        // The id is raised before use, so the rows are 1701 to 1703 and each form loads its own.
        row.insert("ID", ++id);
        row.insert("ACCOUNT", 100);
        row.insert("NOME", QStringLiteral("PROVA %1").arg(id));
        insertLandRow("TIPO_COLTURA", row);
        land::TfrmTipoColtura f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.tipoColturaID = id;
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.eDistPiante->isEnabled(), c.plantsOn);
        EXPECT_EQ(f.eDistFilari->isEnabled(), c.rowsOn);
        // isVisible() is true only when the parents are visible too, so this check needs the form
        // to have been shown first.
        EXPECT_EQ(f.gbObj1->isVisible(), c.objectsShown);
        EXPECT_FALSE(f.eDist1->isEnabled()) << "an object row without a kind takes no spacing";
        EXPECT_TRUE(f.btCaricaImg->isVisible());
        f.reject();
    }
}

// Walks one logic object from no crop type to a complete variety. The varieties are found through
// the crop type's reference, so both a missing crop type and one without a reference give an empty
// list, not an error.
TEST_F(CropTypeTest, VarietiesComeFromTheReferenceCropTypeAndAVarietyEmptiesTheClone) {
    land::ColturaLogic l;
    l.load();
    EXPECT_TRUE(l.varieties().isEmpty()) << "no crop type";
    insertLandRow("TIPO_COLTURA", {{"ID", 1750}, {"ACCOUNT", 100}, {"NOME", "SENZA RIFERIMENTO"}});
    l.setValue(QStringLiteral("TIPO_COLTURA"), 1750);
    EXPECT_TRUE(l.varieties().isEmpty()) << "a crop type without a reference crop type";
    l.setValue(QStringLiteral("TIPO_COLTURA"), LandEstate::kVite);
    const auto vars = l.varieties();
    ASSERT_FALSE(vars.isEmpty());
    EXPECT_EQ(std::count_if(vars.begin(), vars.end(), [](const auto& v) { return v.second == "GLERA"; }), 1)
        << "a variety shows once whatever its clones";
    // A variety is chosen by national code and name together, and the clone list is then narrowed
    // to that variety.
    l.chooseVariety(QStringLiteral("097"), QStringLiteral("GLERA"));
    EXPECT_EQ(l.clones(), QStringList{"ISV 10"});
    l.setValue(QStringLiteral("NOME_CLONE"), QStringLiteral("ISV 10"));
    l.chooseVariety(QStringLiteral("146"), QStringLiteral("MERLOT"));
    // ISV 10 was a clone of the earlier variety, so keeping it under MERLOT would store a pair
    // that does not belong together.
    EXPECT_TRUE(l.value(QStringLiteral("NOME_CLONE")).isNull());
    EXPECT_EQ(l.value(QStringLiteral("NOME_VARIETA")), "MERLOT");
    // The clone has just been emptied and nothing is reported missing, so a clone is optional.
    EXPECT_EQ(l.missingItems(), QStringList());
}

// The form of type F that is shown; every other dialog is closed, so that a
// failing check never leaves a modal form waiting.
template <class F>
F* shownForm() {
    // Returns the first visible match. Hidden forms of the same type are passed over, since one
    // may outlive its closing for a while.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<F*>(w); f && f->isVisible())
            return f;
    // Ending the dialogs lets the blocked open() call return, so the test fails on its result and
    // does not hang.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->done(QDialog::Rejected);
    return nullptr;
}

// Opens both forms through the registry, as the tab does. The requests carry no record id: the
// shared query's current row, or its parameter, tells the form what to work on.
TEST_F(CropTypeTest, TheCropTabOpensTheFormsOnItsSharedQueries) {
    AreaRegistry areas;
    land::registerLandArea(areas);
    NamedQuery& q = MDBData().query(QStringLiteral("SQLTipoColtura"));
    CustomOpenQuery(q);
    // Standing on the row is what selects the crop type to edit, so this must come before the
    // open.
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), LandEstate::kVite));
    QPoint at;
    QString shown;
    // open() blocks until the form closes, so the work on the form is queued beforehand and runs
    // inside the form's own event loop. The captured locals stay valid because open() returns
    // before they go out of scope.
    QTimer::singleShot(0, [&] {
        auto* f = shownForm<land::TfrmTipoColtura>();
        ASSERT_NE(f, nullptr);
        // Position and name are read while the form is still open and checked after open()
        // returns.
        at = f->pos();
        shown = f->eNome->text();
        f->eNome->setText(QStringLiteral("VITE DA VINO"));
        f->btConferma->click();
        // A form still visible after confirming was refused. It is closed here, because otherwise
        // open() would not return.
        if (f->isVisible()) {
            ADD_FAILURE() << prompter->lastMessage().toStdString();
            f->done(QDialog::Rejected);
        }
    });
    // The tab's current row, at the tab's position.
    OpenRequest r;
    r.mode = OpenMode::Edit;
    r.args = {{QStringLiteral("left"), 40}, {QStringLiteral("top"), 30}};
    EXPECT_EQ(areas.open(QString::fromLatin1(openers::kTipoColtura), r), QDialog::Accepted);
    EXPECT_EQ(shown, "VITE");
    EXPECT_EQ(at, QPoint(40, 30));
    // The test does not reopen the query itself, so the new name can only appear if the opener
    // did, and the list must stand on the edited row again.
    EXPECT_EQ(q.field(QStringLiteral("NOME")), "VITE DA VINO") << "the tab's list is read again";

    // A new variety belongs to the crop type whose varieties the tab lists;
    // the list then stands on it.
    NamedQuery& v = MDBData().query(QStringLiteral("SQLVarietaColt"));
    // The parameter both filters the list and supplies the crop type for a new variety. It is set
    // before the query is opened.
    v.setParam(QStringLiteral("TIPOCOLTURAID"), LandEstate::kVite);
    CustomOpenQuery(v);
    qint64 crop = 0;
    QTimer::singleShot(0, [&] {
        auto* f = shownForm<land::TfrmColtura>();
        ASSERT_NE(f, nullptr);
        // Read before anything is filled in, so it shows the crop type the form preselected.
        crop = f->cbColtura->currentData().toLongLong();
        f->eNomeVarieta->setText(QStringLiteral("TREBBIANO"));
        // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand to let the form react as it would to typing.
        emit f->eNomeVarieta->textEdited(f->eNomeVarieta->text());
        f->btConferma->click();
        if (f->isVisible()) {
            ADD_FAILURE() << prompter->lastMessage().toStdString();
            f->done(QDialog::Rejected);
        }
    });
    OpenRequest ins;
    ins.mode = OpenMode::Insert;
    EXPECT_EQ(areas.open(QString::fromLatin1(openers::kColtura), ins), QDialog::Accepted);
    EXPECT_EQ(crop, LandEstate::kVite);
    EXPECT_EQ(v.field(QStringLiteral("NOME_VARIETA")), "TREBBIANO");
}

// Joins the other account's crop types into one string of id:name pairs. An added, removed,
// renumbered or renamed row changes the string, so one comparison covers them all.
QString otherCropTypes() {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM TIPO_COLTURA WHERE ACCOUNT = 200"))
        .toString();
}

} // namespace

ORV_EDITOR_CONTRACT(cropType) {
    EditorCase c;
    c.name = QStringLiteral("TfrmTipoColtura");
    c.prepare = [] {
        // Gives account 200 a row of its own. Without it the other account's list would be empty,
        // and a form that touched foreign rows could go unnoticed.
        insertLandRow("TIPO_COLTURA", {{"ID", 2001}, {"ACCOUNT", 200}, {"NOME", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new land::TfrmTipoColtura(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<land::TfrmTipoColtura*>(e);
        QTest::keyClicks(f->eNome, QStringLiteral("MELO"));
        // The name alone is not enough: a crop type without a reference crop type is refused on
        // confirm.
        f->cbTipoColturaComune->setCurrentIndex(f->cbTipoColturaComune->findText(QStringLiteral("MELO")));
    };
    c.committed = [] {
        // Counts account 100 only, so the row prepared for account 200 does not enter the figure.
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA WHERE ACCOUNT = 100")).toInt();
    };
    c.otherRows = &otherCropTypes;
    c.failTable = QStringLiteral("TIPO_COLTURA");
    return c;
}

ORV_EDITOR_CONTRACT(cropVariety) {
    EditorCase c;
    c.name = QStringLiteral("TfrmColtura");
    c.prepare = [] {
        // The contract's installation is not upgraded: the national code
        // comes with an upgrade step.
        MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE VARIETA_COLTURA ADD CODICE_NAZIONALE VARCHAR(8)"));
        // The variety form opens on this crop type. Its reference 1169 is needed, because without
        // one the form would have no varieties to offer.
        insertLandRow("TIPO_COLTURA", {{"ID", 1001}, {"ACCOUNT", 100}, {"NOME", "VITE"}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
        insertLandRow("TIPO_COLTURA", {{"ID", 2001}, {"ACCOUNT", 200}, {"NOME", kOtherAccountMark}});
        // Belongs to crop type 2001, which is therefore inserted first.
        insertLandRow("VARIETA_COLTURA", {{"ID", 2011}, {"ACCOUNT", 200}, {"TIPO_COLTURA", 2001},
                                          {"NOME_VARIETA", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new land::TfrmColtura(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        // A new variety must have a crop type; here it is handed over directly and not taken from
        // a tab's query.
        f->tipoColturaID = 1001;
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<land::TfrmColtura*>(e);
        const int glera = f->cbVarietaColCOM->findText(QStringLiteral("GLERA"));
        f->cbVarietaColCOM->setCurrentIndex(glera);
        // setCurrentIndex() does not emit activated, which Qt sends only for a choice by the user.
        // Without this line the form would not learn of the variety.
        emit f->cbVarietaColCOM->activated(glera);
        // The clone comes last: the list depends on the variety, and choosing a variety empties
        // the clone.
        f->cbClone->setCurrentIndex(f->cbClone->findText(QStringLiteral("ISV 10")));
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM VARIETA_COLTURA WHERE ACCOUNT = 100"))
            .toInt();
    };
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || NOME_VARIETA) FROM VARIETA_COLTURA WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("VARIETA_COLTURA");
    return c;
}

} } // namespace ORV_FILE_NS
