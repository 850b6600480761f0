// A long list through the print engine: 5,000 plots laid out and written to
// PDF with the short surface layout, and the layout step alone.
#include "BenchMain.h"
#include "base/Prompter.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

std::shared_ptr<MemoryRows> plots(int n) {
    auto rows = std::make_shared<MemoryRows>(QStringList{
        "NOME_AZIENDA", "NOME_LUOGO", "NOME_PODERE", "NOME_APZ", "NOME_COLTURA", "NOME_VARIETA", "NOME_VARIETA_SPEC",
        "N_CEPPI", "ANNO_IMPIANTO", "FORMA_ALLEVAMENTO", "DISTANZA_VITI", "DISTANZA_FILARI", "IRRIGAZIONE",
        "SUPERFICIE_CAT", "SUPERFICIE_VITATA"});
    const char* varieties[] = {"GLERA", "MERLOT", "CABERNET SAUVIGNON", "CHARDONNAY", "PINOT GRIGIO"};
    for (int i = 0; i < n; ++i)
        rows->addRow(QVariantList{QStringLiteral("Azienda %1").arg(i % 7), QStringLiteral("LUOGO %1").arg(i / 50, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Podere %1").arg(i % 11), QStringLiteral("Appezzamento %1").arg(i + 1),
                                  QStringLiteral("VITE"), QString::fromLatin1(varieties[i % 5]), QVariant(), 1000 + i % 900,
                                  1990 + i % 30, QStringLiteral("Guyot"), QStringLiteral("0.90"), QStringLiteral("2.50"),
                                  QStringLiteral("Goccia"), QStringLiteral("%1.25").arg(2000 + i % 5000),
                                  QStringLiteral("%1.50").arg(1800 + i % 4000)});
    return rows;
}

std::shared_ptr<ReportLayout> shortLayout() {
    // The repository's layouts folder, beside this file's folder.
    const QString folder = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../reports"));
    return std::make_shared<ReportLayout>(ReportLayout::loadFile(QDir(folder).filePath(QStringLiteral("SuperficiSintetico.rtm"))));
}

void BM_Render5000RowsToPdf(benchmark::State& state) {
    auto layout = shortLayout();
    ReportData data;
    data.add(QStringLiteral("dbpSuperfici"), plots(5000));
    data.parameters.insert(QStringLiteral("INTESTAZIONE"), QStringLiteral("Azienda Agricola Demo"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("superfici.pdf"));
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const RenderedReport r = ReportEngine::render(layout, data);
        if (!ReportEngine::toPdf(r, pdf))
            state.SkipWithError("PDF non scritto");
        pages = r.pageCount();
        bytes = QFileInfo(pdf).size();
    }
    state.counters["pagine"] = pages;
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_Render5000RowsToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Layout5000RowsOnly(benchmark::State& state) {
    auto layout = shortLayout();
    ReportData data;
    data.add(QStringLiteral("dbpSuperfici"), plots(5000));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportEngine::render(layout, data).pageCount());
}
BENCHMARK(BM_Layout5000RowsOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
