// Treatment models: showing a model writes nothing; ticking farms and plots
// stores the composition with the surface of its kind; a new crop empties
// the land; the BIO and SQNPI flags toggle; a model in use is not deleted.
#include "NotebookFixture.h"

#include "data/Db.h"
#include "notebook/planned/ModelsQueries.h"
#include "notebook/planned/ModelsTab.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include "toolkit/pictures/Images.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using notebook::ModelliLogic;

// Exercises the logic behind the treatment models on a small estate, comparing what it shows with
// what it stored. Two list widgets stand for the farm and plot lists of the tab: a test ticks
// items in them, calls farmsTicked or plotsTicked to have the choice saved, then reads the model
// back through stored. The calls follow the order of the screen, crop first, then farms, then
// plots, because each choice decides what the next list offers. Most calls act on the logic's
// current model, which a successful insert moves to the new one.
class ModelsTest : public NotebookTest {
protected:
    static constexpr int kPlace = 1201, kFarm = 1301, kFarm2 = 1302, kPlotA = 1401, kPlotB = 1402, kPlotC = 1403;
    static constexpr int kOtherCrop = 1171;
    void SetUp() override {
        // The base fixture must be set up first, since the rows below are written to its database.
        NotebookTest::SetUp();
        estate::Writer w(100);
        namespace el = estate::land;
        el::cropType(w, "OLIVO", {{"ID", kOtherCrop}});
        el::place(w, "LG1", "Colle", "COLLE", {{"ID", kPlace}});
        el::farm(w, Register::kCompanyA, kPlace, "PD1", "Podere Uno", {{"ID", kFarm}});
        el::farm(w, Register::kCompanyA, kPlace, "PD2", "Podere Due", {{"ID", kFarm2}});
        // Plots A and B share the first farm and the register's crop, while C is alone on the
        // second farm with another crop. Choosing the register's crop must therefore offer one
        // farm and two plots. A has 1000 of its 5000 square metres as buffer, which is what tells
        // the surface kinds apart.
        el::plot(w, Register::kCompanyA, kPlace, kFarm, "A", "Vigna A",
                 {{"ID", kPlotA}, {"TIPO_COLTURA", Register::kCrop}, {"SUPERFICIE_VITATA", "5000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"SUPERFICIE_BUFFER", "1000"}});
        el::plot(w, Register::kCompanyA, kPlace, kFarm, "B", "Vigna B",
                 {{"ID", kPlotB}, {"TIPO_COLTURA", Register::kCrop}, {"SUPERFICIE_VITATA", "3000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        el::plot(w, Register::kCompanyA, kPlace, kFarm2, "C", "Oliveto C",
                 {{"ID", kPlotC}, {"TIPO_COLTURA", kOtherCrop}, {"SUPERFICIE_VITATA", "2000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        farms = std::make_unique<QListWidget>();
        plots = std::make_unique<QListWidget>();
        // The logic works on plain pointers to the two lists, so they must exist before it and
        // outlive it.
        logic = std::make_unique<ModelliLogic>(farms.get(), plots.get());
    }
    void TearDown() override {
        // Releases the logic before the base fixture closes down, while the lists and the database
        // it uses are still there.
        logic.reset();
        NotebookTest::TearDown();
    }
    qint64 newModel(const char* name) {
        // EXPECT is used because ASSERT needs a function returning void. After a refused insert
        // the id returned is that of whichever model was current before.
        EXPECT_TRUE(logic->insert(QString::fromLatin1(name)));
        return logic->currentId();
    }
    static QVariantMap stored(qint64 id) {
        // Reads the models afresh from the database and not from the logic's loaded copy. An id
        // not found gives an empty map, which the deletion test uses as proof that the model is
        // gone.
        for (const QVariantMap& m : notebook::modelq::models())
            if (m.value(QStringLiteral("ID")).toLongLong() == id)
                return m;
        return {};
    }
    static void tick(QListWidget* clb, qint64 id, bool on = true) {
        // Looks items up by the id in their string object, since their position depends on the
        // list's order. An id not in the list changes nothing and raises no failure, which is why
        // tests check the list's count first where it matters.
        for (int i = 0; i < clb->count(); ++i)
            if (TStringObject{stringObject(clb->item(i))}.id().toLongLong() == id)
                clb->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    std::unique_ptr<QListWidget> farms, plots;
    std::unique_ptr<ModelliLogic> logic;
};

// Ticks plot A alone and follows its surface. By default the model takes the whole 5000 square
// metres; under "NO BUFFER" it takes 5000 - 1000 = 4000, shown as 0,40 ha. Place, farm and plot
// ids are stored as text lists, here with one id in each.
TEST_F(ModelsTest, TickingStoresTheCompositionWithTheSurfaceOfItsKind) {
    const qint64 id = newModel("VIGNETI COLLE");
    logic->chooseCrop(Register::kCrop);
    ASSERT_EQ(farms->count(), 1) << "only farms with plots of the crop";
    tick(farms.get(), kFarm);
    logic->farmsTicked();
    ASSERT_EQ(plots->count(), 2);
    tick(plots.get(), kPlotA);
    logic->plotsTicked();
    QVariantMap m = stored(id);
    EXPECT_EQ(m.value(QStringLiteral("PODERI_IDS")).toString(), QString::number(kFarm));
    EXPECT_EQ(m.value(QStringLiteral("APPEZZAMENTI_IDS")).toString(), QString::number(kPlotA));
    EXPECT_EQ(m.value(QStringLiteral("LUOGHI_IDS")).toString(), QString::number(kPlace));
    EXPECT_EQ(Decimal::fromVariant(m.value(QStringLiteral("SUPERFICIE"))), Decimal(5000));

    logic->chooseSurfaceKind(QStringLiteral("NO BUFFER"));
    m = stored(id);
    EXPECT_EQ(m.value(QStringLiteral("TIPO_SUPERFICIE")).toString(), QStringLiteral("NO BUFFER"));
    EXPECT_EQ(Decimal::fromVariant(m.value(QStringLiteral("SUPERFICIE"))), Decimal(4000)) << "whole surface less buffer";
    EXPECT_EQ(logic->lbMqModelli, QStringLiteral("Superficie mq. 4.000   (Ha 0,40)"));

    // With the last plot unticked the model must go back to null ids and a surface of zero, not
    // keep the values of the previous choice.
    tick(plots.get(), kPlotA, false);
    logic->plotsTicked();
    m = stored(id);
    EXPECT_TRUE(m.value(QStringLiteral("APPEZZAMENTI_IDS")).isNull());
    EXPECT_TRUE(m.value(QStringLiteral("LUOGHI_IDS")).isNull());
    EXPECT_EQ(Decimal::fromVariant(m.value(QStringLiteral("SUPERFICIE"))), Decimal());
}

TEST_F(ModelsTest, ShowingAModelWritesNothingAndANewCropEmptiesTheLand) {
    const qint64 id = newModel("VIGNETI COLLE");
    logic->chooseCrop(Register::kCrop);
    tick(farms.get(), kFarm);
    logic->farmsTicked();
    tick(plots.get(), kPlotB);
    logic->plotsTicked();
    // Reloads so that display works from the rows as stored, the state in which a user would meet
    // the model.
    logic->reload();

    QStringList writes;
    // Records each statement that does not begin with SELECT, after trimming and ignoring case.
    // Showing a model ticks items in the lists, so a write here would mean that those ticks were
    // taken for the user's own.
    db::setStatementTrace([&writes](const QString&, const QString& sql, const QVariantMap&) {
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            writes << sql;
    });
    logic->display(logic->current);
    // The trace holds a reference to writes, so it has to be removed before that list goes out of
    // scope, and before the crop change below, which does write.
    db::setStatementTrace({});
    EXPECT_TRUE(writes.isEmpty()) << writes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logic->lbNApz, QStringLiteral("1"));
    EXPECT_EQ(logic->lbMqModelli, QStringLiteral("Superficie mq. 3.000    (Ha 0,30)"));
    EXPECT_EQ(logic->lbColtura, QStringLiteral("COLTURA DEL MODELLO"));

    // The ticked plot grows the old crop, so changing the crop must clear both farm and plot ids
    // and empty the plot list.
    logic->chooseCrop(kOtherCrop);
    const QVariantMap m = stored(id);
    EXPECT_EQ(m.value(QStringLiteral("TIPO_COLTURA")).toLongLong(), kOtherCrop);
    EXPECT_TRUE(m.value(QStringLiteral("APPEZZAMENTI_IDS")).isNull());
    EXPECT_TRUE(m.value(QStringLiteral("PODERI_IDS")).isNull());
    EXPECT_EQ(plots->count(), 0);
}

// The model's crop shows its picture beside the look-up; all crops show none.
TEST_F(ModelsTest, TheCropPictureShowsBesideItsLookUp) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(imagesDbFolder() + QStringLiteral("/COLTURA")));
    // The picture is looked up by name, "tc_" and the crop's id under the COLTURA folder, so the
    // file must be saved there before the crop is chosen.
    ASSERT_TRUE(picture.save(imagesDbFolder() + QStringLiteral("/COLTURA/tc_%1.png").arg(Register::kCrop)));
    notebook::ModelsTab tab;
    ASSERT_TRUE(tab.logic().insert(QStringLiteral("VIGNETI COLLE")));
    tab.onShow();
    ASSERT_TRUE(tab.imgColturaModelli);
    EXPECT_TRUE(tab.imgColturaModelli->pixmap().isNull());
    auto choose = [&tab](qint64 crop) {
        const int i = tab.cbColturaModelli->findData(crop);
        ASSERT_GE(i, 0);
        tab.cbColturaModelli->setCurrentIndex(i);
        // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the
        // signal is sent by hand to start the tab's reaction.
        emit tab.cbColturaModelli->activated(i);
    };
    choose(Register::kCrop);
    EXPECT_FALSE(tab.imgColturaModelli->pixmap().isNull());
    EXPECT_EQ(tab.lbColturaModelli->text(), QStringLiteral("COLTURA DEL MODELLO"));
    choose(0);
    EXPECT_TRUE(tab.imgColturaModelli->pixmap().isNull());
}

// The flag has three stored states that matter: "TRUE", null and "FALSE". Toggling goes from null
// to "TRUE" and back to null, not to "FALSE".
TEST_F(ModelsTest, FlagsToggleAndShowTheirIcons) {
    const qint64 id = newModel("BIO COLLE");
    EXPECT_TRUE(logic->iconConv);
    logic->toggleBio();
    EXPECT_EQ(stored(id).value(QStringLiteral("BIO")).toString(), QStringLiteral("TRUE"));
    EXPECT_TRUE(logic->iconBio);
    EXPECT_FALSE(logic->iconConv);
    logic->toggleBio();
    EXPECT_TRUE(stored(id).value(QStringLiteral("BIO")).isNull());
    // Writes "FALSE" straight to the table, a value that toggling does not produce. The logic
    // knows nothing of it until reload and display. It then counts as not BIO, yet it is not
    // empty, so the grid shows no CONV. icon.
    notebook::modelq::updateModel(id, {{QStringLiteral("BIO"), QStringLiteral("FALSE")}});
    logic->reload();
    logic->display(logic->current);
    EXPECT_FALSE(logic->iconBio);
    EXPECT_FALSE(ModelliLogic::gridIcons(logic->currentModel()).conv) << "the grid's CONV. needs both flags empty";
}

// A name of blanks counts as missing. The first model is used by a treatment row, so even a
// confirmed deletion must fail; the second is unused and current after its insert, so the same
// answer deletes it.
TEST_F(ModelsTest, InsertNeedsANameAndAModelInUseStays) {
    EXPECT_FALSE(logic->insert(QStringLiteral("  ")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("- NOME DEL MODELLO")));
    const qint64 used = newModel("USATO");
    estate::Writer w(100);
    estate::notebook::treatmentRow(w, QDate(2024, 5, 1), {{"ID_TRATTAMENTO", 9100}, {"TIPO_TRATTAMENTO", used}});
    prompter->answers = {true};
    EXPECT_FALSE(logic->remove());
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Eliminazione Impossibile.")));
    EXPECT_FALSE(stored(used).isEmpty());
    const qint64 spare = newModel("LIBERO");
    prompter->answers = {true};
    EXPECT_TRUE(logic->remove());
    EXPECT_EQ(prompter->questions.last(), QStringLiteral("Vuoi Veramente cancellare il Modello Selezionato?"));
    EXPECT_TRUE(stored(spare).isEmpty());
}

// A model's name longer than its column, new or renamed, is refused naming
// "NOME DEL MODELLO": never stored cut, the stored name stays.
TEST_F(ModelsTest, ANameLongerThanItsColumnIsRefusedNotCut) {
    // The limit is tried from both sides: 129 characters are refused by insert and by rename,
    // while 128 are accepted and stored whole.
    const QString longest(128, QLatin1Char('M'));
    const QString refusal =
        QStringLiteral("Testo troppo lungo in «NOME DEL MODELLO»: al massimo 128 caratteri (ne ha 129). "
                       "Nulla è stato registrato.");
    // Counting the models before and after shows that the refused insert left no row behind, not
    // even one with a shortened name.
    const int before = int(notebook::modelq::models().size());
    EXPECT_FALSE(logic->insert(longest + QLatin1Char('X')));
    EXPECT_EQ(prompter->lastMessage(), refusal);
    EXPECT_EQ(int(notebook::modelq::models().size()), before);

    const qint64 id = newModel("CORTO");
    EXPECT_FALSE(logic->rename(longest + QLatin1Char('X')));
    EXPECT_EQ(prompter->lastMessage(), refusal);
    EXPECT_EQ(stored(id).value(QStringLiteral("NOME")).toString(), QStringLiteral("CORTO"));
    EXPECT_TRUE(logic->rename(longest));
    EXPECT_EQ(stored(id).value(QStringLiteral("NOME")).toString(), longest);
}

} // namespace

} } // namespace ORV_FILE_NS
