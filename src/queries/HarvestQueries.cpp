// Named queries of the harvest: nursery plants. The deliveries, their
// register, the harvest weights from the app, the regulations and the
// consortia are the harvest area's own family.
#include "QueryKit.h"

namespace orv::queries {

void registerHarvest(DBData& data) {
    add(data, mainQuery(QStringLiteral("SQLBarbatelle"),
                                 QStringLiteral("SELECT B.*, V.NOME_VARIETA AS NOME_VARIETA FROM BARBATELLE B "
                                                "LEFT JOIN VARIETA_COLTURA V ON V.ID = B.VARIETA_COLTURA AND V.ACCOUNT = :ACCOUNT "
                                                "WHERE B.ACCOUNT = :ACCOUNT ORDER BY V.NOME_VARIETA"),
                                 QStringLiteral("BARBATELLE"), QStringLiteral("GEN_BARBATELLE_ID")));
}

} // namespace orv::queries
