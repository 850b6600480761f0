// The plot map window: the page address, the window, then the three picture
// downloads in order against a local web service.
#include "LandFixture.h"

#include "../../pictures/StorageServer.h"

#include "base/Prompter.h"
#include "land/editors/MappaAppezzamento.h"
#include "toolkit/net/WebStorage.h"
#include "data/Session.h"

#include <QDialog>
#include <QLabel>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

class PlotMapTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
        MapView::setWaiter([this](QDialog* w, MapView* v) {
            events << QStringLiteral("open ") + v->requestedUrl().toString();
            events << QStringLiteral("wait ") + w->windowTitle() + QStringLiteral(" | ") +
                          w->findChild<QLabel*>(QStringLiteral("lbCaption"))->text();
        });
    }
    void TearDown() override {
        MapView::resetDesktop();
        LandTest::TearDown();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    QStringList events;
};

TEST_F(PlotMapTest, WithoutAPlotIdNothingOpens) {
    Session::current().urlNome = QStringLiteral("maps.example.it");
    for (qint64 id : {qint64(0), qint64(2401)}) {   // none, and another account's plot
        SCOPED_TRACE(id);
        prompter->messages.clear();
        showPlotMap(nullptr, id);
        EXPECT_EQ(prompter->messages, QStringList{"ID Appezzamento Mancante"});
        EXPECT_TRUE(events.isEmpty());
    }
}

TEST_F(PlotMapTest, OpensTheAddressWaitsThenDownloadsThePlotFarmAndPlacePictures) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    server.put("100/images/appezzamenti/1401", pictures::pngBytes(70));
    // The farm's picture is missing: told, and the place's still comes.
    server.put("100/images/luoghi/1201", pictures::pngBytes(90));

    const std::optional<PlotMapTarget> t = plotMapTarget(LandEstate::kAlta);
    ASSERT_TRUE(t);
    const QString host = storage::serviceHost();
    EXPECT_EQ(plotMapUrl(LandEstate::kAlta).toString(),
              "https://" + host + "/account/100/vertici/appezzamenti/1401");

    showPlotMap(nullptr, LandEstate::kAlta);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0], "open https://" + host + "/account/100/vertici/appezzamenti/1401");
    EXPECT_EQ(events[1], "wait APPEZZAMENTO  1401 - Vigna Alta | LOCALITA' COLLE    -   PODERE POGGIO    -   APP. "
                         "VIGNA ALTA");
    ASSERT_EQ(prompter->messages.size(), 2);
    EXPECT_TRUE(prompter->messages[0].startsWith("Importazione Maps NON effettuata."));
    EXPECT_EQ(prompter->messages[1], "Importazione Maps effettuata con successo.");
    EXPECT_EQ(pictures::StorageServer::read(server.stored(100, "000100.appezzamento.001101.001401.00.png")),
              pictures::pngBytes(70));
    EXPECT_EQ(pictures::StorageServer::read(server.stored(100, "000100.luogo.000000.001201.00.png")),
              pictures::pngBytes(90));
    // Plot, farm, place: each fetched (the plot and place then uploaded), in that order.
    EXPECT_EQ(server.requests(), QStringList({"GET", "PUT", "GET", "GET", "PUT"}));

    QStringList labels;
    downloadPlotMaps(*t, [&labels](const QString& s) { labels << s; });
    EXPECT_EQ(labels, QStringList({"CARICO APPEZZAMENTO", "CARICO PODERE", "CARICO LUOGO", "CARICO IMG COMPLETATO"}));
}

// A service that answers a page for every picture: each download still
// runs, and the failure is told once, not once a picture.
TEST_F(PlotMapTest, TheSameFailureIsToldOnce) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    const QByteArray page("<html><body>Servizio non disponibile</body></html>");
    for (const char* path : {"100/images/appezzamenti/1401", "100/images/poderi/1301", "100/images/luoghi/1201"})
        server.put(path, page);
    const std::optional<PlotMapTarget> t = plotMapTarget(LandEstate::kAlta);
    ASSERT_TRUE(t);
    downloadPlotMaps(*t, [](const QString&) {});
    EXPECT_EQ(prompter->messages,
              QStringList{QStringLiteral("Importazione Maps NON effettuata.\r\nLa risposta non è un'immagine")});
    EXPECT_EQ(server.requests(), QStringList({"GET", "GET", "GET"}));
}

// Without a network the series of downloads says so once, in Italian, and
// stops: no message for each picture, no English words of the library.
TEST_F(PlotMapTest, AServiceOutOfReachIsToldOnce) {
    Session::current().urlNome = QStringLiteral("127.0.0.1:1");   // nobody answers there

    const std::optional<PlotMapTarget> t = plotMapTarget(LandEstate::kAlta);
    ASSERT_TRUE(t);
    QStringList labels;
    downloadPlotMaps(*t, [&labels](const QString& s) { labels << s; });
    ASSERT_EQ(prompter->messages.size(), 1) << prompter->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter->messages[0], QStringLiteral("Importazione Maps NON effettuata.\r\nConnessione al server non "
                                                    "riuscita: controllare la connessione a Internet"));
    EXPECT_EQ(labels.last(), QStringLiteral("CARICO IMG COMPLETATO"));
}

} // namespace

} } // namespace ORV_FILE_NS
