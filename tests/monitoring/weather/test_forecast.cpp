// The forecast client against a local HTTPS server serving a recorded
// answer: the request, the panels of the first two days, nulls, the per-item
// guards and the failure message.
#include "../../net/LocalServers.h"
#include "../../pictures/StorageServer.h"
#include "TestInstallation.h"

#include "base/Prompter.h"
#include "monitoring/weather/Forecast.h"
#include "monitoring/weather/SensorReadings.h"

#include <QJsonDocument>
#include <QLabel>
#include <QUrlQuery>
#include <QWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Runs the forecast functions on a fetched answer or on small JSON literals and reads back what
// they left on a set of labels. The names listed here, plain for the first panel and with a "2"
// added for the second, become the object names of the labels in Panels, and the forecast code and
// the checks meet through those names. ForecastTest supplies the installation with its icons, the
// recorded answer laid out for the server, and the prompter that collects messages. The first test
// takes the whole way from the request to the labels; the others cover failures and single items.
const char* const kBaseNames[] = {
    "imgNMoon",        "imgFMoon",       "ImgMoon",         "lbCresceCala",    "lbLunaPiena",     "lbNuovaLuna",
    "imgSunrise",      "imgSunset",      "lbSunRise",       "lbSunSet",        "imgTempMin",      "lbTempMin",
    "imgTempMax",      "lbTempMax",      "imgPrevMattino",  "imgPrevPom",      "lbPrevDescMattino", "lbPrevDescPom",
    "imgVentoMattina", "lbVentoMattina", "imgVentoPom",     "lbVentoPom",      "imgPerPrecMatt",  "lbPerPrecMat",
    "imgPerPrecPom",   "lbPerPrecPom",   "imgMMPioggiaMat", "lbMMPioggiaMat",  "imgMMPioggiaPom", "lbMMPioggiaPom",
    "imgUmiditaMat",   "lbUmiditaMat",   "imgUmiditaPom",   "lbUmiditaPom"};

// A window with the panels of today and of the day after.
struct Panels : QWidget {
    // Each label starts as "?", so a test can tell an item that was never written from one written
    // as "-", the text for a missing value. The window is the parent of the labels and deletes
    // them.
    Panels() {
        for (const QString& suffix : {QString(), QStringLiteral("2")})
            for (const char* n : kBaseNames) {
                auto* l = new QLabel(QStringLiteral("?"), this);
                l->setObjectName(QString::fromLatin1(n) + suffix);
            }
    }
    // The name must be one of the base names, with "2" for the second panel, or that of a label
    // added by the test: findChild gives null for any other and the result is used at once.
    QString text(const QString& name) const { return findChild<QLabel*>(name)->text(); }
    // Pictures are compared by the file name kept in the "meteoFile" property, not by their
    // pixels. A label that never got a picture gives an empty string.
    QString picture(const QString& name) const { return findChild<QLabel*>(name)->property("meteoFile").toString(); }
};

class ForecastTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        // The icons of the installation.
        for (const char* f : {"N", "F", "FQ", "WXC", "SUNRISE", "SUNSET", "TEMP_MIN", "TEMP_MAX", "na", "05", "11",
                              "12", "29", "VENTO0", "VENTO1", "VENTO2", "PRECIP0", "PRECIP1", "PRECIP2", "PRECIP3",
                              "MMPREC0", "MMPREC1", "MMPREC2", "MMPREC3", "UMIDITA0", "UMIDITA1", "UMIDITA2"})
            pictures::writeFile(inst.path(QStringLiteral("ProgramImages/IconeMeteo/%1.png").arg(QLatin1String(f))),
                                pictures::pngBytes(8));
        QFile answer(QStringLiteral(ORV_SOURCE_DIR "/tests/monitoring/data/forecast-5day.json"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty answer.
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
        recorded = answer.readAll();
        // The file's path under the root repeats the path of the service's URL, so a server that
        // hands out plain files answers the request without any code for it.
        pictures::writeFile(root.filePath(QStringLiteral("v3/wx/forecast/daily/5day")), recorded);
    }
    // Text that does not parse gives an empty object, so a slip in a literal looks like an answer
    // without items.
    QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

    // Declared first and so destroyed last, after the folder and the prompter below it.
    net::ScratchInstallation inst;
    QTemporaryDir root;
    QByteArray recorded;
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

TEST_F(ForecastTest, OneRequestFillsTheFirstTwoPanels) {
    // Without the test certificates the HTTPS server below has nothing to present, so the test
    // stops here.
    ASSERT_TRUE(net::TestCerts::instance().ok);
    net::LocalServer server({QStringLiteral("http"), QStringLiteral("--cert"),
                             net::TestCerts::instance().cert(QStringLiteral("good")), QStringLiteral("--key"),
                             net::TestCerts::instance().key(QStringLiteral("good")), QStringLiteral("--root"),
                             root.path()});
    ASSERT_TRUE(server.running());
    // The client is told which authority to accept, because the server's certificate comes from
    // the test set.
    inst.set(QStringLiteral("Web/CAFile"), net::TestCerts::instance().ca());
    inst.set(QStringLiteral("Meteo/ForecastUrl"), server.url(QStringLiteral("https"), QStringLiteral("/")));
    // The plus sign has a meaning of its own in a query string, so this key also shows whether it
    // arrives unchanged.
    inst.set(QStringLiteral("Meteo/ForecastKey"), QStringLiteral("chiave+prova"));

    // Fetched once and handed to both fills below, which is why the server has to count a single
    // request.
    const auto answer = GetJSonResponse(43.0564, 11.489);
    ASSERT_TRUE(answer.has_value());
    Panels w;
    // Day 1 goes to the labels without a suffix, day 2 to those ending in "2".
    GetWeatherForecast(1, QStringLiteral("ALL"), &w, QString(), answer);
    GetWeatherForecast(2, QStringLiteral("ALL"), &w, QStringLiteral("2"), answer);
    EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->messages.join(QLatin1Char('|')));

    // One request, with the path and keys of the service.
    const QList<QJsonObject> seen = server.stop();
    // Filling two panels must not ask twice. The check is fatal because first() needs an entry.
    ASSERT_EQ(seen.size(), 1);
    // The served text holds the path and query without a host, so a dummy one is put in front to
    // let QUrl split it.
    const QUrl asked(QStringLiteral("https://x") + seen.first().value(QStringLiteral("served")).toString());
    EXPECT_EQ(asked.path(), QStringLiteral("/v3/wx/forecast/daily/5day"));
    const QUrlQuery q(asked);
    // Coordinates go out with seven decimals: 11.489 becomes 11.4890000.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("geocode")), QStringLiteral("43.0564000,11.4890000"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("units")), QStringLiteral("m"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("language")), QStringLiteral("it-IT"));
    // QUrlQuery leaves an encoded plus as %2B unless full decoding is asked for, so the comparison
    // needs this flag.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("apiKey"), QUrl::FullyDecoded), QStringLiteral("chiave+prova"));

    // A row sets either the text or the picture and leaves the other null. The loop looks at the
    // text first, so a picture given beside a text would go unchecked.
    struct Case {
        const char* component;
        const char* text;      // label text, or
        const char* picture;   // picture file
    };
    // The moon rows agree with a phase day of 7: 14 - 7 = 7 days to the full moon and 29 - 7 = 22
    // to the new one.
    const Case cases[] = {
        // Today: the day part is over (nulls), the night part is there.
        {"lbCresceCala", "Crescente", nullptr},     {"lbLunaPiena", "tra 7 gg", nullptr},
        {"lbNuovaLuna", "tra 22 gg", nullptr},      {"ImgMoon", nullptr, "FQ.png"},
        {"imgNMoon", nullptr, "N.png"},             {"lbSunRise", "05:48", nullptr},
        {"lbSunSet", "20:31", nullptr},             {"lbTempMin", "12° C", nullptr},
        {"lbTempMax", "-", nullptr},                {"imgTempMax", nullptr, "TEMP_MAX.png"},
        {"imgPrevMattino", nullptr, "na.png"},      {"imgPrevPom", nullptr, "29.png"},
        {"lbPrevDescMattino", "-", nullptr},        {"lbPrevDescPom", "Poco nuvoloso, minime 12°C.", nullptr},
        {"lbVentoMattina", "-", nullptr},           {"imgVentoMattina", nullptr, "na.png"},
        {"lbVentoPom", "5 Km/h", nullptr},          {"imgVentoPom", nullptr, "VENTO0.png"},
        {"lbPerPrecMat", "-", nullptr},             {"lbPerPrecPom", "10 %", nullptr},
        {"imgPerPrecPom", nullptr, "PRECIP0.png"},  {"lbMMPioggiaMat", "-", nullptr},
        {"lbUmiditaPom", "78 %", nullptr},          {"imgUmiditaPom", nullptr, "UMIDITA2.png"},
        // Tomorrow.
        {"lbCresceCala2", "Crescente", nullptr},    {"lbTempMin2", "13° C", nullptr},
        {"lbTempMax2", "25° C", nullptr},           {"imgPrevMattino2", nullptr, "11.png"},
        {"imgPrevPom2", nullptr, "12.png"},         {"lbPrevDescMattino2", "Pioggia, massime 25°C. Venti da SO, 15 km/h.", nullptr},
        {"lbVentoMattina2", "10 Km/h", nullptr},    {"imgVentoMattina2", nullptr, "VENTO1.png"},
        {"imgVentoPom2", nullptr, "VENTO2.png"},    {"imgPerPrecMatt2", nullptr, "PRECIP1.png"},
        {"imgPerPrecPom2", nullptr, "PRECIP2.png"}, {"lbMMPioggiaMat2", "0.5 mm", nullptr},
        {"imgMMPioggiaMat2", nullptr, "MMPREC1.png"}, {"imgMMPioggiaPom2", nullptr, "MMPREC2.png"},
        {"imgUmiditaMat2", nullptr, "UMIDITA2.png"}, {"imgUmiditaPom2", nullptr, "UMIDITA0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The expected texts hold degree signs and are read as UTF-8; the names are plain ASCII,
        // for which Latin-1 is enough.
        if (c.text)
            EXPECT_EQ(w.text(QString::fromLatin1(c.component)), QString::fromUtf8(c.text));
        else
            EXPECT_EQ(w.picture(QString::fromLatin1(c.component)), QString::fromLatin1(c.picture));
    }
}

TEST_F(ForecastTest, NoServerOrNoDaypartTellsAndLeavesThePanels) {
    // Nothing listens on this port, so the connection fails without leaving the machine.
    inst.set(QStringLiteral("Meteo/ForecastUrl"),
             QStringLiteral("https://127.0.0.1:%1").arg(net::closedPort()));
    const auto none = GetJSonResponse(43.0, 11.0);
    EXPECT_FALSE(none.has_value());
    Panels w;
    GetWeatherForecast(1, QStringLiteral("ALL"), &w, QString(), none);
    // The list covers the fetch and the fill together, so the failure is told once and not by
    // both.
    EXPECT_EQ(prompter->messages, QStringList{forecastFailedText()});
    EXPECT_EQ(w.text(QStringLiteral("lbTempMin")), QStringLiteral("?"));

    // No day parts: the daily items are written, then the same message.
    prompter->messages.clear();
    GetWeatherForecast(1, QStringLiteral("ALL"), &w, QString(),
                       object(R"({"temperatureMin": [-3], "temperatureMax": [null], "daypart": []})"));
    EXPECT_EQ(prompter->messages, QStringList{forecastFailedText()});
    EXPECT_EQ(w.text(QStringLiteral("lbTempMin")), QStringLiteral("-3° C"));
    EXPECT_EQ(w.text(QStringLiteral("lbTempMax")), QStringLiteral("-"));
    // Wind comes from the day parts, so its label keeps the "?" while the daily temperatures above
    // were written.
    EXPECT_EQ(w.text(QStringLiteral("lbVentoPom")), QStringLiteral("?"));
    prompter->messages.clear();
    // A list whose one entry is null counts as no day parts, just like the empty list.
    GetWeatherForecast(1, QStringLiteral("ALL"), &w, QString(), object(R"({"daypart": [null]})"));
    EXPECT_EQ(prompter->messages, QStringList{forecastFailedText()});
}

TEST_F(ForecastTest, MoonDaysAndNightRainAndGuards) {
    struct Moon {
        const char* json;
        const char* phase;
        const char* full;
        const char* fresh;
    };
    // The counts follow a cycle of 29 days with the full moon on day 14. The new moon is 29 - day
    // away: 15 for day 14, 9 for day 20. The full moon is 14 - day away, plus 29 once day 14 is
    // reached: 14 for day 0, 29 for day 14 itself, 23 for day 20.
    const Moon moons[] = {{R"({"moonPhaseDay": [14]})", "Luna Piena", "tra 29 gg", "tra 15 gg"},
                          {R"({"moonPhaseDay": [20]})", "Calante", "tra 23 gg", "tra 9 gg"},
                          {R"({"moonPhaseDay": [0]})", "Crescente", "tra 14 gg", "tra 29 gg"}};
    for (const Moon& m : moons) {
        SCOPED_TRACE(m.json);
        // A new window per case, so no text can be left over from the case before.
        Panels w;
        GetWeatherForecastMOON(1, object(m.json), &w, QString());
        EXPECT_EQ(w.text(QStringLiteral("lbCresceCala")), QString::fromLatin1(m.phase));
        EXPECT_EQ(w.text(QStringLiteral("lbLunaPiena")), QString::fromLatin1(m.full));
        EXPECT_EQ(w.text(QStringLiteral("lbNuovaLuna")), QString::fromLatin1(m.fresh));
    }
    // Night rain has its own three levels; a bad number stops its item only.
    Panels w;
    // The first number is the day's and the second the night's. The same 0.5 is level 1 by day
    // here and level 2 by night in the next call.
    GetWeatherForecastQPF(1, object(R"({"qpf": [0.5, 0.06]})"), &w, QString());
    EXPECT_EQ(w.picture(QStringLiteral("imgMMPioggiaMat")), QStringLiteral("MMPREC1.png"));
    EXPECT_EQ(w.picture(QStringLiteral("imgMMPioggiaPom")), QStringLiteral("MMPREC1.png"));
    GetWeatherForecastQPF(1, object(R"({"qpf": [0.9, 0.5]})"), &w, QString());
    EXPECT_EQ(w.picture(QStringLiteral("imgMMPioggiaMat")), QStringLiteral("MMPREC3.png"));
    EXPECT_EQ(w.picture(QStringLiteral("imgMMPioggiaPom")), QStringLiteral("MMPREC2.png"));
    GetWeatherForecastWIND(1, object(R"({"windSpeed": ["forte", 3]})"), &w, QString());
    // Exactly one message also shows that the moon and rain calls above raised none.
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("WIND exception \r\n")));
    GetWeatherForecastMOON(1, object(R"({"moonPhaseCode": ["F"], "moonPhaseDay": ["luna"]})"), &w, QString());
    EXPECT_TRUE(prompter->messages.last().startsWith(QStringLiteral("MOON exception \r\n")));
    // The unreadable day does not cost the picture: the phase code in the same answer was good and
    // still named its file.
    EXPECT_EQ(w.picture(QStringLiteral("ImgMoon")), QStringLiteral("F.png"));
    // A code that is no phase code names no file.
    for (const char* bad : {R"({"moonPhaseCode": ["../../x"]})", R"({"moonPhaseCode": ["F/../N"]})"}) {
        // A new window again, since the label in w already carries F.png and an empty name could
        // not be seen there.
        Panels p;
        GetWeatherForecastMOON(1, object(bad), &p, QString());
        EXPECT_EQ(p.picture(QStringLiteral("ImgMoon")), QString()) << bad;
    }
    // Override names: the board's single targets.
    auto* lb = new QLabel(&w);
    lb->setObjectName(QStringLiteral("lbBox7"));
    // The value goes to the named label instead of the panel's own. Asked with 3 for the
    // afternoon, it takes the entry at position 3 counting from zero, which is 45.
    GetWeatherForecastHUMIDITY(3, object(R"({"relativeHumidity": [1, 2, 3, 45]})"), &w, QString(),
                               QStringLiteral("lbBox7"), QString(), QStringLiteral("POMERIGGIO"));
    EXPECT_EQ(lb->text(), QStringLiteral("45 %"));
    // Days and items.
    EXPECT_EQ(dayPartIndex(1), 1);
    // Twice the day less one: 2 * 6 - 1 = 11. The 9 below comes back as it is, not as 17.
    EXPECT_EQ(dayPartIndex(6), 11);
    EXPECT_EQ(dayPartIndex(9), 9);
    // Positions count from one here, so 2 is the null, shown as "-". A position past the end gives
    // an empty text instead.
    EXPECT_EQ(FormatJsonStr(QStringLiteral("[\"a\",null,3]"), 2), QStringLiteral("-"));
    EXPECT_EQ(FormatJsonStr(QStringLiteral("[1,2]"), 5), QString());
}

} } // namespace ORV_FILE_NS
