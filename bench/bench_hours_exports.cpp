// The hours files of the workforce console on the large generated estate
// (300 operators clocking in every day for ten years): the month's
// attendance file for the payroll office, in both layouts, and the detail
// file of a whole year, with and without the equipment names. Each reports
// its rows, the statements it sent and the size of the file.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "workforce/WorkforceArea.h"
#include "workforce/exports/Attendance.h"
#include "workforce/exports/HoursPrints.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::workforce;

void prepare() {
    prepareEstate([](AreaRegistry& areas) { registerWorkforceArea(areas); });
}

// range(0): 0 horizontal, 1 vertical; every operator of the estate, the
// month before today's (a whole month of days).
void BM_PresenzeMese(benchmark::State& state) {
    prepare();
    HoursSelection s;
    s.from = QDate(kToday.year(), kToday.month(), 1).addMonths(-1);
    s.to = s.from.addMonths(1).addDays(-1);
    const AttendanceMode mode =
        AttendanceMode::fromText(state.range(0) ? QStringLiteral("COMPLETA TUTTO VERTICALE")
                                                : QStringLiteral("COMPLETA TUTTO ORIZZONTALE"));
    AttendanceOutcome out;
    int statements = 0;
    for (auto _ : state) {
        CountStatements c;
        out = exportAttendance(s, mode);
        statements = c.count;
    }
    if (out.path.isEmpty())
        state.SkipWithError(qPrintable(out.message));
    const AttendanceInput in = loadAttendance(s);
    state.counters["operatori"] = in.operators.size();
    state.counters["giorni_lavorati"] = in.days.size();
    state.counters["istruzioni"] = statements;
    state.counters["kB"] = QFileInfo(out.path).size() / 1024.0;
    QFile::remove(out.path);
}
BENCHMARK(BM_PresenzeMese)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): 1 with the equipment names; the last whole year.
void BM_OreDettaglioCsvAnno(benchmark::State& state) {
    prepare();
    HoursSelection s;
    s.from = QDate(kToday.year() - 1, 1, 1);
    s.to = QDate(kToday.year() - 1, 12, 31);
    HoursPrintOutcome out;
    int statements = 0;
    for (auto _ : state) {
        CountStatements c;
        out = exportHoursDetail(s, state.range(0) == 1, true);
        statements = c.count;
    }
    if (out.path.isEmpty())
        state.SkipWithError(qPrintable(out.message));
    QFile f(out.path);
    int lines = 0;
    if (f.open(QIODevice::ReadOnly))
        lines = int(f.readAll().count('\n'));
    state.counters["righe_file"] = lines;
    state.counters["istruzioni"] = statements;
    state.counters["MB"] = QFileInfo(out.path).size() / 1048576.0;
    QFile::remove(out.path);
}
BENCHMARK(BM_OreDettaglioCsvAnno)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace ORV_FILE_NS
} // namespace
