// The monitoring board: the grid's layout and scrolling, the latest readings
// of the station boxes, the forecast choices, and the station detail (its
// camera button, the open reports at the place and their map).
#include "WeatherFixture.h"
#include "ForecastServer.h"

#include "../../net/LocalServers.h"

#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/weather/Forecast.h"
#include "monitoring/weather/SensorReadings.h"
#include "toolkit/net/MapView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QResizeEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

// The keys go in unsorted and must come out in title order, A to E. Boxes fill row by row from
// (27, 42), 267 pixels apart across and 269 down, so with three columns the fourth box, D, starts
// the second row at (27, 42 + 269) = (27, 311).
TEST(BoardLayout, FiveBoxesOnAWidthOf1094) {
    QStringList keys;
    for (const char* t : {"E", "C", "A", "D", "B"})
        keys << boxKey(QString::fromLatin1(t), QStringLiteral("pnlBox_1"));
    const BoardLayout l = layoutBoxes(keys, 1094);
    ASSERT_EQ(l.boxes.size(), 5);
    const QList<QPoint> expected{{27, 42}, {294, 42}, {561, 42}, {27, 311}, {294, 311}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(l.boxes.at(i).key.toStdString());
        EXPECT_TRUE(l.boxes.at(i).key.startsWith(QString(QChar(u'A' + i))));
        EXPECT_EQ(l.boxes.at(i).topLeft, expected.at(i));
    }
    EXPECT_EQ(l.caption(), QStringLiteral("Colonne n. 3 Righe n. 2"));
    // Three boxes fill one row exactly: no row after the last box.
    EXPECT_EQ(layoutBoxes(keys.mid(0, 3), 1094).rows, 1);
    // A fourth column appears only once the width exceeds the left margin plus four steps: 27 + 4
    // * 267 = 1095 still gives three columns, 1096 gives four. Changing the margin or the step
    // moves this boundary and the positions above.
    EXPECT_EQ(layoutBoxes(keys, 1095).columns, 3);
    EXPECT_EQ(layoutBoxes(keys, 1096).columns, 4);
}

// The scroll state is tested without a widget. Here "up" moves the boxes upwards, towards later
// rows, and "down" brings them back, so at the top only "up" is offered.
TEST(BoardLayout, ScrollingAndResizes) {
    BoardScroll s;
    EXPECT_FALSE(s.needsLayout(800, 600));   // nothing laid out yet: no step to divide by
    s.reset(4, 600);                         // two rows fit
    s.setColumns(3);
    EXPECT_TRUE(s.upVisible());
    EXPECT_FALSE(s.downVisible());
    EXPECT_FALSE(s.down());
    EXPECT_TRUE(s.up());
    EXPECT_TRUE(s.up());
    EXPECT_TRUE(s.up());
    // A step up is accepted while the rows already scrolled do not exceed the rows that don't fit.
    // With four rows and two fitting, steps are taken at 0, 1 and 2 scrolled rows and refused at
    // 3, which leaves just the last row in view.
    EXPECT_FALSE(s.up());   // 4 - 2 < 3
    EXPECT_EQ(s.scrolled(), 3);
    EXPECT_TRUE(s.downVisible());
    // Only the width differs between these two calls. 811 pixels hold three steps of 267, the
    // column count that was set, so the layout stands; 1068 pixels hold four, so the boxes must be
    // laid out again.
    EXPECT_FALSE(s.needsLayout(3 * 267 + 10, 4 * 269 + 5));
    EXPECT_TRUE(s.needsLayout(4 * 267, 4 * 269 + 5));
}

// A station has four slots in fixed order: temperature, humidity, then wind or leaf wetness, then
// rain or battery. The accessory text decides the last two; when both candidates are named, wind
// wins over wetness and rain over battery, and the short form PLUVI counts as rain too.
TEST(BoardReadings, SlotKindsByAccessories) {
    struct Case {
        const char* accessories;
        QString wind, rain;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"VENTO;PLUVIOMETRO", sensor::kWindspeed, sensor::kRain},
        {"BAGNAFOGLIA;BATTERIA", sensor::kWetness, sensor::kBattery},
        {"VENTO;BAGNAFOGLIA;PLUVI;BATTERIA", sensor::kWindspeed, sensor::kRain},
        {"BATTERIA", {}, sensor::kBattery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessories);
        const QStringList k = stationSlotKinds(QString::fromLatin1(c.accessories));
        // The lists are compared whole, so a slot with no sensor must remain as an empty string.
        // Dropping it would shift the battery of the last case from the fourth slot to the third.
        EXPECT_EQ(k, (QStringList{sensor::kTemperature, sensor::kHumidity, c.wind, c.rain}));
    }
}

TEST(BoardForecast, ChoicesSelectDayAndPart) {
    ForecastChoice c;
    c.offset = 0;
    c.firstHalf = false;   // "Giorno"
    c.minimum = false;
    // Today's maximum and tomorrow's minimum both give 2 here, so this index does not tell the day
    // by itself.
    EXPECT_EQ(c.temperatureDay(), 2);
    // The halves of the days are numbered on from today: today's second half is 2, and tomorrow's
    // first half, checked below, is 3.
    EXPECT_EQ(c.dayPartIndex(), 2);
    EXPECT_EQ(c.dayPart(), QStringLiteral("POMERIGGIO"));
    EXPECT_EQ(c.offsetCaption(), QStringLiteral("Oggi"));
    EXPECT_EQ(c.dataStrip(QDate(2024, 5, 15)), QStringLiteral("mer 15 mag 2024 (12-24)   Max"));
    ForecastChoice d;   // the defaults: tomorrow, night, minimum
    EXPECT_EQ(d.temperatureDay(), 2);
    EXPECT_EQ(d.dayPartIndex(), 3);
    EXPECT_EQ(d.dayPart(), QStringLiteral("MATTINO"));
    EXPECT_EQ(d.temperatureKind(), QStringLiteral("MIN"));
    EXPECT_EQ(d.modeTitle(), QStringLiteral("PREVISIONI A 1 GG"));
    EXPECT_EQ(d.offsetCaption(), QStringLiteral("a 1 gg"));
    // The strip shows the date passed in moved on by the offset, so Wednesday the 15th becomes
    // Thursday the 16th. The extra space before (0-12) keeps it as long as the (12-24) form.
    EXPECT_EQ(d.dataStrip(QDate(2024, 5, 15)), QStringLiteral("gio 16 mag 2024  (0-12)   Min"));
}

namespace {

// Five stations at Colle: 21 with every sensor, 22 without wind or leaf
// wetness, 23 whose temperature is three hours old, 24 without series, 25
// switched off and 26 with a camera but nothing read.
class BoardTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        // Stations 21 and 22 stand at Colle, 23 to 26 at Valle, which is why the forecast mode
        // later shows two boxes for them.
        device(21, LandEstate::kColle, "ALFA", {{"ACCE_ONBOARD", "VENTO;PLUVIOMETRO"}, {"WEBCAM", "TRUE"}});
        device(22, LandEstate::kColle, "BETA", {{"ACCE_ONBOARD", "PLUVIOMETRO"}});
        device(23, LandEstate::kValle, "GAMMA", {{"ACCE_ONBOARD", "VENTO;BATTERIA"}});
        device(24, LandEstate::kValle, "DELTA");
        device(25, LandEstate::kValle, "SPENTA", {{"ATTIVO", "FALSE"}});
        device(26, LandEstate::kValle, "EPSILON", {{"WEBCAM", "TRUE"}});
        int id = 6000;
        // The two times lie on either side of the two-hour limit for readings: 9:30 still counts,
        // 7:00 is too old.
        const QDateTime recent = at(15, 9, 30), old = at(15, 7, 0);
        for (int st : {21, 22, 23}) {
            // All three stations get all five series, whatever their accessories. Station 22 thus
            // has a recent wind reading that its box must still leave out, because the slots
            // follow the accessory text and not the stored data.
            for (const char* s : {"temperature", "humidity", "windspeed", "rain", "battery"}) {
                series(++id, st, st == 21 || st == 22 ? LandEstate::kColle : LandEstate::kValle,
                       QString::fromLatin1(s), QStringLiteral("u"));
                // The reading has to carry the id just given to its series, hence the increment in
                // the call above and the plain id here.
                reading(id, st == 23 ? old : recent, 12.5);
            }
        }
    }
};

} // namespace

TEST_F(BoardTest, StationReadingsOfTheBoxes) {
    const StationReading full = stationReading(21, QStringLiteral("VENTO;PLUVIOMETRO"));
    EXPECT_TRUE(full.configured);
    EXPECT_EQ(full.dataStrip, QStringLiteral("15/05/2024 09:30:00"));
    EXPECT_EQ(full.sensors[2].kind, sensor::kWindspeed);
    EXPECT_EQ(full.sensors[3].text, QStringLiteral("12,5"));
    EXPECT_TRUE(full.sensors[0].icon.endsWith(QStringLiteral("TEMP_MAX.png")));

    const StationReading noWind = stationReading(22, QStringLiteral("PLUVIOMETRO"));
    // One slot without a sensor is enough to replace the date with the no-data text, even though
    // temperature and rain are fresh and still shown.
    EXPECT_EQ(noWind.dataStrip, board::kNoData);
    EXPECT_EQ(noWind.sensors[0].text, QStringLiteral("12,5"));
    EXPECT_EQ(noWind.sensors[2].text, QStringLiteral(".."));
    EXPECT_EQ(noWind.sensors[3].text, QStringLiteral("12,5"));

    const StationReading stale = stationReading(23, QStringLiteral("VENTO;BATTERIA"));
    EXPECT_EQ(stale.dataStrip, board::kNoData);
    EXPECT_FALSE(stale.sensors[0].hasValue);
    EXPECT_TRUE(stale.sensors[3].hasValue);   // the battery has no two-hour limit
    EXPECT_EQ(stale.sensors[3].kind, sensor::kBattery);

    const StationReading none = stationReading(24, QString());
    // A station without any series is told apart from one with nothing recent: its slots read "--"
    // instead of ".." and the strip has its own text.
    EXPECT_FALSE(none.configured);
    EXPECT_EQ(none.dataStrip, board::kNotConfigured);
    EXPECT_EQ(none.sensors[1].text, QStringLiteral("--"));
}

TEST_F(BoardTest, TheGridOfTheActiveStations) {
    TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.creaPnlBox(board::kStationMode);
    b.meteoStazioni2();
    const QStringList order{QStringLiteral("pnlBox_21"), QStringLiteral("pnlBox_22"), QStringLiteral("pnlBox_24"),
                            QStringLiteral("pnlBox_26"), QStringLiteral("pnlBox_23")};   // by title
    const QList<QPoint> at{{27, 42}, {294, 42}, {561, 42}, {27, 311}, {294, 311}};
    EXPECT_EQ(b.registry().boxes().size(), 5);
    EXPECT_EQ(b.registry().find(QStringLiteral("pnlBox_25")), nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(order.at(i).toStdString());
        QWidget* box = b.registry().find(order.at(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->pos(), at.at(i));
    }
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Colonne n. 3 Righe n. 2"));
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("pnlData_24"))->text(), board::kNotConfigured);
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("lblPN_24_1"))->text(), QStringLiteral("--"));
    // The board is never shown in this test, so isVisible() would be false for everything.
    // isVisibleTo() tells whether the button would appear if the board did.
    EXPECT_FALSE(b.registry().find(QStringLiteral("btnPN_24_6"))->isVisibleTo(&b));
    EXPECT_TRUE(b.registry().find(QStringLiteral("btnPN_21_6"))->isVisibleTo(&b));
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("imgTele_21"))->toolTip(),
              QStringLiteral("Vedi Immagini Telecamera"));
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("imgTele_22"))->toolTip(),
              QStringLiteral("Telecamera NON presente"));

    // Scrolled down one row, then a resize that changes the columns lays
    // the boxes out again from the top.
    b.resize(1094, 300);
    b.riposizionaComponenti();
    b.imgUPClick();
    EXPECT_EQ(b.scroll().scrolled(), 1);
    EXPECT_EQ(b.registry().find(QStringLiteral("pnlBox_21"))->y(), 42 - 269);
    b.resize(1400, 300);
    // Qt holds back the resize event of a hidden widget until it is shown, so the test sends it by
    // hand with the new and the old size.
    QResizeEvent grown(QSize(1400, 300), QSize(1094, 300));
    QApplication::sendEvent(&b, &grown);
    EXPECT_EQ(b.scroll().scrolled(), 0);
    // Five columns need 27 + 5 * 267 = 1362 pixels, so at 1400 all the boxes share one row and
    // GAMMA, last by title, takes the fifth place.
    EXPECT_EQ(b.registry().find(QStringLiteral("pnlBox_23"))->pos(), QPoint(27 + 267 * 4, 42));
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Colonne n. 5 Righe n. 1"));

    // The forecast mode: one box per place, no "+".
    MapView::setOpener([](const QUrl&) { return true; });
    b.creaPnlBox(board::kForecastMode);
    EXPECT_EQ(b.registry().boxes().size(), 2);
    EXPECT_FALSE(b.registry().find(QStringLiteral("btnPN_%1_6").arg(LandEstate::kColle))->isVisibleTo(&b));
    // The opener is set on the class and not on this board, so it has to be put back before other
    // tests run. Keep the checks in between as EXPECT, since a failing ASSERT would return early
    // and skip this line.
    MapView::resetDesktop();
}

TEST_F(BoardTest, NoStationSaysSo) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE HARDWARE SET ATTIVO = 'FALSE'"));
    TfrmControlloVisivo b;
    b.creaPnlBox(board::kStationMode);
    EXPECT_EQ(prompter->lastMessage(), board::kNoStation);
    EXPECT_TRUE(b.registry().boxes().isEmpty());
}

TEST_F(BoardTest, TheCameraButtonFollowsTheStation) {
    TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.creaPnlBox(board::kStationMode);
    b.btPiuClick(22);
    EXPECT_FALSE(b.btVediImgTLC->isEnabled());
    EXPECT_EQ(b.cameraButtonPicture(), QStringLiteral("106_OFF.png"));
    EXPECT_TRUE(b.infoRE->toPlainText().contains(QStringLiteral("Località \tMontalcino")));
    EXPECT_FALSE(b.registry().find(QStringLiteral("pnlBox_21"))->isVisibleTo(&b));
    // The second station is opened without closing the first, so the button must be switched on
    // again and not just keep the state it was given for station 22.
    b.btPiuClick(21);
    EXPECT_TRUE(b.btVediImgTLC->isEnabled());
    EXPECT_NE(b.cameraButtonPicture(), QStringLiteral("106_OFF.png"));
    b.btChiudibtPiuClick();
    EXPECT_TRUE(b.registry().find(QStringLiteral("pnlBox_21"))->isVisibleTo(&b));
}


TEST_F(BoardTest, ForecastBoxesFromTheServiceAndWithoutIt) {
    // Only Colle receives coordinates; Valle stays without, to cover the place that can't be asked
    // about.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LAT = :LAT, LNG = :LNG WHERE ID = :I"),
                    {{"I", LandEstate::kColle}, {"LAT", "43.0564"}, {"LNG", "11.489"}});
    ForecastServer server;
    ASSERT_TRUE(server.running());

    TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.rbPrevisioni->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called directly. It both builds the
    // boxes and fills them, which further down takes two separate calls.
    b.rbPrevisioniClick();
    const QString colle = QString::number(LandEstate::kColle), valle = QString::number(LandEstate::kValle);
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("pnlData_") + colle)->text(),
              QStringLiteral("gio 16 mag 2024  (0-12)   Min"));
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("lblPN_%1_1").arg(colle))->text(), QStringLiteral("13° C"));
    EXPECT_NE(b.registry().get<QLabel>(QStringLiteral("lblPN_%1_2").arg(colle))->text(), QStringLiteral(".."));
    // A place without a position keeps its empty slots.
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("lblPN_%1_1").arg(valle))->text(), QStringLiteral(".."));
    EXPECT_EQ(b.lbPrevMeteo->text(), QStringLiteral("PREVISIONI A 1 GG"));

    // Without the service the boxes keep their date and empty slots.
    Installation::current().setValue(QStringLiteral("Meteo/ForecastUrl"), QStringLiteral("https://127.0.0.1:1"));
    // The boxes are built anew before asking again, so the 13° C from the first answer can't
    // linger and the empty slot comes from the failed request.
    b.creaPnlBox(board::kForecastMode);
    b.Previsioni();
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("lblPN_%1_1").arg(colle))->text(), QStringLiteral(".."));
    EXPECT_EQ(b.registry().get<QLabel>(QStringLiteral("pnlData_") + colle)->text(),
              QStringLiteral("gio 16 mag 2024  (0-12)   Min"));

    // Without the service's key the board says so once, however often it asks.
    Installation::current().setValue(QStringLiteral("Meteo/ForecastKey"), QString());
    prompter->messages.clear();
    b.Previsioni();
    b.Previsioni();
    // Comparing the whole list checks the text and the count together: two requests must leave
    // exactly one message.
    EXPECT_EQ(prompter->messages, QStringList{forecastKeyMissingText()});
}

} } // namespace ORV_FILE_NS
