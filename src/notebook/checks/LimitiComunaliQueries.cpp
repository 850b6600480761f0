// Statement text of the municipal limits (reference database, shared by the
// accounts: no account column); every value is bound.
#include "notebook/checks/LimitiComunali.h"

#include "data/DBData.h"

#include <QSqlQuery>

namespace orv::notebook::limitreads {

namespace {

// The column order is a contract with limitOfRow, which reads by position: a column added or moved
// here must move there too. The LEFT JOINs keep a limit whose municipality or statement is absent
// from its look-up table; an inner join would drop it from the list. The text ends in a space so
// that a WHERE or ORDER BY clause can follow directly.
const QString kSelect = QStringLiteral(
    "SELECT L.ID, L.COD_NAZIONALE_COMUNE, C.DENOMINAZIONE, C.SIGLA_PROV, C.REGIONE, L.INDICAZIONE_DI_PERICOLO, "
    "L.SIGLA_IP, I.DESCRIZIONE, L.DATA_INS, L.ACCOUNT_INSERIMENTO FROM LIMITI_COMUNE_INDPER L "
    "LEFT JOIN COMUNI_IT C ON C.COD_NAZIONALE = L.COD_NAZIONALE_COMUNE "
    "LEFT JOIN INDICAZIONI_PERICOLO I ON I.ID = L.INDICAZIONE_DI_PERICOLO ");

// Expects q to stand on a row of kSelect. Where a join found no match its columns are NULL and
// toString turns them into empty strings; the municipality code and the statement id still come
// from the limit itself.
MunicipalLimit limitOfRow(const QSqlQuery& q) {
    MunicipalLimit l;
    l.id = q.value(0).toLongLong();
    l.municipalityCode = q.value(1).toString();
    l.municipality = q.value(2).toString();
    l.province = q.value(3).toString();
    l.region = q.value(4).toString();
    l.statement = q.value(5).toLongLong();
    l.statementCode = q.value(6).toString();
    l.statementText = q.value(7).toString();
    l.inserted = q.value(8).toDateTime();
    l.account = q.value(9).toInt();
    return l;
}

// Appends the condition to kSelect and takes the first row; no row gives nullopt. The condition
// goes into the SQL as text, so callers pass constants with placeholders there and hand the values
// over in binds.
std::optional<MunicipalLimit> one(const QString& where, const QVariantMap& binds) {
    QSqlQuery q = DBData::instance().read(DbRole::Reference, kSelect + where, binds);
    if (!q.next())
        return std::nullopt;
    return limitOfRow(q);
}

} // namespace

QList<MunicipalLimit> limits() {
    QSqlQuery q = DBData::instance().read(DbRole::Reference, kSelect + QStringLiteral("ORDER BY C.DENOMINAZIONE, L.SIGLA_IP"));
    QList<MunicipalLimit> out;
    while (q.next())
        out << limitOfRow(q);
    return out;
}

// The selected columns follow the member order of Municipality, because the aggregate below is
// filled by position.
QList<Municipality> municipalities() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Reference,
        QStringLiteral("SELECT ID, COD_NAZIONALE, DENOMINAZIONE, SIGLA_PROV, REGIONE FROM COMUNI_IT ORDER BY DENOMINAZIONE"));
    QList<Municipality> out;
    while (q.next())
        out << Municipality{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString()};
    return out;
}

QList<HazardStatement> statements() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Reference, QStringLiteral("SELECT ID, CODICE, DESCRIZIONE FROM INDICAZIONI_PERICOLO ORDER BY CODICE"));
    QList<HazardStatement> out;
    while (q.next())
        out << HazardStatement{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

// Looks the pair up by statement id, not by SIGLA_IP, which is only a copy in the row: a limit is
// still found after its statement's code has changed.
std::optional<MunicipalLimit> limitOf(const QString& municipalityCode, qint64 statement) {
    return one(QStringLiteral("WHERE L.COD_NAZIONALE_COMUNE = :COMUNE AND L.INDICAZIONE_DI_PERICOLO = :IP"),
               {{QStringLiteral("COMUNE"), municipalityCode}, {QStringLiteral("IP"), statement}});
}

std::optional<MunicipalLimit> limitById(qint64 id) {
    return one(QStringLiteral("WHERE L.ID = :ID"), {{QStringLiteral("ID"), id}});
}

// The ID is drawn from the generator inside the statement and is not handed back; limitOf reads
// the new row by its pair. Nothing here looks for an existing pair, so that test belongs before
// the call.
void insertLimit(const QString& municipalityCode, qint64 statement, const QString& statementCode,
                 const QDateTime& when, int account) {
    DBData::instance().write(
        DbRole::Reference,
        QStringLiteral("INSERT INTO LIMITI_COMUNE_INDPER (ID, COD_NAZIONALE_COMUNE, INDICAZIONE_DI_PERICOLO, SIGLA_IP, "
                       "DATA_INS, ACCOUNT_INSERIMENTO) VALUES (NEXT VALUE FOR GEN_LIMITI_COMUNE_INDPER_ID, :COMUNE, :IP, "
                       ":SIGLA, :QUANDO, :ACCOUNT)"),
        {{QStringLiteral("COMUNE"), municipalityCode},
         {QStringLiteral("IP"), statement},
         {QStringLiteral("SIGLA"), statementCode},
         {QStringLiteral("QUANDO"), when},
         {QStringLiteral("ACCOUNT"), account}});
}

// Rewrites the code copy and the date, not the pair or the owner. With the account in the
// condition, another account's row matches nothing and stays as it is, and the caller gets no sign
// of it.
void refreshLimit(qint64 id, const QString& statementCode, const QDateTime& when, int account) {
    DBData::instance().write(DbRole::Reference,
                             QStringLiteral("UPDATE LIMITI_COMUNE_INDPER SET SIGLA_IP = :SIGLA, DATA_INS = :QUANDO "
                                            "WHERE ID = :ID AND ACCOUNT_INSERIMENTO = :ACCOUNT"),
                             {{QStringLiteral("SIGLA"), statementCode},
                              {QStringLiteral("QUANDO"), when},
                              {QStringLiteral("ID"), id},
                              {QStringLiteral("ACCOUNT"), account}});
}

// A result of 0 covers two cases, an id that no longer exists and a row of another account;
// limitById tells them apart.
int deleteLimit(qint64 id, int account) {
    return DBData::instance().writeCount(
        DbRole::Reference,
        QStringLiteral("DELETE FROM LIMITI_COMUNE_INDPER WHERE ID = :ID AND ACCOUNT_INSERIMENTO = :ACCOUNT"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("ACCOUNT"), account}});
}

} // namespace orv::notebook::limitreads
