// Pictures of the weather window (forecast panels from the recorded answer,
// station charts over a week of readings) and of the device editor and tab,
// kept in docs/screenshots. Run with ORV_SCREENSHOTS set, under Xvfb.
#include "WeatherFixture.h"
#include "ForecastServer.h"

#include "../../net/LocalServers.h"
#include "../../pictures/StorageServer.h"
#include "monitoring/devices/Hardware2.h"
#include "monitoring/weather/Meteo.h"
#include "toolkit/sql/ListHelpers.h"
#include "registries/equipment/HardwareTab.h"
#include "registries/RegistriesArea.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtMath>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Fills the test estate with devices, their series and eight days of hourly readings, then works
// the weather window, the device editor and the device tab through their widgets and saves a
// picture of each. The devices are written before the series that name them, the series before
// their readings, and all of it before a window opens. Between steps the helpers below let pending
// events run and imitate a user's pick from a list.
QString shot(const char* name) { return QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/") + QLatin1String(name); }

// Handling one event can queue others, such as a layout after a resize, so a single pass could
// leave a window half drawn when it is grabbed.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Qt emits activated for a user's choice and not for setCurrentIndex, so it is emitted by hand to
// make the window react. The text needs to match the start of an entry; without a match the index
// is -1 and the selection is cleared.
void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text, Qt::MatchStartsWith);
    cb->setCurrentIndex(i);
    emit cb->activated(i);
}

} // namespace

TEST_F(WeatherTest, Screenshots) {
    // Being set is enough, even to an empty value.
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    registries::registerRegistriesArea(*areas);
    // A forecast is asked for by latitude and longitude, so the place picked later needs both.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LAT = :LAT, LNG = :LNG WHERE ID = :I"),
                    {{"I", LandEstate::kColle}, {"LAT", "43.0564"}, {"LNG", "11.489"}});
    device(12, LandEstate::kColle, "METEO VIGNA ALTA",
           {{"MODELLO", "PRO 2"}, {"CONNESSIONE", "METEO BRIDGE"}, {"WEBCAM", "TRUE"}, {"RIAVVIO_REMOTO", "TRUE"},
            {"ACCE_ONBOARD", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA"}, {"DDNS", "vignaalta.ddns.example"},
            {"CODICE", "00100-00012-colle-pro 2"}, {"FILE_IMG", "00100.00012.0000.00.00.00.0.00.001.0000.jpeg"},
            {"SERIALE", "PRO2-88412"}, {"SN_STAZIONE", "ST-2291"}, {"SN_BRIDGE", "MB-5530"},
            {"SIM_NUM_TEL", "+39 333 1234567"}, {"SIM_PIN", "1234"}, {"SIM_SCADENZA", QDate(2025, 3, 31)},
            {"DATA_INSTALLAZIONE", QDate(2023, 4, 18)}, {"DATA_ULT_CAMBIO_BAT", QDate(2024, 10, 1)},
            {"PERIODICITA_CAMBIO_BAT", 365}, {"LAT", "43.0564123"}, {"LNG", "11.4890001"},
            {"TLC_NOME_VISTA1", "NORD"}, {"TLC_NOME_VISTA2", "SUD"}, {"TLC_NOME_VISTA3", "FILARI"},
            {"NOTE", "Stazione al centro della vigna, pannello solare rivolto a sud."}});
    device(14, LandEstate::kColle, "SENSORE FOGLIA BASSA",
           {{"MODELLO", "LEAF"}, {"CONNESSIONE", "LORAWAN HELIUM"}, {"ACCE_ONBOARD", "TEMP|UMIDITA|BATTERIA|BAGNAFOGLIA"},
            {"DATA_INSTALLAZIONE", QDate(2024, 3, 2)}, {"CODICE", "00100-00014-colle-leaf"}});
    // A device at the other place and switched off, for contrast with the two above.
    device(15, LandEstate::kValle, "SONDA TERRENO VALLE",
           {{"MODELLO", "SOIL"}, {"CONNESSIONE", "LORAWAN HELIUM"}, {"ATTIVO", "FALSE"},
            {"ACCE_ONBOARD", "BATTERIA|UMIDITERR|TEMTERR"}, {"CODICE", "00100-00015-valle-soil"}});
    series(5001, 12, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
    series(5002, 12, LandEstate::kColle, QStringLiteral("humidity"), QStringLiteral("%"));
    series(5003, 12, LandEstate::kColle, QStringLiteral("rain"), QStringLiteral("mm"));
    series(5004, 12, LandEstate::kColle, QStringLiteral("wetness"), QStringLiteral("%"));
    // One transaction around all 8 * 24 * 4 = 768 readings instead of one for each.
    MDBData().startTransaction();
    for (int h = 0; h < 8 * 24; ++h) {
        // Hours count from midnight eight days ago, so the last reading falls late on the day
        // before today.
        const QDateTime t = QDateTime(LandEstate::today().addDays(-8), QTime(0, 0)).addSecs(h * 3600);
        const double hour = t.time().hour();
        // A daily wave, lowest at 3 with 16 - 7 = 9 degrees and highest at 15 with 23. The
        // division h / 24 is between integers and gives the day number, so each day is 0.4 warmer
        // than the one before.
        const double temp = 16 + 7 * qSin((hour - 9) / 24.0 * 2 * M_PI) + (h / 24) * 0.4;
        // Two showers: on day 3 from 5 to 11 and on day 6 from 14 to 18, with days counted from
        // zero.
        const bool raining = (h / 24 == 3 && hour >= 5 && hour <= 11) || (h / 24 == 6 && hour >= 14 && hour <= 18);
        reading(5001, t, temp);
        // Humidity runs against the temperature: 95 at 9 degrees, about 50 at 23. Rain adds 15,
        // and the bounds keep the result a believable percentage.
        reading(5002, t, qBound(30.0, 95 - (temp - 9) * 3.2 + (raining ? 15 : 0), 100.0));
        reading(5003, t, raining ? 0.4 + 0.2 * qSin(hour) : 0.0);
        // The latest rainy hour is 18, so wetness peaks at 98 and stays below 100. Dry hours get
        // 40 before 7, like dew, and 5 afterwards.
        reading(5004, t, raining ? 80 + hour : (hour < 7 ? 40 : 5));
    }
    MDBData().commit();

    // The station charts.
    TfrmMeteo w;
    w.resize(1280, 680);
    w.show();
    settle();
    choose(w.cbLuoghiChart, padId(LandEstate::kColle));
    choose(w.cbStazioni, QStringLiteral("0012"));
    w.imgRefreshChart->click();
    settle();
    w.grab().save(shot("meteo-station-charts.png"));

    // The forecast of a place from the recorded answer.
    ForecastServer server;
    // The server has to be up before the place is picked below, as that pick is what brings up the
    // forecast.
    ASSERT_TRUE(server.running());
    w.pgMeteo->setCurrentIndex(1);
    choose(w.cbFilterByLuogo, QStringLiteral("Colle"));
    settle();
    w.grab().save(shot("meteo-forecast.png"));
    w.close();

    // The device editor and the device tab.
    TfrmHardware2 e(nullptr);
    // State and id are set before show(), so the editor opens on station 12.
    e.frmSTATO = QStringLiteral("MODIFICA");
    e.hardwareID = 12;
    e.resize(1180, 700);
    e.show();
    settle();
    e.grab().save(shot("device-editor.png"));
    // The answer is queued before reject(), because a question asked on closing has no user to
    // answer it.
    prompter->answers << true;
    e.reject();

    registries::HardwareTab tab;
    tab.resize(1280, 520);
    tab.show();
    // The order matters: a row can be located after refresh() has loaded the list, and the sensors
    // are set for the row located.
    tab.prepare();
    tab.reg->refresh();
    tab.reg->locateId(12);
    tab.setSensori();
    settle();
    tab.grab().save(shot("device-tab.png"));
}

} } // namespace ORV_FILE_NS
