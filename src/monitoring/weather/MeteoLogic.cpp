/*
 * Turns place rows into MeteoPlace values and derives the numbers, captions, messages and page
 * addresses that the forecast and wind pages need. places() stores coordinates as tidied text, and
 * coordinates() and windMapPageUrl() turn a decimal comma into a point before using such text. The
 * forecast site is reached in two steps: lookUpLocality() builds the search address, fetches it
 * and hands the body to localityId(), and the id found goes into localityPageUrl(). No state is
 * kept between calls.
 */
#include "monitoring/weather/MeteoLogic.h"
#include "base/Decimal.h"
#include "base/Latin1.h"

#include "monitoring/weather/Forecast.h"

#include "toolkit/sql/ListHelpers.h"
#include "toolkit/net/Net.h"
#include "toolkit/net/WebStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

namespace orv::monitoring {

namespace {

// A coordinate with at most seven decimals, without trailing zeros (a
// double column reads back as 11.488999999999999).
QString decimalText(const QVariant& v) {
    QString t = v.toString().trimmed();
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    // Only text that parses is rounded: 11.488999999999999 becomes 11.4890000 here and 11.489 once
    // the zeros are cut. An empty column fails the parse and skips this step, so a coordinate that
    // is not set does not turn into 0.
    if (ok)
        t = QString::number(d, 'f', 7);
    return Decimal::withoutTrailingZeros(t);
}
} // namespace

QList<MeteoPlace> MeteoLogic::places() {
    QList<MeteoPlace> out;
    // The row is read by position: ID and NOME are 0 and 1, the extra columns follow as 2 to 4.
    // The values must also keep the field order of MeteoPlace, because the braces fill it by
    // position.
    for (const QVariantList& r :
         ListSource(latin1("LUOGO")).columns(latin1("ID"), latin1("NOME")).extra({latin1("LAT"), latin1("LNG"), latin1("LOCALITA")}).orderBy(latin1("NOME")).rows())
        out.append({r.value(0).toLongLong(), r.value(1).toString(), decimalText(r.value(2)), decimalText(r.value(3)),
                    r.value(4).toString().trimmed()});
    return out;
}

QString MeteoLogic::panelCaption(int day, const QDate& today) {
    const QLocale it(QLocale::Italian);
    // Day 1 adds nothing and day 5 adds four days; addDays() carries over the end of a month or
    // year.
    const QDate d = today.addDays(day - 1);
    const QString text = it.dayName(d.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ') +
                         d.toString(QStringLiteral("dd/MM/yyyy"));
    return (day == 1 ? QStringLiteral("Oggi ") + text : text).toUpper();
}

std::optional<std::pair<double, double>> MeteoLogic::coordinates(const MeteoPlace& p, QString* error) {
    bool okLat = false, okLng = false;
    // The C locale wants a decimal point whatever the system's language, so "45,12" is turned into
    // "45.12" before parsing.
    const double lat = QLocale::c().toDouble(QString(p.lat).replace(QLatin1Char(','), QLatin1Char('.')), &okLat);
    const double lng = QLocale::c().toDouble(QString(p.lng).replace(QLatin1Char(','), QLatin1Char('.')), &okLng);
    if (okLat && okLng)
        return std::make_pair(lat, lng);
    // Only one value is named: when both fail the message shows the latitude, and a coordinate
    // that is not set appears as ''.
    if (error)
        *error = QStringLiteral("'%1' non è un valore numerico valido").arg(okLat ? p.lng : p.lat);
    return std::nullopt;
}

// Expects a place for which hasCoordinates() is false, since the list of missing names is empty
// otherwise. The three texts are put in by one arg() call, so a "%2" inside a place name is not
// replaced in turn.
QString MeteoLogic::missingCoordinatesText(const MeteoPlace& p, bool windMap) {
    QStringList missing;
    if (p.lat.trimmed().isEmpty())
        missing << QStringLiteral("LAT");
    if (p.lng.trimmed().isEmpty())
        missing << QStringLiteral("LNG");
    // "LAT mancante", "LAT e LNG mancanti".
    const QString head = QStringLiteral("Il Luogo %1 non ha le coordinate (%2 %3): ")
                             .arg(p.nome.trimmed(), missing.join(QStringLiteral(" e ")),
                                  missing.size() > 1 ? QStringLiteral("mancanti") : QStringLiteral("mancante"));
    const QString how = QStringLiteral("inserirle nella scheda del Luogo (GESTIONE TERRENI, pagina Luogo).");
    return windMap ? head + QStringLiteral("la mappa del vento mostra il punto predefinito, non il Luogo; ") + how
                   : head + QStringLiteral("le previsioni non si possono chiedere; ") + how;
}

// The name must stay a single path segment: encoding turns a space into %20 and a slash into %2F.
// The encoded bytes are plain ASCII, so fromLatin1() loses nothing.
QString MeteoLogic::localitySearchUrl(const QString& localita) {
    return forecastSiteUrl() + QStringLiteral("/search/search_localita/") +
           QString::fromLatin1(QUrl::toPercentEncoding(localita.trimmed())) + QStringLiteral("/it");
}

int MeteoLogic::localityId(const QByteArray& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (!doc.isArray() || doc.array().isEmpty() || !doc.array().at(0).isObject())
        return 0;
    // The id is accepted as a JSON number or as text, so 12 and "12" both give 12. A missing key
    // yields an empty string and therefore 0.
    const QJsonValue v = doc.array().at(0).toObject().value(QStringLiteral("id_localita"));
    if (v.isDouble())
        return v.toInt();
    return v.toString().trimmed().toInt();
}

QString MeteoLogic::localityPageUrl(int id) {
    return forecastSiteUrl() + QStringLiteral("/moduli_esterni/localita_7_giorni_orario/%1/ffffff/333942/5e5e5e/333942/it")
                                   .arg(id);
}

// Callers have two outcomes to tell apart besides a real id: nullopt means the request failed,
// while a contained 0 means it was answered but held no usable locality.
std::optional<int> MeteoLogic::lookUpLocality(const QString& localita, QString* error) {
    net::HttpOptions opt;
    opt.userAgent = storage::userAgent();
    opt.timeoutSeconds = 20;
    opt.maxBytes = 2 * 1024 * 1024;
    const net::HttpResponse r = net::get(localitySearchUrl(localita), opt);
    if (!r.ok()) {
        // The network layer's own text comes first; the status number is used only when that text
        // is empty, as in "Risposta HTTP 404".
        if (error)
            *error = r.error.isEmpty() ? QStringLiteral("Risposta HTTP %1").arg(r.status) : r.error;
        return std::nullopt;
    }
    return localityId(r.body);
}

QString MeteoLogic::windMapPageUrl(const QString& lat, const QString& lng) {
    // A comma separates the two numbers in the address, so a decimal comma has to go first: "45,1"
    // and "11,9" must arrive as "45.1,11.9".
    QString a = QString(lat).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    QString b = QString(lng).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    // One missing half replaces the pair, so a place's latitude is not combined with the default
    // longitude.
    if (a.isEmpty() || b.isEmpty()) {
        a = QStringLiteral("44.978");
        b = QStringLiteral("11.904");
    }
    return windMapUrl() + QStringLiteral("/?") + a + QLatin1Char(',') + b + QStringLiteral(",8,h:kSQmwxC");
}

} // namespace orv::monitoring
