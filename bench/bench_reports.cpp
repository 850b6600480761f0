// A long list through the print engine: 5,000 plots laid out and written to
// PDF with the short surface layout, and the layout step alone; and every
// layout of reports/ with sample rows written to PDF beside Qt's PDF writer
// on the same pages.
#include "BenchMain.h"
#include "base/Prompter.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

// ---- Every layout beside Qt's PDF writer ----------------------------------------

// The fields a layout reads ([NAME] or [pipeline.NAME]) with how it shows
// them, the pipelines and the parameters it names.
struct Reads {
    QHash<QString, char> fields;   // 'n' figure, 'd' date, 't' text
    QSet<QString> pipelines;
    QSet<QString> parameters;
};

void readText(const QString& text, const QString& format, bool total, Reads& r) {
    static const QRegularExpression ref(QStringLiteral(R"(\[([A-Za-z0-9_]+)(?:\.([A-Za-z0-9_]+))?\])"));
    static const QRegularExpression param(QStringLiteral(R"(\$([A-Za-z_][A-Za-z0-9_]*))"));
    static const QRegularExpression figure(QStringLiteral(R"((num|int|blank0|sum|avg|min|max)\(\s*$)"));
    for (auto m = ref.globalMatch(text); m.hasNext();) {
        const auto x = m.next();
        const QString name = (x.captured(2).isEmpty() ? x.captured(1) : x.captured(2)).toUpper();
        if (!x.captured(2).isEmpty())
            r.pipelines << x.captured(1);
        const QString before = text.left(x.capturedStart());
        char kind = 't';
        if (before.endsWith(QLatin1String("date(")) || format.startsWith(QLatin1String("date")) ||
            name.startsWith(QLatin1String("DATA")))
            kind = 'd';
        else if (total || format.startsWith(QLatin1String("num")) || format.startsWith(QLatin1String("int")) ||
                 format.startsWith(QLatin1String("hm")) || figure.match(before).hasMatch() ||
                 name.startsWith(QLatin1String("ID")) || name.startsWith(QLatin1String("N_")) ||
                 name.startsWith(QLatin1String("ANNO")))
            kind = 'n';
        if (!r.fields.contains(name) || kind != 't')
            r.fields.insert(name, kind);
    }
    for (auto m = param.globalMatch(text); m.hasNext();)
        r.parameters << m.next().captured(1);
}

Reads readsOf(const ReportLayout& l) {
    Reads r;
    l.eachText([&](const QString& text, const QString& format, bool total, const QString& list) {
        if (!list.isEmpty())
            r.pipelines << list;
        readText(text, format, total, r);
    });
    return r;
}

// Rows as a farm's records hold them: names and notes of several lengths,
// some with "—" and "€", figures and dates that change from row to row; a
// group changes every twelve rows.
std::shared_ptr<MemoryRows> sampleRows(const Reads& r, int count) {
    QStringList names(r.fields.keyBegin(), r.fields.keyEnd());
    names.sort();
    static const char* const words[] = {"Vigna Alta", "Podere Castelnuovo", "GERMOGLIAMENTO", "Sant'Antonio",
                                        "trattamento — filari 1-12", "Montepulciano", "costo 12,50 €", "Sud"};
    auto rows = std::make_shared<MemoryRows>(names);
    for (int i = 0; i < count; ++i) {
        QVariantList v;
        for (int c = 0; c < names.size(); ++c) {
            const char kind = r.fields.value(names[c]);
            if (kind == 'n')
                v << QStringLiteral("%1.%2").arg(i / 12 * 7 + c).arg(i % 100, 2, 10, QLatin1Char('0'));
            else if (kind == 'd')
                v << QDate(2024, 1, 1).addDays(i / 3);
            else
                v << QStringLiteral("%1 %2").arg(QString::fromUtf8(words[(i / 12 + c) % 8])).arg(i / 12 + 1);
        }
        rows->addRow(v);
    }
    return rows;
}

// Each layout of reports/ with 240 sample rows written to PDF by the program
// and by Qt's PDF writer on the same pages, the better of three turns each.
// Prints each layout's times and their ratio on stderr; the counters give the
// median and greatest ratio (`rapporto_mediano`, `rapporto_max`), the layouts
// on which the program's step is the slower (`piu_lenti`) and those that
// could not be laid out with sample rows (`saltati`).
void BM_ScritturaPdfModelli(benchmark::State& state) {
    const QString folder = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../reports"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.rtm")});
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("nostro.pdf")), qt = dir.filePath(QStringLiteral("qt.pdf"));
    std::vector<double> ratios;
    double worst = 0, totalOurs = 0, totalQt = 0;
    int slower = 0, skipped = 0;
    for (auto _ : state) {
        for (const QString& f : files) {
            std::shared_ptr<ReportLayout> layout;
            RenderedReport r;
            try {
                layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(QDir(folder).filePath(f)));
                const Reads reads = readsOf(*layout);
                ReportData data;
                data.main = sampleRows(reads, 240);
                for (const QString& p : reads.pipelines)
                    data.add(p, sampleRows(reads, 240));
                if (!layout->pipeline.isEmpty())
                    data.add(layout->pipeline, data.main);
                for (const QString& p : reads.parameters)
                    data.parameters.insert(p, QStringLiteral("Azienda Agricola Castelnuovo — Vigna Alta"));
                r = ReportEngine::render(layout, data);
            } catch (const std::exception&) {
                ++skipped;
                continue;
            }
            double best = 1e300, bestQt = 1e300;
            for (int turn = 0; turn < 3; ++turn) {
                QElapsedTimer t;
                t.start();
                if (!ReportEngine::toPdf(r, ours))
                    state.SkipWithError("PDF non scritto");
                best = std::min(best, double(t.nsecsElapsed()) / 1e6);
                t.restart();
                {
                    QPdfWriter w(qt);
                    w.setResolution(300);
                    w.setPageLayout(ReportEngine::pageLayout(*layout));
                    ReportEngine::paint(r, &w);
                }
                bestQt = std::min(bestQt, double(t.nsecsElapsed()) / 1e6);
            }
            const double ratio = bestQt > 0 ? best / bestQt : 0;
            ratios.push_back(ratio);
            worst = std::max(worst, ratio);
            totalOurs += best;
            totalQt += bestQt;
            if (ratio >= 1)
                ++slower;
            std::fprintf(stderr, "%-44s pagine %4d  nostro %8.1f ms  Qt %8.1f ms  rapporto %.3f\n", qPrintable(f),
                         r.pageCount(), best, bestQt, ratio);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["modelli"] = double(ratios.size());
    state.counters["rapporto_mediano"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["rapporto_max"] = worst;
    state.counters["rapporto_totale"] = totalQt > 0 ? totalOurs / totalQt : 0;
    state.counters["piu_lenti"] = slower;
    state.counters["saltati"] = skipped;
}
BENCHMARK(BM_ScritturaPdfModelli)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace ORV_FILE_NS
} // namespace
