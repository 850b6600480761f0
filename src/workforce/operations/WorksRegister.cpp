#include "WorksRegister.h"

#include "base/Clock.h"
#include "base/SafePath.h"
#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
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

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::workforce::ops {

namespace {

using land::SqlText;

QString dotted(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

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
// In a view without days the engine's date stands for the day only to
// group the rows: loadWorks shows the program's today in its place.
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

// The grouped read of a source whose rows name their places in a list
// (hours, contractor works): its rows grouped by the engine on the ids, the
// day and the list's text when the list is short enough to be one place's
// id (32 bytes, blanks and all: the list is a text blob, which the engine
// would otherwise group by its reference; a longer list names no place).
// Columns: account, company, executing company, work type, day, list,
// source, cost, minutes. fromWhere: the source's tables (the rows as "a",
// no LUOGO, TIPOLAVO or AZIENDA) and conditions.
QString groupedRead(const WorksFilter& f, const Arm& a, const QString& cost, const QString& minutes,
                    const QString& fromWhere) {
    // A view without days: as in armHead, a day to group by, shown as today.
    const QString date = f.view == WorksView::Data ? QStringLiteral("CAST(%1 AS DATE)").arg(a.date)
                                                   : QStringLiteral("CAST(CURRENT_DATE AS DATE)");
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, SUM(%8), SUM(%9) ")
               .arg(a.account, a.company, a.executing, a.workType, date,
                    db::shortListKey(db::TableList{a.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, 32),
                    a.source, cost, minutes) +
           fromWhere + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7");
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

namespace {

struct Read {
    QString text;
    QVariantMap binds;
};

// The companies, work types and places of the account, each with the rank
// of its name in the engine's order (the same text as the register's column,
// compared as the engine compares it); a work type kept when the filter's
// conditions on it hold.
WorksNames readNames(const WorksFilter& f) {
    WorksNames n;
    const DBData& data = DBData::instance();
    const QVariantMap acc{{QStringLiteral("A"), accountUtente()}};
    {
        QSqlQuery q = data.read(DbRole::Main,
                                QStringLiteral("SELECT ID, CAST(NOME_BREVE AS VARCHAR(64)), CAST(COLORE AS VARCHAR(32)), "
                                               "DENSE_RANK() OVER (ORDER BY CAST(NOME_BREVE AS VARCHAR(64))) "
                                               "FROM AZIENDA WHERE ACCOUNT = :A"),
                                acc);
        while (q.next())
            n.companies.insert(q.value(0).toLongLong(), {q.value(1), q.value(2), q.value(3).toInt()});
    }
    {
        SqlText s;
        const QString a = s.bind(accountUtente());
        const QString kept = QStringLiteral("CASE WHEN 1 = 1") + commonConditions(s, f, QStringLiteral("tl.ID"), true) +
                             QStringLiteral(" THEN 1 ELSE 0 END");
        QSqlQuery q = data.read(
            DbRole::Main,
            QStringLiteral("SELECT tl.ID, CAST(tl.NOME AS VARCHAR(128)), CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)), "
                           "CAST(COALESCE(tl.RAGGRUPPAMENTO, 'NESSUNO') AS VARCHAR(64)), "
                           "DENSE_RANK() OVER (ORDER BY CAST(tl.NOME AS VARCHAR(128))), "
                           "DENSE_RANK() OVER (ORDER BY CAST(COALESCE(tl.RAGGRUPPAMENTO, 'NESSUNO') AS VARCHAR(64))), %1 "
                           "FROM TIPOLAVO tl WHERE tl.ACCOUNT = %2")
                .arg(kept, a),
            s.binds());
        while (q.next())
            n.types.insert(q.value(0).toLongLong(),
                           {q.value(1), q.value(2), q.value(3), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt() == 1});
    }
    {
        QSqlQuery q = data.read(DbRole::Main,
                                QStringLiteral("SELECT ID, CAST(NOME_BREVE AS VARCHAR(64)), "
                                               "DENSE_RANK() OVER (ORDER BY CAST(NOME_BREVE AS VARCHAR(64))) "
                                               "FROM LUOGO WHERE ACCOUNT = :A"),
                                acc);
        while (q.next()) {
            const QVariant name = q.value(1);
            const int rank = q.value(2).toInt();
            n.places.insert(q.value(0).toLongLong(), {name, rank});
            if (name.isNull())
                n.unnamedPlaceRank = rank;
            else
                n.placeRanks.insert(name.toString(), rank);
        }
    }
    return n;
}

// The grouped reads of operator hours and contractor works.
std::pair<Read, Read> groupedReads(const WorksFilter& f, const QList<qint64>& places) {
    const QString minutesOpe = queries::minutesOfHoursText(QStringLiteral("a.ORE_GIORNO_ALL_TOT_S"));

    // Operator hours.
    SqlText s;
    QString acc = s.bind(accountUtente());
    QString from = s.bind(f.from), to = s.bind(f.to);
    Arm ope{QStringLiteral("a.ACCOUNT"),       QStringLiteral("a.AZIENDA"),      QString(),
            QString(),                         QStringLiteral("a.AZIENDA_CHE_ESEGUE"), QString(),
            QString(),                         QStringLiteral("a.TIPOLAVO"),     QStringLiteral("a.DATA"),
            QStringLiteral("CAST('OPERATORI' AS VARCHAR(16))"), QStringLiteral("ORE_OPERATORI")};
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
    Read hours{groupedRead(f, ope, QStringLiteral("a.COSTO_GG_ALL_TOT"), minutesOpe, where), s.binds()};

    // Contractor works: hourly rows and per-unit rows.
    SqlText t;
    acc = t.bind(accountUtente());
    from = t.bind(f.from);
    to = t.bind(f.to);
    Arm ter = ope;
    ter.table = QStringLiteral("LAVORAZIONI");
    ter.date = QStringLiteral("a.DATA_LAVORAZIONE");
    ter.source = QStringLiteral(
        "CAST(IIF(a.ORE_GIORNO_TOT IS NOT NULL, CAST('TERZISTI' AS VARCHAR(16)), CAST('TERZISTI ORA' AS VARCHAR(16))) AS VARCHAR(16))");
    where = QStringLiteral("FROM LAVORAZIONI a WHERE a.ACCOUNT = %1 "
                           "AND a.DATA_LAVORAZIONE >= %2 AND a.DATA_LAVORAZIONE <= %3 AND a.TIPOLAVO NOT IN (950, 951, 952)")
                .arg(acc, from, to);
    if (!f.workTypes.isEmpty())
        where += QStringLiteral(" AND ") + t.inIds(QStringLiteral("a.TIPOLAVO"), f.workTypes);
    where += optionalCompanies(t, f, QStringLiteral("a.AZIENDA"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"));
    if (!places.isEmpty())
        where += rowInPlaces(t, db::rowCopyOf(db::TableList{ter.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}), places);
    return {hours, Read{groupedRead(f, ter, QStringLiteral("a.COSTO_TOTALE"), minutesOpe, where), t.binds()}};
}

// Clock events of the app not yet imported, grouped by the engine on the
// register's columns: no cost, no hours.
Read eventsRead(const WorksFilter& f, const QList<qint64>& places) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString from = s.bind(f.from), to = s.bind(f.to);
    Arm ev{QStringLiteral("a.ACCOUNT"),      QStringLiteral("azdove.ID"),     QStringLiteral("azdove.NOME_BREVE"),
           QStringLiteral("azdove.COLORE"),  QStringLiteral("azche.ID"),      QStringLiteral("azche.NOME_BREVE"),
           QStringLiteral("azche.COLORE"),   QStringLiteral("a.TIPO_LAVORAZIONE"), QStringLiteral("a.DATA_EVENTO"),
           QStringLiteral("CAST('EVENTI DA IMP.' AS VARCHAR(16))"), QStringLiteral("EVENTO")};
    QString text = armHead(f, ev) +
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
    return {text, s.binds()};
}

// The groups of one grouped read added to the rows of its source.
void addGroups(const Read& r, WorksGroups& groups) {
    QSqlQuery q = DBData::instance().read(DbRole::Main, r.text, r.binds);
    const QSqlRecord layout = q.record();
    while (q.next()) {
        WorksGroup g;
        g.account = q.value(0);
        g.company = q.value(1);
        g.executing = q.value(2);
        g.workType = q.value(3);
        g.day = q.value(4);
        g.list = q.value(5).toString();
        g.source = q.value(6);
        const QVariant cost = db::value(q, 7, &layout);
        if (!cost.isNull())
            g.cost = db::figureFor(cost, [&] {
                return QStringLiteral("«Costo» dei lavori del ") + g.day.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            });
        g.minutes = q.value(8).toLongLong();
        groups.add(g);
    }
}

} // namespace

QList<QVariantMap> loadWorks(const WorksFilter& f, WorksOrder order) {
    const QList<qint64> places = placesOfFarms(f.farms);
    const bool placesShown = !(f.view == WorksView::NoTerreni || f.farms.isEmpty());
    const WorksNames names = readNames(f);
    const auto [hours, works] = groupedReads(f, places);
    const QString title = worksTitle(f);
    QList<QVariantMap> rows;
    for (const Read* r : {&hours, &works}) {
        WorksGroups groups(names, placesShown);
        addGroups(*r, groups);
        groups.appendRows(rows, title);
    }
    if (f.appEvents) {
        const Read ev = eventsRead(f, places);
        const QVariant titled(title);
        for (QVariantMap& m : DBData::instance().readRows(DbRole::Main, ev.text, ev.binds)) {
            m.insert(QStringLiteral("TITOLO"), titled);
            rows << std::move(m);
        }
    }
    // A view that shows no day of its own shows today's: the program's
    // today, not the engine's date (a server in another zone, or past its
    // midnight, would give another day).
    if (f.view != WorksView::Data) {
        const QVariant today(Clock::today());
        for (QVariantMap& m : rows)
            m.insert(QStringLiteral("DATA"), today);
    }
    sortWorks(rows, order, names, placesShown);
    return rows;
}

QString worksTotalsText(const QList<QVariantMap>& rows) {
    // Totals that leave no row out: a figure past what the program computes
    // with is summed whole.
    db::FigureTotal cost, hours;
    for (const QVariantMap& r : rows) {
        cost.add(db::figure(r.value(QStringLiteral("COSTO"))));
        hours.add(db::figure(r.value(QStringLiteral("ORE_100"))));
    }
    if (hours.figure().sign() <= 0)
        return QStringLiteral("....");
    return QStringLiteral("Costi Sostenuti € ") + cost.shown(2) + QStringLiteral("  -  Ore in Centesimi ") + hours.shown(2);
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
