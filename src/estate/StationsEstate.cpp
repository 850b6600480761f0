/*
 * Builds three sample monitoring devices, then nine data series for the two active ones and ten
 * days of hourly readings for each series. Each layer needs the ids of the one before: a device's
 * id goes into its code and its series, a series' id into its points. The companies, places and
 * place names of the Estate must be filled beforehand. The readings are computed from the hour and
 * the position in the series, without random numbers, so the same end hour gives the same values.
 */
#include "StationsEstate.h"

#include "base/Clock.h"

#include <QtMath>

namespace orv::estate::monitoring {

namespace {

// Pads with zeros to five digits, 42 to 00042; a longer number is kept whole.
QString five(qint64 n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

} // namespace

void stations(Estate& e) {
    Writer& w = e.w;
    if (e.companies.isEmpty() || e.places.isEmpty())
        return;
    const QDate t = e.today;
    const qint64 company = e.companies.value(0);
    // With fewer than three places the missing ones fall back to the first, so each device still
    // has a place.
    const qint64 colle = e.places.value(0), fonti = e.places.value(1, colle), piano = e.places.value(2, colle);
    const QString acct = five(w.account());
    // Strips hyphens because they separate the parts of a device code, and dots and spaces with
    // them: "S. Vito-Nord" becomes "SVitoNord". value() returns a copy, so the name kept in the
    // Estate is unchanged.
    auto placeName = [&e](qint64 place) {
        return e.placeNames.value(place).remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    };

    // A station with its camera on the weather-station bridge, a leaf
    // sensor and a soil probe taken out of service.
    const qint64 pro = w.insert(QStringLiteral("HARDWARE"),
                                {{"AZIENDA", company}, {"LUOGO", colle}, {"DESCRIZIONE", "METEO VIGNA DEL COLLE"},
                                 {"MODELLO", "PRO 2"}, {"TIPO_HDW", "STAZIONE METEO"}, {"ATTIVO", "TRUE"},
                                 {"CONNESSIONE", "METEO BRIDGE"}, {"WEBCAM", "TRUE"}, {"RIAVVIO_REMOTO", "TRUE"},
                                 {"ACCE_ONBOARD", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA"}, {"DDNS", "colle.meteo.example"},
                                 {"SERIALE", "PRO2-88412"}, {"SN_BRIDGE", "MB-5530"}, {"SIM_NUM_TEL", "+39 333 0000001"},
                                 {"DATA_INSTALLAZIONE", t.addYears(-1)}, {"SIM_SCADENZA", t.addMonths(5)},
                                 {"DATA_ULT_CAMBIO_BAT", t.addMonths(8)}, {"PERIODICITA_CAMBIO_BAT", 365},
                                 {"LAT", "43.0583000"}, {"LNG", "11.4892000"}, {"TLC_NOME_VISTA1", "NORD"},
                                 {"TLC_NOME_VISTA2", "SUD"}, {"TLC_NOME_VISTA3", "FILARI"}, {"CODICE", "-"}});
    // The code includes the id the insert has just returned, hence the "-" written first and this
    // second step. Account 7, id 42 and place "Alta" give "00007-00042-alta-pro 2".
    w.update(QStringLiteral("HARDWARE"),
             {{"CODICE", QStringLiteral("%1-%2-%3-pro 2").arg(acct, five(pro), placeName(colle)).toLower()},
              {"FILE_IMG", QStringLiteral("%1.%2.0000.00.00.00.0.00.001.0000.jpeg").arg(acct, five(pro))}},
             QStringLiteral("ID"), pro);
    const qint64 leaf = w.insert(QStringLiteral("HARDWARE"),
                                 {{"AZIENDA", company}, {"LUOGO", fonti}, {"DESCRIZIONE", "SENSORE FOGLIA FONTI"},
                                  {"MODELLO", "LEAF"}, {"TIPO_HDW", "STAZIONE METEO"}, {"ATTIVO", "TRUE"},
                                  {"CONNESSIONE", "LORAWAN HELIUM"}, {"WEBCAM", "FALSE"}, {"RIAVVIO_REMOTO", "FALSE"},
                                  {"ACCE_ONBOARD", "TEMP|UMIDITA|BATTERIA|BAGNAFOGLIA"}, {"DEV_EUI", "70B3D57ED005A1C2"},
                                  {"DATA_INSTALLAZIONE", t.addMonths(-3)}, {"CODICE", "-"}});
    w.update(QStringLiteral("HARDWARE"),
             {{"CODICE", QStringLiteral("%1-%2-%3-leaf").arg(acct, five(leaf), placeName(fonti)).toLower()}},
             QStringLiteral("ID"), leaf);
    // Inactive, and left out of the series below, so it has no readings.
    const qint64 soil = w.insert(QStringLiteral("HARDWARE"),
                                 {{"AZIENDA", company}, {"LUOGO", piano}, {"DESCRIZIONE", "SONDA TERRENO PIANO"},
                                  {"MODELLO", "SOIL"}, {"TIPO_HDW", "STAZIONE METEO"}, {"ATTIVO", "FALSE"},
                                  {"CONNESSIONE", "LORAWAN HELIUM"}, {"ACCE_ONBOARD", "BATTERIA|UMIDITERR|TEMTERR"},
                                  {"CODICE", "-"}});
    w.update(QStringLiteral("HARDWARE"),
             {{"CODICE", QStringLiteral("%1-%2-%3-soil").arg(acct, five(soil), placeName(piano)).toLower()}},
             QStringLiteral("ID"), soil);

    // Their series, named as the station side names them.
    struct Series {
        qint64 station, place;
        const char* sensor;
        const char* udm;
        // Filled by the loop that inserts the series, which therefore iterates by reference; the
        // readings need it as their key.
        qint64 id = 0;
    };
    Series series[] = {{pro, colle, "temperature", "°C"}, {pro, colle, "humidity", "%"},
                       {pro, colle, "rain", "mm"},        {pro, colle, "windspeed", "km/h"},
                       {pro, colle, "battery", "%"},      {leaf, fonti, "temperature", "°C"},
                       {leaf, fonti, "humidity", "%"},    {leaf, fonti, "wetness", "%"},
                       {leaf, fonti, "battery", "%"}};
    for (Series& s : series)
        s.id = w.insert(QStringLiteral("DATA_SERIES"),
                        {{"HARDWARE", s.station},
                         {"LUOGO", s.place},
                         {"NOME", QStringLiteral("%1-%2-meteo.%3").arg(acct, five(s.station), QLatin1String(s.sensor))},
                         {"UDM", QString::fromUtf8(s.udm)},
                         {"DESCRIZIONE", QString::fromLatin1(s.sensor)}});

    // Hourly readings of the last ten days up to this hour: a mild spring,
    // two rainy spells.
    const QDateTime now = Clock::now().date() == t ? Clock::now() : QDateTime(t, QTime(12, 0));
    // Cut to the full hour, 14:37 to 14:00, so the readings fall on whole hours.
    const QDateTime last(now.date(), QTime(now.time().hour(), 0));
    const int hours = 10 * 24;
    for (const Series& s : series) {
        const QString sensor = QString::fromLatin1(s.sensor);
        // The leaf sensor reads 1.5 degrees cooler, which also raises its humidity, as that is
        // derived from the temperature.
        const double shift = s.station == leaf ? -1.5 : 0;
        w.insertMany(QStringLiteral("DATA_POINTS"), {QStringLiteral("SERIES"), QStringLiteral("DATE_MIN"),
                                                     QStringLiteral("\"VALUE\"")},
                     hours, [&](int i) {
                         // The last index, 239, lands on the end hour and index 0 lies 239 hours
                         // earlier.
                         const QDateTime at = last.addSecs(qint64(i - hours + 1) * 3600);
                         // Counts blocks of 24 readings from the start, not calendar days. If the
                         // end hour is 10:00, each block starts at 11:00, so the rain of block 3
                         // falls at 11 and 12 and again from 4 to 10 the next morning.
                         const int day = i / 24;
                         const double h = at.time().hour();
                         const bool rain = (day == 3 && h >= 4 && h <= 12) || (day == 7 && h >= 15 && h <= 20);
                         // Lowest at 3:00 and highest at 15:00: 8.5 and 21.5 degrees in the first
                         // block, a quarter of a degree more in each later one. Humidity runs
                         // against it and can pass 100 in the rain, hence its bounds.
                         const double temp = 15 + shift + 6.5 * qSin((h - 9) / 24.0 * 2 * M_PI) + day * 0.25;
                         double v = 0;
                         if (sensor == QLatin1String("temperature"))
                             v = temp;
                         else if (sensor == QLatin1String("humidity"))
                             v = qBound(35.0, 92 - (temp - 9) * 3 + (rain ? 12 : 0), 100.0);
                         else if (sensor == QLatin1String("rain"))
                             v = rain ? 0.3 + 0.25 * (1 + qSin(h)) : 0;
                         else if (sensor == QLatin1String("windspeed"))
                             v = 3 + 4 * (1 + qSin((h + day) / 3.0));
                         else if (sensor == QLatin1String("wetness"))
                             v = rain ? 85 : (h < 7 ? 35 : 4);
                         else
                             v = 96 - i * 0.02;
                         // Rounds to two decimals, 17.348 to 17.35; dividing by 100.0 and not by
                         // 100 keeps the fraction.
                         return QVariantList{s.id, at, qRound(v * 100) / 100.0};
                     });
    }
}

} // namespace orv::estate::monitoring
