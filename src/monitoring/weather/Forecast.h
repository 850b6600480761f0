#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

class QWidget;

// The five-day daily forecast of the weather-forecast service for one
// point, written into the labels and pictures of a window found by their
// object names (a panel is a set of names ending in one suffix: none for
// today, "2" to "5" for the following days).
//
// The request is one HTTPS GET of the service's address (installation
// setting [Meteo] ForecastUrl) followed by
// "/v3/wx/forecast/daily/5day?geocode=<lat>,<lng>&format=json&units=m&language=it-IT&apiKey=<key>"
// with the key of [Meteo] ForecastKey (empty unless the installation has
// one). The address is never logged.
namespace orv::monitoring {

// The installation's settings of the weather services.
QString forecastServiceUrl();   // [Meteo] ForecastUrl
QString forecastServiceKey();   // [Meteo] ForecastKey
QString forecastSiteUrl();      // [Meteo] Sito3BMeteoUrl: the Italian forecast site
QString windMapUrl();           // [Meteo] WindyUrl: the public wind-map site

// The request's address for a point (latitude and longitude with a point
// and seven decimals).
QString forecastRequestUrl(double lat, double lng);

// The parsed answer; nullopt when the request or the parsing fails.
std::optional<QJsonObject> GetJSonResponse(double lat, double lng);

// "Controllo Previsioni del tempo2: impossibile connettersi"
QString forecastFailedText();
// Told once, in place of the forecast panels, when the installation has no
// key of the forecast service.
QString forecastKeyMissingText();

// Fills one day's panel (day 1 = today .. 5) with the parts named ("ALL",
// "MOON", "SUN", "TEMPERATURE", "FORECAST", "WIND", "PRECIPCHANCE",
// "MMRAIN", "HUMIDITY"). With no answer, or no usable "daypart", the failure
// is told (the daily items are filled before the second case). Each item
// runs guarded: a value that cannot be read stops that item only and tells
// its tag and the reason.
void GetWeatherForecast(int day, const QString& part, QWidget* form, const QString& suffix,
                        const std::optional<QJsonObject>& forecast);

void GetWeatherForecastMOON(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix);
void GetWeatherForecastSUN(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix);
// With label and image names empty: both temperatures into their panel's
// components; with names: only the one of which ("MIN" or "MAX").
void GetWeatherForecastTEMPERATURE(int day, const QJsonObject& forecast, QWidget* form, const QString& suffix,
                                   const QString& lbName = {}, const QString& imgName = {},
                                   const QString& which = {});
// The day-part object is the first element of "daypart"; index (from 1) is
// the day part of the day, index + 1 its night part.
void GetWeatherForecastFORECAST(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix);
void GetWeatherForecastQPF(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix);
// With names: only the part of which ("MATTINO" day part, "POMERIGGIO" night
// part) into the given label and image.
void GetWeatherForecastWIND(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                            const QString& lbName = {}, const QString& imgName = {}, const QString& which = {});
void GetWeatherForecastPRECIPCHANCE(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                                    const QString& lbName = {}, const QString& imgName = {},
                                    const QString& which = {});
void GetWeatherForecastHUMIDITY(int index, const QJsonObject& daypart, QWidget* form, const QString& suffix,
                                const QString& lbName = {}, const QString& imgName = {},
                                const QString& which = {});

// The day-part index of a day: 1, 3, 5, 7, 9, 11 for days 1 to 6; any other
// day unchanged.
int dayPartIndex(int day);

// The n-th (from 1) comma-separated item of a JSON array's text with "[",
// "]" and double quotes removed and every "null" written "-"; empty past
// the end.
QString FormatJsonStr(const QString& text, int n);

// Loads the picture file into the form's picture named imageName; nothing
// when the file or the picture is missing.
void LoadImgMeteo(const QString& fileName, const QString& imageName, QWidget* form);
// Sets the text of every label of the form named lbName.
void UpdateLbCaption(const QString& lbName, const QString& caption, QWidget* form);

} // namespace orv::monitoring
