/*
 * Fetches a five-day forecast as JSON and writes it into the labels and pictures of a form, which
 * are found by object name plus a suffix. GetJSonResponse makes the request; GetWeatherForecast
 * takes its result and runs one item or all of them. Moon, sun and temperature are read from the
 * answer's top level by day, the other items from its "daypart" object, where each day takes two
 * positions, day and night. Each item runs inside guarded, so a value that cannot be read stops
 * that item with a message while the following ones still run.
 */
#include "monitoring/weather/Forecast.h"

#include "monitoring/weather/SensorReadings.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "toolkit/Conversions.h"
#include "toolkit/net/Net.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <stdexcept>

namespace orv::monitoring {

namespace {

// Falls back to the default when no installation is loaded. A configured value is trimmed, so
// stray blanks around it don't end up in a URL.
QString setting(const char* key, const char* def) {
    if (!Installation::hasCurrent())
        return QString::fromLatin1(def);
    return Installation::current().text(QString::fromLatin1(key), QString::fromLatin1(def)).trimmed();
}

// Cuts all trailing slashes, so that a path starting with "/" can be appended without doubling it.
QString withoutSlash(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// A number as the service writes it; anything else stops the item.
double number(const QString& value) {
    // The C locale expects a point as decimal sign whatever the user's regional settings: "12.5"
    // is read as 12.5. A text such as "-" throws, and guarded turns the exception into a message.
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' non è un valore numerico valido").arg(value).toStdString());
    return v;
}

int wholeNumber(const QString& value) {
    bool ok = false;
    // Stricter than number: "14" is accepted, "14.0" throws.
    const int v = value.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' non è un numero intero valido").arg(value).toStdString());
    return v;
}

// A number, or 0 when it cannot be read.
double numberOrZero(const QString& value) {
    // For items where an unreadable value should still choose a picture, the lowest one, instead
    // of stopping.
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    return ok ? v : 0;
}

// Returns the array as compact JSON, the form FormatJsonStr takes apart; anything but an array
// gives an empty text.
QString arrayText(const QJsonValue& v) {
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// The element n (from 1) of a member array, through FormatJsonStr; nullopt
// when the member is missing (its targets stay as they were).
std::optional<QString> item(const QJsonObject& o, const char* member, int n) {
    // A missing member and an empty element are different results: the first gives nullopt and the
    // form stays as it is, the second gives "-", which callers show.
    const QJsonValue v = o.value(QLatin1String(member));
    if (!v.isArray())
        return std::nullopt;
    return FormatJsonStr(arrayText(v), n);
}

QString icon(const QString& file) { return QDir(meteoIconsFolder()).filePath(file); }

// Runs one item; a failure is told with its tag and the items already
// written stay.
void guarded(const char* tag, const std::function<void()>& work) {
    // Steps after the throwing one are skipped, but the exception goes no further, so the caller
    // carries on with its next item.
    try {
        work();
    } catch (const std::exception& e) {
        Prompter::instance().message(QString::fromLatin1(tag) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()),
                                     Prompter::Kind::Error);
    }
}

// "-" is what FormatJsonStr makes of a JSON null; an empty text counts as no value too.
bool isNull(const QString& v) { return v == QLatin1String("-") || v.isEmpty(); }

// One part (day or night) of a day-part item into its label and image.
struct Target {
    QString label, image;
};

// The targets of a two-part item: the default names plus suffix, or, with
// names, only the part chosen by which.
QList<std::pair<int, Target>> partTargets(int index, const QString& suffix, const char* lbDay, const char* imgDay,
                                          const char* lbNight, const char* imgNight, const QString& lbName,
                                          const QString& imgName, const QString& which) {
    // For index 3 with no names given, the result is the day target at 3 and the night target at
    // 4. With a name given, only one part is returned, and a label or image left unnamed keeps the
    // default name of that part.
    const Target day{QString::fromLatin1(lbDay) + suffix, QString::fromLatin1(imgDay) + suffix};
    const Target night{QString::fromLatin1(lbNight) + suffix, QString::fromLatin1(imgNight) + suffix};
    if (lbName.isEmpty() && imgName.isEmpty())
        return {{index, day}, {index + 1, night}};
    // Only "POMERIGGIO", in any letter case, selects the night part; every other text, an empty
    // one included, means the day part.
    const bool isNight = which.compare(QLatin1String("POMERIGGIO"), Qt::CaseInsensitive) == 0;
    Target t = isNight ? night : day;
    if (!lbName.isEmpty())
        t.label = lbName;
    if (!imgName.isEmpty())
        t.image = imgName;
    return {{isNight ? index + 1 : index, t}};
}

} // namespace

// Trailing slashes are cut because forecastRequestUrl appends a path that begins with one.
QString forecastServiceUrl() { return withoutSlash(setting("Meteo/ForecastUrl", "https://api.weather.com")); }
QString forecastServiceKey() { return setting("Meteo/ForecastKey", ""); }
QString forecastSiteUrl() { return withoutSlash(setting("Meteo/Sito3BMeteoUrl", "https://www.3bmeteo.com")); }
QString windMapUrl() { return withoutSlash(setting("Meteo/WindyUrl", "https://www.windy.com")); }

// Coordinates are written with a decimal point and seven decimals, so 41.9 becomes 41.9000000. The
// five values go to a single arg call, which replaces them in one pass: with chained calls, a
// percent sequence in the encoded key could be taken for a placeholder. The resulting URL contains
// the key.
QString forecastRequestUrl(double lat, double lng) {
    return forecastServiceUrl() +
           QStringLiteral("/v3/wx/forecast/daily/5day?geocode=%1,%2&format=json&units=%3&language=%4&apiKey=%5")
               .arg(QString::number(lat, 'f', 7), QString::number(lng, 'f', 7), QStringLiteral("m"),
                    QStringLiteral("it-IT"),
                    QString::fromLatin1(QUrl::toPercentEncoding(forecastServiceKey())));
}

// Gives nullopt alike for a failed request, a body that is not valid JSON and JSON that is not an
// object. GetWeatherForecast shows one message for all three.
std::optional<QJsonObject> GetJSonResponse(double lat, double lng) {
    // Limits the wait to 20 seconds and the body to 4 MiB (4194304 bytes).
    net::HttpOptions opt;
    opt.timeoutSeconds = 20;
    opt.maxBytes = 4 * 1024 * 1024;
    const net::HttpResponse r = net::get(forecastRequestUrl(lat, lng), opt);
    if (!r.ok())
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString forecastFailedText() { return QStringLiteral("Controllo Previsioni del tempo2: impossibile connettersi"); }

QString forecastKeyMissingText() {
    return QStringLiteral("Previsioni del tempo non disponibili: la chiave del servizio previsioni non è impostata "
                          "nelle impostazioni dell'installazione (orvantia.ini, voce Meteo/ForecastKey).");
}

// Turns a day from 1 to 6 into the position of its day part, counted from 1: day 1 gives 1, day 2
// gives 3, day 6 gives 11. The night part is the next position. Other values come back unchanged.
int dayPartIndex(int day) { return day >= 1 && day <= 6 ? day * 2 - 1 : day; }

// Strips brackets and quotes, turns null into "-" and takes column n, counted from 1: for
// ["12",null,7] the text becomes 12,-,7 and column 2 is "-". It splits on commas, so it suits only
// arrays whose elements hold none; the narratives are read another way.
QString FormatJsonStr(const QString& text, int n) {
    QString t = text;
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    t.replace(QStringLiteral("null"), QStringLiteral("-"));
    return CsvCol(t, QLatin1Char(','), n);
}

// Changes nothing when the file is missing or unreadable or the label is not found, so the picture
// shown before stays. The form itself may be the label.
void LoadImgMeteo(const QString& fileName, const QString& imageName, QWidget* form) {
    if (!form || !QFileInfo(fileName).isFile())
        return;
    QLabel* img = form->objectName() == imageName ? qobject_cast<QLabel*>(form) : form->findChild<QLabel*>(imageName);
    if (!img)
        return;
    const QPixmap p(fileName);
    if (p.isNull())
        return;
    img->setPixmap(p);
    // Keeps the file name on the label, since a pixmap doesn't tell which file it came from.
    img->setProperty("meteoFile", QFileInfo(fileName).fileName());
    img->update();
}

// Updates every label of that name below the form. Unlike LoadImgMeteo, it doesn't consider the
// form itself.
void UpdateLbCaption(const QString& lbName, const QString& caption, QWidget* form) {
    if (!form)
        return;
    for (QLabel* lb : form->findChildren<QLabel*>(lbName)) {
        lb->setText(caption);
        lb->update();
    }
}

// The two fixed pictures and the phase picture come first, so they are already in place if the
// phase day cannot be read.
void GetWeatherForecastMOON(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix) {
    guarded("MOON exception ", [&] {
        LoadImgMeteo(icon(QStringLiteral("N.png")), QStringLiteral("imgNMoon") + suffix, form);
        LoadImgMeteo(icon(QStringLiteral("F.png")), QStringLiteral("imgFMoon") + suffix, form);
        // The phase code names a picture: only a code of its form ("F",
        // "WXC") becomes a file name.
        static const QRegularExpression phaseCode(QStringLiteral("^[A-Z]{1,3}$"));
        // An empty element arrives as "-", fails the pattern and leaves the phase picture as it
        // was.
        if (const auto code = item(forecast, "moonPhaseCode", day); code && phaseCode.match(*code).hasMatch())
            LoadImgMeteo(icon(*code + QStringLiteral(".png")), QStringLiteral("ImgMoon") + suffix, form);
        const auto dayText = item(forecast, "moonPhaseDay", day);
        if (!dayText)
            return;
        // Throws on "-", in which case the three captions below keep their former text and the
        // user gets the message.
        const int d = wholeNumber(*dayText);
        UpdateLbCaption(QStringLiteral("lbCresceCala") + suffix,
                        d == 14 ? QStringLiteral("Luna Piena")
                                : d > 14 ? QStringLiteral("Calante") : QStringLiteral("Crescente"),
                        form);
        // Counts on a cycle of 29 days with the full moon at day 14. Before it, day 10 gives 14 -
        // 10 = 4 days; after it the next one falls at 14 + 29 = 43, so day 20 gives 23. Day 14
        // itself is written as 29 below.
        const int toFull = d < 14 ? 14 - d : 43 - d;
        UpdateLbCaption(QStringLiteral("lbLunaPiena") + suffix,
                        d == 14 ? QStringLiteral("tra 29 gg") : QStringLiteral("tra %1 gg").arg(toFull), form);
        // The new moon is counted to day 29 of the same cycle: day 20 gives 9 days, day 0 a whole
        // cycle of 29.
        UpdateLbCaption(QStringLiteral("lbNuovaLuna") + suffix,
                        d == 0 ? QStringLiteral("tra 29 gg") : QStringLiteral("tra %1 gg").arg(29 - d), form);
    });
}

// The times are ISO texts, in which the date and the "T" take the first 11 characters; the next
// five are hours and minutes, so "T05:48:00" shows as 05:48. An element given as "-" is shorter
// than that and leaves the label empty.
void GetWeatherForecastSUN(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix) {
    guarded("SUN exception ", [&] {
        LoadImgMeteo(icon(QStringLiteral("SUNRISE.png")), QStringLiteral("imgSunrise") + suffix, form);
        LoadImgMeteo(icon(QStringLiteral("SUNSET.png")), QStringLiteral("imgSunset") + suffix, form);
        if (const auto rise = item(forecast, "sunriseTimeLocal", day))
            UpdateLbCaption(QStringLiteral("lbSunRise") + suffix, rise->mid(11, 5), form);
        if (const auto set = item(forecast, "sunsetTimeLocal", day))
            UpdateLbCaption(QStringLiteral("lbSunSet") + suffix, set->mid(11, 5), form);
    });
}

// Without names both temperatures are written to their default labels. With a name, which must be
// "MIN" or "MAX" in any letter case; another value writes nothing.
void GetWeatherForecastTEMPERATURE(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix,
                                   const QString& lbName, const QString& imgName, const QString& which) {
    guarded("TEMPERATURE exception ", [&] {
        struct T {
            const char* member;
            const char* lb;
            const char* img;
            const char* file;
            const char* which;
        };
        const T temps[] = {{"temperatureMin", "lbTempMin", "imgTempMin", "TEMP_MIN.png", "MIN"},
                           {"temperatureMax", "lbTempMax", "imgTempMax", "TEMP_MAX.png", "MAX"}};
        const bool named = !lbName.isEmpty() || !imgName.isEmpty();
        for (const T& t : temps) {
            if (named && which.compare(QLatin1String(t.which), Qt::CaseInsensitive) != 0)
                continue;
            // Label and image fall back separately: if only one of them is named, the other keeps
            // its default name with the suffix.
            const QString lb = named && !lbName.isEmpty() ? lbName : QString::fromLatin1(t.lb) + suffix;
            const QString img = named && !imgName.isEmpty() ? imgName : QString::fromLatin1(t.img) + suffix;
            const auto v = item(forecast, t.member, day);
            if (!v)
                continue;
            // An empty value is shown as "-" without the unit. The picture doesn't depend on the
            // value and is loaded in both cases.
            UpdateLbCaption(lb, isNull(*v) ? QStringLiteral("-") : *v + QStringLiteral("° C"), form);
            LoadImgMeteo(icon(QString::fromLatin1(t.file)), img, form);
        }
    });
}

// The part at index goes to the "Mattino" targets, the one at index + 1 to the "Pom" targets.
void GetWeatherForecastFORECAST(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix) {
    guarded("FORECAST exception ", [&] {
        const auto day = item(daypart, "iconCode", index);
        const auto night = item(daypart, "iconCode", index + 1);
        // Icon files have two-digit names: code 4 gives "04.png", 29 gives "29.png", an empty code
        // "na.png". A code that is not a number throws before the narratives are written.
        auto iconFile = [](const QString& code) {
            return isNull(code) ? QStringLiteral("na.png")
                                : QStringLiteral("%1.png").arg(qRound(number(code)), 2, 10, QLatin1Char('0'));
        };
        if (day)
            LoadImgMeteo(icon(iconFile(*day)), QStringLiteral("imgPrevMattino") + suffix, form);
        if (night)
            LoadImgMeteo(icon(iconFile(*night)), QStringLiteral("imgPrevPom") + suffix, form);
        // The narratives may hold commas: read element by element.
        const QJsonValue narr = daypart.value(QLatin1String("narrative"));
        if (narr.isArray()) {
            const QJsonArray a = narr.toArray();
            // Positions count from 1 here but from 0 in QJsonArray. Past the end, at returns an
            // undefined value, which is not a string and so shows as "-", like a null.
            auto text = [&a](int i) {
                const QJsonValue v = a.at(i - 1);
                return v.isString() ? v.toString() : QStringLiteral("-");
            };
            UpdateLbCaption(QStringLiteral("lbPrevDescMattino") + suffix, text(index), form);
            UpdateLbCaption(QStringLiteral("lbPrevDescPom") + suffix, text(index + 1), form);
        }
    });
}

namespace {

// One measure over the day parts: the value and its unit in the label and the
// picture the value chooses, or "-" and "na.png" where the service left it
// empty; a part the answer does not hold is left as it is.
void fillParts(const QList<std::pair<int, Target>>& parts, const QJsonObject& daypart, const char* member,
               const QString& unit, QWidget* form, const std::function<QString(int n, const QString& v)>& picture) {
    // The caption is written before the picture is chosen. If picture throws on the value, that
    // caption is already updated, its image keeps the former picture and the parts that follow are
    // not reached.
    for (const auto& [n, t] : parts) {
        const auto v = item(daypart, member, n);
        if (!v)
            continue;
        if (isNull(*v)) {
            UpdateLbCaption(t.label, QStringLiteral("-"), form);
            LoadImgMeteo(icon(QStringLiteral("na.png")), t.image, form);
            continue;
        }
        UpdateLbCaption(t.label, *v + unit, form);
        LoadImgMeteo(icon(picture(n, *v)), t.image, form);
    }
}

} // namespace

void GetWeatherForecastWIND(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                            const QString& lbName, const QString& imgName, const QString& which) {
    guarded("WIND exception ", [&] {
        fillParts(partTargets(index, suffix, "lbVentoMattina", "imgVentoMattina", "lbVentoPom", "imgVentoPom", lbName,
                              imgName, which),
                  daypart, "windSpeed", QStringLiteral(" Km/h"), form, [](int, const QString& v) {
                      // Up to 5 gives VENTO0, above 5 and up to 10 VENTO1, above 10 VENTO2. A
                      // value that is not a number ends the item here.
                      const double w = number(v);
                      return w <= 5 ? QStringLiteral("VENTO0.png") : w > 10 ? QStringLiteral("VENTO2.png")
                                                                            : QStringLiteral("VENTO1.png");
                  });
    });
}

void GetWeatherForecastPRECIPCHANCE(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                                    const QString& lbName, const QString& imgName, const QString& which) {
    guarded("PRECIPCHANCE exception ", [&] {
        fillParts(partTargets(index, suffix, "lbPerPrecMat", "imgPerPrecMatt", "lbPerPrecPom", "imgPerPrecPom", lbName,
                              imgName, which),
                  daypart, "precipChance", QStringLiteral(" %"), form, [](int, const QString& v) {
                      // The upper limits are inclusive: 10 gives PRECIP0, 40 PRECIP1, 60 PRECIP2
                      // and 61 PRECIP3. An unreadable value counts as 0 and doesn't stop the item.
                      const double c = numberOrZero(v);
                      return c <= 10   ? QStringLiteral("PRECIP0.png")
                             : c <= 40 ? QStringLiteral("PRECIP1.png")
                             : c <= 60 ? QStringLiteral("PRECIP2.png")
                                       : QStringLiteral("PRECIP3.png");
                  });
    });
}

// Unlike the wind, rain chance and humidity items, this one takes no names from the caller, so its
// targets are built here and both parts are always attempted.
void GetWeatherForecastQPF(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix) {
    guarded("QPF exception ", [&] {
        const QList<std::pair<int, Target>> parts = {
            {index, {QStringLiteral("lbMMPioggiaMat") + suffix, QStringLiteral("imgMMPioggiaMat") + suffix}},
            {index + 1, {QStringLiteral("lbMMPioggiaPom") + suffix, QStringLiteral("imgMMPioggiaPom") + suffix}}};
        // Captures index to tell the two parts apart, because their scales differ: 0.3 mm gives
        // MMPREC1 in the day part but MMPREC2 in the night part, where anything above 0.08 is the
        // top level.
        fillParts(parts, daypart, "qpf", QStringLiteral(" mm"), form, [index](int n, const QString& v) {
            const double mm = numberOrZero(v);
            if (n == index)   // the day part
                return mm <= 0.2 ? QStringLiteral("MMPREC0.png") : mm <= 0.5 ? QStringLiteral("MMPREC1.png")
                                                               : mm <= 0.8   ? QStringLiteral("MMPREC2.png")
                                                                             : QStringLiteral("MMPREC3.png");
            // the night part: three levels of its own
            return mm <= 0.04 ? QStringLiteral("MMPREC0.png") : mm <= 0.08 ? QStringLiteral("MMPREC1.png")
                                                                           : QStringLiteral("MMPREC2.png");
        });
    });
}

void GetWeatherForecastHUMIDITY(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                                const QString& lbName, const QString& imgName, const QString& which) {
    guarded("HUMIDITY exception ", [&] {
        fillParts(partTargets(index, suffix, "lbUmiditaMat", "imgUmiditaMat", "lbUmiditaPom", "imgUmiditaPom", lbName,
                              imgName, which),
                  daypart, "relativeHumidity", QStringLiteral(" %"), form, [](int, const QString& v) {
                      // Up to 30 gives UMIDITA0, above 30 and up to 60 UMIDITA1, above 60
                      // UMIDITA2.
                      const double h = number(v);
                      return h <= 30 ? QStringLiteral("UMIDITA0.png") : h > 60 ? QStringLiteral("UMIDITA2.png")
                                                                               : QStringLiteral("UMIDITA1.png");
                  });
    });
}

// Takes the answer already fetched, so one request can serve several days, parts and forms. The
// suffix picks the set of labels to fill, for forms that show more than one day.
void GetWeatherForecast(int day, const QString& part, QWidget* form, const QString& suffix,
                        const std::optional<QJsonObject>& forecast) {
    if (!forecast) {
        Prompter::instance().message(forecastFailedText(), Prompter::Kind::Warning);
        return;
    }
    const QJsonObject& f = *forecast;
    const bool all = part == QLatin1String("ALL");
    // The part name is compared with its letter case: "ALL" runs every item, and "MMRAIN" is the
    // name for the rain amount.
    auto wants = [&](const char* p) { return all || part == QLatin1String(p); };
    if (wants("MOON"))
        GetWeatherForecastMOON(day, f, form, suffix);
    if (wants("SUN"))
        GetWeatherForecastSUN(day, f, form, suffix);
    if (wants("TEMPERATURE"))
        GetWeatherForecastTEMPERATURE(day, f, form, suffix);
    // Checked only after the items read from the top level, so moon, sun and temperature are
    // already on the form if the day parts are missing.
    const QJsonValue dp = f.value(QLatin1String("daypart"));
    if (!dp.isArray() || dp.toArray().isEmpty() || !dp.toArray().at(0).isObject()) {
        Prompter::instance().message(forecastFailedText(), Prompter::Kind::Warning);
        return;
    }
    // The day-part data are an array whose first element is an object of parallel arrays, one per
    // measure, all read at the same positions.
    const QJsonObject parts = dp.toArray().at(0).toObject();
    // From here on items are addressed by day part, not by day: day 2 reads positions 3 and 4.
    const int index = dayPartIndex(day);
    if (wants("FORECAST"))
        GetWeatherForecastFORECAST(index, parts, form, suffix);
    if (wants("WIND"))
        GetWeatherForecastWIND(index, parts, form, suffix);
    if (wants("PRECIPCHANCE"))
        GetWeatherForecastPRECIPCHANCE(index, parts, form, suffix);
    if (wants("MMRAIN"))
        GetWeatherForecastQPF(index, parts, form, suffix);
    if (wants("HUMIDITY"))
        GetWeatherForecastHUMIDITY(index, parts, form, suffix);
}

} // namespace orv::monitoring
