// The field-report browser on the large estate (500,000 events, 200,000 of
// them field reports over ten years): the analytic list with its default
// filter (open reports of every date) and its totals, and the summary tab's
// three queries, opened as the window opens them (first screen), beside the
// raw engine running the same statements with the same values and fetching
// the same rows; the window's opening beside its floor, and the alerts
// window's opening (20,000 alerts) beside its floor.
#include "BenchEstate.h"
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"

#include "data/NamedQuery.h"
#include "monitoring/alerts/MainAlert.h"
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/reports/SegnalazioniLogic.h"
#include "base/Decimal.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <memory>

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::monitoring;

enum class View { Analytic, Summary };

void openView(benchmark::State& state, View view) {
    makeEstate();
    SegnalazioniLogic logic;
    logic.es.from = QDate(kToday.year(), 1, 1);
    logic.es.to = kToday;
    logic.sintFilter.from = logic.es.from;
    logic.sintFilter.to = kToday;
    QList<NamedQuery*> queries;
    if (view == View::Analytic)
        queries = {&logic.list(), &logic.totals()};
    else
        queries = {&logic.sint(), &logic.sintTot(), &logic.sintYear()};
    auto openNamed = [&] {
        QElapsedTimer t;
        t.start();
        if (view == View::Analytic)
            logic.refreshAnalytic();
        else
            logic.refreshSummary();
        return t.nsecsElapsed();
    };
    auto openRaw = [&] {
        QElapsedTimer t;
        t.start();
        for (NamedQuery* q : queries)
            rawFirst(q->def().sql, q->boundValues(), q->count());
        return t.nsecsElapsed();
    };
    openNamed();   // warms the engine's caches for both
    std::vector<qint64> namedNs, rawNs;
    bool rawBefore = false;
    for (auto _ : state) {
        qint64 named, raw;
        if (rawBefore) {
            raw = openRaw();
            named = openNamed();
        } else {
            named = openNamed();
            raw = openRaw();
        }
        rawBefore = !rawBefore;
        state.SetIterationTime(named / 1e9);
        namedNs.push_back(named);
        rawNs.push_back(raw);
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : double(v[v.size() / 2]);
    };
    const double n = median(namedNs), r = median(rawNs);
    int rows = 0;
    for (NamedQuery* q : queries)
        rows += q->count();
    state.counters["righe"] = rows;
    state.counters["nominata_ms"] = n / 1e6;
    orv::benchestate::ownStatementsRaw(state, r / 1e6);
}

void BM_SegnalazioniAnalitico(benchmark::State& s) { openView(s, View::Analytic); }
void BM_SegnalazioniSintetico(benchmark::State& s) { openView(s, View::Summary); }

BENCHMARK(BM_SegnalazioniAnalitico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_SegnalazioniSintetico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// ---- The browser's opening beside its floor --------------------------------
//
// The window built and shown as the tile opens it: the choices of its tabs
// (the places that have events, for the traps tab too), the analytic list's
// first screen with what it adds to its rows, the list's totals, the
// summary's totals by type and by type and year and the map tab's counts.
// The floor reads what gives the same lists with the least work: the places
// that have events in one scan of the events, the small lists once each,
// the first screen by the index on the date, and the reports once, grouped
// by type id and year with the reports with a position counted apart, the
// types' names and colours added here and the groups of each summary added
// up here. Answers compared: the places, the traps' places, the screen's
// reports in their order and every summary row.

using orv::monitoring::TfrmSegnalazioniAPP;

// The rows of a first screen: what the lists read at once.
constexpr int kSchermata = 100;

struct Apertura {
    QStringList luoghi, luoghiTrappole, schermata, riepiloghi;
};

QString cifra(const QVariant& v) { return v.isNull() ? QStringLiteral("-") : Decimal::fromVariant(v).toString(3); }
QString voce(const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); }

QStringList righeRiepilogo(const char* quale, NamedQuery& q) {
    QStringList out;
    const QStringList campi = q.fieldNames();
    for (int i = 0; i < q.count(); ++i) {
        QStringList c{QLatin1String(quale), voce(q.value(i, QStringLiteral("EVENTO_DESC"))),
                      voce(q.value(i, QStringLiteral("COLORE"))), cifra(q.value(i, QStringLiteral("N_EVENTI")))};
        if (campi.contains(QStringLiteral("N_RIGHE")))
            c << voce(q.value(i, QStringLiteral("N_RIGHE")));
        if (campi.contains(QStringLiteral("ANNO")))
            c << voce(q.value(i, QStringLiteral("ANNO")));
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

Apertura aperturaProgramma() {
    Apertura a;
    TfrmSegnalazioniAPP w(nullptr);
    showAndSettle(w);
    SegnalazioniLogic& l = w.logic();
    for (const PlaceChoice& p : l.places)
        a.luoghi << QString::number(p.id);
    for (const auto& [id, nome] : l.trapPlaces)
        a.luoghiTrappole << QString::number(id) + QLatin1Char('|') + nome;
    for (int i = 0; i < std::min(l.list().count(), kSchermata); ++i)
        a.schermata << l.list().value(i, QStringLiteral("ID")).toString();
    a.riepiloghi << righeRiepilogo("ES", l.totals()) << righeRiepilogo("TOT", l.sintTot())
                 << righeRiepilogo("ANNO", l.sintYear()) << righeRiepilogo("MAPPA", l.mapCounts());
    a.riepiloghi.sort();
    w.hide();
    return a;
}

Apertura aperturaPavimento(int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}};
    Apertura a;
    *statements = 0;
    auto leggi = [&](const QString& sql) {
        ++*statements;
        return rawQuery(db, sql, b);
    };
    QSet<qint64> conEventi;
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT DISTINCT LUOGO FROM EVENTO WHERE ACCOUNT = :A AND LUOGO IS NOT NULL"));
        while (q.next())
            conEventi.insert(q.value(0).toLongLong());
    }
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT ID, NOME, NOME_BREVE, MAPPA_PATH FROM LUOGO WHERE ACCOUNT = :A "
                                           "ORDER BY NOME_BREVE, ID"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (conEventi.contains(id))
                a.luoghiTrappole << QString::number(id) + QLatin1Char('|') + q.value(2).toString();
            if (conEventi.isEmpty() || conEventi.contains(id))
                a.luoghi << QString::number(id);
        }
    }
    // The other choices and what the list adds to its rows, once each.
    for (const char* sql :
         {"SELECT u.ID, o.COGNOME, o.NOME FROM UTENTE u JOIN OPERATORI o ON o.ID_UTENTE_ACC_APP = u.ID WHERE o.ACCOUNT = :A",
          "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :A AND TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE')",
          "SELECT ID, NOME FROM APPEZZAMENTO WHERE ACCOUNT = :A",
          "SELECT po.LUOGO, po.AZIENDA, az.NOME_BREVE FROM PODERE po JOIN AZIENDA az ON az.ID = po.AZIENDA "
          "WHERE po.ACCOUNT = :A ORDER BY po.LUOGO, po.ID",
          "SELECT LUOGO, SUM(SUPERFICIE_VITATA), SUM(CASE WHEN N_CEPPI > 1 THEN N_CEPPI END) FROM APPEZZAMENTO "
          "WHERE ACCOUNT = :A AND DATA_VENDITA IS NULL GROUP BY LUOGO"}) {
        QSqlQuery q = leggi(QLatin1String(sql));
        while (q.next())
            (void)q.value(0);
    }
    QHash<qint64, QPair<QVariant, QVariant>> tipi;
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT ID, NOME, COLOR, NOME_BREVE, TIPO_EVENTO_SUCCESSIVO, GIORNI_RITARDO "
                                           "FROM TIPO_EVENTO WHERE ACCOUNT = :A AND ID > 990"));
        while (q.next())
            tipi.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    }
    {
        QSqlQuery q = leggi(QStringLiteral(
            "SELECT FIRST 100 a.ID, a.TIPO_EVENTO, a.AZIONE_DESC, a.DATA_LAVORAZIONE, a.ACCURACY, a.DATA_EVENTO, te.NOME, "
            "a.UTENTE, ut.NOME, a.LUOGO, lu.NOME, a.FILARE, a.LAT, a.LNG, a.NOTE, a.LAVORAZIONE, te.COLOR, "
            "a.APPEZZAMENTI_IDS, a.QUANTITA, a.TAG FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
            "JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :A JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO "
            "AND te.ACCOUNT = :A WHERE a.ACCOUNT = :A AND a.TIPO_EVENTO > 990 AND a.DATA_ELIMINAZIONE IS NULL "
            "AND a.DATA_LAVORAZIONE IS NULL ORDER BY a.DATA_EVENTO DESC, a.ID"));
        while (q.next())
            a.schermata << q.value(0).toString();
    }
    // The reports once, by type id and year.
    std::map<QString, std::pair<Decimal, qint64>> es, tot, anno, mappa;
    QHash<QString, QString> testaEs;
    {
        QSqlQuery q = leggi(QStringLiteral(
            "SELECT TIPO_EVENTO, EXTRACT(YEAR FROM DATA_EVENTO), SUM(COALESCE(QUANTITA, 1)), COUNT(*), "
            "SUM(CASE WHEN LAT > 0 THEN COALESCE(QUANTITA, 1) END) FROM EVENTO WHERE ACCOUNT = :A AND TIPO_EVENTO > 990 "
            "AND DATA_ELIMINAZIONE IS NULL AND DATA_LAVORAZIONE IS NULL GROUP BY 1, 2"));
        while (q.next()) {
            const qint64 tipo = q.value(0).toLongLong();
            const auto t = tipi.constFind(tipo);
            if (t == tipi.cend())
                continue;
            const QString nome = voce(t->first) + QLatin1Char('|') + voce(t->second);
            const Decimal n = Decimal::fromVariant(q.value(2));
            const qint64 righe = q.value(3).toLongLong();
            auto somma = [&](std::map<QString, std::pair<Decimal, qint64>>& m, const QString& k, const Decimal& v) {
                auto& g = m[k];
                g.first += v;
                g.second += righe;
            };
            somma(es, QString::number(tipo), n);
            testaEs.insert(QString::number(tipo), nome);
            if (tipo == 992)
                continue;
            somma(tot, nome, n);
            somma(anno, nome + QLatin1Char('\x1f') + voce(q.value(1)), n);
            if (!q.value(4).isNull())
                somma(mappa, nome, Decimal::fromVariant(q.value(4)));
        }
    }
    for (const auto& [k, g] : es)
        a.riepiloghi << QStringLiteral("ES|") + testaEs.value(k) + QLatin1Char('|') + g.first.toString(3);
    for (const auto& [k, g] : tot)
        a.riepiloghi << QStringLiteral("TOT|") + k + QLatin1Char('|') + g.first.toString(3) + QLatin1Char('|') +
                            QString::number(g.second);
    for (const auto& [k, g] : anno) {
        const QStringList p = k.split(QLatin1Char('\x1f'));
        a.riepiloghi << QStringLiteral("ANNO|") + p[0] + QLatin1Char('|') + g.first.toString(3) + QLatin1Char('|') +
                            QString::number(g.second) + QLatin1Char('|') + p[1];
    }
    for (const auto& [k, g] : mappa)
        a.riepiloghi << QStringLiteral("MAPPA|") + k + QLatin1Char('|') + g.first.toString(3);
    a.riepiloghi.sort();
    return a;
}

QStringList tutto(const Apertura& a) {
    QStringList out;
    for (const QString& s : a.luoghi)
        out << QStringLiteral("luogo ") + s;
    for (const QString& s : a.luoghiTrappole)
        out << QStringLiteral("trappole ") + s;
    for (const QString& s : a.schermata)
        out << QStringLiteral("schermata ") + s;
    return out + a.riepiloghi;
}

void BM_AperturaSegnalazioni(benchmark::State& state) {
    makeEstate();
    Apertura programma, pavimento;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            programma = aperturaProgramma();
            statements = c.count;
        },
        [&] { pavimento = aperturaPavimento(&floorStatements); });
    state.counters["righe"] = int(programma.riepiloghi.size() + programma.schermata.size());
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(tutto(programma), tutto(pavimento)));
}
BENCHMARK(BM_AperturaSegnalazioni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// ---- The browser's analytic and summary tabs chosen -------------------------
//
// The window built, shown and settled as the tile opens it (untimed), then
// the user chooses the analytic tab (its list read again as far as its
// first screen, with its totals by type) or the summary tab (its list by
// place and type, its totals by type and by type and year), timed shown
// and settled. The floor: the analytic list's first screen by the index on
// the date and the open reports grouped once by type; for the summary the
// reports grouped once by place, type and year, the places and the types'
// names and colours read once each and added up here. Answers compared: the
// screen's reports in their order and every row of the tab's lists.

// The types' names and colours, by id: one read.
QHash<qint64, QPair<QVariant, QVariant>> tipiDiEvento(const std::function<QSqlQuery(const QString&)>& leggi) {
    QHash<qint64, QPair<QVariant, QVariant>> tipi;
    QSqlQuery q = leggi(QStringLiteral("SELECT ID, NOME, COLOR FROM TIPO_EVENTO WHERE ACCOUNT = :A AND ID > 990"));
    while (q.next())
        tipi.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    return tipi;
}

// A summary's row as righeRiepilogo() writes it.
QString rigaDi(const char* quale, const QString& nome, const QString& colore, const Decimal& n,
               const QStringList& altro = {}) {
    return (QStringList{QLatin1String(quale), nome, colore, n.toString(3)} + altro).join(QLatin1Char('|'));
}

QStringList schedaProgramma(TfrmSegnalazioniAPP& w, ReportsTab tab) {
    w.setCurrentTab(tab);
    settle();
    SegnalazioniLogic& l = w.logic();
    QStringList out;
    if (tab == ReportsTab::ElencoSA) {
        for (int i = 0; i < std::min(l.list().count(), kSchermata); ++i)
            out << QStringLiteral("schermata ") + l.list().value(i, QStringLiteral("ID")).toString();
        QStringList es = righeRiepilogo("ES", l.totals());
        es.sort();
        return out + es;
    }
    NamedQuery& q = l.sint();
    for (int i = 0; i < q.count(); ++i)
        out << (QStringList{QStringLiteral("SINT"), voce(q.value(i, QStringLiteral("LUOGO"))),
                            voce(q.value(i, QStringLiteral("EVENTO_DESC"))), voce(q.value(i, QStringLiteral("COLORE"))),
                            cifra(q.value(i, QStringLiteral("N_EVENTI"))), voce(q.value(i, QStringLiteral("N_RIGHE")))})
                   .join(QLatin1Char('|'));
    out << righeRiepilogo("TOT", l.sintTot()) << righeRiepilogo("ANNO", l.sintYear());
    out.sort();
    return out;
}

QStringList schedaPavimento(ReportsTab tab, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}};
    *statements = 0;
    const auto leggi = [&](const QString& sql) {
        ++*statements;
        return rawQuery(db, sql, b);
    };
    const auto tipi = tipiDiEvento(leggi);
    QStringList out;
    if (tab == ReportsTab::ElencoSA) {
        // The open reports: the first screen, then the totals by type.
        QSqlQuery q = leggi(QStringLiteral(
            "SELECT FIRST 100 a.ID FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE JOIN LUOGO lu ON lu.ID = a.LUOGO "
            "AND lu.ACCOUNT = :A JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = :A "
            "WHERE a.ACCOUNT = :A AND a.TIPO_EVENTO > 990 AND a.DATA_ELIMINAZIONE IS NULL "
            "AND a.DATA_LAVORAZIONE IS NULL ORDER BY a.DATA_EVENTO DESC, a.ID"));
        while (q.next())
            out << QStringLiteral("schermata ") + q.value(0).toString();
        QStringList es;
        QSqlQuery t = leggi(QStringLiteral(
            "SELECT TIPO_EVENTO, SUM(COALESCE(QUANTITA, 1)) FROM EVENTO WHERE ACCOUNT = :A AND TIPO_EVENTO > 990 "
            "AND DATA_ELIMINAZIONE IS NULL AND DATA_LAVORAZIONE IS NULL GROUP BY 1"));
        while (t.next()) {
            const auto it = tipi.constFind(t.value(0).toLongLong());
            if (it != tipi.cend())
                es << rigaDi("ES", voce(it->first), voce(it->second), Decimal::fromVariant(t.value(1)));
        }
        es.sort();
        return out + es;
    }
    // The summary: the open reports but the captures, by place, type and year.
    QHash<qint64, bool> luoghi;
    {
        QSqlQuery q = leggi(QStringLiteral("SELECT ID FROM LUOGO WHERE ACCOUNT = :A"));
        while (q.next())
            luoghi.insert(q.value(0).toLongLong(), true);
    }
    std::map<QString, std::pair<Decimal, qint64>> sint, tot, anno;
    const auto somma = [](std::map<QString, std::pair<Decimal, qint64>>& m, const QString& k, const Decimal& n, qint64 r) {
        auto& g = m[k];
        g.first += n;
        g.second += r;
    };
    QSqlQuery q = leggi(QStringLiteral(
        "SELECT LUOGO, TIPO_EVENTO, EXTRACT(YEAR FROM DATA_EVENTO), SUM(COALESCE(QUANTITA, 1)), COUNT(*) FROM EVENTO "
        "WHERE ACCOUNT = :A AND TIPO_EVENTO > 990 AND TIPO_EVENTO <> 992 AND DATA_ELIMINAZIONE IS NULL "
        "AND DATA_LAVORAZIONE IS NULL GROUP BY 1, 2, 3"));
    while (q.next()) {
        const auto it = tipi.constFind(q.value(1).toLongLong());
        if (it == tipi.cend())
            continue;
        const QString nome = voce(it->first) + QLatin1Char('|') + voce(it->second);
        const Decimal n = Decimal::fromVariant(q.value(3));
        const qint64 righe = q.value(4).toLongLong();
        if (!q.value(0).isNull() && luoghi.contains(q.value(0).toLongLong()))
            somma(sint, q.value(0).toString() + QLatin1Char('|') + nome, n, righe);
        somma(tot, nome, n, righe);
        somma(anno, nome + QLatin1Char('|') + voce(q.value(2)), n, righe);
    }
    for (const auto& [k, g] : sint)
        out << QStringLiteral("SINT|") + k + QLatin1Char('|') + g.first.toString(3) + QLatin1Char('|') +
                   QString::number(g.second);
    for (const auto& [k, g] : tot)
        out << QStringLiteral("TOT|") + k + QLatin1Char('|') + g.first.toString(3) + QLatin1Char('|') +
                   QString::number(g.second);
    for (const auto& [k, g] : anno) {
        const QString nome = k.section(QLatin1Char('|'), 0, 1), year = k.section(QLatin1Char('|'), 2);
        out << QStringLiteral("ANNO|") + nome + QLatin1Char('|') + g.first.toString(3) + QLatin1Char('|') +
                   QString::number(g.second) + QLatin1Char('|') + year;
    }
    out.sort();
    return out;
}

void schedaScelta(benchmark::State& state, ReportsTab tab) {
    makeEstate();
    std::unique_ptr<TfrmSegnalazioniAPP> w;
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements c;
            QStringList out = schedaProgramma(*w, tab);
            *statements = c.count;
            return out;
        },
        [&](int* statements) { return schedaPavimento(tab, statements); },
        [&] {
            w.reset();
            w = std::make_unique<TfrmSegnalazioniAPP>(nullptr);
            w->resize(1366, 728);
            showAndSettle(*w);
        });
}

void BM_SceltaSegnalazioniAnalitico(benchmark::State& s) { schedaScelta(s, ReportsTab::ElencoSA); }
void BM_SceltaSegnalazioniSintetico(benchmark::State& s) { schedaScelta(s, ReportsTab::Sintetico); }
BENCHMARK(BM_SceltaSegnalazioniAnalitico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_SceltaSegnalazioniSintetico)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// ---- The alerts window's opening beside its floor ---------------------------
//
// The window built as the tile opens it: the list of this year's active
// alerts as far as its first screen, with the choices of its filters, its
// two charts, the alert types and the sensors. The floor: the first screen
// of the alerts that pass, read by the engine through its conditions, and
// the small lists once each. Answers compared: the screen's alerts in their
// order.

using orv::monitoring::TfrmMainAlert;

// A chart's bars as "label|value", in its order ("grafico vuoto" when the
// window shows none).
QStringList barreDi(const char* quale, QChartView* view) {
    QStringList out;
    const QList<QAbstractSeries*> series = view->chart()->series();
    if (series.isEmpty() || view->isHidden())
        return {QLatin1String(quale) + QStringLiteral(" vuoto")};
    for (QBarSet* set : static_cast<QBarSeries*>(series.first())->barSets())
        out << QLatin1String(quale) + QLatin1Char('|') + set->label() + QLatin1Char('|') +
                   QString::number(qint64(set->at(0)));
    return out;
}

QStringList alertProgramma(std::vector<double>* costruzione = nullptr) {
    QElapsedTimer t;
    t.start();
    TfrmMainAlert w(nullptr);
    if (costruzione)
        costruzione->push_back(double(t.nsecsElapsed()) / 1e6);
    showAndSettle(w);
    QStringList out;
    NamedQuery& q = w.alerts();
    for (int i = 0; i < std::min(q.count(), kSchermata); ++i)
        out << q.record(i).value(QStringLiteral("ID")).toString();
    out << barreDi("scaduti", w.dbcAlert) << barreDi("a 15 gg", w.dbcAlert15);
    w.hide();
    return out;
}

QStringList alertPavimento(int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount},
                        {"OGGI", kToday},
                        {"DA", QDate(kToday.year(), 1, 1)},
                        {"AL", QDate(kToday.year(), 12, 31)},
                        {"LIMITE", kToday.addDays(15)}};
    *statements = 0;
    QStringList out;
    {
        QSqlQuery q = rawQuery(
            db,
            QStringLiteral("SELECT FIRST 100 AL.*, AZ.COLORE, AZ.NOME_BREVE, TA.NOME, F.NOME_BREVE FROM ALERT AL "
                           "LEFT JOIN AZIENDA AZ ON AZ.ID = AL.AZIENDA AND AZ.ACCOUNT = :A "
                           "LEFT JOIN TIPO_ALERT TA ON TA.ID = AL.ID_TIPO_ALERT AND TA.ACCOUNT = :A "
                           "LEFT JOIN ANACLIFOR F ON F.ID = AL.FORNITORE AND F.ACCOUNT = :A "
                           "WHERE AL.ACCOUNT = :A AND AL.ATTIVO = 'TRUE' AND AL.DATA_SCADENZA >= :DA "
                           "AND AL.DATA_SCADENZA <= :AL ORDER BY AL.DATA_SCADENZA, AL.AZIENDA, AL.TIPO_ALERT, AL.ID"),
            b);
        ++*statements;
        const int id = q.record().indexOf(QStringLiteral("ID"));
        while (q.next())
            out << q.value(id).toString();
    }
    for (const char* sql :
         {"SELECT * FROM TIPO_ALERT WHERE ACCOUNT = :A",
          "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :A",
          "SELECT DISTINCT ID_TIPO_ALERT FROM ALERT WHERE ACCOUNT = :A",
          "SELECT DISTINCT DESCRIZIONE FROM ALERT WHERE ACCOUNT = :A AND DESCRIZIONE IS NOT NULL",
          "SELECT * FROM SENSORI WHERE ACCOUNT = :A"}) {
        QSqlQuery q = rawQuery(db, QLatin1String(sql), b);
        ++*statements;
        while (q.next())
            (void)q.value(0);
    }
    // The two charts' bars in one grouped read: the active alerts due by
    // today and those due in the next 15 days, by table and type.
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT FROM_TABLE, TIPO_ALERT, SUM(IIF(DATA_SCADENZA <= :OGGI, 1, 0)), "
                                              "SUM(IIF(DATA_SCADENZA > :OGGI, 1, 0)) FROM ALERT WHERE ACCOUNT = :A "
                                              "AND ATTIVO <> 'FALSE' AND DATA_SCADENZA <= :LIMITE GROUP BY 1, 2 "
                                              "ORDER BY 1, 2"),
                               b);
        ++*statements;
        QStringList scaduti, quindici;
        while (q.next()) {
            const QString etichetta = q.value(1).toString().left(5);
            if (const qint64 n = q.value(2).toLongLong(); n > 0)
                scaduti << QStringLiteral("scaduti|") + etichetta + QLatin1Char('|') + QString::number(n);
            if (const qint64 n = q.value(3).toLongLong(); n > 0)
                quindici << QStringLiteral("a 15 gg|") + etichetta + QLatin1Char('|') + QString::number(n);
        }
        out << (scaduti.isEmpty() ? QStringList{QStringLiteral("scaduti vuoto")} : scaduti)
            << (quindici.isEmpty() ? QStringList{QStringLiteral("a 15 gg vuoto")} : quindici);
    }
    return out;
}

void BM_AperturaAlert(benchmark::State& state) {
    makeEstate();
    QStringList programma, pavimento;
    std::vector<double> costruzione;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            programma = alertProgramma(&costruzione);
            statements = c.count;
        },
        [&] { pavimento = alertPavimento(&floorStatements); });
    state.counters["righe"] = int(programma.size());
    // The window built (its statements run), before it is shown and settled.
    state.counters["costruzione_ms"] = median(costruzione);
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}
BENCHMARK(BM_AperturaAlert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace ORV_FILE_NS
} // namespace
