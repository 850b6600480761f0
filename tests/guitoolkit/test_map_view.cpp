#include "base/Prompter.h"
#include "toolkit/net/MapView.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

struct MapViewTest : ::testing::Test {
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    QStringList events;
    bool browserStarts = true;

    void SetUp() override {
        Prompter::install(prompter);
        MapView::setOpener([this](const QUrl& u) {
            events << QStringLiteral("open ") + u.toString();
            return browserStarts;
        });
        MapView::setWaiter([this](QWidget*, const MapView::Page& p, const std::function<void()>& reopen) {
            events << QStringLiteral("wait ") + p.caption;
            reopen();   // the user asks for the page again before finishing
        });
    }
    void TearDown() override {
        MapView::resetDesktop();
        Prompter::install(std::make_shared<ScriptedPrompter>());
    }
    MapView::AfterClose recordAfterClose() {
        return [this](const MapView::Progress& progress) {
            progress(QStringLiteral("CARICO APPEZZAMENTO"));
            events << QStringLiteral("after");
        };
    }
};

TEST_F(MapViewTest, OpensThePageWaitsThenRunsTheAfterCloseWork) {
    const MapView::Page page{QStringLiteral("APPEZZAMENTO  7 - Vigna"), QStringLiteral("APP. VIGNA"),
                             QUrl(QStringLiteral("https://maps.example.it/account/100/vertici/appezzamenti/7"))};
    EXPECT_TRUE(MapView::show(nullptr, page, recordAfterClose()));
    EXPECT_EQ(events, (QStringList{QStringLiteral("open https://maps.example.it/account/100/vertici/appezzamenti/7"),
                                   QStringLiteral("wait APP. VIGNA"),
                                   QStringLiteral("open https://maps.example.it/account/100/vertici/appezzamenti/7"),
                                   QStringLiteral("after")}));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(MapViewTest, AddressesThatAreNotWebPagesAreNeverOpened) {
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://host/x", ""}) {
        SCOPED_TRACE(address);
        events.clear();
        prompter->messages.clear();
        const MapView::Page page{QStringLiteral("t"), QStringLiteral("c"), QUrl(QString::fromLatin1(address))};
        EXPECT_FALSE(MapView::show(nullptr, page, recordAfterClose()));
        // Nothing opened, nothing waited for; closing still runs its work.
        EXPECT_EQ(events, QStringList{QStringLiteral("after")});
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Indirizzo della pagina non valido")));
    }
}

TEST_F(MapViewTest, ABrowserThatDoesNotStartIsReportedAndNotWaitedFor) {
    browserStarts = false;
    const MapView::Page page{QStringLiteral("t"), QStringLiteral("c"), QUrl(QStringLiteral("http://localhost:8080/p"))};
    EXPECT_FALSE(MapView::show(nullptr, page, recordAfterClose()));
    EXPECT_EQ(events, (QStringList{QStringLiteral("open http://localhost:8080/p"), QStringLiteral("after")}));
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Impossibile aprire il browser")));
}

} // namespace

} } // namespace ORV_FILE_NS
