// The land area on the large generated estate, each action beside its floor
// (the least statements that give the same answer, written here), in turns:
// the delete guard (a plot used by no work record, so every table is
// counted; a plot used by treatments; a place looked for in the app events
// too: one count a table on the lists' copies in the row, the reports
// compared), and, shown and settled, the plot picker of a company, the first
// screen of the land browser's places, farms and plots registers, a change
// of its filter panel and the first screen of the land statistics chart,
// and the console's "Statistiche" tab chosen, every value shown compared.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"
#include "RegisterScreen.h"

#include "data/NamedQuery.h"
#include "land/browser/IdBusy.h"
#include "land/LandArea.h"
#include "land/LandRules.h"
#include "land/browser/LandFilters.h"
#include "land/lookups/LandPickers.h"
#include "land/statistics/LandStats.h"
#include "land/statistics/LandStatsTab.h"
#include "land/browser/LandRegisters.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandFilterPanel.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>
#include <QListWidget>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// Ids of the generated estate the cases use.
struct Ids {
    qint64 freePlot = 0, usedPlot = 0, place = 0, company = 0;
};
Ids g_ids;

// The treatments name their plots (written here when the estate left them
// out); the cases take their ids from the estate.
void prepareLand() {
    // The land area's queries and grid rules, as the program's main adds them.
    if (!prepareEstate([](AreaRegistry& a) { land::registerLandArea(a); }))
        return;
    const qint64 firstPlot = scalar(QStringLiteral("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong();
    const qint64 plots = scalar(QStringLiteral("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong();
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A AND APPEZZAMENTI_IDS > ''")).toLongLong() == 0)
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE TRATTAMENTI SET APPEZZAMENTI_IDS = (CAST(:F AS BIGINT) + MOD(ID, CAST(:N AS BIGINT))) || ',' || "
                                       "(CAST(:F AS BIGINT) + MOD(ID * 7, CAST(:N AS BIGINT))) WHERE ACCOUNT = :A"),
                        {{"F", firstPlot}, {"N", std::max<qint64>(1, plots - 10)}, {"A", kAccount}});
    const QString used = scalar(QStringLiteral("SELECT FIRST 1 APPEZZAMENTI_IDS FROM TRATTAMENTI WHERE ACCOUNT = :A "
                                               "AND APPEZZAMENTI_IDS > '' ORDER BY ID")).toString();
    g_ids.usedPlot = used.section(QLatin1Char(','), 0, 0).trimmed().toLongLong();
    g_ids.freePlot = scalar(QStringLiteral("SELECT MAX(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A")).toLongLong() + 100000;
    g_ids.place = scalar(QStringLiteral("SELECT FIRST 1 LUOGO FROM EVENTO WHERE ACCOUNT = :A AND LUOGO IS NOT NULL "
                                        "ORDER BY ID")).toLongLong();
    g_ids.company = scalar(QStringLiteral("SELECT FIRST 1 AZIENDA FROM APPEZZAMENTO WHERE ACCOUNT = :A "
                                          "GROUP BY AZIENDA ORDER BY COUNT(*) DESC")).toLongLong();
    std::fprintf(stderr, "Casi: appezzamento libero %lld, usato %lld, luogo %lld, azienda %lld (%lld appezzamenti)\n",
                 g_ids.freePlot, g_ids.usedPlot, g_ids.place, g_ids.company, plots);
}


// The tables the guard looks at, in its order, with the line of its report.
struct GuardTable {
    const char* table;
    const char* line;
};
const GuardTable kTables[] = {{"TRATTAMENTI", "  - Trattamenti n. "},
                              {"TRATTAMENTI_PROG", "  - Trattamenti Programmati n. "},
                              {"LAVORAZIONI", "  - Lavorazioni n. "},
                              {"LAVORAZIONI_PROG", "  - Lavorazioni Programmate n. "},
                              {"ORE_OPERATORI", "  - Ore Operatori n. "},
                              {"EVENTO", "  - Timbrature n. "}};

// The guard's floor: the tables counted in the guard's order up to the first
// that uses the id, each by one count. A list (kept as a text blob with its
// copy in the row) is matched by whole elements on its copy, its blob read
// only where the copy is NULL; the pattern of the element is bound once.
// Gives the report the guard gives; *sent: the counts made.
QString guardFloor(qint64 id, int tablesCounted, const QList<QPair<QString, bool>>& columns, int* sent) {
    *sent = 0;
    const QString element = QStringLiteral("(',' || REPLACE(%1, ' ', '') || ',') LIKE :P");
    for (int i = 0; i < tablesCounted; ++i) {
        const auto& [column, list] = columns.at(i);
        const QString where =
            list ? QStringLiteral("(") + element.arg(column + QStringLiteral("_BREVE")) + QStringLiteral(" OR (") + column +
                       QStringLiteral("_BREVE IS NULL AND ") + element.arg(column) + QStringLiteral("))")
                 : column + QStringLiteral(" = :W");
        QSqlQuery q = rawQuery(MDBData().main(),
                               QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(kTables[i].table) +
                                   QStringLiteral(" WHERE ACCOUNT = :A AND ") + where,
                               list ? QVariantMap{{"A", kAccount}, {"P", QStringLiteral("%,%1,%").arg(id)}}
                                    : QVariantMap{{"A", kAccount}, {"W", id}});
        ++*sent;
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        if (n > 0)
            return QLatin1String(kTables[i].line) + ftosNdec(Decimal(n), 0) + QStringLiteral(" movimenti\r\n");
    }
    return {};
}

// The guard beside its floor, in turns; their reports compared.
void busy(benchmark::State& state, const QString& digits, const QString& field, const qint64& idRef,
          int tablesCounted, const QList<QPair<QString, bool>>& columns) {
    prepareLand();
    const qint64 id = idRef;
    QString report, floorReport;
    int statements = 0, floorStatements = 0;
    const auto [pm, fm] = alternate(
        state,
        [&] {
            CountStatements counted;
            report = land::idBusyReport(digits, field, QString::number(id));
            statements = counted.count;
        },
        [&] { floorReport = guardFloor(id, tablesCounted, columns, &floorStatements); });
    state.counters["occupato"] = report.isEmpty() ? 0 : 1;
    floorFigures(state, pm, fm, statements, floorStatements, differentLines({report}, {floorReport}));
}

const QList<QPair<QString, bool>> kPlotColumns = {{"APPEZZAMENTI_IDS", true}, {"APPEZZAMENTI_IDS", true},
                                                  {"APPEZZAMENTI_IDS", true}, {"APPEZZAMENTI_IDS", true},
                                                  {"APPEZZAMENTI_IDS", true}};
const QList<QPair<QString, bool>> kPlaceColumns = {{"LUOGHI_IDS", true}, {"LUOGHI_IDS", true}, {"LUOGHI_IDS", true},
                                                   {"LUOGHI_IDS", true}, {"LUOGHI_IDS", true}, {"LUOGO", false}};

// A plot no work record names: every table is counted.
void BM_IdBusyAppezzamentoLibero(benchmark::State& s) { busy(s, "12345", "APPEZZAMENTI_IDS", g_ids.freePlot, 5, kPlotColumns); }
// A plot of the treatments: the first table answers.
void BM_IdBusyAppezzamentoUsato(benchmark::State& s) { busy(s, "12345", "APPEZZAMENTI_IDS", g_ids.usedPlot, 1, kPlotColumns); }
// A place of the app events: six tables, the last one large.
void BM_IdBusyLuogo(benchmark::State& s) { busy(s, "123456", "LUOGHI_IDS", g_ids.place, 6, kPlaceColumns); }

// ---- The plot picker ---------------------------------------------------------------

// A picker's items as shown: text, the value it carries and its tick.
QStringList itemsOf(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* it = list.item(i);
        out << it->text() + QLatin1Char('|') + it->data(orv::StringObjectRole).toString() + QLatin1Char('|') +
                   (it->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return out;
}

// The picker's floor: the company's farms (those holding its plots) by
// name, then its plots by name, each named with its state at the date.
QStringList pickerFloor(qint64 company, const QDate& d, int* statements) {
    const QVariantMap b{{"A", kAccount}, {"C", company}};
    QStringList out;
    {
        QSqlQuery q = rawQuery(MDBData().main(),
                               QStringLiteral("SELECT DISTINCT po.ID, po.NOME, po.DATA_VENDITA FROM APPEZZAMENTO ap "
                                              "JOIN PODERE po ON po.ACCOUNT = ap.ACCOUNT AND po.ID = ap.PODERE "
                                              "WHERE ap.ACCOUNT = :A AND ap.AZIENDA = :C ORDER BY po.NOME, po.ID"),
                               b);
        while (q.next()) {
            const QString name = land::markedName(q.value(1).toString(), q.value(2).toDate(), {}, d);
            out << QStringLiteral("podere ") + name + QLatin1Char('|') + q.value(0).toString() + QLatin1Char(';') +
                       name + QStringLiteral("|1");
        }
    }
    {
        QSqlQuery q = rawQuery(MDBData().main(),
                               QStringLiteral("SELECT ap.ID, ap.NOME, ap.DATA_VENDITA, ap.DATA_ATTIVAZIONE FROM APPEZZAMENTO ap "
                                              "JOIN PODERE po ON po.ACCOUNT = ap.ACCOUNT AND po.ID = ap.PODERE "
                                              "WHERE ap.ACCOUNT = :A AND ap.AZIENDA = :C ORDER BY ap.NOME, ap.ID"),
                               b);
        while (q.next()) {
            const QString name =
                land::markedName(q.value(1).toString(), q.value(2).toDate(), q.value(3).toDate(), d);
            out << QStringLiteral("appezzamento ") + name + QLatin1Char('|') + q.value(0).toString() +
                       QLatin1Char(';') + name + QStringLiteral("|1");
        }
    }
    *statements = 2;
    return out;
}

// The farms and plots of one company with their marks, in a window shown
// and settled, beside the floor in turns; every item compared.
void BM_PickerPoderiAppezzamenti(benchmark::State& state) {
    prepareLand();
    const qint64 company = g_ids.company;
    QWidget window;
    auto* lay = new QHBoxLayout(&window);
    auto* farms = new QListWidget(&window);
    auto* plots = new QListWidget(&window);
    lay->addWidget(farms);
    lay->addWidget(plots);
    window.resize(900, 600);
    showAndSettle(window);
    QStringList programma, pavimento;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            land::Fill_CLB_Podere_Apz_OBJ(farms, plots, company, QVariant(), QVariant(), true, false, false, true,
                                          kToday);
            settle();   // the lists shown
            statements = c.count;
            programma.clear();
            for (const QString& f : itemsOf(*farms))
                programma << QStringLiteral("podere ") + f;
            for (const QString& p : itemsOf(*plots))
                programma << QStringLiteral("appezzamento ") + p;
        },
        [&] { pavimento = pickerFloor(company, kToday, &floorStatements); });
    state.counters["poderi"] = farms->count();
    state.counters["appezzamenti"] = plots->count();
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}

// ---- The registers ---------------------------------------------------------------------

ListDef listOf(int which) {
    switch (which) {
    case 0: return land::placesList();
    case 1: return land::farmsList();
    default: return land::plotsList();
    }
}

// The fields each register's looks are drawn from (row colours, the state
// icon, the marks).
QStringList looksOf(int which) {
    switch (which) {
    case 0: return {"ATTIVO", "SEDE", "LUOGO_DISAGIATO"};
    case 1: return {"ATTIVO"};
    default: return {"DATA_VENDITA", "DATA_ATTIVAZIONE", "AZIENDA", "COLORE", "COLORE_APZ"};
    }
}

// A register's floor: the columns it shows and the fields of its looks,
// its names joined, as far as the same rows (`rows` 0: all of them; `extra`
// adds columns); for places and farms the surfaces (and rents) of the plots
// that count at the date (activated by it and not sold by it), summed by
// one grouped read of the plots and added to the rows here.
QList<FloorRow> registerFloor(int which, int rows, int* statements, const QString& extra = {}) {
    const QString first = rows > 0 ? QStringLiteral("FIRST %1 ").arg(rows) : QString();
    const QVariantMap b{{"A", kAccount}, {"D", kToday}};
    const int all = rows > 0 ? rows : std::numeric_limits<int>::max();
    *statements = 1;
    if (which == 2)
        return floorRows(
            QStringLiteral("SELECT ") + first + extra +
                QStringLiteral("P.NOME, TC.NOME AS COLTURA_NOME, V.NOME_VARIETA AS VARIETA_NOME, AZ.NOME_BREVE AS "
                               "AZIENDA_NOME, P.SUPERFICIE_VITATA, P.PODERE_OMOGENEO, P.ANNO_IMPIANTO, P.DATA_VENDITA, "
                               "P.DATA_ATTIVAZIONE, P.AZIENDA, AZ.COLORE, P.COLORE_APZ, CASE WHEN (P.DATA_VENDITA IS NULL "
                               "OR P.DATA_VENDITA > :D) AND (P.DATA_ATTIVAZIONE IS NULL OR P.DATA_ATTIVAZIONE <= :D) "
                               "THEN 'TRUE' ELSE 'FALSE' END AS ATTIVO FROM APPEZZAMENTO P "
                               "LEFT JOIN AZIENDA AZ ON AZ.ID = P.AZIENDA AND AZ.ACCOUNT = P.ACCOUNT "
                               "LEFT JOIN TIPO_COLTURA TC ON TC.ID = P.TIPO_COLTURA AND TC.ACCOUNT = P.ACCOUNT "
                               "LEFT JOIN VARIETA_COLTURA V ON V.ID = P.VARIETA_COLTURA AND V.ACCOUNT = P.ACCOUNT "
                               "WHERE P.ACCOUNT = :A ORDER BY P.NOME"),
            b, all);
    QList<FloorRow> out =
        which == 0
            ? floorRows(QStringLiteral("SELECT ") + first + extra +
                            QStringLiteral("L.ID AS K__, L.NOME_BREVE, L.LOCALITA, L.PROVINCIA, L.LUOGO_DISAGIATO, L.SEDE, "
                                           "L.KM_DA_SEDE, L.LAT, L.LNG, CASE WHEN L.DATA_DISMISSIONE IS NULL OR "
                                           "L.DATA_DISMISSIONE > :D THEN 'TRUE' ELSE 'FALSE' END AS ATTIVO FROM LUOGO L "
                                           "WHERE L.ACCOUNT = :A ORDER BY L.NOME_BREVE"),
                        b, all)
            : floorRows(QStringLiteral("SELECT ") + first + extra +
                            QStringLiteral("F.ID AS K__, F.NOME, AZ.NOME_BREVE AS AZIENDA_NOME, L.NOME_BREVE AS "
                                           "LUOGO_NOME, F.TIPO_POSSESSO, CASE WHEN F.DATA_VENDITA IS NULL OR "
                                           "F.DATA_VENDITA > :D THEN 'TRUE' ELSE 'FALSE' END AS ATTIVO FROM PODERE F "
                                           "LEFT JOIN AZIENDA AZ ON AZ.ID = F.AZIENDA AND AZ.ACCOUNT = F.ACCOUNT "
                                           "LEFT JOIN LUOGO L ON L.ID = F.LUOGO AND L.ACCOUNT = F.ACCOUNT "
                                           "WHERE F.ACCOUNT = :A ORDER BY F.NOME"),
                        b, all);
    const QString group = which == 0 ? QStringLiteral("LUOGO") : QStringLiteral("PODERE");
    QHash<qint64, std::pair<QVariant, QVariant>> sums;
    QSqlQuery q = rawQuery(MDBData().main(),
                           QStringLiteral("SELECT P.%1, SUM(P.SUPERFICIE_VITATA), SUM(CASE WHEN P.TIPO_POSSESSO = "
                                          "'AFFITTO' THEN P.IMPORTO_A_PAGARE ELSE 0 END) FROM APPEZZAMENTO P "
                                          "WHERE P.ACCOUNT = :A AND P.DATA_ATTIVAZIONE <= :D AND (P.DATA_VENDITA IS NULL "
                                          "OR P.DATA_VENDITA > :D) GROUP BY 1")
                               .arg(group),
                           b);
    *statements = 2;
    while (q.next())
        sums.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    for (FloorRow& r : out) {
        const auto it = sums.constFind(r.value(QStringLiteral("K__")).toLongLong());
        const bool found = it != sums.cend();
        r.insert(QStringLiteral("SUPERFICIE_VITATA"), found && !it->first.isNull() ? it->first : QVariant(0));
        if (which == 1)
            r.insert(QStringLiteral("AFFITTO"), found && !it->second.isNull() ? it->second : QVariant(0));
    }
    return out;
}

// The first screen of a register shown and settled: the register view made
// from its list, reading its rows at the reference date, beside its floor in
// turns; every row it holds compared cell by cell with its looks' fields.
void BM_RegistroTerreniPrimaSchermata(benchmark::State& state) {
    prepareLand();
    const int which = int(state.range(0));
    const land::LandTab tabs[] = {land::LandTab::Places, land::LandTab::Farms, land::LandTab::Plots};
    const ListDef def = listOf(which);
    const QStringList looks = looksOf(which);
    int rows = 0;
    {
        land::LandRegister warm(listOf(which), tabs[which]);
        warm.setReferenceDate(kToday);   // both start from the same cache
        rows = warm.rowCount();
    }
    QStringList programma, pavimento;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            land::LandRegister reg(listOf(which), tabs[which]);
            reg.resize(1300, 700);
            reg.setReferenceDate(kToday);
            showAndSettle(reg);   // the register shown with its first screen
            statements = c.count;
            rows = reg.rowCount();
            programma = registerScreen(reg, looks, rows);
        },
        [&] { pavimento = floorScreen(registerFloor(which, rows, &floorStatements), def, looks); });
    state.counters["righe"] = rows;
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}

// The rows of the filter's floor: each list read once whole (as the
// browser holds them), with what the filter looks at.
struct FilterRows {
    QList<FloorRow> places, farms, plots;
};

bool keeps(const land::BrowserFilter& f, const FloorRow& r, int which) {
    auto id = [&](const char* k) { return r.value(QLatin1String(k)).toLongLong(); };
    auto holds = [&](const char* k) {
        return f.search.isEmpty() || testoDi(r.value(QLatin1String(k))).contains(f.search, Qt::CaseInsensitive);
    };
    if (which != 0 && f.company && id("AZIENDA") != *f.company)
        return false;
    if (!f.municipality.isEmpty() &&
        testoDi(r.value(QStringLiteral("COD_NAZIONALE_COMUNE"))).trimmed() != f.municipality.trimmed())
        return false;
    if (which == 0 ? !(holds("NOME_L") || holds("NOME_BREVE")) : !holds("NOME"))
        return false;
    if (f.activity != land::BrowserFilter::Activity::All) {
        const bool active = testoDi(r.value(QStringLiteral("ATTIVO"))).trimmed() == QLatin1String("TRUE");
        if (active != (f.activity == land::BrowserFilter::Activity::Active))
            return false;
    }
    return true;
}

// A change of the filter panel (a company and the "Attivi" choice, then a
// municipality and a search text) over the three loaded registers, shown
// and settled, beside its floor: the same rows kept from the lists held in
// memory (no statement), in turns; each register's first screen compared.
void BM_RegistroTerreniCambioFiltro(benchmark::State& state) {
    prepareLand();
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* places = new land::LandRegister(land::placesList(), land::LandTab::Places, &window);
    auto* farms = new land::LandRegister(land::farmsList(), land::LandTab::Farms, &window);
    auto* plots = new land::LandRegister(land::plotsList(), land::LandTab::Plots, &window);
    land::LandRegister* const regs[] = {places, farms, plots};
    for (land::LandRegister* r : regs) {
        lay->addWidget(r);
        r->setReferenceDate(kToday);
        r->query().fetchAll();
    }
    window.resize(1300, 740);
    showAndSettle(window);
    FilterRows held;
    QList<FloorRow>* const lists[] = {&held.places, &held.farms, &held.plots};
    const char* const extras[] = {"L.NOME AS NOME_L, L.COD_NAZIONALE_COMUNE, ", "F.AZIENDA, F.COD_NAZIONALE_COMUNE, ",
                                  "P.COD_NAZIONALE_COMUNE, "};
    int read = 0;
    for (int i = 0; i < 3; ++i)
        *lists[i] = registerFloor(i, 0, &read, QLatin1String(extras[i]));
    land::BrowserFilter a, b;
    a.company = g_ids.company;
    a.activity = land::BrowserFilter::Activity::Active;
    b.municipality = QStringLiteral("C3");
    b.search = QStringLiteral("Appezzamento 1");
    b.unused = false;
    constexpr int kScreen = 100;
    const ListDef defs[] = {listOf(0), listOf(1), listOf(2)};
    int turn = 0, floorTurn = 0, statements = 0, shown = 0, differences = 0;
    QStringList programma, pavimento;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            const land::BrowserFilter& f = turn++ % 2 ? b : a;
            CountStatements c;
            const land::FilterLookups l = land::loadFilterLookups(f);
            places->setPredicate(land::placesPredicate(f, l));
            farms->setPredicate(land::farmsPredicate(f, l));
            plots->setPredicate(land::plotsPredicate(f, l));
            settle();   // the three registers shown with their rows
            statements = c.count;
            shown = plots->rowCount();
            programma.clear();
            for (int i = 0; i < 3; ++i)
                programma << registerScreen(*regs[i], looksOf(i), kScreen) << QStringLiteral("--");
            if (turn == floorTurn)
                differences += differentLines(programma, pavimento);
        },
        [&] {
            const land::BrowserFilter& f = floorTurn++ % 2 ? b : a;
            pavimento.clear();
            for (int i = 0; i < 3; ++i) {
                QList<FloorRow> kept;
                for (const FloorRow& r : *lists[i])
                    if (kept.size() < kScreen && keeps(f, r, i))
                        kept << r;
                pavimento << floorScreen(kept, defs[i], looksOf(i))
                          << QStringLiteral("--");
            }
            if (turn == floorTurn)
                differences += differentLines(programma, pavimento);
        });
    state.counters["appezzamenti"] = shown;
    floorFigures(state, programMs, floorMs, statements, 0, differences);
}

// ---- The statistics chart ----------------------------------------------------------------

// What the chart shows: its subtitle, status and page, each series' name and
// bars, and the places under them.
QStringList chartShown(land::LandStatsTab& tab) {
    QStringList out{tab.lbSubtitle->text(), tab.lbStatusPresenze->text(), tab.lbPage->text()};
    for (QAbstractSeries* s : tab.chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets()) {
                QStringList v{set->label()};
                for (int i = 0; i < set->count(); ++i)
                    v << QString::number(set->at(i), 'f', 2);
                out << v.join(QLatin1Char('|'));
            }
    for (QAbstractAxis* a : tab.chart()->axes(Qt::Horizontal))
        if (auto* x = qobject_cast<QBarCategoryAxis*>(a))
            out << x->categories().join(QLatin1Char('|'));
    return out;
}

// The chart's floor: the cultivated surface of each place with plots (the
// plots active at the date where the filter asks it), one grouped read; the
// first page's twelve bars and the pages from it.
QStringList chartFloor(const land::LandStatsFilter& f) {
    QString sql = QStringLiteral("SELECT L.NOME_BREVE, SUM(P.SUPERFICIE_VITATA) FROM APPEZZAMENTO P JOIN LUOGO L "
                                 "ON L.ACCOUNT = P.ACCOUNT AND L.ID = P.LUOGO WHERE P.ACCOUNT = :A");
    QVariantMap b{{"A", kAccount}};
    if (f.activity == land::LandStatsFilter::Activity::Active) {
        sql += QStringLiteral(" AND (P.DATA_VENDITA IS NULL OR P.DATA_VENDITA > :D) AND "
                              "(P.DATA_ATTIVAZIONE IS NULL OR P.DATA_ATTIVAZIONE <= :D)");
        b.insert(QStringLiteral("D"), f.dataRif);
    }
    sql += QStringLiteral(" GROUP BY L.NOME_BREVE, L.ID ORDER BY L.NOME_BREVE, L.ID");
    QSqlQuery q = rawQuery(MDBData().main(), sql, b);
    QStringList bars{QStringLiteral("Mq Coltivati")}, names;
    int n = 0;
    while (q.next()) {
        if (n < land::LandStatsLogic::kBarsPerPage) {
            const QString name = q.value(0).toString().trimmed();
            names << (names.contains(name) ? name + QStringLiteral(" (%1)").arg(n + 1) : name);
            bars << QString::number(q.value(1).isNull() ? 0.0 : Decimal::fromVariant(q.value(1)).toDouble(), 'f', 2);
        }
        ++n;
    }
    const int pages = (n + land::LandStatsLogic::kBarsPerPage - 1) / land::LandStatsLogic::kBarsPerPage;
    return {QStringLiteral("RIEPILOGO SUPERFICI MQ   LUOGO :   TUTTI   AZIENDE :   TUTTE   PODERE :   TUTTI   "
                           "APPEZZAMENTO :   TUTTI   COLTURA :   TUTTE   VARIETA :   TUTTE   COMUNE :   TUTTE"),
            n ? QStringLiteral("...") : land::LandStatsLogic::noRecords(),
            n ? QStringLiteral("Pagina 1 di %1").arg(pages) : QString(), bars.join(QLatin1Char('|')),
            names.join(QLatin1Char('|'))};
}

// The first screen of the statistics tab shown and settled (the chart's
// statement, the bars of the first page, the chart laid out and drawn),
// beside its floor in turns; labels, bars and places compared.
void chartFirstScreen(benchmark::State& state, const land::LandStatsFilter& f) {
    prepareLand();
    land::LandStatsTab tab([f] { return f; });
    tab.resize(1200, 600);
    showAndSettle(tab);
    QStringList programma, pavimento;
    int statements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            tab.attivaChart();
            settle();   // the chart laid out and drawn
            statements = c.count;
            programma = chartShown(tab);
        },
        [&] { pavimento = chartFloor(f); });
    state.counters["luoghi"] = tab.logic().rows().size();
    floorFigures(state, programMs, floorMs, statements, 1, differentLines(programma, pavimento));
}

void BM_StatisticheTutti(benchmark::State& s) { chartFirstScreen(s, {}); }
void BM_StatisticheAttivi(benchmark::State& s) {
    land::LandStatsFilter f;
    f.activity = land::LandStatsFilter::Activity::Active;
    f.dataRif = kToday;
    chartFirstScreen(s, f);
}

// The land console as its tile opens it (shown and settled, untimed), then
// its "Statistiche" tab chosen by the user: the tab reads its chart with
// the filter panel's choices and draws it, timed until settled; beside the
// chart's floor, labels, bars and places compared.
void BM_SchedaStatisticheConsole(benchmark::State& state) {
    prepareLand();
    QWidget owner;
    std::unique_ptr<QDialog> console;
    land::LandStatsTab* tab = nullptr;
    land::LandStatsFilter filter;
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements c;
            auto* browser = static_cast<land::TfrmMainMenuTerreni*>(console.get());
            browser->pcTerreni->setCurrentWidget(tab);
            settle();
            *statements = c.count;
            filter = land::statsFilter(browser->pnlFiltri->filter(), browser->pnlFiltri->referenceDate());
            return chartShown(*tab);
        },
        [&](int* statements) {
            *statements = 1;
            return chartFloor(filter);
        },
        [&] {
            console.reset();
            console.reset(AreaRegistry::current().tileConsole(land::kLandTile)(&owner));
            console->resize(1366, 728);
            showAndSettle(*console);
            tab = console->findChild<land::LandStatsTab*>();
        });
}

BENCHMARK(BM_RegistroTerreniPrimaSchermata)->Arg(0)->Arg(1)->Arg(2)->ArgName("luoghi_poderi_appezzamenti")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegistroTerreniCambioFiltro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdBusyAppezzamentoLibero)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdBusyAppezzamentoUsato)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdBusyLuogo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickerPoderiAppezzamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatisticheTutti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatisticheAttivi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SchedaStatisticheConsole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace ORV_FILE_NS
} // namespace
