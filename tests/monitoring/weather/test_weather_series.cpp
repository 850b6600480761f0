// Station readings: the summaries the database keeps, the reading texts and
// icons, the sensor charts and the station panel of the coverage analysis.
#include "WeatherFixture.h"

#include "monitoring/weather/SensorReadings.h"
#include "monitoring/weather/StationLists.h"
#include "monitoring/weather/StationPanel.h"
#include "monitoring/weather/WeatherCharts.h"
#include "toolkit/OpenerIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

// Checks the way of a reading from the database to the screen: summaries per period, then the text
// and icon of a value, then the points of the charts and of the station panel. SeriesTest lays out
// stations whose numbers or series resemble each other, so that a loose match would bring in
// foreign values, and its tests add the readings they need. Times are fixed in May 2024, because
// the rule on old readings and the day ranges depend on the clock. The last test stands apart with
// an installation of its own and the demo data.
TEST(SensorIcons, TheLevelsOfEachKind) {
    struct Case {
        QString kind;
        const char* value;
        const char* icon;
    };
    // Values are texts in the Italian form, with a decimal comma and a dot for thousands. The rows
    // sit on both sides of the limits: humidity 60,0 is still the middle level and 60,1 the top
    // one, while temperature and battery change at 10,0 itself. A text that is no number gets the
    // low temperature icon, and an unlisted kind gets the "_na" one.
    const Case cases[] = {
        {sensor::kTemperature, "9,9", "TEMP_MIN.png"},   {sensor::kTemperature, "10,0", "TEMP_MAX.png"},
        {sensor::kHumidity, "30,0", "UMIDITA0.png"},     {sensor::kHumidity, "60,0", "UMIDITA1.png"},
        {sensor::kHumidity, "60,1", "UMIDITA2.png"},     {sensor::kWindspeed, "5,0", "VENTO0.png"},
        {sensor::kWindspeed, "10,0", "VENTO1.png"},      {sensor::kWindspeed, "10,1", "VENTO2.png"},
        {sensor::kWetness, "10,0", "bagnatura1.png"},    {sensor::kWetness, "50,0", "bagnatura2.png"},
        {sensor::kWetness, "50,1", "bagnatura3.png"},    {sensor::kRain, "0,2", "MMPREC0.png"},
        {sensor::kRain, "0,5", "MMPREC1.png"},           {sensor::kRain, "0,8", "MMPREC2.png"},
        {sensor::kRain, "0,9", "MMPREC3.png"},           {sensor::kRain, "1.234,6", "MMPREC3.png"},
        {sensor::kBattery, "9,9", "108_KO.png"},         {sensor::kBattery, "10,0", "108.png"},
        {sensor::kTemperature, "n.d.", "TEMP_MIN.png"},  {QStringLiteral("soilmoisture"), "40,0", "_na.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + QLatin1Char(' ') + QString::fromLatin1(c.value)).toStdString());
        EXPECT_EQ(sensIconName(c.kind, QString::fromLatin1(c.value)), QString::fromLatin1(c.icon));
    }
    // The folder in front depends on the installation, so just the end of the path is compared.
    EXPECT_TRUE(getImgSensValue(sensor::kBattery, QStringLiteral("50")).endsWith(QStringLiteral("IconeMeteo/108.png")));
}

namespace {

// Station 12 at Colle with temperature, battery and rain; station 112012,
// whose number holds the same digits, and the other account's station with
// a series carrying "-00012-" too.
class SeriesTest : public WeatherTest {
protected:
    void SetUp() override {
        // The base class goes first: the rows below need the database it prepares.
        WeatherTest::SetUp();
        device(12, LandEstate::kColle, "METEO COLLE");
        device(112012, LandEstate::kColle, "METEO LUNGO");
        // Switched off, so it has to stay out of the panel's station list.
        device(13, LandEstate::kColle, "SPENTA", {{"ATTIVO", "FALSE"}});
        // The account may already be there, and a second row with its id is not wanted.
        if (MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ACCOUNT WHERE ID = 200")).toInt() == 0)
            insertRow(QStringLiteral("ACCOUNT"), {{"ID", 200}, {"CODICE", "200"}, {"NOME", "Altro"}});
        device(77, 2201, "ALTRUI", {}, 200);
        series(5001, 12, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
        series(5002, 12, LandEstate::kColle, QStringLiteral("battery"), QStringLiteral("%"));
        series(5003, 12, LandEstate::kColle, QStringLiteral("rain"), QStringLiteral("mm"));
        series(5004, 112012, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
        // The last argument puts station 12's digits into a series of station 77, so the digits
        // alone must not decide whose series it is.
        series(5005, 77, 2201, QStringLiteral("temperature"), QStringLiteral("°C"), 200, QStringLiteral("00012"));
    }
    // Finds the one summary that starts exactly at the given time. Without such a row the map is
    // empty and its values read as 0, so callers should check for that first.
    static QVariantMap summary(int series, const QString& period, const QDateTime& start) {
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT "
                                                    "FROM DATA_SUMMARY WHERE SERIES = :S AND PERIOD = :P "
                                                    "AND DATE_MIN = :D"),
                                     {{"S", series}, {"P", period}, {"D", start}});
        if (!q.next())
            return {};
        return {{"MIN", q.value(0).toDouble()}, {"AVG", q.value(1).toDouble()}, {"MAX", q.value(2).toDouble()},
                {"SUM", q.value(3).toDouble()}, {"COUNT", q.value(4).toInt()}};
    }
};

} // namespace

TEST_F(SeriesTest, AReadingUpdatesEveryPeriodAndTheLatest) {
    // Both readings fall into the same period at every level, down to the T period that starts at
    // 14:30.
    reading(5001, at(14, 14, 31), 10.0);
    reading(5001, at(14, 14, 37, 25), 14.0);
    struct Case {
        const char* period;
        QDateTime start;
    };
    const Case cases[] = {{"T", at(14, 14, 30)},
                          {"H", at(14, 14, 0)},
                          {"D", at(14, 0, 0)},
                          {"M", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
                          {"Y", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}};
    // 10 and 14 give the sum 24, the count 2 and the average 12 in all five periods.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const QVariantMap s = summary(5001, QString::fromLatin1(c.period), c.start);
        ASSERT_FALSE(s.isEmpty());
        EXPECT_EQ(s.value("MIN").toDouble(), 10.0);
        EXPECT_EQ(s.value("AVG").toDouble(), 12.0);
        EXPECT_EQ(s.value("MAX").toDouble(), 14.0);
        EXPECT_EQ(s.value("SUM").toDouble(), 24.0);
        EXPECT_EQ(s.value("COUNT").toInt(), 2);
    }
    // The L summary starts at the time of the reading itself, and its average is that single
    // value, 14 and not 12.
    EXPECT_EQ(summary(5001, QStringLiteral("L"), at(14, 14, 37, 25)).value("AVG").toDouble(), 14.0);
    // An older reading does not move the latest one.
    reading(5001, at(13, 9, 0), 3.0);
    // Had the older reading taken over, no L row would start at this time and the lookup would
    // give 0.
    EXPECT_EQ(summary(5001, QStringLiteral("L"), at(14, 14, 37, 25)).value("AVG").toDouble(), 14.0);
}

TEST_F(SeriesTest, ReadingTextsAndTheTwoHourRule) {
    const QString ids = stationSeriesIds(12);
    // Series 5004 of station 112012 stays out, although that number contains 12.
    EXPECT_EQ(ids, QStringLiteral("5001,5002,5003"));
    EXPECT_EQ(stationSeriesIds(99), QString());

    // Three hours old: the temperature does not count, the battery does.
    reading(5001, at(15, 7, 0), 21.5);
    reading(5002, at(15, 7, 0), 87.25);
    EXPECT_EQ(getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("L"), {}), QString());
    // Three fields: the value with one decimal, the value with two and its unit, and the time of
    // the reading. 87.25 becomes 87,3 in the first.
    EXPECT_EQ(getMeteoSensValue(ids, sensor::kBattery, QStringLiteral("L"), {}),
              QStringLiteral("87,3;87,25 %;15/05/2024 07:00:00"));

    // Recent enough to count, and large enough to show the dot for thousands.
    reading(5001, at(15, 9, 30), 1234.567);
    const QString t = getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("L"), {});
    EXPECT_EQ(t, QStringLiteral("1.234,6;1.234,57 °C;15/05/2024 09:30:00"));
    // The first field is the form that the icon lookup reads.
    EXPECT_EQ(sensIconName(sensor::kTemperature, t.section(QLatin1Char(';'), 0, 0)), QStringLiteral("TEMP_MAX.png"));

    // A day's average.
    EXPECT_EQ(getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("D"), QStringLiteral("15.05.2024"))
                  .section(QLatin1Char(';'), 0, 1),
              QStringLiteral("628,0;628,03 °C"));
    // A day without rain readings gives an empty text, not zero.
    EXPECT_EQ(getMeteoSensValue(ids, sensor::kRain, QStringLiteral("D"), QStringLiteral("15.05.2024")), QString());
    // No list, or not a list of ids: nothing.
    EXPECT_EQ(getMeteoSensValue(QString(), sensor::kBattery, QStringLiteral("L"), {}), QString());
    // Series 5002 has a reading, so the empty result comes from the form of the list and not from
    // a lack of data.
    EXPECT_EQ(getMeteoSensValue(QStringLiteral("5002) OR (1=1"), sensor::kBattery, QStringLiteral("L"), {}),
              QString());
}

TEST_F(SeriesTest, ChartsOfTheStationOnly) {
    // The readings sit at both ends of the range from 10 to 12 May. The one at 23:55 shows that
    // the last day counts in full, not just up to its midnight.
    reading(5001, at(10, 0, 5), 8.0);
    reading(5001, at(12, 23, 55), 20.0);    // the last day, at its end
    reading(5001, at(13, 12, 0), 30.0);     // after the range
    reading(5003, at(11, 6, 0), 0.5);
    reading(5003, at(11, 7, 0), 1.5);
    reading(5004, at(11, 6, 0), 99.0);      // station 112012
    reading(5005, at(11, 6, 0), 77.0, 200); // the other account

    MeteoChartRequest r;
    r.station = stationNumber(12);
    r.from = QDate(2024, 5, 10);
    r.to = QDate(2024, 5, 12);
    r.rain = true;
    r.humidity = false;
    MeteoChartData d = loadMeteoChart(r);
    // Fatal, because at() below needs both points. A third point would mean that the reading of
    // the 13th or another station's had slipped in.
    ASSERT_EQ(d.temperature.size(), 2);
    EXPECT_EQ(d.temperature.at(0).v, 8.0);
    EXPECT_EQ(d.temperature.at(1).v, 20.0);
    ASSERT_EQ(d.rain.size(), 1);
    EXPECT_EQ(d.rain.at(0).v, 24.0);   // daily rain: 24 times the average of 1.0
    // Two days of temperature and one of rain.
    EXPECT_EQ(d.rows, 3);

    // By hour and with the maximum, the two rain readings stay apart and keep their own values,
    // without the factor of 24.
    r.period = QStringLiteral("H");
    r.aggregate = Aggregate::Max;
    d = loadMeteoChart(r);
    ASSERT_EQ(d.rain.size(), 2);
    EXPECT_EQ(d.rain.at(0).v, 0.5);
    EXPECT_EQ(d.rain.at(1).v, 1.5);

    // The charts: with rows both show; with no sensor ticked the first one
    // shows empty and the second hides.
    SensorChart first(SensorChart::Kind::TempUmidita), second(SensorChart::Kind::PioggiaFoglia);
    attivaChartMeteo(r, &first, &second);
    // isHidden() is asked instead of isVisible(), because the charts have not been shown and
    // isVisible() would be false for both.
    EXPECT_FALSE(first.isHidden());
    EXPECT_FALSE(second.isHidden());
    EXPECT_EQ(first.pointsOf(QStringLiteral("TEMP. °C")).size(), 2);
    EXPECT_EQ(second.pointsOf(QStringLiteral("PIOGGIA mm")).size(), 2);
    // Wetness has its title although the station has no such series: the titles do not wait for
    // rows.
    EXPECT_EQ(second.seriesTitles(), (QStringList{QStringLiteral("PIOGGIA mm"), QStringLiteral("BAGNATURA FOGLIA %")}));
    r.temperature = r.humidity = r.wetness = r.rain = false;
    attivaChartMeteo(r, &first, &second);
    EXPECT_FALSE(first.isHidden());
    EXPECT_TRUE(second.isHidden());
    // The points of the earlier call are cleared, not left under an empty request.
    EXPECT_TRUE(first.pointsOf(QStringLiteral("TEMP. °C")).isEmpty());
}

TEST_F(SeriesTest, DevicesOfAPlaceByKind) {
    device(14, LandEstate::kColle, "CAMERA", {{"TIPO_HDW", "TELECAMERA"}});
    QStringList l;
    getTLCofLocation(QStringLiteral("TELECAMERA"), LandEstate::kColle, l);
    // Entries are "id;name". The ordinary stations at the same place are left out by their kind.
    EXPECT_EQ(l, QStringList{QStringLiteral("14;CAMERA")});
    getTLCofLocation(QStringLiteral("TELECAMERA"), LandEstate::kValle, l);
    // The list still held the camera before this call, so the function empties it first.
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(SeriesTest, TheCoveragePanelChartsTheChosenStation) {
    reading(5001, at(14, 9, 0), 18.0);
    const FormFactory make = areas->form(QString::fromLatin1(openers::kStationChartForm));
    ASSERT_TRUE(make);
    // Made without a parent, so the pointer owns the panel.
    std::unique_ptr<QDialog> dlg(make(nullptr));
    auto* panel = qobject_cast<CoverageStationPanel*>(dlg.get());
    ASSERT_NE(panel, nullptr);
    panel->show();
    // The spies start here, and the counts below cover what happens after the panel is shown.
    QSignalSpy refreshed(panel, &StationChartPanel::refreshRequested);
    QSignalSpy reset(panel, &StationChartPanel::resetRequested);
    EXPECT_TRUE(panel->rbGiorno->isChecked());
    EXPECT_TRUE(panel->rbAVG->isChecked());
    EXPECT_FALSE(panel->cbPioggia->isChecked());
    EXPECT_FALSE(panel->chartShown());

    panel->setDates(QDate(2024, 5, 10), QDate(2024, 5, 15));
    panel->cbLuoghiChart->setCurrentIndex(panel->cbLuoghiChart->findText(QStringLiteral("Colle")));
    emit panel->cbLuoghiChart->activated(panel->cbLuoghiChart->currentIndex());
    EXPECT_EQ(panel->placeId(), LandEstate::kColle);
    // The active stations of the place only.
    QStringList stations;
    for (int i = 0; i < panel->cbStazioni->count(); ++i)
        stations << panel->cbStazioni->itemText(i);
    EXPECT_EQ(stations, (QStringList{QString(), QStringLiteral("METEO COLLE"), QStringLiteral("METEO LUNGO")}));
    // Picking a place asks for one refresh even though no station is chosen yet; setting the dates
    // and filling the list add none.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(panel->chartShown());

    // Index 0 is the blank entry, so 1 is METEO COLLE. Its one reading, on the 14th, lies inside
    // the dates set above and gives one point.
    panel->cbStazioni->setCurrentIndex(1);
    emit panel->cbStazioni->activated(1);
    EXPECT_TRUE(panel->chartShown());
    EXPECT_EQ(panel->dbcTempUmidita->pointsOf(QStringLiteral("TEMP. °C")).size(), 1);
    EXPECT_EQ(refreshed.count(), 2);

    panel->cbPioggia->setChecked(true);
    panel->imgResetAC->click();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_FALSE(panel->cbPioggia->isChecked());
    // 0 stands for no place.
    EXPECT_EQ(panel->placeId(), 0);
    // A refresh with nothing chosen must leave the chart hidden, not bring back the last
    // station's.
    panel->refreshChart();
    EXPECT_FALSE(panel->chartShown());
}

// The demo estate has working stations: a recent reading on the board and a
// week of charts.
TEST(WeatherDemo, TheDemoStationsHaveRecentReadings) {
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2024, 5, 15);
    Clock::set(QDateTime(today, QTime(10, 20)));
    writeDemoEstate(100, today);
    // The station is looked up by its model, so the test does not rely on an id. No match gives 0,
    // which the next check stops.
    const qint64 station =
        MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM HARDWARE WHERE MODELLO = 'PRO 2'")).toLongLong();
    ASSERT_GT(station, 0);
    const QString ids = stationSeriesIds(station);
    // Four commas separate five series.
    EXPECT_EQ(ids.count(QLatin1Char(',')), 4);
    EXPECT_FALSE(getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("L"), {}).isEmpty());
    MeteoChartRequest r;
    r.station = stationNumber(station);
    // Both ends count: seven days back plus today make the 8 daily points expected below.
    r.from = today.addDays(-7);
    r.to = today;
    r.rain = true;
    const MeteoChartData d = loadMeteoChart(r);
    EXPECT_EQ(d.temperature.size(), 8);
    EXPECT_EQ(d.rain.size(), 8);
    // The clock is shared by the whole test program, so it is put back for the tests that follow.
    Clock::reset();
}

} } // namespace ORV_FILE_NS
