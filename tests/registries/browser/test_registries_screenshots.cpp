// Pictures of the master-data browser's companies and crop tabs and of the
// work-type editor on the demo estate, written when ORV_REGISTRIES_SCREENSHOTS
// names a folder.
#include "RegistriesFixture.h"

#include "estate/Estate.h"
#include "registries/browser/Anagrafiche.h"
#include "registries/browser/AnagraficheTabs.h"
#include "registries/worktypes/TipoLavo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QTabWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

TEST(RegistriesScreenshots, BrowserAndWorkTypeEditor) {
    // Without the variable the test is skipped before it touches the clock or a database, so an
    // ordinary run pays nothing for it.
    const QString out = qEnvironmentVariable("ORV_REGISTRIES_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_REGISTRIES_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto prompter = scriptedPrompter();
    // The three areas are registered before a window is built, so that what the browser asks of
    // them is there.
    AreaRegistry areas;
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    products::registerProductsArea(areas);
    // The demo estate as "orvantia-setup demo" writes it, written once with the
    // prepared databases and copied.
    const QDate today(2024, 5, 15);
    // The clock is fixed to the day the demo estate is written for, which keeps the pictures the
    // same from run to run.
    Clock::set(QDateTime(today, QTime(10, 0)));
    TestInstallation inst(TestInstallation::Options{.upgraded = true, .demoEstate = today});
    inst.connectAccount(100);
    {
        TfrmAnagrafiche w;
        w.resize(1280, 760);
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/registries-companies.png")));
        w.showTab(AnagraficheTab::Coltura);
        // Takes the last crop type of the list and emits the signal itself, so that the lists
        // beneath it are filled before the picture is taken.
        w.tsColtura->regTipoColtura->selectRow(w.tsColtura->regTipoColtura->rowCount() - 1);
        emit w.tsColtura->regTipoColtura->currentRecordChanged();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/registries-crop-tab.png")));
        w.showTab(AnagraficheTab::TipoLavo);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/registries-work-types.png")));
        w.close();
    }
    {
        const QVariant id = MDBData().scalar(
            DbRole::Main, QStringLiteral("SELECT ID FROM TIPOLAVO WHERE ACCOUNT = 100 AND NOME = 'SFALCIO'"));
        TfrmTipoLavo f(nullptr);
        // State and id are set before show(), as the editor opens on them.
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.tipoLavoID = id.toLongLong();
        f.show();
        // Setting an index in code does not emit activated, which Qt keeps for a choice by the
        // user, so the helper emits it to run the editor's handlers.
        auto pick = [](QComboBox* cb, const char* text) {
            cb->setCurrentIndex(cb->findText(QString::fromLatin1(text)));
            emit cb->activated(cb->currentIndex());
        };
        pick(f.cbTipoAttrezza, "TRINCIA");
        pick(f.cbUMSecondaria, "HA");
        pick(f.cbRaggStampa, "GIORNO");
        f.cbRaggruppamento->setEditText(QStringLiteral("LAVORI IN VIGNA"));
        f.eOreHa->setText(QStringLiteral("1:30"));
        // setText does not emit editingFinished either; the signal stands for leaving the field.
        emit f.eOreHa->editingFinished();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/work-type-editor.png")));
        // The fields were changed, so the answer to the question about dropping them must be ready
        // before reject().
        prompter->answers = {true};
        f.reject();
    }
    // The fixed clock is shared by the whole process and must not reach the tests that run later.
    Clock::reset();
}

} } // namespace ORV_FILE_NS
