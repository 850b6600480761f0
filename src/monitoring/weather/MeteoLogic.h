#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What the weather window reads and works out without a screen: its places,
// the captions of the forecast panels, the addresses of the Italian forecast
// site and of the wind map.
namespace orv::monitoring {

struct MeteoPlace {
    qint64 id = 0;
    QString nome;
    QString lat, lng;   // as stored, with a decimal point; empty when not set
    QString localita;
};

class MeteoLogic {
public:
    // The account's places, by name.
    static QList<MeteoPlace> places();

    // The caption of a forecast panel, upper-cased: "Oggi " + weekday + date
    // for day 1, weekday + date of today + (day - 1) for the others.
    static QString panelCaption(int day, const QDate& today);

    // The coordinates of a place as numbers; nullopt (with the reason) when
    // one of them is not a number.
    static std::optional<std::pair<double, double>> coordinates(const MeteoPlace& p, QString* error = nullptr);

    // The Italian forecast site: the locality search and the 7-day page.
    static QString localitySearchUrl(const QString& localita);
    // The "id_localita" of the first element of the search's answer; 0 when
    // the answer does not parse or is empty.
    static int localityId(const QByteArray& answer);
    static QString localityPageUrl(int id);
    // The locality id looked up over HTTPS; nullopt (with the reason) when
    // the request fails.
    static std::optional<int> lookUpLocality(const QString& localita, QString* error = nullptr);

    // The wind map centred on the place (zoom 8), or on 44.978, 11.904 when
    // the place has no coordinates.
    static QString windMapPageUrl(const QString& lat, const QString& lng);

    static QString noStationText() { return QStringLiteral("Devi selezionare una STAZIONE"); }
    // Whether the place has both coordinates, and what a window says when it
    // has not: the wind map then stands on its default point, the forecast
    // shows nothing.
    static bool hasCoordinates(const MeteoPlace& p) { return !p.lat.trimmed().isEmpty() && !p.lng.trimmed().isEmpty(); }
    static QString missingCoordinatesText(const MeteoPlace& p, bool windMap);
};

} // namespace orv::monitoring
