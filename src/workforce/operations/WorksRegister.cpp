#include "WorksRegister.h"

#include "base/SafePath.h"
#include "data/ListKey.h"
#include "data/Session.h"
#include "events/Events.h"
#include "land/LandSql.h"
#include "queries/QueryKit.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::workforce::ops {

namespace {

using land::SqlText;

QString dotted(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Minutes summed over the group as "h:mm" and as hours with two decimals.
QString hoursColumns(const QString& minutes) {
    return QStringLiteral(
               "CAST(CAST(SUM(%1) / 60 AS VARCHAR(8)) || ':' || LPAD(CAST(MOD(SUM(%1), 60) AS VARCHAR(2)), 2, '0') "
               "AS VARCHAR(10)) AS ORE_60, "
               "CAST(CAST(SUM(%1) AS NUMERIC(18,4)) / 60 AS DECIMAL(8,2)) AS ORE_100 ")
        .arg(minutes);
}

// The row's place column names one of the places (compared as text, so a
// row naming several places never matches). The list's copy in the row
// (data/ListColumns.h) holds every list of one place's id, and a list it
// does not hold (a long one) names more than one place: comparing the copy
// gives the same rows without opening the blob of each.
QString rowInPlaces(SqlText& s, const QString& column, const QList<qint64>& places) {
    QStringList ph;
    for (qint64 id : places)
        ph << s.bind(QString::number(id));
    return QStringLiteral(" AND TRIM(%1) IN (%2)").arg(column, ph.join(QStringLiteral(", ")));
}

// Columns 1 to 14 shared by the arms but for their sources.
struct Arm {
    QString account, company, companyName, companyColour, executing, executingName, executingColour;
    QString workType, date, source;
    QString table;   // the table the arm reads as "a"
};

// The place column of the register: its place's short name when the view
// and the farms ask for it, else "TUTTI I LUOGHI".
QString placeColumn(const WorksFilter& f) {
    return f.view == WorksView::NoTerreni || f.farms.isEmpty() ? QStringLiteral("CAST('TUTTI I LUOGHI' AS VARCHAR(64))")
                                                                : QStringLiteral("CAST(lu.NOME_BREVE AS VARCHAR(64))");
}

// Columns 1 to 14 of an arm; place: the expression of column 11 (the
// register's place column when empty).
QString armHead(const WorksFilter& f, const Arm& a, const QString& placeExpr = {}) {
    const QString date = f.view == WorksView::Data ? QStringLiteral("CAST(%1 AS DATE)").arg(a.date)
                                                   : QStringLiteral("CAST(CURRENT_DATE AS DATE)");
    const QString place = placeExpr.isEmpty() ? placeColumn(f) : placeExpr;
    return QStringLiteral("SELECT %1 AS ACCOUNT, %2 AS AZIENDA, CAST(%3 AS VARCHAR(64)) AS NOME_AZ_DOVE, "
                          "CAST(%4 AS VARCHAR(32)) AS COLORE_AZ_DOVE, %5 AS AZIENDA_CHE_ESEGUE, "
                          "CAST(%6 AS VARCHAR(64)) AS NOME_AZ_CHE, CAST(%7 AS VARCHAR(32)) AS COLORE_AZ_CHE, "
                          "%8 AS TIPOLAVO, CAST(tl.NOME AS VARCHAR(128)) AS NOME_LAVO, %9 AS DATA, "
                          "%10 AS NOME_LUOGHI, %11 AS FONTE, CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)) AS TIPO_LAVORAZIONE, "
                          "CAST(COALESCE(tl.RAGGRUPPAMENTO, 'NESSUNO') AS VARCHAR(64)) AS RAGGRUPPAMENTO, ")
        .arg(a.account, a.company, a.companyName, a.companyColour, a.executing, a.executingName, a.executingColour,
             a.workType, date)
        .arg(place, a.source);
}

// The conditions every arm shares: period, work types kept, grouping.
QString commonConditions(SqlText& s, const WorksFilter& f, const QString& workTypeColumn, bool registerApplies) {
    QString w = QStringLiteral(" AND NOT (tl.ID = 950 OR tl.ID = 951 OR tl.ID = 952)");
    if (registerApplies && f.registerOnly)
        w += QStringLiteral(" AND (tl.REGISTRO_LAVO = 'TRUE' OR tl.REGISTRO_LAVO IS NULL)");
    if (!f.grouping.isEmpty())
        w += QStringLiteral(" AND tl.RAGGRUPPAMENTO = ") + s.bind(f.grouping);
    if (!f.workTypes.isEmpty())
        w += QStringLiteral(" AND ") + s.inIds(workTypeColumn, f.workTypes);
    return w;
}

// The place named by a place list that is exactly one place's id as the id
// is written (blanks around it aside): what comparing CAST(lu.ID AS
// VARCHAR(12)) with the trimmed list finds, but matched on the places' key,
// so that the place is found by the index instead of comparing every place
// with every row. A list of several places, or an id written otherwise
// ("007"), names none.
QString placeOfList(const QString& list) {
    return QStringLiteral("lu.ID = CASE WHEN TRIM(%1) SIMILAR TO '0|[1-9][0-9]{0,9}' OR (TRIM(%1) STARTING WITH '-' "
                          "AND SUBSTRING(TRIM(%1) FROM 2) SIMILAR TO '[1-9][0-9]{0,9}') THEN CAST(TRIM(%1) AS BIGINT) END")
        .arg(list);
}

// An arm over rows that name their places in a list (hours, contractor
// works), in three steps. Its rows are grouped by the engine on the ids, the
// day and the list's text when the list is short enough to be one place's
// id (32 bytes, blanks and all: the list is a text blob, which the engine
// would otherwise group by its reference; a longer list names no place and
// its rows are left out as placeOfList leaves them); then the place of each
// group is found once (placeOfList) and the groups of one row of the
// register added up; last the companies' and the work type's names and
// colours are joined to those rows. The names follow from the ids, so the
// rows are those of grouping on the names too, with the names carried by a
// few hundred rows instead of by every row grouped. fromWhere: the arm's
// tables (the rows as "a", no LUOGO, TIPOLAVO or AZIENDA) and conditions;
// typeWhere: the conditions on the work type (as "tl").
QString groupedByPlace(const WorksFilter& f, const Arm& a, const QString& cost, const QString& minutes,
                       const QString& fromWhere, const QString& typeWhere, const QString& account) {
    const QString date = f.view == WorksView::Data ? QStringLiteral("CAST(%1 AS DATE)").arg(a.date)
                                                   : QStringLiteral("CAST(CURRENT_DATE AS DATE)");
    const QString rows =
        QStringLiteral("SELECT %1 AS ACCOUNT, %2 AS AZIENDA, %3 AS AZIENDA_CHE_ESEGUE, %4 AS TIPOLAVO, %5 AS DATA, "
                       "%6 AS LISTA, %7 AS FONTE, SUM(%8) AS COSTO, SUM(%9) AS MINUTI ")
            .arg(a.account, a.company, a.executing, a.workType, date,
                 db::shortListKey(db::TableList{a.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, 32),
                 a.source, cost, minutes) +
        fromWhere + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7");
    const QString placed =
        QStringLiteral("SELECT g.ACCOUNT, g.AZIENDA, g.AZIENDA_CHE_ESEGUE, g.TIPOLAVO, g.DATA, %1 AS NOME_LUOGHI, g.FONTE, "
                       "CAST(COALESCE(SUM(g.COSTO), 0) AS NUMERIC(18,2)) AS COSTO, ")
            .arg(placeColumn(f)) +
        hoursColumns(QStringLiteral("g.MINUTI")) + QStringLiteral("FROM (") + rows +
        QStringLiteral(") g JOIN LUOGO lu ON lu.ACCOUNT = %1 AND %2 GROUP BY 1, 2, 3, 4, 5, 6, 7")
            .arg(account, placeOfList(QStringLiteral("g.LISTA")));
    return QStringLiteral("SELECT p.ACCOUNT, p.AZIENDA, CAST(az.NOME_BREVE AS VARCHAR(64)) AS NOME_AZ_DOVE, "
                          "CAST(az.COLORE AS VARCHAR(32)) AS COLORE_AZ_DOVE, p.AZIENDA_CHE_ESEGUE, "
                          "CAST(azche.NOME_BREVE AS VARCHAR(64)) AS NOME_AZ_CHE, CAST(azche.COLORE AS VARCHAR(32)) AS COLORE_AZ_CHE, "
                          "p.TIPOLAVO, CAST(tl.NOME AS VARCHAR(128)) AS NOME_LAVO, p.DATA, p.NOME_LUOGHI, p.FONTE, "
                          "CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)) AS TIPO_LAVORAZIONE, "
                          "CAST(COALESCE(tl.RAGGRUPPAMENTO, 'NESSUNO') AS VARCHAR(64)) AS RAGGRUPPAMENTO, "
                          "p.COSTO, p.ORE_60, p.ORE_100 FROM (") +
           placed +
           QStringLiteral(") p JOIN TIPOLAVO tl ON tl.ACCOUNT = %1 AND tl.ID = p.TIPOLAVO "
                          "JOIN AZIENDA az ON az.ACCOUNT = %1 AND az.ID = p.AZIENDA "
                          "JOIN AZIENDA azche ON azche.ACCOUNT = %1 AND azche.ID = p.AZIENDA_CHE_ESEGUE WHERE 1 = 1")
               .arg(account) +
           typeWhere;
}

QString optionalCompanies(SqlText& s, const WorksFilter& f, const QString& where, const QString& executing) {
    QString w;
    if (!f.companies.isEmpty())
        w += QStringLiteral(" AND ") + s.inIds(where, f.companies);
    if (f.executing > 0)
        w += QStringLiteral(" AND %1 = ").arg(executing) + s.bind(f.executing);
    return w;
}

} // namespace

const QStringList& worksColumns() {
    static const QStringList c{"ACCOUNT",   "AZIENDA",     "NOME_AZ_DOVE", "COLORE_AZ_DOVE",   "AZIENDA_CHE_ESEGUE",
                               "NOME_AZ_CHE", "COLORE_AZ_CHE", "TIPOLAVO",  "NOME_LAVO",        "DATA",
                               "NOME_LUOGHI", "FONTE",       "TIPO_LAVORAZIONE", "RAGGRUPPAMENTO", "COSTO",
                               "ORE_60",    "ORE_100",     "TITOLO"};
    return c;
}

QString worksTitle(const WorksFilter& f) {
    QString t = QStringLiteral("Dal ") + dotted(f.from) + QStringLiteral(" al ") + dotted(f.to);
    t += f.companies.isEmpty() ? QStringLiteral("  - TUTTE le Aziende DOVE")
                               : QStringLiteral("  - ") + QString::number(f.companies.size()) +
                                     QStringLiteral(" Aziende DOVE ");
    t += f.executing > 0 ? QStringLiteral("  - Azienda Esecutrice ") + f.executingName
                         : QStringLiteral("  - TUTTE le Aziende Esecutrici");
    return t;
}

QList<qint64> placesOfFarms(const QList<qint64>& farms) {
    QList<qint64> places;
    if (farms.isEmpty())
        return places;
    const ListSource src = ListSource(QStringLiteral("PODERE"))
                               .columns(QStringLiteral("LUOGO"))
                               .where(Where().inIds(QStringLiteral("ID"), farms).notNull(QStringLiteral("LUOGO")))
                               .orderBy(QStringLiteral("LUOGO"));
    for (const QVariantList& r : src.rows())
        if (!places.contains(r.value(0).toLongLong()))
            places << r.value(0).toLongLong();
    return places;
}

WorksStatement worksStatement(const WorksFilter& f) {
    SqlText s;
    const QList<qint64> places = placesOfFarms(f.farms);
    const QString acc = s.bind(accountUtente());
    const QString from = s.bind(f.from), to = s.bind(f.to);
    const QString minutesOpe = queries::minutesOfHoursText(QStringLiteral("a.ORE_GIORNO_ALL_TOT_S"));

    // Operator hours.
    Arm ope{QStringLiteral("a.ACCOUNT"),       QStringLiteral("a.AZIENDA"),      QStringLiteral("az.NOME_BREVE"),
            QStringLiteral("az.COLORE"),       QStringLiteral("a.AZIENDA_CHE_ESEGUE"), QStringLiteral("azche.NOME_BREVE"),
            QStringLiteral("azche.COLORE"),    QStringLiteral("a.TIPOLAVO"),     QStringLiteral("a.DATA"),
            QStringLiteral("CAST('OPERATORI' AS VARCHAR(16))"), QStringLiteral("ORE_OPERATORI")};
    // The work type's conditions apply to the groups, whose work type is the
    // rows' (the excluded ids are left out of the rows already).
    const QString typeWhere = commonConditions(s, f, QStringLiteral("tl.ID"), true);
    QString where = QStringLiteral("FROM ORE_OPERATORI a, OPERATORI op "
                                   "WHERE a.ACCOUNT = %1 AND op.ACCOUNT = %1 AND a.OPERATORE = op.ID "
                                   "AND a.DATA >= %2 AND a.DATA <= %3 AND a.TIPOLAVO NOT IN (950, 951, 952)")
                        .arg(acc, from, to);
    where += f.contractorOperators ? QStringLiteral(" AND op.TIPO_OPERATORE = 'TERZISTA'")
                                   : QStringLiteral(" AND (op.TIPO_OPERATORE IS NULL OR op.TIPO_OPERATORE <> 'TERZISTA')");
    if (!f.workTypes.isEmpty())
        where += QStringLiteral(" AND ") + s.inIds(QStringLiteral("a.TIPOLAVO"), f.workTypes);
    where += optionalCompanies(s, f, QStringLiteral("a.AZIENDA"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"));
    if (!places.isEmpty())
        where += rowInPlaces(s, db::rowCopyOf(db::TableList{ope.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}), places);
    QString text = groupedByPlace(f, ope, QStringLiteral("a.COSTO_GG_ALL_TOT"), minutesOpe, where, typeWhere, acc);

    // Contractor works: hourly rows and per-unit rows. The arms' rows differ
    // in their source, and each arm's rows in their groups: they are put
    // together as they are (UNION ALL), without a sort for doubles.
    Arm ter = ope;
    ter.table = QStringLiteral("LAVORAZIONI");
    ter.date = QStringLiteral("a.DATA_LAVORAZIONE");
    ter.source = QStringLiteral(
        "CAST(IIF(a.ORE_GIORNO_TOT IS NOT NULL, CAST('TERZISTI' AS VARCHAR(16)), CAST('TERZISTI ORA' AS VARCHAR(16))) AS VARCHAR(16))");
    where = QStringLiteral("FROM LAVORAZIONI a WHERE a.ACCOUNT = %1 "
                           "AND a.DATA_LAVORAZIONE >= %2 AND a.DATA_LAVORAZIONE <= %3 AND a.TIPOLAVO NOT IN (950, 951, 952)")
                .arg(acc, from, to);
    if (!f.workTypes.isEmpty())
        where += QStringLiteral(" AND ") + s.inIds(QStringLiteral("a.TIPOLAVO"), f.workTypes);
    where += optionalCompanies(s, f, QStringLiteral("a.AZIENDA"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"));
    if (!places.isEmpty())
        where += rowInPlaces(s, db::rowCopyOf(db::TableList{ter.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}), places);
    text += QStringLiteral(" UNION ALL ") + groupedByPlace(f, ter, QStringLiteral("a.COSTO_TOTALE"), minutesOpe, where, typeWhere, acc);

    // Clock events of the app not yet imported: no cost, no hours.
    if (f.appEvents) {
        Arm ev{QStringLiteral("a.ACCOUNT"),      QStringLiteral("azdove.ID"),     QStringLiteral("azdove.NOME_BREVE"),
               QStringLiteral("azdove.COLORE"),  QStringLiteral("azche.ID"),      QStringLiteral("azche.NOME_BREVE"),
               QStringLiteral("azche.COLORE"),   QStringLiteral("a.TIPO_LAVORAZIONE"), QStringLiteral("a.DATA_EVENTO"),
               QStringLiteral("CAST('EVENTI DA IMP.' AS VARCHAR(16))"), QStringLiteral("EVENTO")};
        text += QStringLiteral(" UNION ALL ") + armHead(f, ev) +
                QStringLiteral("CAST(0 AS NUMERIC(18,2)) AS COSTO, CAST('0:00' AS VARCHAR(10)) AS ORE_60, "
                               "CAST(0 AS DECIMAL(8,2)) AS ORE_100 "
                               "FROM EVENTO a, TIPOLAVO tl, LUOGO lu, PODERE po, AZIENDA azdove, AZIENDA azche, UTENTE ut "
                               "WHERE a.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND lu.ACCOUNT = %1 AND po.ACCOUNT = %1 "
                               "AND azdove.ACCOUNT = %1 AND azche.ACCOUNT = %1 "
                               "AND a.TIPO_LAVORAZIONE = tl.ID AND a.LUOGO = lu.ID AND lu.ID = po.LUOGO "
                               "AND a.UTENTE = ut.ID AND ut.AZIENDA = azche.ID AND po.AZIENDA = azdove.ID "
                               "AND a.DATA_LAVORAZIONE IS NULL AND a.TIPO_EVENTO IN (900, 901) AND ")
                    .arg(acc) +
                events::sql::liveRow(QStringLiteral("a")) +
                QStringLiteral(" AND CAST(a.DATA_EVENTO AS DATE) >= %1 AND CAST(a.DATA_EVENTO AS DATE) <= %2").arg(from, to);
        text += commonConditions(s, f, QStringLiteral("a.TIPO_LAVORAZIONE"), false);
        text += optionalCompanies(s, f, QStringLiteral("azdove.ID"), QStringLiteral("azche.ID"));
        if (!places.isEmpty())
            text += QStringLiteral(" AND ") + s.inIds(QStringLiteral("a.LUOGO"), places);
        text += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14");
    }

    // The title travels as a column of every row.
    const QString title = s.bind(worksTitle(f));
    WorksStatement st;
    st.text = QStringLiteral("SELECT u.ACCOUNT, u.AZIENDA, u.NOME_AZ_DOVE, u.COLORE_AZ_DOVE, u.AZIENDA_CHE_ESEGUE, "
                             "u.NOME_AZ_CHE, u.COLORE_AZ_CHE, u.TIPOLAVO, u.NOME_LAVO, u.DATA, u.NOME_LUOGHI, u.FONTE, "
                             "u.TIPO_LAVORAZIONE, u.RAGGRUPPAMENTO, u.COSTO, u.ORE_60, u.ORE_100, "
                             "CAST(%1 AS VARCHAR(255)) AS TITOLO FROM (")
                  .arg(title) +
              text + QStringLiteral(") u");
    st.binds = s.binds();
    return st;
}

QList<QVariantMap> loadWorks(const WorksFilter& f, const char* order) {
    const WorksStatement st = worksStatement(f);
    return DBData::instance().readRows(DbRole::Main, st.text + QLatin1String(order), st.binds);
}

QString worksTotalsText(const QList<QVariantMap>& rows) {
    Decimal cost, hours;
    for (const QVariantMap& r : rows) {
        cost = cost + Decimal::fromVariant(r.value(QStringLiteral("COSTO")));
        hours = hours + Decimal::fromVariant(r.value(QStringLiteral("ORE_100")));
    }
    if (!(hours > Decimal()))
        return QStringLiteral("....");
    return QStringLiteral("Costi Sostenuti € ") + ftos(cost) + QStringLiteral("  -  Ore in Centesimi ") + ftos(hours);
}

WorksPeriod worksPeriod(int year, int month, bool farmYear) {
    if (month >= 1 && month <= 12) {
        const QDate first(year, month, 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    if (farmYear)
        return {QDate(year - 1, 11, 1), QDate(year, 10, 31)};
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

// ---- Check lists --------------------------------------------------------------------

namespace {

QList<IdName> idNames(const ListSource& src) {
    QList<IdName> out;
    for (const QVariantList& r : src.rows())
        out << IdName{r.value(0).toLongLong(), r.value(1).toString()};
    return out;
}

// Plots above 10 m² active at the end date.
Where activePlots(const QString& a, const QDate& end) {
    return Where()
        .gt(a + QStringLiteral(".SUPERFICIE_VITATA"), 10)
        .nullOrAfter(a + QStringLiteral(".DATA_VENDITA"), end)
        .le(a + QStringLiteral(".DATA_ATTIVAZIONE"), end);
}

} // namespace

QList<IdName> registerCompanies() {
    return idNames(ListSource(QStringLiteral("AZIENDA"))
                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                       .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                         {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}))
                       .orderBy(QStringLiteral("NOME_BREVE")));
}

QList<IdName> registerCrops(const QList<qint64>& companies, const QDate& end) {
    if (companies.isEmpty())
        return {};
    return idNames(ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"))
                       .join(QStringLiteral("TIPO_COLTURA"), QStringLiteral("tc"),
                             Where().eqColumn(QStringLiteral("tc.ID"), QStringLiteral("a.TIPO_COLTURA")))
                       .columns(QStringLiteral("tc.ID"), QStringLiteral("tc.NOME"))
                       .where(activePlots(QStringLiteral("a"), end).inIds(QStringLiteral("a.AZIENDA"), companies))
                       .orderBy(QStringLiteral("tc.NOME")));
}

QList<IdName> registerFarms(const QList<qint64>& companies, const QList<qint64>& crops, const QDate& end) {
    if (companies.isEmpty() || crops.isEmpty())
        return {};
    return idNames(ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("a"))
                       .join(QStringLiteral("PODERE"), QStringLiteral("po"),
                             Where().eqColumn(QStringLiteral("po.ID"), QStringLiteral("a.PODERE")))
                       .columns(QStringLiteral("po.ID"), QStringLiteral("po.NOME"))
                       .where(Where()
                                  .nullOrAfter(QStringLiteral("a.DATA_VENDITA"), end)
                                  .le(QStringLiteral("a.DATA_ATTIVAZIONE"), end)
                                  .inIds(QStringLiteral("a.AZIENDA"), companies)
                                  .inIds(QStringLiteral("a.TIPO_COLTURA"), crops))
                       .orderBy(QStringLiteral("po.NOME")));
}

QList<IdName> registerWorkTypes() {
    return idNames(ListSource(QStringLiteral("TIPOLAVO"))
                       .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                       .orderBy(QStringLiteral("NOME")));
}

QString cultivatedAreaText(const QList<qint64>& farms, const QList<qint64>& crops, const QDate& end) {
    if (farms.isEmpty() || crops.isEmpty())
        return QStringLiteral("mq. 0");
    const Decimal sum = getValueFieldsWhere(
        QStringLiteral("SUM"), QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("APPEZZAMENTO a"),
        activePlots(QStringLiteral("a"), end)
            .inIds(QStringLiteral("a.PODERE"), farms)
            .inIds(QStringLiteral("a.TIPO_COLTURA"), crops));
    return QStringLiteral("mq. ") + ftosNdec(sum, 0);
}

// ---- Export -------------------------------------------------------------------------

QString worksCsvName(const WorksFilter& f) {
    QString name = f.executing > 0 ? f.executingName + QLatin1Char('_') : QStringLiteral("Lavorazioni_");
    name += dotted(f.from) + QLatin1Char('_') + dotted(f.to) + QLatin1Char('_');
    name += f.view == WorksView::NoTerreni ? QStringLiteral("NO_TERRENI")
            : f.view == WorksView::Poderi  ? QStringLiteral("SINTETICA")
                                           : QStringLiteral("DATA");
    return safeFileName(name + QStringLiteral(".csv"));
}

QStringList worksCsvFields(const QVariantMap& r, WorksView view) {
    auto t = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
    const QString day = view == WorksView::Data ? dtos(r.value(QStringLiteral("DATA")).toDate()) : QString();
    return {t("NOME_AZ_CHE"), t("NOME_AZ_DOVE"), t("NOME_LUOGHI"), day, t("NOME_LAVO"), t("TIPO_LAVORAZIONE"),
            t("RAGGRUPPAMENTO"), t("FONTE"), t("ORE_60"), quantityShown(r.value(QStringLiteral("ORE_100"))),
            ftos(r.value(QStringLiteral("COSTO")))};
}

QStringList worksCsvLines(const QList<QVariantMap>& rows, WorksView view) {
    QStringList lines;
    if (rows.isEmpty())
        return lines;
    lines << rows.first().value(QStringLiteral("TITOLO")).toString();
    lines << QString::fromLatin1(kWorksCsvHeader);
    for (const QVariantMap& r : rows)
        lines << CsvLine(worksCsvFields(r, view));
    return lines;
}

} // namespace orv::workforce::ops
