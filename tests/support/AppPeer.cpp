/*
 * Inserts test rows for users, field events, sensor series and stored files under the account
 * number given to the constructor. The functions for single event codes only choose a code and its
 * extra columns, then hand over to event(), which adds the common columns and inserts the row. Ids
 * are drawn from a database generator before the insert and returned, so that a test can refer to
 * the row; only user() takes its id from the caller. Sensor points need the id that series()
 * returned, while everyCode() runs the event functions together for one user and place.
 */
#include "AppPeer.h"

#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"

namespace orv::test {

namespace {
// The role picks the database whose generator is advanced, so it must be the one that the row will
// be inserted into.
qint64 next(DbRole role, const char* generator) {
    return db::nextId(MDBData().database(role), QString::fromLatin1(generator));
}
} // namespace

// The names derive from the id, so users with different ids differ in them too: id 7 gives "Utente
// 7" and "U7". A company of 0 leaves AZIENDA out of the insert.
qint64 AppPeer::user(qint64 id, qint64 company) {
    QVariantMap row{{QStringLiteral("ID"), id},
                    {QStringLiteral("EMAIL"), QStringLiteral("utente%1@example.org").arg(id)},
                    {QStringLiteral("NOME"), QStringLiteral("Utente %1").arg(id)},
                    {QStringLiteral("NOME_BREVE"), QStringLiteral("U%1").arg(id)}};
    if (company)
        row[QStringLiteral("AZIENDA")] = company;
    insertRow(QStringLiteral("UTENTE"), row);
    return id;
}

qint64 AppPeer::event(int type, qint64 user, const QDateTime& when, const QVariantMap& more) {
    const qint64 id = next(DbRole::Main, "GEN_EVENTO_ID");
    QVariantMap row{{QStringLiteral("ID"), id},
                    {QStringLiteral("ACCOUNT"), m_account},
                    {QStringLiteral("DATA_EVENTO"), when},
                    {QStringLiteral("TIPO_EVENTO"), type},
                    {QStringLiteral("UTENTE"), user},
                    {QStringLiteral("MITTENTE"), user},
                    {QStringLiteral("MOLTIPLICATORE"), 1},
                    {QStringLiteral("LAT"), QStringLiteral("43.7712345")},
                    {QStringLiteral("LNG"), QStringLiteral("11.2501234")},
                    {QStringLiteral("ACCURACY"), QStringLiteral("4.50")},
                    {QStringLiteral("ACCURACY3"), 3},
                    {QStringLiteral("IP"), QStringLiteral("10.0.0.7")},
                    {QStringLiteral("AZIONE_DESC"), QStringLiteral("APP")}};
    // The extra columns go in last, so an entry with the same key replaces the default and a new
    // key adds a column. Keys must match the exact upper-case spelling to replace. UTENTE and
    // MITTENTE are separate entries: overriding one leaves the other at the user passed in. ID is
    // best left alone, since the function returns the generated one whatever the map says.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row[it.key()] = it.value();
    insertRow(QStringLiteral("EVENTO"), row);
    return id;
}

// The flag decides which column receives the product id, FERTILIZZANTE or FITOFARMACO; the other
// one is not part of the insert at all.
qint64 AppPeer::unload(qint64 user, qint64 plannedTreatment, qint64 product, const QVariant& quantity,
                       const QDateTime& when, bool fertiliser) {
    return event(701, user, when,
                 {{fertiliser ? QStringLiteral("FERTILIZZANTE") : QStringLiteral("FITOFARMACO"), product},
                  {QStringLiteral("QUANTITA"), quantity},
                  {QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment}});
}

qint64 AppPeer::concluded(qint64 user, qint64 plannedTreatment, const QDateTime& when) {
    return event(702, user, when, {{QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment}});
}

// The caller passes the event code, as everyCode() does with 900 and 901. Optional values are left
// out of the row rather than written as NULL: a planned treatment of 0, and id lists that are null
// strings. The test is isNull(), not isEmpty(), so an empty but non-null string is still written.
qint64 AppPeer::clock(int type, qint64 user, int workType, qint64 place, const QDateTime& when,
                      qint64 plannedTreatment, const QString& equipmentIds, const QString& plotIds) {
    QVariantMap more{{QStringLiteral("TIPO_LAVORAZIONE"), workType}, {QStringLiteral("LUOGO"), place}};
    if (plannedTreatment)
        more[QStringLiteral("TRATTAMENTO_PROGRAMMATO")] = plannedTreatment;
    if (!equipmentIds.isNull())
        more[QStringLiteral("ATTREZZATURE_IDS")] = equipmentIds;
    if (!plotIds.isNull())
        more[QStringLiteral("APPEZZAMENTI_IDS")] = plotIds;
    return event(type, user, when, more);
}

// The quantity is put in the map even when it is a null QVariant, so QUANTITA is then named in the
// insert with a NULL value.
qint64 AppPeer::communication(int type, qint64 user, int workType, const QVariant& quantity, const QDateTime& when) {
    return event(type, user, when,
                 {{QStringLiteral("TIPO_LAVORAZIONE"), workType}, {QStringLiteral("QUANTITA"), quantity},
                  {QStringLiteral("NOTE"), QStringLiteral("messaggio dal campo")}});
}

// FILARE 12 and SUBFILARE 2 are fixed, so a reader's test can expect them. A null quantity is
// passed on as NULL, whereas a null plot list leaves its column out.
qint64 AppPeer::report(int type, qint64 user, qint64 place, const QVariant& quantity, const QDateTime& when,
                       const QString& plotIds) {
    QVariantMap more{{QStringLiteral("LUOGO"), place}, {QStringLiteral("QUANTITA"), quantity},
                     {QStringLiteral("FILARE"), 12}, {QStringLiteral("SUBFILARE"), 2},
                     {QStringLiteral("NOTE"), QStringLiteral("segnalazione")}};
    if (!plotIds.isNull())
        more[QStringLiteral("APPEZZAMENTI_IDS")] = plotIds;
    return event(type, user, when, more);
}

qint64 AppPeer::trap(qint64 user, qint64 place, const QString& tag, const QDateTime& when) {
    return event(991, user, when, {{QStringLiteral("LUOGO"), place}, {QStringLiteral("TAG"), tag},
                                   {QStringLiteral("FILARE"), 4}});
}

// No place is written. What the row shares with the one from trap() is the tag and FILARE 4, so a
// test that pairs them must pass the same tag to both.
qint64 AppPeer::capture(qint64 user, const QString& tag, int insects, const QDateTime& when) {
    return event(992, user, when, {{QStringLiteral("TAG"), tag}, {QStringLiteral("QUANTITA"), insects},
                                   {QStringLiteral("FILARE"), 4}});
}

// The times are spread around the given moment. With 10:00, code 900 falls at 9:00, 901 at 10:50
// (3000 seconds later) and 702 at 11:00; the others share 10:00. Each code is written once, so no
// id in the map is overwritten, and 991 and 992 use the same tag.
QMap<int, qint64> AppPeer::everyCode(qint64 user, qint64 place, qint64 plannedTreatment, const QDateTime& when) {
    QMap<int, qint64> ids;
    ids[701] = unload(user, plannedTreatment, 1, QStringLiteral("2.500"), when);
    ids[702] = concluded(user, plannedTreatment, when.addSecs(3600));
    ids[900] = clock(900, user, 101, place, when.addSecs(-3600), plannedTreatment, QStringLiteral("3,12"));
    ids[901] = clock(901, user, 101, place, when.addSecs(3000), plannedTreatment, QStringLiteral("3,12"));
    for (int c : {905, 906, 907, 908})
        ids[c] = communication(c, user, 120, QVariant(), when);
    ids[991] = trap(user, place, QStringLiteral("TRAP-1"), when);
    ids[992] = capture(user, QStringLiteral("TRAP-1"), 7, when);
    ids[1001] = report(1001, user, place, QVariant(), when);
    return ids;
}

// The series name joins both parts with an underscore: "ST1" and "TEMP" give "ST1_TEMP". The
// sensor alone goes into the description.
qint64 AppPeer::series(const QString& device, const QString& sensor, const QString& unit) {
    const qint64 id = next(DbRole::Main, "GEN_DATA_SERIES_ID");
    insertRow(QStringLiteral("DATA_SERIES"), {{QStringLiteral("ID"), id},
                                              {QStringLiteral("ACCOUNT"), m_account},
                                              {QStringLiteral("NOME"), device + QLatin1Char('_') + sensor},
                                              {QStringLiteral("UDM"), unit},
                                              {QStringLiteral("DESCRIZIONE"), sensor}});
    return id;
}

// The series argument is the id from series(), not its name. The bind is called V, apart from the
// column name, and no id is drawn or returned.
void AppPeer::point(qint64 series, const QDateTime& minute, double value) {
    // "VALUE" is a reserved word: named quoted.
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") "
                                   "VALUES (:ACCOUNT, :SERIES, :DATE_MIN, :V)"),
                    {{QStringLiteral("ACCOUNT"), m_account},
                     {QStringLiteral("SERIES"), series},
                     {QStringLiteral("DATE_MIN"), minute},
                     {QStringLiteral("V"), value}});
}

// The row lives in the storage database, so both the id and the insert use that role. The one
// timestamp is bound to U and fills CREATED_AT and UPDATED_AT alike, and HITS starts at 0. The
// function always inserts: a second call with the same key does not update the earlier row.
qint64 AppPeer::storedFile(const QString& key, const QByteArray& body, const QDateTime& updated) {
    const qint64 id = next(DbRole::Storage, "GEN_STORAGE_ID");
    MDBData().write(DbRole::Storage,
                    QStringLiteral("INSERT INTO STORAGE (ID, ACCOUNT, KEY, \"VALUE\", CREATED_AT, UPDATED_AT, HITS) "
                                   "VALUES (:ID, :ACCOUNT, :K, :V, :U, :U, 0)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("ACCOUNT"), m_account},
                     {QStringLiteral("K"), key},
                     {QStringLiteral("V"), body},
                     {QStringLiteral("U"), updated}});
    return id;
}

} // namespace orv::test
