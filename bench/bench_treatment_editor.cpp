// The treatment editor's check-all pass on the large estate (100,000
// treatment rows over ten years): a treatment with five products on twenty
// farms is rewritten for the current date and land and every product is
// checked again (dose, stock and the rules per company). Beside the time,
// the rows of TRATTAMENTI the pass reads, sequentially and through indexes,
// from the engine's own statistics: no rule walks the whole register.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "notebook/editor/TreatmentEditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

namespace {

// Rows of TRATTAMENTI read so far by the other attachments (the editor's).
QPair<qint64, qint64> registerReads() {
    QSqlQuery q = MDBData().read(
        DbRole::MainAux,
        QStringLiteral("SELECT COALESCE(SUM(r.MON$RECORD_SEQ_READS), 0), COALESCE(SUM(r.MON$RECORD_IDX_READS), 0) "
                       "FROM MON$ATTACHMENTS a JOIN MON$TABLE_STATS t ON t.MON$STAT_ID = a.MON$STAT_ID "
                       "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                       "WHERE TRIM(t.MON$TABLE_NAME) = 'TRATTAMENTI' AND a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    return q.next() ? qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong()) : qMakePair(0LL, 0LL);
}

void BM_ControllaTuttiCinqueProdottiVentiPoderi(benchmark::State& state) {
    makeEstate();
    const qint64 crop = 8000;
    UnitOfWork unit;
    TreatmentEditorLogic g;
    g.daCHI = QStringLiteral("EFFETTUATO");
    g.fgCalcola = true;
    g.open();
    g.coltura = crop;
    g.modello = scalar(QStringLiteral("SELECT MIN(ID) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :A")).toLongLong();
    g.nome = QStringLiteral("Prova");
    g.chooseCrop(crop);
    // Twenty farms with plots of the crop, all their plots ticked.
    QSqlQuery farms = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT FIRST 20 PODERE FROM APPEZZAMENTO WHERE ACCOUNT = :A AND "
                                                    "TIPO_COLTURA = :C GROUP BY PODERE ORDER BY PODERE"),
                                     {{QStringLiteral("A"), kAccount}, {QStringLiteral("C"), crop}});
    QList<qint64> farmIds;
    while (farms.next())
        farmIds << farms.value(0).toLongLong();
    g.aziende.items.clear();
    for (const auto& c : g.companyList)
        g.aziende.items << editordata::Item{c.id, c.shortName};
    g.aziende.checkAll();
    g.poderi.items.clear();
    for (qint64 f : farmIds)
        g.poderi.items << editordata::Item{f, QString::number(f)};
    g.poderi.checkAll();
    g.poderiChanged();
    // Five products on the crop.
    for (int i = 0; i < 5 && i < g.fitoOffers.size(); ++i) {
        g.chooseFito(g.fitoOffers.at(i).idFito);
        g.panel.qtaHa = QStringLiteral("1");
        g.panel.qtaTot = g.hectares.toItalian(2);
        g.inserisciModifica(QStringLiteral("FORM"), QString());
    }
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A")).toInt();
    std::fprintf(stderr, "Trattamento %lld: %d prodotti su %d poderi (%s ha), registro di %d righe\n",
                 g.IDTratta, int(g.lines.size()), int(farmIds.size()), qPrintable(g.lbSuperficieHA()), rows);
    std::vector<qint64> ns;
    qint64 seq = 0, idx = 0;
    for (auto _ : state) {
        const auto before = registerReads();
        QElapsedTimer t;
        t.start();
        g.imgRefreshTRClick();
        const qint64 e = t.nsecsElapsed();
        const auto after = registerReads();
        seq = after.first - before.first;
        idx = after.second - before.second;
        state.SetIterationTime(e / 1e9);
        ns.push_back(e);
    }
    std::sort(ns.begin(), ns.end());
    state.counters["prodotti"] = double(g.lines.size());
    state.counters["poderi"] = double(farmIds.size());
    state.counters["mediana_ms"] = ns.empty() ? 0.0 : ns[ns.size() / 2] / 1e6;
    state.counters["letture_seq_TRATTAMENTI"] = double(seq);
    state.counters["letture_idx_TRATTAMENTI"] = double(idx);
    state.counters["righe_registro"] = rows;
    unit.rollback();
}

BENCHMARK(BM_ControllaTuttiCinqueProdottiVentiPoderi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
