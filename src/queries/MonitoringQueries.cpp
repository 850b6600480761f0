// Named queries of field monitoring: alerts and their types, stations and
// devices, events, weather charts and the sensor summaries.
#include "QueryKit.h"

namespace orv::queries {

namespace {

// The text of how far a due date lies from today.
const char* const kDeltaText =
    "CASE WHEN AL.DATA_SCADENZA IS NULL THEN NULL "
    "WHEN AL.DATA_SCADENZA = CAST(:OGGI AS DATE) THEN 'Scade Oggi ' "
    "WHEN AL.DATA_SCADENZA < CAST(:OGGI AS DATE) THEN 'Scaduto da gg ' || "
    "CAST(DATEDIFF(DAY FROM AL.DATA_SCADENZA TO CAST(:OGGI AS DATE)) AS VARCHAR(12)) "
    "WHEN DATEDIFF(DAY FROM CAST(:OGGI AS DATE) TO AL.DATA_SCADENZA) <= 15 THEN 'In Scad. fra gg ' || "
    "CAST(DATEDIFF(DAY FROM CAST(:OGGI AS DATE) TO AL.DATA_SCADENZA) AS VARCHAR(12)) "
    "ELSE 'Scade fra gg ' || CAST(DATEDIFF(DAY FROM CAST(:OGGI AS DATE) TO AL.DATA_SCADENZA) AS VARCHAR(12)) END";

// Seven days of summaries of the series whose name holds both parts.
QString sensorSummary(const QString& station, const QString& quantity) {
    // Both name parts are put into the statement as text and not bound, so they must be fixed
    // literals without a quote. The caller binds :ACCOUNT, :PERIODO and :OGGI. With :OGGI on 10
    // June the rows start at 3 June, midnight, and have no upper limit, so today's are included.
    // If several series of the account hold both parts, their rows come mixed, in order of time.
    return QStringLiteral("SELECT CAST(S.DATE_MIN AS DATE) AS DATA, CAST(S.DATE_MIN AS TIME) AS ORA, S.DATE_MIN, "
                          "S.VALUE_AVG AS VALORE FROM DATA_SUMMARY S JOIN DATA_SERIES DS ON DS.ID = S.SERIES AND DS.ACCOUNT = :ACCOUNT "
                          "WHERE S.ACCOUNT = :ACCOUNT AND S.PERIOD = :PERIODO "
                          "AND S.DATE_MIN >= DATEADD(-7 DAY TO CAST(:OGGI AS DATE)) "
                          "AND POSITION('%1' IN DS.NOME) > 0 AND POSITION('%2' IN DS.NOME) > 0 "
                          "ORDER BY S.DATE_MIN")
        .arg(station, quantity);
}

} // namespace

// The due text of SQLAlert counts from the bound :OGGI. On 10 June, an alert due on 7 June reads
// 'Scaduto da gg 3', on 25 June 'In Scad. fra gg 15' and on 26 June 'Scade fra gg 16'; without a
// due date the text is null. The order of its cases matters: a past date also lies at most 15 days
// ahead, so it has to be caught before that test.
void registerMonitoring(DBData& data) {
    // Alerts; one without a company or a type is listed too.
    add(data, mainQuery(
        QStringLiteral("SQLAlert"),
        QStringLiteral("SELECT AL.*, AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZ, TA.NOME AS NOME_ALERT, "
                       "F.NOME_BREVE AS NOME_FORNITORE, %1 AS DESC_DELTA_SCADENZA2 "
                       "FROM ALERT AL "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = AL.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN TIPO_ALERT TA ON TA.ID = AL.ID_TIPO_ALERT AND TA.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN ANACLIFOR F ON F.ID = AL.FORNITORE AND F.ACCOUNT = :ACCOUNT "
                       "WHERE AL.ACCOUNT = :ACCOUNT ORDER BY AL.DATA_SCADENZA, AL.AZIENDA, AL.TIPO_ALERT, AL.ID")
            .arg(QLatin1String(kDeltaText)),
        QStringLiteral("ALERT"), QStringLiteral("GEN_ALERT_ID")));

    // SQLAlert shows NOME from this table through ID_TIPO_ALERT, so a renamed type appears under
    // its new name when the alerts are read again.
    add(data, mainQuery(QStringLiteral("SQLTipoAlert"),
                                 QStringLiteral("SELECT * FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"),
                                 QStringLiteral("TIPO_ALERT")));

    // A column added to HARDWARE does not reach the list until it is named here. Devices without a
    // company, place, farm or plot are kept, with null names, by the LEFT JOINs.
    add(data, mainQuery(
        QStringLiteral("SQLHardware"),
        // Every column but the password, the SIM's PIN and PUK and the
        // network key: what the list, its print and a customised layout may
        // show.
        QStringLiteral("SELECT H.ACCOUNT, H.AZIENDA, H.LUOGO, H.PODERE, H.APPEZZAMENTO, H.HDW_DI_RIF, "
                       "H.HDW_DI_RIF_DESC, H.ATTREZZATURA_DI_RIF, H.OPERATORE_DI_RIF, H.ID, H.DESCRIZIONE, "
                       "H.MODELLO, H.TIPO_HDW, H.SERIALE, H.IP, H.USERNAME, H.ATTIVO, H.NOTE, H.FORNITORE, "
                       "H.DATA_ACQUISTO, H.PREZZO_ACQUISTO, H.SIM_NUM_TEL, H.SIM_SERIALE, H.SIM_SCADENZA, "
                       "H.LAT, H.LNG, H.DATA_ULT_CAMBIO_BAT, H.PERIODICITA_CAMBIO_BAT, H.DDNS, H.NOMEFILE_GEN, "
                       "H.ACCE_ONBOARD, H.TLC_MOTORIZZATA, H.TLC_NOME_VISTA1, H.TLC_NOME_VISTA2, "
                       "H.TLC_NOME_VISTA3, H.TLC_NOME_VISTA4, H.TLC_NOME_VISTA5, H.TLC_NOME_VISTA6, H.CODICE, "
                       "H.CONNESSIONE, H.SN_STAZIONE, H.SN_BRIDGE, H.SN_TLC, H.UID, H.DEV_EUI, H.APP_EUI, "
                       "H.WEBCAM, H.RIAVVIO_REMOTO, H.DATA_INSTALLAZIONE, H.FILE_METEO, H.FILE_IMG, "
                       "AZ.COLORE AS COLORE, AZ.NOME_BREVE AS NOME_AZ, L.NOME_BREVE AS NOME_LUOGO, "
                       "P.NOME AS NOME_PODERE, A.NOME AS NOME_APPEZZA "
                       "FROM HARDWARE H "
                       "LEFT JOIN AZIENDA AZ ON AZ.ID = H.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN LUOGO L ON L.ID = H.LUOGO AND L.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN PODERE P ON P.ID = H.PODERE AND P.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN APPEZZAMENTO A ON A.ID = H.APPEZZAMENTO AND A.ACCOUNT = :ACCOUNT "
                       "WHERE H.ACCOUNT = :ACCOUNT ORDER BY H.TIPO_HDW"),
        QStringLiteral("HARDWARE"), QStringLiteral("GEN_HARDWARE_ID")));

    add(data, mainQuery(QStringLiteral("SQLHardwareApp"),
                                 QStringLiteral("SELECT * FROM HARDWARE WHERE ACCOUNT = :ACCOUNT ORDER BY TIPO_HDW"),
                                 QStringLiteral("HARDWARE")));

    // ATTIVO is compared as the text 'TRUE', so a device with a null there is left out, as is one
    // without a place.
    add(data, mainQuery(
        QStringLiteral("SQLStazioniLuogo"),
        QStringLiteral("SELECT ID, DESCRIZIONE FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGOID "
                       "AND ATTIVO = 'TRUE' ORDER BY DESCRIZIONE"),
        QStringLiteral("HARDWARE")));

    // Deleted events are included: DATA_ELIMINAZIONE is not tested here, unlike in the stock sum
    // of SQLArticoli, so a reader that wants live events has to check it.
    add(data, mainQuery(QStringLiteral("SQLEventi"),
                                 QStringLiteral("SELECT * FROM EVENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                 QStringLiteral("EVENTO"), QStringLiteral("GEN_EVENTO_ID")));

    add(data, mainQuery(QStringLiteral("SQLAnaMeteo"),
                                 QStringLiteral("SELECT * FROM CHART_METEO WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                 QStringLiteral("CHART_METEO"), QStringLiteral("GEN_CHART_METEO_ID")));

    // The four sensor queries return the same columns (DATA, ORA, DATE_MIN, VALORE) and differ
    // only in the series they pick. The dots around the number matter: '.01004.' is not found in a
    // name holding '.101004.'.
    add(data, mainQuery(QStringLiteral("SQLTemperatura"),
                                 sensorSummary(QStringLiteral(".01004."), QStringLiteral(".temperature"))));
    add(data, mainQuery(QStringLiteral("SQLUmidita"),
                                 sensorSummary(QStringLiteral(".01004."), QStringLiteral(".humidity"))));
    // The only one of the four that looks for '.01005.'; the other three share '.01004.'.
    add(data, mainQuery(QStringLiteral("SQLFoglia"),
                                 sensorSummary(QStringLiteral(".01005."), QStringLiteral(".wetness"))));
    // The quantity has no closing dot, so a longer name part that begins with it matches as well:
    // '.rain' is also found in '.rain_total'.
    add(data, mainQuery(QStringLiteral("SQLPioggia"),
                                 sensorSummary(QStringLiteral(".01004."), QStringLiteral(".rain"))));
}

} // namespace orv::queries
