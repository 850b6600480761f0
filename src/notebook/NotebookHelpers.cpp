#include "NotebookHelpers.h"

#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::notebook {

QString eventiconLuoghiDaAssegnare() {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT DISTINCT NOME FROM APPEZZAMENTO "
                                                "WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA ORDER BY NOME"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()},
                                  {QStringLiteral("AZIENDA"), kAziendaDaAssegnare}});
    QString luoghi;
    bool first = true;
    while (q.next()) {
        luoghi += (first ? QStringLiteral("\t - ") : QStringLiteral("\r\t - ")) + q.value(0).toString();
        first = false;
    }
    if (first)
        return {};
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Ci sono ancora degli\r\n") + QStringLiteral("APPEZZAMENTI CREATI DA APP da ASSEGNARE.") +
           crlf + crlf + luoghi + crlf + crlf + QStringLiteral("Prima di Effettuare l'Importazione") + crlf +
           QStringLiteral("Devi Assegnarli in ANAGRAFICA TERRENI.");
}

bool controllaCaricaScarichiAPP(const QString& /*idTR*/, const QDate& /*dataTrattamento*/) { return true; }

} // namespace orv::notebook
