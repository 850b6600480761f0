// The land browser's window and the forms the land area offers.
#include "LandFixture.h"

#include "land/LandArea.h"
#include "land/LandBrowser.h"
#include "land/DocumentiSel.h"

#include <QLabel>
#include <QTabWidget>

using namespace orv;
using namespace orv::land;

// Checks the land browser as a shell with no working pages, and the registration that makes it
// reachable. One test builds the window straight from its form factory; the other asks an area
// registry, which must give the same window type for the land tile and the attachment dialog under
// its form name. The dialogs get no parent, so a unique_ptr owns each.
TEST(LandBrowser, ShellWithItsSixTabsAndThePlotsFirst) {
    std::unique_ptr<QDialog> d(landBrowserForm()(nullptr));
    auto* w = qobject_cast<TfrmMainMenuTerreni*>(d.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbCaption->text(), "GESTIONE TERRENI");
    QStringList tabs;
    for (int i = 0; i < w->pcTerreni->count(); ++i) {
        tabs << w->pcTerreni->tabText(i);
        const auto labels = w->pcTerreni->widget(i)->findChildren<QLabel*>();
        // The assert ends the test on an empty page, before first() could be called on an empty
        // list.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first()->text(), TfrmMainMenuTerreni::notAvailableText());
    }
    EXPECT_EQ(tabs, QStringList({"Aziende", "Appezzamento", "Poderi", "Luogo", "Statistiche", "PIANO COLTURALE"}));
    // The window opens on index 1, not on the first tab.
    EXPECT_EQ(w->pcTerreni->tabText(w->pcTerreni->currentIndex()), "Appezzamento");
    EXPECT_EQ(kLandTile, 101);
}

TEST(LandBrowser, TheLandAreaRegistersItsTileAndTheAttachmentDialog) {
    AreaRegistry areas;
    registerLandArea(areas);
    ASSERT_TRUE(areas.hasTile(kLandTile));
    std::unique_ptr<QDialog> console(areas.tileConsole(kLandTile)(nullptr));
    EXPECT_NE(qobject_cast<TfrmMainMenuTerreni*>(console.get()), nullptr);
    const FormFactory attachments = areas.form(QString::fromLatin1(kAttachmentsForm));
    ASSERT_TRUE(bool(attachments));
    std::unique_ptr<QDialog> dialog(attachments(nullptr));
    EXPECT_NE(qobject_cast<TfrmDocumentiSel*>(dialog.get()), nullptr);
    EXPECT_THROW(registerLandArea(areas), std::logic_error);   // the tile is taken
}
