/*
 * Builds the text that holds up an import while plots still wait in the placeholder company. Both
 * public overloads read the names through waitingNames(), where a null set means no restriction,
 * and hand them to waitingMessage(). An empty list of names becomes an empty string, which the
 * import gate reads as nothing waiting.
 */
#include "NotebookHelpers.h"

#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::notebook {

namespace {

QString waitingMessage(const QStringList& names) {
    if (names.isEmpty())
        return {};
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Ci sono ancora degli\r\n") + QStringLiteral("APPEZZAMENTI CREATI DA APP da ASSEGNARE.") +
           crlf + crlf + QStringLiteral("\t - ") + names.join(QStringLiteral("\r\t - ")) + crlf + crlf +
           QStringLiteral("Prima di Effettuare l'Importazione") + crlf +
           QStringLiteral("Devi Assegnarli in ANAGRAFICA TERRENI.");
}

// The names of the plots waiting in the placeholder company, each once, in
// order, restricted to the ids given when there are some.
QStringList waitingNames(const QSet<qint64>* among) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, NOME FROM APPEZZAMENTO "
                                                "WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA ORDER BY NOME"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()},
                                  {QStringLiteral("AZIENDA"), kAziendaDaAssegnare}});
    QStringList names;
    while (q.next()) {
        // The statement reads the whole placeholder company; the ids are compared here rather than
        // bound into the SQL.
        if (among && !among->contains(q.value(0).toLongLong()))
            continue;
        const QString name = q.value(1).toString();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

} // namespace

QString eventiconLuoghiDaAssegnare() { return waitingMessage(waitingNames(nullptr)); }

QString eventiconLuoghiDaAssegnare(const QSet<qint64>& among) {
    // An empty set asks about no plots, unlike the null pointer that lifts the restriction, so the
    // database is not read.
    if (among.isEmpty())
        return {};
    return waitingMessage(waitingNames(&among));
}

bool controllaCaricaScarichiAPP(const QString& /*idTR*/, const QDate& /*dataTrattamento*/) { return true; }

} // namespace orv::notebook
