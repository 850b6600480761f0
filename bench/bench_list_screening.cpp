// A walk over lists a user opens on the large generated estate, each in its
// window shown and settled: refreshed on a year (2023), sorted on each of
// its headings by a click, and closed. Every step past 2 s is told on
// stderr with its time; the lists whose floor another suite measures name
// that benchmark. The walk covers the workforce console's hours register,
// clock events and communications, the field-report browser's visits tab
// and the operations window's works register (the estate given the clock
// events of bench_list_grids is not needed here: the clock events list the
// estate's own). `passati_2s` counts the steps past 2 s. A second walk
// (`BM_GiroDelleConsole`) opens every tile's console the registry holds;
// the field notebook's opening is timed beside its floor.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchWindow.h"
#include "ListWindows.h"

#include "monitoring/traps/VisitsTab.h"
#include "notebook/NotebookArea.h"
#include "notebook/planned/PlannedTab.h"
#include "notebook/window/NotebookWindow.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/CommunicationsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include "workforce/operations/TfrmOperativita.h"
#include "workforce/operations/WorksTab.h"
#include "toolkit/AreaRegistry.h"

#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

void prepare() { prepareListWindows(); }

struct Walk {
    int past = 0;
    std::vector<double> steps;
    // Times one step, shown and settled; told when past 2 s.
    // With ORV_BENCH_TRACE set, each step tells its statements' times
    // (CountStatements).
    void step(const QString& list, const QString& what, const QString& floor, const std::function<void()>& act) {
        QElapsedTimer t;
        std::optional<CountStatements> traced;
        if (qEnvironmentVariableIsSet("ORV_BENCH_TRACE"))
            traced.emplace();
        t.start();
        {
            // ORV_BENCH_TRACE: the step's statements and their times, after the step.
            std::optional<CountStatements> traced;
            if (qEnvironmentVariableIsSet("ORV_BENCH_TRACE"))
                traced.emplace();
            act();
            settle();
        }
        const double ms = t.nsecsElapsed() / 1e6;
        traced.reset();
        steps.push_back(ms);
        if (ms > 2000) {
            ++past;
            std::fprintf(stderr, "oltre 2 s: %s, %s: %.0f ms%s\n", qPrintable(list), qPrintable(what), ms,
                         floor.isEmpty() ? "" : qPrintable(QStringLiteral(" (pavimento: ") + floor + QLatin1Char(')')));
        } else {
            std::fprintf(stderr, "%s, %s: %.0f ms\n", qPrintable(list), qPrintable(what), ms);
        }
    }
    // A click on each heading of the grid.
    void headings(const QString& list, QTableView* grid, const QString& floor) {
        QHeaderView* h = grid->horizontalHeader();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            step(list, QStringLiteral("clic su «%1»").arg(title), floor, [&] { emit h->sectionClicked(c); });
        }
    }
};

void BM_GiroDelleListe(benchmark::State& state) {
    prepare();
    const QDate da(2023, 1, 1), al(2023, 12, 31);
    Walk walk;
    for (auto _ : state) {
        walk = Walk{};
        {
            auto w = std::make_unique<workforce::TfrmMainRisorseUmane>(nullptr);
            w->resize(1366, 728);
            walk.step(QStringLiteral("console del personale"), QStringLiteral("apertura"), QString(),
                      [&] { showAndSettle(*w); });
            w->dtpDaData->setDate(da);
            w->dtpAData->setDate(al);
            walk.step(QStringLiteral("registro ore 2023"), QStringLiteral("aggiorna"), QString(),
                      [&] { w->registro->filtraOre(); });
            walk.headings(QStringLiteral("registro ore 2023"), w->registro->dbg1, QStringLiteral("BM_IntestazioneRegistroOre"));
            w->dtpDaDataDET->setDate(da);
            w->dtpADataDET->setDate(al);
            walk.step(QStringLiteral("timbrature 2023"), QStringLiteral("aggiorna"), QString(),
                      [&] { w->timbrature->filtraEventi(); });
            walk.headings(QStringLiteral("timbrature 2023"), w->timbrature->dbgEventi, QStringLiteral("BM_IntestazioneTimbrature"));
            w->dtpDaDataSE->setDate(da);
            w->dtpaDataSE->setDate(al);
            walk.step(QStringLiteral("comunicazioni 2023"), QStringLiteral("aggiorna"), QStringLiteral("BM_ComunicazioniAnno"),
                      [&] { w->comunicazioni->filtraComunicazioni(); });
            walk.headings(QStringLiteral("comunicazioni 2023"), w->comunicazioni->dbgComunicazioni, QString());
            walk.step(QStringLiteral("console del personale"), QStringLiteral("chiusura"), QString(), [&] {
                w->close();
                w.reset();
            });
        }
        {
            auto tab = std::make_unique<monitoring::VisitsTab>(nullptr);
            tab->resize(1366, 728);
            walk.step(QStringLiteral("monitoraggi"), QStringLiteral("apertura"), QString(), [&] { showAndSettle(*tab); });
            tab->dtpDaDataMON->setDate(da);
            tab->dtpADataMON->setDate(al);
            walk.step(QStringLiteral("monitoraggi 2023"), QStringLiteral("aggiorna"), QStringLiteral("BM_MonitoraggiVisite/anno:1"),
                      [&] { tab->filtraMonitoraggi(); });
            walk.headings(QStringLiteral("monitoraggi 2023"), tab->dbgMON, QString());
            walk.step(QStringLiteral("monitoraggi"), QStringLiteral("chiusura"), QString(), [&] {
                tab->close();
                tab.reset();
            });
        }
        {
            auto w = std::make_unique<workforce::ops::TfrmOperativita>();
            w->resize(1366, 728);
            walk.step(QStringLiteral("operatività"), QStringLiteral("apertura"), QString(), [&] { showAndSettle(*w); });
            w->tsLavorazioni->seAnnoST->setValue(2023);
            w->tsLavorazioni->rbDataST->click();
            walk.step(QStringLiteral("registro lavorazioni 2023 per data"), QStringLiteral("aggiorna"),
                      QStringLiteral("BM_RegistroLavorazioniAnno/1"), [&] { w->tsLavorazioni->refresh(); });
            walk.headings(QStringLiteral("registro lavorazioni 2023 per data"), w->tsLavorazioni->dbgLavo, QString());
            walk.step(QStringLiteral("operatività"), QStringLiteral("chiusura"), QString(), [&] {
                w->close();
                w.reset();
            });
        }
    }
    state.counters["passi"] = double(walk.steps.size());
    state.counters["passati_2s"] = walk.past;
    state.counters["passo_max_ms"] = walk.steps.empty() ? 0 : *std::max_element(walk.steps.begin(), walk.steps.end());
}
BENCHMARK(BM_GiroDelleListe)->Unit(benchmark::kMillisecond)->Iterations(1);

// The field notebook's opening as its tile opens it, built, shown and
// settled, beside the floor of what it then shows: the planned treatments
// of the year (the tab it opens on) in their order, and the header's
// registry reminder (a product there, the date of the last realignment).
// The lists its showing reads for the tabs it does not show (the products,
// fertilisers, orders, the register) are no part of the floor: the ratio
// is what they cost. Answers compared: the tab shown, the reminder and
// every planned treatment (its plan, name and date).
void BM_AperturaQuaderno(benchmark::State& state) {
    prepare();
    QWidget owner;
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements c;
            std::unique_ptr<QDialog> d(AreaRegistry::current().tileConsole(notebook::kNotebookTile)(&owner));
            d->resize(1366, 728);
            showAndSettle(*d);
            *statements = c.count;
            auto* w = static_cast<notebook::TfrmMainQDC*>(d.get());
            QStringList shown{w->pgQDC->tabText(w->pgQDC->currentIndex()), w->lbProg->text()};
            auto* planned = static_cast<notebook::PlannedTab*>(w->page(notebook::NotebookTab::TrattamentiProg));
            for (const QVariantMap& r : planned->logic().rows)
                shown << r.value(QStringLiteral("ID_TRATTAMENTO")).toString() + QLatin1Char('|') +
                             r.value(QStringLiteral("NOME_TRATTAMENTO")).toString() + QLatin1Char('|') +
                             r.value(QStringLiteral("DATA")).toDate().toString(Qt::ISODate);
            d->close();
            return shown;
        },
        [&](int* statements) {
            QSqlDatabase db = MDBData().main();
            const QVariantMap b{{"A", kAccount}, {"DA", QDate(kToday.year(), 1, 1)}, {"AL", QDate(kToday.year(), 12, 31)}};
            *statements = 3;
            const bool products =
                rawQuery(db, QStringLiteral("SELECT FIRST 1 1 FROM FITOFARMACI WHERE ACCOUNT = :A"), b).next();
            QSqlQuery o = rawQuery(db, QStringLiteral("SELECT FIRST 1 PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = "
                                                      "'UltimoAggFito' AND ACCOUNT = :A"),
                                   b);
            const QVariant last = o.next() ? o.value(0) : QVariant();
            QStringList shown{QStringLiteral("Trattamenti Programmati"),
                              !products        ? QStringLiteral("...")
                              : last.isNull() ? QStringLiteral("ATTENZIONE: Non Hai fatto NESSUN Aggiornamento ai FITOFARMACI.")
                                               : QStringLiteral("Ultimo Aggiornamento Fito  ") + last.toString()};
            QSqlQuery q = rawQuery(
                db,
                QStringLiteral("SELECT T.ID_TRATTAMENTO, T.NOME, T.DATA FROM TRATTAMENTI_PROG T WHERE T.ACCOUNT = :A "
                               "AND T.DATA BETWEEN :DA AND :AL GROUP BY T.ID_TRATTAMENTO, T.NOME, T.DATA, T.MESE, "
                               "T.TIPO_SUPERFICIE, T.TIPO_COLTURA, T.TIPO_TRATTAMENTO, T.TP_T_RAGGRUPPAMENTO, T.NOTE, "
                               "T.ATTIVO, T.ACQUA_HA_EROGATA, T.VELOCITA, T.PDF_HA_ATR, T.PDF_ATR_HA, T.PDF_QTA_LUOGO "
                               "ORDER BY T.DATA DESC, T.ID_TRATTAMENTO DESC"),
                b);
            while (q.next())
                shown << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                             q.value(2).toDate().toString(Qt::ISODate);
            return shown;
        });
}
BENCHMARK(BM_AperturaQuaderno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Every tile's console the registry holds, as the main menu opens it: shown
// and settled, each tab of each of its tab bars chosen in turn (a tab reads
// its list as it is chosen), each heading of every grid then in view
// clicked, and the console closed. Every step past 2 s is told with its time.
void BM_GiroDelleConsole(benchmark::State& state) {
    prepare();
    AreaRegistry& areas = AreaRegistry::current();
    Walk walk;
    int consoles = 0, grids = 0;
    // ORV_BENCH_TILES="104,107" walks those tiles' consoles alone.
    QSet<int> chosen;
    for (const QString& t : qEnvironmentVariable("ORV_BENCH_TILES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        chosen.insert(t.trimmed().toInt());
    for (auto _ : state) {
        walk = Walk{};
        consoles = grids = 0;
        for (int tile : areas.tiles()) {
            if (!chosen.isEmpty() && !chosen.contains(tile))
                continue;
            QWidget owner;
            std::unique_ptr<QDialog> d;
            const QString tileName = QStringLiteral("console %1").arg(tile);
            walk.step(tileName, QStringLiteral("apertura"), QString(), [&] {
                d.reset(areas.tileConsole(tile)(&owner));
                d->resize(1366, 728);
                d->show();
            });
            if (!d)
                continue;
            ++consoles;
            const QString title = tileName + QLatin1Char(' ') + d->windowTitle();
            QSet<QTableView*> walked;
            const auto gridsInView = [&](const QString& where) {
                for (QTableView* g : d->findChildren<QTableView*>())
                    if (g->isVisible() && g->model() && !walked.contains(g)) {
                        walked.insert(g);
                        ++grids;
                        walk.headings(where + QStringLiteral(" / ") + g->objectName(), g, QString());
                    }
            };
            gridsInView(title);
            for (const QPointer<QTabWidget>& tabs : d->findChildren<QTabWidget*>())
                for (int i = 0; tabs && i < tabs->count(); ++i) {
                    if (!tabs->isTabEnabled(i))
                        continue;
                    const QString tab = title + QStringLiteral(" / ") + tabs->tabText(i);
                    walk.step(tab, QStringLiteral("scelta"), QString(), [&] { tabs->setCurrentIndex(i); });
                    gridsInView(tab);
                }
            walk.step(title, QStringLiteral("chiusura"), QString(), [&] {
                d->close();
                d.reset();
            });
        }
    }
    state.counters["console"] = consoles;
    state.counters["griglie"] = grids;
    state.counters["passi"] = double(walk.steps.size());
    state.counters["passati_2s"] = walk.past;
    state.counters["passo_max_ms"] = walk.steps.empty() ? 0 : *std::max_element(walk.steps.begin(), walk.steps.end());
}
BENCHMARK(BM_GiroDelleConsole)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace ORV_FILE_NS
} // namespace
