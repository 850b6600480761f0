// The operators' work list of a year (the billing tab's print "Lavorazioni
// con DATA e OPERATORI") on the large generated estate extended with work to
// bill (BillingWorkEstate.h), from the menu's call to the finished PDF,
// beside what it cannot do without: the counts of the same year (the billing
// tab's detailed view of every source, which reads the same records) plus the
// writing of the list's own pages to PDF. The two run in turns; time and the
// process's processor time (the PDF file writes its pages in a thread of its
// own) are both given, with their ratios. The list's pages are written by
// both, and both files must hold the same number of pages.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BillingWorkEstate.h"
#include "WorkListPages.h"

#include "contractors/billing/BillingTab.h"
#include "contractors/billing/WorkLists.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <ctime>
#include <vector>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::benchbilling;
using namespace orv::contractors::billing;

// The processor time of the process so far, in milliseconds.
double processore() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The pages of a PDF file as a reader counts them (pdfinfo); 0 when it
// cannot tell.
int pagineDi(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    return p.exitCode() == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
}

void BM_ListaLavoriOperatoriAnno(benchmark::State& state) {
    prepare();
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString modo = kConDataEDipendente;
    const QDate da = QDate(kToday.year() - 1, kToday.month(), kToday.day()).addDays(1), al = kToday;
    // The print's tab, and the counts' tab on the same year.
    BillingTabLogic lista, conti;
    for (BillingTabLogic* l : {&lista, &conti}) {
        ConteggiFiltri& f = l->filtri();
        f.daData = da;
        f.aData = al;
        f.aziendaChe = g_own;
        l->nomeAziendaChe = QStringLiteral("PROPRIA");
    }
    conti.filtri().vista = Vista::Dettagliata;
    // The list's pages, laid out once, for the reference's writing.
    const std::shared_ptr<reports::MemoryRows> righe = righeLavori(modo, filtriLavori(lista, false));
    const WorkListInput in = workListInput(modo, righe);
    const reports::RenderedReport pagine = reports::ReportEngine::render(in.layout, in.data);

    const QString pdf = g_dir->filePath(QStringLiteral("lista.pdf")), pdfRif = g_dir->filePath(QStringLiteral("rif.pdf"));
    std::vector<double> programCpu, refCpu, countsMs, writeMs;
    int statements = 0, countRows = 0;
    const auto [programMs, refMs] = alternate(
        state,
        [&] {
            CountStatements counted;
            const double cpu = processore();
            QFile::remove(pdf);
            if (!stampaLavorazioniTER(lista, false, modo, pdf, QStringLiteral("FALSE")))
                state.SkipWithError("stampa non riuscita");
            programCpu.push_back(processore() - cpu);
            statements = counted.count;
        },
        [&] {
            const double cpu = processore();
            QElapsedTimer t;
            t.start();
            conti.esegui();
            countRows = int(conti.righe().size());
            countsMs.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            QFile::remove(pdfRif);
            if (!reports::ReportEngine::toPdf(pagine, pdfRif))
                state.SkipWithError("PDF non scritto");
            writeMs.push_back(double(t.nsecsElapsed()) / 1e6);
            refCpu.push_back(processore() - cpu);
        });
    const int pagesProgram = pagineDi(pdf), pagesRef = pagineDi(pdfRif);
    state.counters["programma_ms"] = programMs;
    state.counters["conteggi_piu_scrittura_ms"] = refMs;
    state.counters["conteggi_ms"] = median(countsMs);
    state.counters["scrittura_pdf_ms"] = median(writeMs);
    state.counters["rapporto"] = refMs > 0 ? programMs / refMs : 0;
    state.counters["cpu_programma_ms"] = median(programCpu);
    state.counters["cpu_conteggi_piu_scrittura_ms"] = median(refCpu);
    state.counters["rapporto_cpu"] = median(refCpu) > 0 ? median(programCpu) / median(refCpu) : 0;
    state.counters["istruzioni"] = statements;
    state.counters["righe"] = righe->rowCount();
    state.counters["righe_conteggi"] = countRows;
    state.counters["pagine"] = int(pagine.pages.size());
    state.counters["pagine_pdf"] = pagesProgram;
    state.SetLabel("riferimento: i conteggi dello stesso anno più la scrittura delle pagine della lista");
    if (pagesProgram != pagesRef || pagesProgram != int(pagine.pages.size())) {
        std::fprintf(stderr, "pagine: programma %d, riferimento %d, impaginate %d\n", pagesProgram, pagesRef,
                     int(pagine.pages.size()));
        state.SkipWithError("le pagine non sono le stesse");
    }
}
BENCHMARK(BM_ListaLavoriOperatoriAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ORV_FILE_NS
} // namespace
