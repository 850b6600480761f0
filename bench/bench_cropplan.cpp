// The crop plan on the large generated estate: the import of a generated
// crop-plan file of 20,000 vine units (first into an empty plan, then again
// over the same rows) and the creation of the land from it (first run makes
// places, farms and plots, the second finds them again and updates them).
#include "BenchEstate.h"
#include "BenchMain.h"

#include "land/LandArea.h"
#include "land/cropplan/PianoColturale.h"
#include "land/cropplan/PianoColturaleTerreni.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// Split evenly among the municipalities by integer division, 20000 / 20 = 1000 units each. A count
// that isn't a multiple of kMunicipalities would lose its remainder, and the file would hold fewer
// units than this says.
constexpr int kUnits = 20000;
constexpr int kMunicipalities = 20;
// Written both in the file's CUAA line and in the chosen company's row, so the two agree when the
// file is imported.
const QString kTaxCode = QStringLiteral("GRNTNT80A01I726Z");

// Set by prepare() and shared by every benchmark here, which queue answers on it before an import
// and read its last message when a run fails.
std::shared_ptr<ScriptedPrompter> g_prompter;
QByteArray g_file;

// A crop-plan file of one company: 20 municipalities, 1000 units each, in groups of variety, layout, planting year and
// irrigation.
QByteArray makeFile() {
    QStringList lines{QStringLiteral("PIANO COLTURALE GRAFICO - SCHEDARIO VITICOLO"),
                      QStringLiteral("CUAA:  ") + kTaxCode + QStringLiteral(";;;;;;GRANDE TENUTA;"),
                      QStringLiteral("Prog. U.V.;Var.;Sez.;Foglio;Part.;Sub;Sup. Cat.;Cond.;Sesto Imp.;Ceppi")};
    const QStringList varieties{QStringLiteral("218"), QStringLiteral("146"), QStringLiteral("042"),
                                QStringLiteral("298"), QStringLiteral("193"), QStringLiteral("097")};
    const QStringList layouts{QStringLiteral("250x100"), QStringLiteral("220x90"), QStringLiteral("280x120")};
    // Municipalities the estate's reference list does not hold: named as
    // the file says.
    for (int m = 0; m < kMunicipalities; ++m) {
        // The first heading reads "Comune  052001 COMUNE 01 (SI): Z001". The unit rows repeat
        // identically under each municipality, so this line alone tells them apart.
        lines << QStringLiteral("Comune  %1 COMUNE %2 (SI): Z%3")
                     .arg(52001 + m, 6, 10, QLatin1Char('0'))
                     .arg(m + 1, 2, 10, QLatin1Char('0'))
                     .arg(m + 1, 3, 10, QLatin1Char('0'));
        // Sheet and parcel together stay distinct within a municipality: parcels start again after
        // 400 units, but the sheet moves on every 40. Unit 0 is sheet 1 parcel 00001, unit 400 is
        // sheet 11 parcel 00001.
        for (int u = 0; u < kUnits / kMunicipalities; ++u) {
            // The year changes every 7 units over a cycle of four: units 0 to 6 get 2005, 7 to 13
            // get 2006, and unit 28 is back at 2005.
            const int year = 2005 + (u / 7) % 4;
            lines << QStringList{QString::number(u + 1), QStringLiteral("0"), QString(),
                                 QString::number(1 + u / 40), QStringLiteral("%1").arg(u % 400 + 1, 5, 10, QLatin1Char('0')),
                                 u % 3 == 0 ? QStringLiteral("A") : QString(), QStringLiteral("2.345,00"),
                                 QStringLiteral("1"), layouts.at(u % 3), QString::number(300 + u % 200),
                                 QStringLiteral("x"), QString::number(year), QStringLiteral("15/03/%1").arg(year),
                                 QStringLiteral("3"), QString::number(u % 2), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("1.%1,50").arg(100 + u % 800, 3, 10, QLatin1Char('0')),
                                 varieties.at((u / 3) % varieties.size()), QString(), QString(), QStringLiteral("N"),
                                 QString()}
                         .join(QLatin1Char(';'));
        }
    }
    // The last row gets no line ending, so the file has one newline fewer than it has lines; the
    // row count printed by prepare() relies on this.
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

void prepare() {
    // When prepareEstate returns false, the prompter and the file are kept as an earlier call left
    // them.
    if (!prepareEstate([](AreaRegistry& a) { land::registerLandArea(a); }))
        return;
    g_prompter = std::make_shared<ScriptedPrompter>();
    Prompter::install(g_prompter);
    const qint64 company = scalar(QStringLiteral("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :A "
                                                 "AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID")).toLongLong();
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET CODICE_FISCALE = :CF WHERE ACCOUNT = :A AND ID = :ID"),
                    {{"CF", kTaxCode}, {"A", kAccount}, {"ID", company}});
    g_file = makeFile();
    // 3 heading lines, 20 municipality lines and 20000 units make 20023 lines and 20022 newlines;
    // taking off 20 and 2 leaves the 20000 data rows.
    std::fprintf(stderr, "Piano colturale generato: %lld byte, %d righe di dati, azienda %lld\n",
                 qint64(g_file.size()), int(g_file.count('\n')) - kMunicipalities - 2, company);
}

qint64 planRows() {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = :A")).toLongLong();
}

void importOnce(benchmark::State& state, bool fresh) {
    prepare();
    land::PcImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) {
            // Plots are detached from their plan groups before the plan's rows go, so none keeps a
            // group of the deleted plan. Both statements run with the timer paused and are limited
            // to the account.
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET RAGGRUPPAMENTO_PC = NULL WHERE ACCOUNT = :A "
                                                         "AND RAGGRUPPAMENTO_PC IS NOT NULL"),
                            {{"A", kAccount}});
            MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM PIANO_COLTURALE WHERE ACCOUNT = :A"), {{"A", kAccount}});
        }
        // One answer is queued for each import, inside the loop, so that further iterations would
        // have theirs too.
        g_prompter->answers << true;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        r = land::importaPianoColturale(g_file);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    if (!r.imported)
        state.SkipWithError(g_prompter->lastMessage().toUtf8().constData());
    state.counters["righe"] = r.rows;
    state.counters["nuove"] = r.inserted;
    state.counters["righe_piano"] = double(planRows());
}

// Into an empty plan: every unit is a new row.
void BM_ImportaPianoColturaleNuovo(benchmark::State& s) { importOnce(s, true); }
// The same file again: every unit updates its row.
void BM_ImportaPianoColturaleDiNuovo(benchmark::State& s) { importOnce(s, false); }

void crea(benchmark::State& state) {
    prepare();
    // Lets the creation run when no import benchmark ran before it, for example under a filter.
    // The import stays outside the measured loop.
    if (planRows() == 0) {
        g_prompter->answers << true;
        land::importaPianoColturale(g_file);
    }
    land::PcCreaResult r;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        r = land::creaAppezzamentiDaPianoColturale(kToday);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    if (!r.done)
        state.SkipWithError(g_prompter->lastMessage().toUtf8().constData());
    state.counters["luoghi"] = r.places;
    state.counters["poderi"] = r.farms;
    state.counters["apz_nuovi"] = r.plotsNew;
    state.counters["apz_aggiornati"] = r.plotsUpdated;
}

// The first run makes the land; the second finds it again.
void BM_CreaAppezzamentiPrimaVolta(benchmark::State& s) { crea(s); }
// Same body as the first run: only the land left by an earlier creation makes this one an update.
// Run alone on an estate without that land, it would measure a first creation.
void BM_CreaAppezzamentiSecondaVolta(benchmark::State& s) { crea(s); }

// The registration order matters, since each benchmark starts from the database state the previous
// one left. One iteration each keeps the cases apart: a second pass of the first creation would
// already be an update.
BENCHMARK(BM_ImportaPianoColturaleNuovo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPianoColturaleDiNuovo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaAppezzamentiPrimaVolta)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaAppezzamentiSecondaVolta)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace ORV_FILE_NS
} // namespace
