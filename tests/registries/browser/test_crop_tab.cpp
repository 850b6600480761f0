// The crop tab: the lists of the chosen crop type, the phase picture, the
// editors it places and the phase editor's modes, and its confirmed deletes.
#include "RegistriesFixture.h"

#include "data/NamedQuery.h"
#include "land/crops/FasiFenologiche.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/browser/AnagraficheTabs.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/window/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

using E = LandEstate;

// Reads one column of the list from top to bottom, so the comparisons below check the order of the
// rows as well as which rows are there. A list without rows gives an empty QStringList.
QStringList shown(RegistryTab* reg, const char* field) {
    QStringList out;
    for (int r = 0; r < reg->rowCount(); ++r)
        out << reg->model().value(r, QLatin1String(field)).toString();
    return out;
}

// Moves the list to the row, then emits the signal itself so that what hangs on the chosen record
// is refilled before the next line of the test. A failed ASSERT leaves only this helper: the test
// goes on, without the signal.
void choose(RegistryTab* reg, qint64 id) {
    ASSERT_TRUE(reg->locateId(id));
    emit reg->currentRecordChanged();
}

class CropTabTest : public RegistriesTest {
protected:
    void SetUp() override {
        RegistriesTest::SetUp();
        // Both tables are emptied for all accounts, so the ids, lists and counts below rest on the
        // rows written here alone.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM AVVERSITA"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM FASI_FENOLOGICHE"));
        // The ids run on through the inserts: 7001 PERONOSPORA, 7002 OIDIO, 7003 MOSCA, 7004
        // ALTRUI, 7005 FIORITURA, 7006 RIPOSO. The delete test names 7002 and 7006, so a row added
        // in between moves its targets.
        int id = 7001;
        for (const char* p : {"PERONOSPORA", "OIDIO"})
            insertLandRow("AVVERSITA", {{"ID", id++}, {"ACCOUNT", 100}, {"TIPO_COLTURA", E::kVite}, {"NOME", p}});
        insertLandRow("AVVERSITA", {{"ID", id++}, {"ACCOUNT", 100}, {"TIPO_COLTURA", E::kOlivo}, {"NOME", "MOSCA"}});
        insertLandRow("AVVERSITA", {{"ID", id++}, {"ACCOUNT", 200}, {"TIPO_COLTURA", E::kVite}, {"NOME", "ALTRUI"}});
        auto phase = [&](int crop, int ord, const char* name, const char* from, const char* to) {
            insertLandRow("FASI_FENOLOGICHE", {{"ID", id++}, {"ACCOUNT", 100}, {"TIPO_COLTURA", crop},
                                               {"ORDINAMENTO", ord}, {"NOME", name}, {"DA_GG_MESE", from},
                                               {"A_GG_MESE", to}});
        };
        // The second phase is written first, so a list in the order of the ids would give
        // FIORITURA, RIPOSO and fail the order test.
        phase(E::kVite, 2, "FIORITURA", "01/05", "31/12");
        phase(E::kVite, 1, "RIPOSO", "01/01", "30/04");
        // The tab is built after the rows are in place, and the refresh reads the crop types; the
        // dependent lists follow once a test chooses one.
        tab = std::make_unique<CropTab>();
        tab->regTipoColtura->refresh();
    }
    void TearDown() override {
        // The tab goes before the base fixture takes down what the tab was working on.
        tab.reset();
        RegistriesTest::TearDown();
    }
    std::unique_ptr<CropTab> tab;
};

} // namespace

TEST_F(CropTabTest, TheListsFollowTheChosenCropType) {
    choose(tab->regTipoColtura, E::kVite);
    EXPECT_EQ(tab->eTipoColturaAna->text(), "VITE");
    EXPECT_EQ(shown(tab->regVarieta, "NOME_VARIETA"), (QStringList{"MERLOT", "SANGIOVESE"}));
    // The pests were written as PERONOSPORA, OIDIO and come back by name. ALTRUI is of the same
    // crop type but of account 200, so it must stay out.
    EXPECT_EQ(shown(tab->regAvversita, "NOME"), (QStringList{"OIDIO", "PERONOSPORA"}));
    EXPECT_EQ(shown(tab->regFasi, "NOME"), (QStringList{"RIPOSO", "FIORITURA"}));   // calendar order
    EXPECT_EQ(tab->DBEdit6->text(), "RIPOSO");
    choose(tab->regTipoColtura, E::kOlivo);
    EXPECT_EQ(shown(tab->regVarieta, "NOME_VARIETA"), QStringList{"LECCINO"});
    EXPECT_EQ(shown(tab->regAvversita, "NOME"), QStringList{"MOSCA"});
    // The olive has no phases here: the picture and the name field must be cleared, not left with
    // those of the vine chosen before.
    EXPECT_EQ(tab->regFasi->rowCount(), 0);
    EXPECT_TRUE(tab->imgFasiF->pixmap().isNull());
    EXPECT_EQ(tab->DBEdit6->text(), "");
}

TEST_F(CropTabTest, DeletesAskFirstAndARefusalOfTheDatabaseDeletesNothing) {
    choose(tab->regTipoColtura, E::kVite);
    auto rows = [this](const char* sql) { return count(QString::fromLatin1(sql)); };

    // A variety that plots use: the database refuses.
    ASSERT_TRUE(tab->regVarieta->locateId(E::kSangiovese));
    // The scripted answer has to be in place before the click, since the question is asked and
    // answered while click() runs.
    prompter->answers = {true};
    tab->regVarieta->btElimina->click();
    EXPECT_EQ(prompter->questions.last(), "Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nSANGIOVESE ?");
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Eliminazione Impossibile.")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM VARIETA_COLTURA WHERE ID = 1011"), 1);
    EXPECT_EQ(shown(tab->regVarieta, "NOME_VARIETA"), (QStringList{"MERLOT", "SANGIOVESE"}));

    // A pest: No keeps it, Yes deletes it.
    ASSERT_TRUE(tab->regAvversita->locateId(7002));
    // After No the row must stay current as well as stored: the second click below deletes OIDIO
    // without locating it again.
    prompter->answers = {false};
    tab->regAvversita->btElimina->click();
    EXPECT_EQ(prompter->questions.last(), "Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\nOIDIO ?");
    EXPECT_EQ(shown(tab->regAvversita, "NOME"), (QStringList{"OIDIO", "PERONOSPORA"}));
    prompter->answers = {true};
    tab->regAvversita->btElimina->click();
    EXPECT_EQ(shown(tab->regAvversita, "NOME"), QStringList{"PERONOSPORA"});

    // The phases delete takes every phase of the crop type.
    ASSERT_TRUE(tab->regFasi->locateId(7006));
    // The row located is RIPOSO (7006), yet FIORITURA (7005) has to go with it, hence the count of
    // 0 for the account.
    prompter->answers = {true};
    tab->regFasi->btElimina->click();
    EXPECT_EQ(prompter->questions.last(),
              "Sei SICURO di voler cancellare\r\nTUTTE LE FASI FENOLOGICHE \r\ndel Tipo Coltura VITE ?");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100"), 0);
    EXPECT_EQ(tab->regFasi->rowCount(), 0);
    // ALTRUI (7004) is the one pest of account 200, and the deletes made on account 100 must leave
    // it.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AVVERSITA WHERE ACCOUNT = 200"), 1);

    // A crop type goes after the navigator's question.
    insertLandRow("TIPO_COLTURA", {{"ID", 1009}, {"ACCOUNT", 100}, {"NOME", "MELO"}});
    // The row was written behind the tab's back, so the list has to be read again before the id
    // can be located.
    tab->regTipoColtura->refresh();
    ASSERT_TRUE(tab->regTipoColtura->locateId(1009));
    prompter->answers = {true};
    tab->regTipoColtura->btElimina->click();
    EXPECT_EQ(prompter->questions.last(), "Confermi l'eliminazione del record selezionato?");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TIPO_COLTURA WHERE ID = 1009"), 0);
}

TEST_F(CropTabTest, ThePhaseEditorOpensInItsModesAndTheOthersWhereTheBrowserPlacesThem) {
    tab->resize(1300, 650);
    // The tab is shown and laid out first, because the expected positions are read from its grids
    // with mapToGlobal.
    tab->show();
    QApplication::processEvents();
    choose(tab->regTipoColtura, E::kVite);
    struct Seen {
        QString title, state, crop;
        QPoint pos;
        QRect frame;
    };
    // Must be armed before the editor opens. The opening call does not return until the dialog
    // closes, so the timer fires inside the dialog's own event loop, notes what it sees there and
    // closes it.
    auto watch = [this](Seen& seen) {
        QTimer::singleShot(0, [this, &seen] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Set before reject(), which asks for confirmation within the same call.
            prompter->answers = {true};   // "Vuoi DAVVERO ANNULLARE ...": Yes
            seen.title = d->windowTitle();
            seen.pos = d->pos();
            seen.frame = QRect(d->pos(), d->size());
            // Only the phase editor has these two members; for the pest editor state and crop stay
            // empty.
            if (auto* ph = qobject_cast<land::TfrmFasiFenologiche*>(d)) {
                seen.state = ph->frmSTATO;
                seen.crop = ph->idColturaSTR;
            }
            d->reject();
        });
    };
    Seen byClick, byInsert;
    watch(byClick);
    tab->openPhases(OpenMode::Browse, true);
    EXPECT_EQ(byClick.title, "** MODIFICA ** DA FASI FENOLOGICHE");
    EXPECT_EQ(byClick.state, "MODIFICA");
    EXPECT_EQ(byClick.crop, QString::number(E::kVite));
    // The expected corner is made of two grids: the left edge of the phases' grid and the top edge
    // of the crop types' grid.
    EXPECT_EQ(byClick.pos, QPoint(tab->regFasi->dbg->mapToGlobal(QPoint()).x(),
                                  tab->regTipoColtura->dbg->mapToGlobal(QPoint()).y()));
    watch(byInsert);
    // The same editor reached through the New button must open for inserting, where openPhases
    // above opened it for changing.
    tab->regFasi->btNuovo->click();
    EXPECT_EQ(byInsert.title, "** INSERIMENTO ** DA FASI FENOLOGICHE");
    EXPECT_EQ(byInsert.state, "INSERIMENTO");

    // The pest editor opens over the varieties' grid, on the crop type shown.
    Seen pest;
    watch(pest);
    tab->regAvversita->btNuovo->click();
    EXPECT_EQ(pest.title, "AVVERSITA'");
    EXPECT_EQ(pest.pos, tab->regVarieta->dbg->mapToGlobal(QPoint()));
    EXPECT_TRUE(availableAreaFor(tab.get()).contains(pest.frame)) << "on the screen";
}

} } // namespace ORV_FILE_NS
