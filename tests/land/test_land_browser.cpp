// The land browser's window and the forms the land area offers.
#include "LandFixture.h"

#include "land/LandArea.h"
#include "land/LandBrowser.h"
#include "land/DocumentiSel.h"

#include <QLabel>
#include <QTabWidget>

using namespace orv;
using namespace orv::land;

TEST(LandBrowser, ShellWithItsSixTabsAndThePlotsFirst) {
    std::unique_ptr<QDialog> d(landBrowserForm()(nullptr));
    auto* w = qobject_cast<TfrmMainMenuTerreni*>(d.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbCaption->text(), "GESTIONE TERRENI");
    QStringList tabs;
    for (int i = 0; i < w->pcTerreni->count(); ++i) {
        tabs << w->pcTerreni->tabText(i);
        const auto labels = w->pcTerreni->widget(i)->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first()->text(), TfrmMainMenuTerreni::notAvailableText());
    }
    EXPECT_EQ(tabs, QStringList({"Aziende", "Appezzamento", "Poderi", "Luogo", "Statistiche", "PIANO COLTURALE"}));
    EXPECT_EQ(w->pcTerreni->tabText(w->pcTerreni->currentIndex()), "Appezzamento");
    EXPECT_EQ(kLandTile, 101);
}
