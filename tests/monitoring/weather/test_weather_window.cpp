// The weather window: the station charts with their place and device lists,
// the five forecast panels from one request, the Italian forecast site's
// page and the wind map opened in their tabs' views.
#include "WeatherFixture.h"
#include "ForecastServer.h"

#include "../../net/LocalServers.h"
#include "../../pictures/StorageServer.h"
#include "monitoring/weather/Forecast.h"
#include "monitoring/weather/Meteo.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/net/MapView.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMutex>
#include <QSet>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// Qt's hooks on every object made and destroyed (what object inspectors use).
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Drives the weather window through its own controls, with no user, and checks what its lists,
// charts, labels, web views and prompts then hold. SetUp gives two places opposite roles: Colle
// has an active device, one reading and coordinates, while Valle has an inactive device and no
// coordinates. The tests pick a place through choose(), which sets off the window's handlers, then
// read the widgets, the messages kept by the prompter and the requests recorded by a local server.
// Settings and servers must be in place before the choice that uses them. One test instead counts
// the chart objects left after closing.
class MeteoWindowTest : public WeatherTest {
protected:
    // The base set-up runs first, because the devices, the series and the reading are added on top
    // of what it prepares.
    void SetUp() override {
        WeatherTest::SetUp();
        device(12, LandEstate::kColle, "METEO COLLE");
        // An inactive device gives Valle something to list and still keeps it out of the chart
        // page, where the station test expects the blank entry and Colle alone. Making it active
        // would break that list.
        device(13, LandEstate::kValle, "SPENTA", {{"ATTIVO", "FALSE"}});
        series(5001, 12, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
        reading(5001, at(14, 9, 0), 18.0);
        // Valle is deliberately not updated here: the forecast and wind map tests use it as the
        // place without coordinates. Colle's two numbers come back in the wind map address as
        // 43.0564,11.489, so a change here must be made there too.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LAT = :LAT, LNG = :LNG WHERE ID = :I"),
                        {{"I", LandEstate::kColle}, {"LAT", "43.0564"}, {"LNG", "11.489"}});
    }
    // Picks an entry by the start of its text, so a padded number such as "0012" is enough to find
    // "0012-METEO COLLE". An empty text is a prefix of anything and picks the first entry. A text
    // that is not found fails the test, but the assertion leaves just this helper and the caller
    // goes on.
    static void choose(QComboBox* cb, const QString& text) {
        const int i = cb->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << text.toStdString();
        cb->setCurrentIndex(i);
        // Qt emits activated() for a user's choice and not for setCurrentIndex(), so it is emitted
        // by hand to reach the handlers tied to it.
        emit cb->activated(i);
    }
};

// The objects made while one lives and not destroyed since.
class LiveObjects {
public:
    // Slots 3 and 4 of Qt's hook table are the callbacks for an object made and an object
    // destroyed. The set is published before the hooks go in, so the first callback finds it. The
    // earlier hooks are kept to be put back. As s_live is a single pointer, two of these must not
    // live at once.
    LiveObjects() {
        s_live = &m_objects;
        m_add = qtHookData[3];
        m_remove = qtHookData[4];
        qtHookData[3] = reinterpret_cast<quintptr>(&added);
        qtHookData[4] = reinterpret_cast<quintptr>(&removed);
    }
    // The hooks are put back before the pointer is cleared, and m_objects goes after this body, so
    // the callbacks are detached from the set while it still exists.
    ~LiveObjects() {
        qtHookData[3] = m_add;
        qtHookData[4] = m_remove;
        s_live = nullptr;
    }
    // Counts the objects whose real class is T or derives from it. The lock keeps the set from
    // changing under the loop when another thread makes or destroys an object.
    template <class T>
    int alive() const {
        const QMutexLocker lock(&s_mutex);
        int n = 0;
        for (QObject* o : m_objects)
            n += qobject_cast<T*>(o) ? 1 : 0;
        return n;
    }

private:
    // Qt calls this from the QObject constructor, when the derived part does not exist yet. A cast
    // to QChart would fail here, so the bare pointer is stored and its type is asked later, in
    // alive().
    static void added(QObject* o) {
        const QMutexLocker lock(&s_mutex);
        if (s_live)
            s_live->insert(o);
    }
    // Objects made before the tracker are not in the set, and removing them changes nothing.
    // Removal also keeps an address that is used again from being counted for its former owner.
    static void removed(QObject* o) {
        const QMutexLocker lock(&s_mutex);
        if (s_live)
            s_live->remove(o);
    }
    // The hooks are plain function pointers with no room for an object, so the callbacks reach the
    // current set through static members.
    static inline QMutex s_mutex;
    static inline QSet<QObject*>* s_live = nullptr;
    QSet<QObject*> m_objects;
    quintptr m_add = 0, m_remove = 0;
};

} // namespace

// Every chart of the weather window and of the station panel (the one the
// notebook's "Analisi Copertura" shows) goes with its window: none is left
// behind at each opening and closing.
TEST_F(MeteoWindowTest, ChartsGoWithTheirWindow) {
    // It has to exist before the windows are made, since objects created earlier are not seen.
    LiveObjects live;
    {
        TfrmMeteo w;
        w.show();
        // Proves that charts were really built; without it the final count of zero would also pass
        // for a window with none.
        ASSERT_GT(w.findChildren<QChartView*>().size(), 0);
    }
    {
        // The panel is made without a parent, so the unique_ptr is its owner and destroys it at
        // the end of the block.
        std::unique_ptr<QDialog> panel(areas->form(QString::fromLatin1(openers::kStationChartForm))(nullptr));
        ASSERT_TRUE(panel);
        panel->show();
        ASSERT_GT(panel->findChildren<QChartView*>().size(), 0);
    }
    // Objects handed to deleteLater() wait for an event loop, and none runs here. Their deletion
    // is forced, otherwise charts already on their way out would be counted as left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(live.alive<QChart>(), 0);
}

TEST_F(MeteoWindowTest, StationChartsWithTheirLists) {
    TfrmMeteo w;
    w.show();
    EXPECT_EQ(w.pgMeteo->currentIndex(), 0);
    EXPECT_EQ(w.dtpDaDataChart->date(), LandEstate::today().addDays(-7));
    EXPECT_EQ(w.dtpADataChart->date(), LandEstate::today());
    // Only the places with an active device.
    QStringList places;
    for (int i = 0; i < w.cbLuoghiChart->count(); ++i)
        places << w.cbLuoghiChart->itemText(i);
    EXPECT_EQ(places, (QStringList{QString(), QStringLiteral("%1-Colle").arg(padId(LandEstate::kColle))}));

    // Nothing chosen: the refresh asks for a station.
    w.imgRefreshChart->click();
    EXPECT_EQ(prompter->lastMessage(), MeteoLogic::noStationText());
    choose(w.cbLuoghiChart, padId(LandEstate::kColle));
    // Two entries: a blank one at index 0 and Colle's device at index 1.
    ASSERT_EQ(w.cbStazioni->count(), 2);
    EXPECT_EQ(w.cbStazioni->itemText(1), QStringLiteral("0012-METEO COLLE"));
    choose(w.cbStazioni, QStringLiteral("0012"));
    w.imgRefreshChart->click();
    EXPECT_TRUE(w.dbcTempUmidita->isVisible());
    EXPECT_TRUE(w.dbcPioggiaFoglia->isVisible());
    // The request carries the station number padded to five digits, while the list shows the same
    // device 12 with four, as 0012.
    EXPECT_EQ(w.chartRequest().station, QStringLiteral("00012"));
    // The single point is the single reading stored by SetUp, which falls in the default range of
    // seven days up to today.
    EXPECT_EQ(w.dbcTempUmidita->pointsOf(QStringLiteral("TEMP. °C")).size(), 1);

    // Choosing the blank place empties the devices and hides the charts.
    choose(w.cbLuoghiChart, QString());
    EXPECT_FALSE(w.dbcTempUmidita->isVisible());
    EXPECT_EQ(w.cbStazioni->count(), 0);
    w.imgRefreshChart->click();
    EXPECT_EQ(prompter->lastMessage(), MeteoLogic::noStationText());

    // Moves the options away from their defaults first, so the checks after the reset show that it
    // really put them back.
    w.cbPioggiaCH->setChecked(true);
    w.rbMaxCH->setChecked(true);
    w.rbOra->setChecked(true);
    w.dtpDaDataChart->setDate(QDate(2024, 1, 1));
    w.imgResetAC->click();
    EXPECT_EQ(w.dtpDaDataChart->date(), LandEstate::today().addDays(-7));
    EXPECT_TRUE(w.rbGiorno->isChecked());
    EXPECT_TRUE(w.rbAVGCH->isChecked());
    EXPECT_TRUE(w.cbTempCH->isChecked());
    EXPECT_FALSE(w.cbPioggiaCH->isChecked());
    EXPECT_FALSE(w.cbFogliaCH->isChecked());
}

TEST_F(MeteoWindowTest, FiveForecastPanelsFromOneRequest) {
    ASSERT_TRUE(net::TestCerts::instance().ok);
    ForecastServer server;
    ASSERT_TRUE(server.running());

    TfrmMeteo w;
    w.show();
    w.pgMeteo->setCurrentIndex(1);
    for (QGroupBox* gb : w.gbMeteo)
        EXPECT_FALSE(gb->isVisible());
    // A place without coordinates: no panel of dashes, one line says why,
    // nothing is asked.
    choose(w.cbFilterByLuogo, QStringLiteral("Valle"));
    // Looks at the last of the five panels, at index 4, after a choice that must show none.
    EXPECT_FALSE(w.gbMeteo[4]->isVisible());
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lbChiaveMeteo"))->isVisible());

    choose(w.cbFilterByLuogo, QStringLiteral("Colle"));
    EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->messages.join(QLatin1Char('|')));
    // The test's today is 15/05/2024 and the panel at index i is i days later, so index 4 is 15 +
    // 4 = 19 May, a Sunday. Only the first title carries the word OGGI.
    EXPECT_EQ(w.gbMeteo[0]->title(), QStringLiteral("OGGI MERCOLEDÌ 15/05/2024"));
    EXPECT_EQ(w.gbMeteo[1]->title(), QStringLiteral("GIOVEDÌ 16/05/2024"));
    EXPECT_EQ(w.gbMeteo[4]->title(), QStringLiteral("DOMENICA 19/05/2024"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbTempMin"))->text(), QStringLiteral("12° C"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbTempMax2"))->text(), QStringLiteral("25° C"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbTempMin3"))->text(), QStringLiteral("-3° C"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbVentoPom5"))->text(), QStringLiteral("2 Km/h"));
    int requests = 0;
    // stop() hands over the server's records, and those with a "served" entry count one each. It
    // also ends the service, which the next step depends on: the same choice made after it finds
    // nobody to answer.
    for (const QJsonObject& o : server.stop())
        requests += o.contains(QStringLiteral("served"));
    EXPECT_EQ(requests, 1);

    // No service: one message, the panels as they were.
    choose(w.cbFilterByLuogo, QString());
    EXPECT_FALSE(w.gbMeteo[0]->isVisible());
    choose(w.cbFilterByLuogo, QStringLiteral("Colle"));
    // The list was still empty before this choice, so comparing it whole proves that the failure
    // gave one message and not one for each panel.
    EXPECT_EQ(prompter->messages, QStringList{forecastFailedText()});
    // The value is the one from the earlier answer: a failed request leaves the labels as they
    // were.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbTempMax2"))->text(), QStringLiteral("25° C"));
}

// Without the service's key the window says so once, in place of five
// panels of dashes, and asks the service nothing.
TEST_F(MeteoWindowTest, WithoutTheServiceKeyOneLineSaysSo) {
    ASSERT_TRUE(net::TestCerts::instance().ok);
    ForecastServer server;
    ASSERT_TRUE(server.running());
    // Emptied before the window is made. The server keeps running, so a request sent by mistake
    // would be recorded and counted below.
    Installation::current().setValue(QStringLiteral("Meteo/ForecastKey"), QString());

    TfrmMeteo w;
    w.show();
    w.pgMeteo->setCurrentIndex(1);
    // Colle has coordinates, which leaves the missing key as the reason for showing no panels.
    choose(w.cbFilterByLuogo, QStringLiteral("Colle"));
    for (QGroupBox* gb : w.gbMeteo)
        EXPECT_FALSE(gb->isVisible());
    // The same label also explains missing coordinates, so its text is compared and not just its
    // visibility.
    const auto* noKey = w.findChild<QLabel*>(QStringLiteral("lbChiaveMeteo"));
    ASSERT_NE(noKey, nullptr);
    EXPECT_TRUE(noKey->isVisible());
    EXPECT_EQ(noKey->text(), forecastKeyMissingText());
    EXPECT_TRUE(prompter->messages.isEmpty());
    int requests = 0;
    for (const QJsonObject& o : server.stop())
        requests += o.contains(QStringLiteral("served"));
    EXPECT_EQ(requests, 0);
}

TEST_F(MeteoWindowTest, SiteAndWindMapOpenInTheirTabs) {
    ASSERT_TRUE(net::TestCerts::instance().ok);
    QTemporaryDir root;
    // The file's path repeats the path of the site's locality search, so the server answers the
    // search for Montalcino with this JSON. Valle has no such file, and that is where the 404
    // further down comes from.
    pictures::writeFile(root.filePath(QStringLiteral("search/search_localita/Montalcino/it")),
                        QByteArray(R"([{"id_localita": "4321", "localita": "Montalcino"}])"));
    net::LocalServer server({QStringLiteral("http"), QStringLiteral("--cert"),
                             net::TestCerts::instance().cert(QStringLiteral("good")), QStringLiteral("--key"),
                             net::TestCerts::instance().key(QStringLiteral("good")), QStringLiteral("--root"),
                             root.path()});
    ASSERT_TRUE(server.running());
    Installation::current().setValue(QStringLiteral("Web/CAFile"), net::TestCerts::instance().ca());
    Installation::current().setValue(QStringLiteral("Meteo/Sito3BMeteoUrl"), server.url(QStringLiteral("https")));
    // This address needs no server: the test compares the address the view was asked to open, not
    // a loaded page.
    Installation::current().setValue(QStringLiteral("Meteo/WindyUrl"), QStringLiteral("https://venti.example"));

    TfrmMeteo w;
    w.show();
    choose(w.cbLuogo3B, QStringLiteral("Colle"));
    EXPECT_EQ(w.eLocalita3B->text(), QStringLiteral("Montalcino"));
    // The 4321 in the path is the id_localita found by the search, so this one address shows that
    // the search ran first and its answer was used.
    EXPECT_EQ(w.wb3B->requestedUrl().toString(), server.url(QStringLiteral("https"),
                                        QStringLiteral("/moduli_esterni/localita_7_giorni_orario/4321/ffffff/333942/"
                                                       "5e5e5e/333942/it")));
    // A locality the site does not know: number 0.
    choose(w.cbLuogo3B, QStringLiteral("Valle"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("404")));
    // An empty result and an answer that is not JSON both give 0, so a caller has one value to
    // test for.
    EXPECT_EQ(MeteoLogic::localityId(QByteArray("[]")), 0);
    EXPECT_EQ(MeteoLogic::localityId(QByteArray("non json")), 0);
    EXPECT_TRUE(MeteoLogic::localitySearchUrl(QStringLiteral("San Gimignano"))
                    .endsWith(QStringLiteral("/search/search_localita/San%20Gimignano/it")));

    const auto* noCoords = w.findChild<QLabel*>(QStringLiteral("lbCoordinateWindy"));
    ASSERT_NE(noCoords, nullptr);
    w.pgMeteo->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("tsPrevMeteoDettaglioWindy")));
    choose(w.cbLuogoWindy, QStringLiteral("Colle"));
    // The address starts with the place's latitude and longitude, here the values SetUp stored for
    // Colle.
    EXPECT_EQ(w.wbWindy->requestedUrl().toString(), QStringLiteral("https://venti.example/?43.0564,11.489,8,h:kSQmwxC"));
    EXPECT_FALSE(noCoords->isVisible());
    // A place without coordinates: the map on its default point, and a line
    // that says why.
    choose(w.cbLuogoWindy, QStringLiteral("Valle"));
    EXPECT_EQ(w.wbWindy->requestedUrl().toString(), QStringLiteral("https://venti.example/?44.978,11.904,8,h:kSQmwxC"));
    EXPECT_TRUE(noCoords->isVisible());
    EXPECT_TRUE(noCoords->text().startsWith(QStringLiteral("Il Luogo Valle non ha le coordinate (LAT e LNG mancanti)")))
        << noCoords->text().toStdString();
}

// The forecast of a place without coordinates asks nothing and says why.
TEST_F(MeteoWindowTest, APlaceWithoutCoordinatesHasNoForecastAndSaysWhy) {
    // With a key present, the missing coordinates are the only reason left for the line shown
    // below.
    Installation::current().setValue(QStringLiteral("Meteo/ForecastKey"), QStringLiteral("chiave-di-prova"));
    TfrmMeteo w;
    w.show();
    w.pgMeteo->setCurrentIndex(1);
    choose(w.cbFilterByLuogo, QStringLiteral("Valle"));
    for (QGroupBox* gb : w.gbMeteo)
        EXPECT_FALSE(gb->isVisible());
    const auto* reason = w.findChild<QLabel*>(QStringLiteral("lbChiaveMeteo"));
    EXPECT_TRUE(reason->isVisible());
    // The expected text is built by the window's own logic from a bare place that has a name and
    // no coordinates.
    EXPECT_EQ(reason->text(), MeteoLogic::missingCoordinatesText(MeteoPlace{0, QStringLiteral("Valle"), {}, {}, {}}, false));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

} } // namespace ORV_FILE_NS
