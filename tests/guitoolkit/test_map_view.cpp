/*
 * Drives a MapView through its static hooks, so no real browser engine, desktop or modal wait is
 * needed. The engine hook hands the view a fake browser whose page ends only when a test calls
 * finished or failed; the opener hook logs addresses meant for the system browser, and the waiter
 * hook acts while the window is up. Opener, waiter and after-close work write to one shared event
 * list, so a test can check their order as well as their presence. The hooks are static and
 * capture the fixture or a test's locals, so teardown has to replace them.
 */
#include "base/Prompter.h"
#include "toolkit/net/MapView.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// A browser that loads nothing: the test says when its page has finished.
class FakeBrowser : public MapView::Browser {
public:
    // The widget belongs to its Qt parent, so w is a plain pointer that this class never deletes.
    // Its 300 by 200 size differs from the view's, which lets a test see that the view has resized
    // it.
    explicit FakeBrowser(QWidget* parent) : w(new QWidget(parent)) { w->resize(300, 200); }
    QWidget* widget() override { return w; }
    void load(const QUrl& url) override { loaded << url; }
    QUrl url() const override { return loaded.isEmpty() ? QUrl() : loaded.last(); }
    QString title() const override { return QStringLiteral("t"); }
    void print() override { ++prints; }
    QWidget* w;
    QList<QUrl> loaded;
    int prints = 0;
};

struct MapViewTest : ::testing::Test {
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    QStringList events;
    // Borrowed: the view receives the owning pointer, so this is valid only while that view keeps
    // its browser. Null means the engine was never asked for one.
    FakeBrowser* browser = nullptr;

    void SetUp() override {
        Prompter::install(prompter);
        MapView::setOpener([this](const QUrl& u) {
            events << QStringLiteral("open ") + u.toString();
            return true;
        });
    }
    void TearDown() override {
        MapView::resetDesktop();
        // The engine lambda holds this fixture or a test's locals by reference; left installed, it
        // would dangle in the next test.
        MapView::setEngine({});
        Prompter::install(std::make_shared<ScriptedPrompter>());
    }
    void useFakeEngine() {
        // The address is noted before ownership passes to the caller. The unnamed second argument
        // takes the reason for a failed start, which this engine never has.
        MapView::setEngine([this](QWidget* parent, QString*) {
            auto b = std::make_unique<FakeBrowser>(parent);
            browser = b.get();
            return b;
        });
    }
    // Calls progress before logging, so the callback handed over must be callable even when no
    // window was opened.
    MapView::AfterClose recordAfterClose() {
        return [this](const MapView::Progress& progress) {
            progress(QStringLiteral("CARICO APPEZZAMENTO"));
            events << QStringLiteral("after");
        };
    }
    // True only when the whole widget lies above and left of its parent's origin. A 300 by 200
    // widget at (-1000, -1000) has right -701 and bottom -801; at (0, 0) its right is 299.
    static bool outOfSight(QWidget* w) { return w->geometry().bottom() < 0 && w->geometry().right() < 0; }
};

TEST_F(MapViewTest, TheBrowserShowsOnlyOnceItsPageHasLoaded) {
    useFakeEngine();
    MapView v;
    v.resize(640, 480);
    v.show();
    const QUrl url(QStringLiteral("https://maps.example.it/account/100/vertici/appezzamenti/7"));
    ASSERT_TRUE(v.open(url));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->loaded, QList<QUrl>{url});
    EXPECT_TRUE(outOfSight(browser->w));
    // Meanwhile the view says that the page is loading, not a dark rectangle.
    EXPECT_EQ(v.loadingText(), QStringLiteral("Caricamento della pagina in corso...\nmaps.example.it"));
    EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("lbCaricamentoPagina"))->geometry(), v.rect());
    v.print();   // nothing to print yet
    EXPECT_EQ(browser->prints, 0);
    browser->finished(false);   // an error page fills the view too
    EXPECT_TRUE(v.loadingText().isEmpty());
    EXPECT_TRUE(v.isShowingPage());
    EXPECT_EQ(browser->w->geometry(), v.rect());
    // The browser has to follow the view's later sizes too, not just the one it had when the page
    // finished.
    v.resize(800, 500);
    EXPECT_EQ(browser->w->geometry(), QRect(0, 0, 800, 500));
    v.print();
    EXPECT_EQ(browser->prints, 1);
    // The next page hides it again until it is there.
    v.keepInvisible();
    EXPECT_TRUE(outOfSight(browser->w));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// The engine starts with the loading line already in the view, and before
// a first choice the view says what to choose.
TEST_F(MapViewTest, TheViewSaysWhatItWaitsFor) {
    MapView v;
    v.resize(640, 480);
    v.setIdleNote(QStringLiteral("Scegliere il Luogo"));
    v.show();
    EXPECT_EQ(v.idleText(), QStringLiteral("Scegliere il Luogo"));
    EXPECT_TRUE(v.loadingText().isEmpty());
    QString atStart;
    MapView::setEngine([&](QWidget* parent, QString*) {
        // Read inside the factory, before any browser exists, which proves the loading line is set
        // ahead of the engine's start.
        atStart = v.loadingText();
        auto b = std::make_unique<FakeBrowser>(parent);
        browser = b.get();
        return b;
    });
    ASSERT_TRUE(v.open(QUrl(QStringLiteral("https://maps.example.it/luoghi/3"))));
    EXPECT_EQ(atStart, QStringLiteral("Caricamento della pagina in corso...\nmaps.example.it"));
    EXPECT_TRUE(v.idleText().isEmpty());
    browser->finished(true);
    EXPECT_TRUE(v.idleText().isEmpty());
    v.keepInvisible();   // no page to show: the note again
    EXPECT_EQ(v.idleText(), QStringLiteral("Scegliere il Luogo"));
}

TEST_F(MapViewTest, AddressesThatAreNotWebPagesAreNeverOpened) {
    useFakeEngine();
    // Wrong schemes, and https with no host: a web scheme alone is not enough.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://host/x", ""}) {
        SCOPED_TRACE(address);
        events.clear();
        prompter->messages.clear();
        bool waited = false;
        MapView::setWaiter([&](QDialog*, MapView*) { waited = true; });
        const MapView::Page page{QStringLiteral("t"), QStringLiteral("c"), QUrl(QString::fromLatin1(address))};
        EXPECT_FALSE(MapView::showWindow(nullptr, page, recordAfterClose()));
        // No window, nothing loaded; closing's work still runs.
        EXPECT_FALSE(waited);
        EXPECT_EQ(browser, nullptr);
        // The exact list also shows that the refused address was not passed on to the system
        // browser.
        EXPECT_EQ(events, QStringList{QStringLiteral("after")});
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Indirizzo della pagina non valido")));
        MapView v;
        EXPECT_FALSE(v.open(QUrl(QString::fromLatin1(address))));
        // Still null after a direct open: the address is checked before the engine is asked for a
        // browser.
        EXPECT_EQ(browser, nullptr);
    }
}

// Without the engine the window says so, offers the system browser, and
// closing still does its work.
TEST_F(MapViewTest, AnEngineThatCannotStartOffersTheSystemBrowser) {
    MapView::setEngine([](QWidget*, QString* why) -> std::unique_ptr<MapView::Browser> {
        *why = QStringLiteral("nessuno schermo disponibile");
        return nullptr;
    });
    const MapView::Page page{QStringLiteral("APPEZZAMENTO  7 - Vigna"), QStringLiteral("APP. VIGNA"),
                             QUrl(QStringLiteral("http://localhost:8080/p"))};
    QString said, caption;
    // Plays the user while the window exists. Texts are copied out here because the widgets need
    // not outlive showWindow.
    MapView::setWaiter([&](QDialog* w, MapView* v) {
        said = v->fallbackText();
        caption = w->findChild<QLabel*>(QStringLiteral("lbCaption"))->text();
        v->findChild<QPushButton*>(QStringLiteral("btApriBrowserEsterno"))->click();
        events << QStringLiteral("closed");
    });
    EXPECT_FALSE(MapView::showWindow(nullptr, page, recordAfterClose()));
    EXPECT_TRUE(said.startsWith(MapView::engineMissingText() + QStringLiteral(": nessuno schermo disponibile")));
    EXPECT_TRUE(said.endsWith(QStringLiteral("http://localhost:8080/p")));
    EXPECT_EQ(caption, QStringLiteral("APP. VIGNA"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("open http://localhost:8080/p"), QStringLiteral("closed"),
                                   QStringLiteral("after")}));
    EXPECT_TRUE(prompter->messages.isEmpty());

    // An engine that stops while a page loads: said the same way.
    useFakeEngine();
    MapView v;
    ASSERT_TRUE(v.open(page.url));
    browser->failed(QStringLiteral("il processo della pagina si è chiuso (codice 6)"));
    EXPECT_FALSE(v.isShowingPage());
    EXPECT_TRUE(v.loadingText().isEmpty());   // the reason in its place
    EXPECT_TRUE(v.fallbackText().contains(QStringLiteral("il processo della pagina si è chiuso")));
    // The failure sticks to this view: a second open is refused although the installed engine
    // could supply another browser.
    EXPECT_FALSE(v.open(page.url));
}

} // namespace

} } // namespace ORV_FILE_NS
