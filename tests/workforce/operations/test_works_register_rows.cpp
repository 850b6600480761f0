// The works register's rows beside those of the statement it was read with
// before, which grouped every source on fourteen columns (the companies' and
// the work type's names and colours beside their ids): the same rows, value
// by value, under each filter, on sources that include absences, a
// non-register work, app events, rows of several places and a place list
// longer than its copy in the row.
#include "WorkforceFixture.h"

#include "AppPeer.h"
#include "base/Clock.h"
#include "data/ListKey.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "events/Events.h"
#include "land/LandSql.h"
#include "queries/QueryKit.h"
#include "workforce/operations/WorksRegister.h"
#include "workforce/records/WorkWriter.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;
using namespace orv::workforce::ops;

namespace {

// ---- The statement as it was --------------------------------------------------

using land::SqlText;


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

struct OldStatement {
    QString text;
    QVariantMap binds;
};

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
    // A view without days shows the program's today (the test's clock).
    const QString date = f.view == WorksView::Data
                             ? QStringLiteral("CAST(%1 AS DATE)").arg(a.date)
                             : QStringLiteral("CAST('%1' AS DATE)").arg(Clock::today().toString(Qt::ISODate));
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
// works): its rows grouped by the engine on the list's text when the list
// is short enough to be one place's id (32 bytes, blanks and all: the list
// is a text blob, which the engine would otherwise group by its reference;
// a longer list names no place and its rows are left out as placeOfList
// leaves them), then the place of each group found once (placeOfList), the
// groups of one row of the register added up. fromWhere: the arm's tables
// (no LUOGO) and conditions.
QString groupedByPlace(const WorksFilter& f, const Arm& a, const QString& cost, const QString& minutes,
                       const QString& fromWhere, const QString& account) {
    const QString rows = armHead(f, a, db::shortListKey(db::TableList{a.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, 32)) + QStringLiteral("SUM(") + cost +
                         QStringLiteral(") AS COSTO, SUM(") + minutes + QStringLiteral(") AS MINUTI ") + fromWhere +
                         QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14");
    return QStringLiteral("SELECT g.ACCOUNT, g.AZIENDA, g.NOME_AZ_DOVE, g.COLORE_AZ_DOVE, g.AZIENDA_CHE_ESEGUE, g.NOME_AZ_CHE, "
                          "g.COLORE_AZ_CHE, g.TIPOLAVO, g.NOME_LAVO, g.DATA, %1 AS NOME_LUOGHI, g.FONTE, g.TIPO_LAVORAZIONE, "
                          "g.RAGGRUPPAMENTO, CAST(COALESCE(SUM(g.COSTO), 0) AS NUMERIC(18,2)) AS COSTO, ")
               .arg(placeColumn(f)) +
           hoursColumns(QStringLiteral("g.MINUTI")) + QStringLiteral("FROM (") + rows +
           QStringLiteral(") g JOIN LUOGO lu ON lu.ACCOUNT = %1 AND %2 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14")
               .arg(account, placeOfList(QStringLiteral("g.NOME_LUOGHI")));
}

QString optionalCompanies(SqlText& s, const WorksFilter& f, const QString& where, const QString& executing) {
    QString w;
    if (!f.companies.isEmpty())
        w += QStringLiteral(" AND ") + s.inIds(where, f.companies);
    if (f.executing > 0)
        w += QStringLiteral(" AND %1 = ").arg(executing) + s.bind(f.executing);
    return w;
}


OldStatement oldWorksStatement(const WorksFilter& f) {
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
    QString where = QStringLiteral("FROM ORE_OPERATORI a, TIPOLAVO tl, AZIENDA az, AZIENDA azche, OPERATORI op "
                                   "WHERE a.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND az.ACCOUNT = %1 AND azche.ACCOUNT = %1 "
                                   "AND op.ACCOUNT = %1 AND a.TIPOLAVO = tl.ID AND a.AZIENDA = az.ID "
                                   "AND a.AZIENDA_CHE_ESEGUE = azche.ID "
                                   "AND a.OPERATORE = op.ID AND a.DATA >= %2 AND a.DATA <= %3")
                        .arg(acc, from, to);
    where += f.contractorOperators ? QStringLiteral(" AND op.TIPO_OPERATORE = 'TERZISTA'")
                                   : QStringLiteral(" AND (op.TIPO_OPERATORE IS NULL OR op.TIPO_OPERATORE <> 'TERZISTA')");
    where += commonConditions(s, f, QStringLiteral("a.TIPOLAVO"), true);
    where += optionalCompanies(s, f, QStringLiteral("a.AZIENDA"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"));
    if (!places.isEmpty())
        where += rowInPlaces(s, db::rowCopyOf(db::TableList{ope.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}), places);
    QString text = groupedByPlace(f, ope, QStringLiteral("a.COSTO_GG_ALL_TOT"), minutesOpe, where, acc);

    // Contractor works: hourly rows and per-unit rows.
    Arm ter = ope;
    ter.table = QStringLiteral("LAVORAZIONI");
    ter.date = QStringLiteral("a.DATA_LAVORAZIONE");
    ter.source = QStringLiteral(
        "CAST(IIF(a.ORE_GIORNO_TOT IS NOT NULL, CAST('TERZISTI' AS VARCHAR(16)), CAST('TERZISTI ORA' AS VARCHAR(16))) AS VARCHAR(16))");
    where = QStringLiteral("FROM LAVORAZIONI a, TIPOLAVO tl, AZIENDA az, AZIENDA azche "
                           "WHERE a.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND az.ACCOUNT = %1 AND azche.ACCOUNT = %1 "
                           "AND a.TIPOLAVO = tl.ID AND a.AZIENDA = az.ID AND a.AZIENDA_CHE_ESEGUE = azche.ID "
                           "AND a.DATA_LAVORAZIONE >= %2 AND a.DATA_LAVORAZIONE <= %3")
                .arg(acc, from, to);
    where += commonConditions(s, f, QStringLiteral("a.TIPOLAVO"), true);
    where += optionalCompanies(s, f, QStringLiteral("a.AZIENDA"), QStringLiteral("a.AZIENDA_CHE_ESEGUE"));
    if (!places.isEmpty())
        where += rowInPlaces(s, db::rowCopyOf(db::TableList{ter.table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}), places);
    text += QStringLiteral(" UNION ") + groupedByPlace(f, ter, QStringLiteral("a.COSTO_TOTALE"), minutesOpe, where, acc);

    // Clock events of the app not yet imported: no cost, no hours.
    if (f.appEvents) {
        Arm ev{QStringLiteral("a.ACCOUNT"),      QStringLiteral("azdove.ID"),     QStringLiteral("azdove.NOME_BREVE"),
               QStringLiteral("azdove.COLORE"),  QStringLiteral("azche.ID"),      QStringLiteral("azche.NOME_BREVE"),
               QStringLiteral("azche.COLORE"),   QStringLiteral("a.TIPO_LAVORAZIONE"), QStringLiteral("a.DATA_EVENTO"),
               QStringLiteral("CAST('EVENTI DA IMP.' AS VARCHAR(16))"), QStringLiteral("EVENTO")};
        text += QStringLiteral(" UNION ") + armHead(f, ev) +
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
    OldStatement st;
    st.text = QStringLiteral("SELECT u.ACCOUNT, u.AZIENDA, u.NOME_AZ_DOVE, u.COLORE_AZ_DOVE, u.AZIENDA_CHE_ESEGUE, "
                             "u.NOME_AZ_CHE, u.COLORE_AZ_CHE, u.TIPOLAVO, u.NOME_LAVO, u.DATA, u.NOME_LUOGHI, u.FONTE, "
                             "u.TIPO_LAVORAZIONE, u.RAGGRUPPAMENTO, u.COSTO, u.ORE_60, u.ORE_100, "
                             "CAST(%1 AS VARCHAR(255)) AS TITOLO FROM (")
                  .arg(title) +
              text + QStringLiteral(") u");
    st.binds = s.binds();
    return st;
}

// ---- The comparison --------------------------------------------------------------

constexpr int kPotatura = 2211, kCimatura = 2212, kVendemmia = 2213;
constexpr int kTerzista = 2311;
constexpr qint64 kRossiApp = 2411;

class WorksRowsTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        workType(kPotatura, "POTATURA", "MANUALE", "VIGNA", QVariant());
        workType(kCimatura, "CIMATURA", "MECCANICA", "VIGNA", "FALSE");
        workType(kVendemmia, "VENDEMMIA", "MANUALE", QVariant(), "TRUE");
        insertRow("AZIENDA", {{"ID", kTerzista}, {"ACCOUNT", 100}, {"CODICE", "AZ2311"}, {"NOME", "Verdi Servizi"},
                              {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "TERZISTA"}, {"COLORE", "clRed"}});
    }
    static void workType(int id, const char* name, const char* kind, const QVariant& grouping, const QVariant& reg) {
        insertRow("TIPOLAVO", {{"ID", id},
                               {"ACCOUNT", 100},
                               {"CODICE", QStringLiteral("TL%1").arg(id)},
                               {"NOME", name},
                               {"TIPO_LAVORAZIONE", kind},
                               {"SOGG_A_TRATTRICE", "FALSE"},
                               {"RAGGRUPPAMENTO", grouping},
                               {"REGISTRO_LAVO", reg}});
    }
    static void hours(const QDate& day, int type, int minutes, const QList<qint64>& places, qint64 company) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = company;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(8, 0).addSecs(60 * minutes);
        r.tipoLavo = type;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        r.tipoEu = QString::fromLatin1(kOriginDialog);
        r.luoghi = places;
        r.operatori = 1;
        r.costoOra = Decimal::fromString(QStringLiteral("10.00"));
        insertHours(r);
    }
    static void work(const QDate& day, bool hourly, const QList<qint64>& places) {
        ContractorWorkRow c;
        c.hourly = hourly;
        c.aziendaCheEsegue = kTerzista;
        c.azienda = LandEstate::kRossi;
        c.tipoLavo = kVendemmia;
        c.data = day;
        if (hourly) {
            c.oraIn = QTime(8, 0);
            c.oraOut = QTime(10, 30);
            c.costo = Decimal::fromString(QStringLiteral("20.00"));
        } else {
            c.um = QStringLiteral("HA");
            c.quantita = Decimal::fromString(QStringLiteral("2"));
            c.costo = Decimal::fromString(QStringLiteral("50.00"));
        }
        c.luoghi = places;
        insertContractorWork(c);
    }
    // Work of several days, companies, types and places; rows of two places,
    // of a place list longer than its copy (a single place's id padded past
    // it, and a list of many ids) and app events.
    void sources() {
        const QList<qint64> colle{LandEstate::kColle}, valle{LandEstate::kValle};
        for (int d = 0; d < 6; ++d) {
            const QDate day(2024, 3, 4 + d);
            hours(day, kPotatura, 90 + 15 * d, colle, LandEstate::kRossi);
            hours(day, kPotatura, 45, d % 2 ? valle : colle, LandEstate::kRossi);
            hours(day, kCimatura, 60, valle, LandEstate::kBianchi);
            hours(day, 951, 480, colle, LandEstate::kRossi);
            work(day, d % 2 == 0, d % 3 ? colle : valle);
        }
        hours(QDate(2024, 3, 4), kPotatura, 30, {LandEstate::kColle, LandEstate::kValle}, LandEstate::kRossi);
        hours(QDate(2023, 11, 15), kCimatura, 60, colle, LandEstate::kRossi);
        const QDate longDay(2024, 3, 20);
        hours(longDay, kPotatura, 60, colle, LandEstate::kRossi);
        work(longDay, true, colle);
        QStringList many;
        for (int i = 0; i < 60; ++i)
            many << QString::number(LandEstate::kColle);
        const QString padded = QString::number(LandEstate::kValle) + QString(db::kRowCopies[0].chars + 10, QLatin1Char(' '));
        for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"}) {
            const QString day = QLatin1String(*table == 'O' ? "DATA" : "DATA_LAVORAZIONE");
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE %1 SET LUOGHI_IDS = :T WHERE ACCOUNT = 100 AND %2 = :D")
                                .arg(QLatin1String(table), day),
                            {{QStringLiteral("T"), many.join(QLatin1Char(','))}, {QStringLiteral("D"), longDay}});
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE %1 SET LUOGHI_IDS = :T WHERE ACCOUNT = 100 AND %2 = :D")
                                .arg(QLatin1String(table), day),
                            {{QStringLiteral("T"), padded}, {QStringLiteral("D"), QDate(2024, 3, 9)}});
        }
        // A day whose hours have no cost, one without places, a list of one
        // id with blanks around it and one of an id written with a zero in
        // front (which names no place).
        const QDate noCost(2024, 3, 21), noPlace(2024, 3, 22), blanks(2024, 3, 23), zero(2024, 3, 24);
        hours(noCost, kCimatura, 30, colle, LandEstate::kBianchi);
        hours(noCost, kCimatura, 45, colle, LandEstate::kBianchi);
        for (const QDate& d : {noPlace, blanks, zero}) {
            hours(d, kPotatura, 60, colle, LandEstate::kRossi);
            work(d, true, colle);
        }
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET COSTO_GG_ALL_TOT = NULL WHERE ACCOUNT = 100 AND DATA = :D"),
                        {{QStringLiteral("D"), noCost}});
        const std::pair<QDate, QVariant> lists[] = {
            {noPlace, QVariant(QMetaType::fromType<QString>())},
            {blanks, QStringLiteral("  %1 ").arg(LandEstate::kValle)},
            {zero, QStringLiteral("0%1").arg(LandEstate::kValle)},
        };
        for (const auto& [d, list] : lists)
            for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"})
                MDBData().write(DbRole::Main,
                                QStringLiteral("UPDATE %1 SET LUOGHI_IDS = :T WHERE ACCOUNT = 100 AND %2 = :D")
                                    .arg(QLatin1String(table), QLatin1String(*table == 'O' ? "DATA" : "DATA_LAVORAZIONE")),
                                {{QStringLiteral("T"), list}, {QStringLiteral("D"), d}});
        AppPeer(100).user(kRossiApp, LandEstate::kRossi);
        for (int d = 0; d < 3; ++d)
            AppPeer(100).event(900, kRossiApp, QDateTime(QDate(2024, 3, 8 + d), QTime(7, 0)),
                               {{"TIPO_LAVORAZIONE", d ? kVendemmia : kCimatura}, {"LUOGO", LandEstate::kColle}});
    }
    // Every column of each row, as text, sorted.
    static QStringList lines(const QList<QVariantMap>& rows) {
        QStringList out;
        for (const QVariantMap& r : rows) {
            QStringList c;
            for (const QString& k : worksColumns())
                c << (r.value(k).isNull() ? QStringLiteral("(null)") : r.value(k).toString());
            out << c.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }
};

TEST_F(WorksRowsTest, RowsAreThoseOfTheStatementGroupedOnTheNames) {
    sources();
    const auto hoursWithLongList = count(QStringLiteral(
        "SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND LUOGHI_IDS IS NOT NULL AND LUOGHI_IDS_BREVE IS NULL"));
    ASSERT_GT(hoursWithLongList, 0);   // lists past their copy are there
    struct Case {
        const char* name;
        std::function<void(WorksFilter&)> set;
    };
    const Case cases[] = {
        {"no places", [](WorksFilter&) {}},
        {"by day", [](WorksFilter& f) { f.view = WorksView::Data; }},
        {"by day with events", [](WorksFilter& f) {
             f.view = WorksView::Data;
             f.appEvents = true;
         }},
        {"by place", [](WorksFilter& f) {
             f.view = WorksView::Poderi;
             f.farms = {LandEstate::kPoggio};
         }},
        {"by day and place", [](WorksFilter& f) {
             f.view = WorksView::Data;
             f.farms = {LandEstate::kPoggio};
         }},
        {"register only", [](WorksFilter& f) { f.registerOnly = true; }},
        {"grouping", [](WorksFilter& f) { f.grouping = QStringLiteral("VIGNA"); }},
        {"work types", [](WorksFilter& f) { f.workTypes = {kCimatura, kVendemmia}; }},
        {"companies where", [](WorksFilter& f) { f.companies = {LandEstate::kBianchi}; }},
        {"executing company", [](WorksFilter& f) { f.executing = kTerzista; }},
        {"contractor operators", [](WorksFilter& f) { f.contractorOperators = true; }},
        {"farm year", [](WorksFilter& f) {
             const WorksPeriod p = worksPeriod(2024, 0, true);
             f.from = p.from;
             f.to = p.to;
             f.view = WorksView::Data;
         }},
    };
    for (const Case& c : cases) {
        WorksFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        c.set(f);
        QList<QVariantMap> rows;
        underTenantCheck([&] { rows = loadWorks(f); });
        const OldStatement was = oldWorksStatement(f);
        const QList<QVariantMap> before = DBData::instance().readRows(DbRole::Main, was.text, was.binds);
        EXPECT_EQ(lines(rows), lines(before)) << c.name;
        EXPECT_FALSE(rows.isEmpty() && std::string(c.name) != "contractor operators") << c.name;
    }
    // The day without cost: its hours, cost 0.
    WorksFilter f;
    f.from = f.to = QDate(2024, 3, 21);
    f.view = WorksView::Data;
    const QList<QVariantMap> noCost = loadWorks(f);
    ASSERT_EQ(noCost.size(), 1);
    EXPECT_EQ(noCost[0].value(QStringLiteral("COSTO")).toString(), QStringLiteral("0"));
    EXPECT_EQ(noCost[0].value(QStringLiteral("ORE_60")).toString(), QStringLiteral("1:15"));
    EXPECT_EQ(noCost[0].value(QStringLiteral("ORE_100")).toString(), QStringLiteral("1.25"));
}

// The place a list names: one id as the engine writes it, blanks around it
// aside; anything else names none.
TEST(WorksPlaceOfList, OneIdAsWrittenBlanksAside) {
    const struct {
        const char* list;
        std::optional<qint64> place;
    } cases[] = {
        {"1201", 1201},        {"  1201 ", 1201},     {"0", 0},           {"-3", -3},
        {"9999999999", 9999999999LL},                 {"12345678901", std::nullopt},
        {"007", std::nullopt}, {"-0", std::nullopt},  {"+1", std::nullopt}, {"1.0", std::nullopt},
        {"1201,1202", std::nullopt},                  {"\t1201", std::nullopt}, {"", std::nullopt},
        {"  ", std::nullopt},  {"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ops::placeOfList(QString::fromLatin1(c.list)), c.place) << c.list;
}

// The grid's and the prints' orders are those of the statement's order
// clauses: the columns each compares, row by row (rows equal on them may
// come in any order).
TEST_F(WorksRowsTest, OrdersAreThoseOfTheStatementsOrderClauses) {
    sources();
    const struct {
        WorksOrder order;
        const char* clause;
        QStringList columns;
    } orders[] = {
        {kGridOrder, " ORDER BY 10 DESC, 8", {"DATA", "TIPOLAVO"}},
        {kOrderRaggruppa, " ORDER BY 14, 9", {"RAGGRUPPAMENTO", "NOME_LAVO"}},
        {kOrderPerLavorazione, " ORDER BY 3, 9, 10, 11 DESC", {"NOME_AZ_DOVE", "NOME_LAVO", "DATA", "NOME_LUOGHI"}},
        {kOrderDefault, " ORDER BY 3, 11, 9, 10 DESC", {"NOME_AZ_DOVE", "NOME_LUOGHI", "NOME_LAVO", "DATA"}},
    };
    const auto on = [](const QList<QVariantMap>& rows, const QStringList& columns) {
        QStringList out;
        for (const QVariantMap& r : rows) {
            QStringList c;
            for (const QString& k : columns)
                c << r.value(k).toString();
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    for (const WorksView view : {WorksView::NoTerreni, WorksView::Poderi, WorksView::Data}) {
        WorksFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        f.view = view;
        f.farms = {LandEstate::kPoggio, LandEstate::kPiano};
        f.appEvents = true;
        const OldStatement was = oldWorksStatement(f);
        for (const auto& o : orders) {
            const QList<QVariantMap> rows = loadWorks(f, o.order);
            const QList<QVariantMap> before = DBData::instance().readRows(DbRole::Main, was.text + QLatin1String(o.clause), was.binds);
            EXPECT_EQ(on(rows, o.columns), on(before, o.columns)) << o.clause << " view " << int(view);
            EXPECT_GT(rows.size(), 3);
        }
    }
}

} // namespace

} } // namespace ORV_FILE_NS
