// Named queries of the master-data browser's own: the land summary export
// and the localities of the companies' filter.
#include "RegistriesArea.h"
#include "queries/QueryKit.h"

namespace orv::registries {

using namespace orv::queries;

void registerRegistriesQueries(DBData& data) {
    // Every plot of the account with its company, place, crop type and
    // variety (plots lacking any of the four are left out; sold and not yet
    // active plots are listed), by company then place.
    add(data, withRowset(mainQuery(
        QStringLiteral("SQLAnagraficaTerreni"),
        QStringLiteral("SELECT AZ.NOME AS NOME_AZI, AZ.PARTITA_IVA AS PARTITA_IVA, AZ.CODICE_FISCALE AS CODICE_FISCALE, "
                       "LU.NOME AS NOME_LUOGO, LU.NOME_BREVE AS NOME_BREVE_LUOGO, LU.CAP AS CAP, "
                       "LU.LOCALITA AS LOCALITA, LU.PROVINCIA AS PROVINCIA, AP.NOME AS NOME_APZ, "
                       "TC.NOME AS NOME_COLTURA, VC.NOME_VARIETA AS NOME_VARIETA_COLTURA, "
                       "AP.SUPERFICIE_VITATA AS SUPERFICIE_VITATA, AP.SUPERFICIE_CAT AS SUPERFICIE_CAT, "
                       "AP.SUPERFICIE_DISEGNATA AS SUPERFICIE_DISEGNATA, AP.ID AS ID "
                       "FROM APPEZZAMENTO AP "
                       "JOIN AZIENDA AZ ON AZ.ID = AP.AZIENDA AND AZ.ACCOUNT = AP.ACCOUNT "
                       "JOIN LUOGO LU ON LU.ID = AP.LUOGO AND LU.ACCOUNT = AP.ACCOUNT "
                       "JOIN VARIETA_COLTURA VC ON VC.ID = AP.VARIETA_SPECIFICA AND VC.ACCOUNT = AP.ACCOUNT "
                       "JOIN TIPO_COLTURA TC ON TC.ID = AP.TIPO_COLTURA AND TC.ACCOUNT = AP.ACCOUNT "
                       "WHERE AP.ACCOUNT = :ACCOUNT ORDER BY AP.AZIENDA, AP.LUOGO, AP.ID")),
        0));

    // Localities of the account's companies that have one.
    add(data, withRowset(mainQuery(QStringLiteral("SQLComuniAziende"),
                                   QStringLiteral("SELECT DISTINCT LOCALITA FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                                  "AND TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') AND LOCALITA > '' "
                                                  "ORDER BY LOCALITA")),
                         0));
}

} // namespace orv::registries
