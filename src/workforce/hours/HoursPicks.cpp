/*
 * Builds the queries behind the choices of an hours entry (operators, companies, work types,
 * equipment, vine rows and varieties) and reads the single values that go with a choice. The
 * functions returning a ListSource only describe table, columns, filter and order; the others
 * query the database at once and return the result. The company lists share one helper and differ
 * only in the company types they admit. No function keeps state of its own, so they can be called
 * in any order.
 */
#include "HoursPicks.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ShownFigure.h"
#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::workforce::picks {

namespace {

// The companies that `w` chooses, by short name, as every company pick lists them.
ListSource companyList(const Where& w) {
    return ListSource(QStringLiteral("AZIENDA"))
        .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
        .where(w)
        .orderBy(QStringLiteral("NOME_BREVE"));
}

} // namespace

// With all set, the filter stays empty and former operators are listed too. Otherwise the bound is
// yesterday: on 10 March it is 9 March, so someone whose last day is 10 March can still be picked,
// and a null end date counts as still employed.
ListSource operators(bool all, const QDate& today) {
    Where w;
    if (!all)
        w.nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), today.addDays(-1));   // not ended before today
    return ListSource(QStringLiteral("OPERATORI"))
        .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
        .where(w)
        .orderBy(QStringLiteral("COGNOME, NOME"));
}

ListSource contractors() {
    return companyList(Where().in(QStringLiteral("TIPO_AZIENDA"), {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")}));
}

ListSource workTypes() {
    return ListSource(QStringLiteral("TIPOLAVO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
}

ListSource companies() {
    return companyList(Where());
}

ListSource ownOrCustomerCompanies() {
    return companyList(Where().in(QStringLiteral("TIPO_AZIENDA"), {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}));
}

ListSource ownCompanies() {
    return companyList(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")));
}

// With activeOnly the flag is compared as the text TRUE, so a row whose ATTIVO is null drops out
// as well.
ListSource equipment(bool activeOnly) {
    Where w;
    if (activeOnly)
        w.eq(QStringLiteral("ATTIVO"), QStringLiteral("TRUE"));
    return ListSource(QStringLiteral("ATTREZZATURE"))
        .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
        .where(w)
        .orderBy(QStringLiteral("DESCRIZIONE"));
}

// Filters by id alone, so equipment no longer active is still found. No order is set: match the
// rows by ID, not by their position in ids.
ListSource equipmentByIds(const QList<qint64>& ids) {
    return ListSource(QStringLiteral("ATTREZZATURE"))
        .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
        .where(Where().inIds(QStringLiteral("ID"), ids));
}

ListSource vineRows(const QList<qint64>& plots) {
    return ListSource(QStringLiteral("BARBATELLE"))
        .columns(QStringLiteral("FILARE"))
        .where(Where().inIds(QStringLiteral("APPEZZAMENTO"), plots).notNull(QStringLiteral("FILARE")))
        .orderBy(QStringLiteral("FILARE"));
}

// An empty row means every vine row of the plots. The names carry the aliases r and vc because the
// query joins two tables.
ListSource varieties(const QList<qint64>& plots, const QString& row) {
    Where w = Where().inIds(QStringLiteral("r.APPEZZAMENTO"), plots);
    if (!row.isEmpty())
        w.eq(QStringLiteral("r.FILARE"), row);
    return ListSource(QStringLiteral("BARBATELLE"), QStringLiteral("r"))
        .join(QStringLiteral("VARIETA_COLTURA"), QStringLiteral("vc"),
              Where().eqColumn(QStringLiteral("vc.ID"), QStringLiteral("r.VARIETA_COLTURA")))
        .columns(QStringLiteral("r.VARIETA_COLTURA"), QStringLiteral("vc.NOME_VARIETA"))
        .where(w)
        .orderBy(QStringLiteral("vc.NOME_VARIETA"));
}

ListSource varietiesByIds(const QList<qint64>& ids) {
    return ListSource(QStringLiteral("VARIETA_COLTURA"))
        .columns(QStringLiteral("ID"), QStringLiteral("NOME_VARIETA"))
        .where(Where().inIds(QStringLiteral("ID"), ids));
}

// Counts over no particular plot: one record in BARBATELLE is enough for true.
bool hasScions() {
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("BARBATELLE")) > Decimal();
}

OperatorRates operatorRates(qint64 id) {
    // The company is left-joined with its account test in the ON clause. Moved to the WHERE
    // clause, that test would drop an operator who has no matching company.
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT o.COSTO_ORA, o.RETRIBUZIONE_ORA, o.AZIENDA, az.NOME_BREVE FROM OPERATORI o "
                       "LEFT JOIN AZIENDA az ON az.ID = o.AZIENDA AND az.ACCOUNT = :ACCOUNT "
                       "WHERE o.ACCOUNT = :ACCOUNT AND o.ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    // An unknown id gives no rows; value(0) then yields an empty map, so the company id becomes 0
    // and its name empty.
    const QVariantMap r = rows.value(0);
    OperatorRates out;
    out.costoOra = db::shownOrZero(r.value(QStringLiteral("COSTO_ORA")));
    out.retribuzioneOra = db::shownOrZero(r.value(QStringLiteral("RETRIBUZIONE_ORA")));
    out.azienda = r.value(QStringLiteral("AZIENDA")).toLongLong();
    out.aziendaNome = r.value(QStringLiteral("NOME_BREVE")).toString();
    return out;
}

// An id of 0 or less means nothing is chosen and gives an empty unit without a query.
QString workTypeUnit(int id) {
    return id > 0 ? getFieldsWhere(QStringLiteral("UM_SECONDARIA"), QStringLiteral("TIPOLAVO"), Where().eq(QStringLiteral("ID"), id))
                  : QString();
}

QString companyShortName(qint64 id) {
    return id > 0 ? getFieldsWhere(QStringLiteral("NOME_BREVE"), QStringLiteral("AZIENDA"), Where().eq(QStringLiteral("ID"), id))
                  : QString();
}

Decimal vineyardSurface(const QList<qint64>& plots) {
    return getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("APPEZZAMENTO"),
                               Where().inIds(QStringLiteral("ID"), plots));
}

} // namespace orv::workforce::picks
