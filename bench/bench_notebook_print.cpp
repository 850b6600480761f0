// The field notebook of one company and crop for a year on the large estate
// (100,000 register rows over ten years): its print to PDF and its file,
// and the limitation check of that year over the register tab's rows.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "data/Db.h"
#include "data/NamedQuery.h"
#include "notebook/NotebookArea.h"
#include "notebook/NotebookPrint.h"
#include "notebook/RegisterTab.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

namespace {

// The company and crop with the most rows of last year.
QdcFilter yearOfBusiestCompany() {
    static QdcFilter f = [] {
        static const bool registered = [] {
            AreaRegistry areas;
            registerNotebookArea(areas);
            return true;
        }();
        (void)registered;
        makeEstate();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        QdcFilter out;
        out.from = QDate(kToday.year() - 1, 1, 1);
        out.to = QDate(kToday.year() - 1, 12, 31);
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT AZIENDA_ID, TIPO_COLTURA, COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A "
                           "AND DATA_QDC BETWEEN :F AND :T AND FITOFARMACO IS NOT NULL GROUP BY 1, 2 ORDER BY 3 DESC"),
            {{QStringLiteral("A"), kAccount}, {QStringLiteral("F"), out.from}, {QStringLiteral("T"), out.to}});
        if (q.next()) {
            out.company = q.value(0).toLongLong();
            out.crop = q.value(1).toLongLong();
            std::fprintf(stderr, "Azienda %lld, coltura %lld: %d righe nell'anno\n", *out.company, *out.crop,
                         q.value(2).toInt());
        }
        out.companyText = QStringLiteral("AZIENDA");
        out.cropText = QStringLiteral("COLTURA");
        return out;
    }();
    return f;
}

void BM_QuadernoPdf(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
    int rows = 0;
    for (auto _ : state) {
        if (stampaQDC(QStringLiteral("FITO;PDF"), f) != QdcOutcome::Printed)
            state.SkipWithError("stampa non riuscita");
        rows = reports::MDBReport().query(QStringLiteral("SQLQDC")).rows()->rowCount();
    }
    state.counters["righe"] = rows;
    state.counters["pagine"] = rep.render().pageCount();
}

void BM_QuadernoCsv(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    for (auto _ : state)
        if (stampaQDC(QStringLiteral("FITO;EXCEL"), f) != QdcOutcome::Written)
            state.SkipWithError("file non scritto");
    state.counters["byte"] = double(QFileInfo(qdcFilePath(QdcVariant::Fito, f)).size());
}

void BM_ControlloLimitazioniAnno(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    const auto summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
    const auto detail = MDBData().create(QString::fromLatin1(kDetailQuery));
    RegisterTabLogic logic(*summary, *detail);
    logic.filter.from = f.from;
    logic.filter.to = f.to;
    logic.filter.company = f.company;
    logic.filter.crop = f.crop;
    // ORV_BENCH_TRACE: time spent per statement text, on stderr.
    // ORV_BENCH_CHECKS=<file>: the pass's message, keys and details, to compare runs.
    const bool trace = qEnvironmentVariableIsSet("ORV_BENCH_TRACE");
    QHash<QString, QPair<int, qint64>> spent;
    QElapsedTimer clock;
    QString last;
    auto account = [&] {
        if (!last.isEmpty()) {
            auto& e = spent[last];
            ++e.first;
            e.second += clock.nsecsElapsed();
        }
    };
    if (trace)
        db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
            account();
            last = sql;
            clock.restart();
        });
    QString message;
    for (auto _ : state)
        message = logic.limitationCheck();
    if (trace) {
        account();
        db::setStatementTrace({});
        QList<QPair<qint64, QString>> order;
        for (auto it = spent.cbegin(); it != spent.cend(); ++it)
            order << qMakePair(it->second, QStringLiteral("%1x %2").arg(it->first).arg(it.key()));
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [ns, text] : order)
            std::fprintf(stderr, "%10.1f ms %s\n", ns / 1e6, qPrintable(text.left(400)));
    }
    if (const QString out = qEnvironmentVariable("ORV_BENCH_CHECKS"); !out.isEmpty()) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(message.toUtf8() + "\n");
            for (const QString& k : logic.checks.keys)
                file.write("K " + k.toUtf8() + "\n");
            for (const QString& i : logic.checks.info)
                file.write("I " + i.toUtf8() + "\n");
        }
    }
    state.counters["righe"] = logic.visibleCount(RegisterMode::Detailed);
    state.counters["anomalie"] = logic.checks.keys.size();
}

BENCHMARK(BM_QuadernoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QuadernoCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ControlloLimitazioniAnno)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
