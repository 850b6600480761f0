#pragma once
// Times a routine of the program against its own statements run raw through
// the engine, in turns. That comparison shows what the data layer and the
// window add; it is no floor (the least work giving the same answer), so no
// ratio is printed for it: a benchmark with a true floor reports
// "pavimento_ms" and "rapporto_pavimento" of its own.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <benchmark/benchmark.h>
#include <functional>
#include <utility>
#include <vector>

namespace orv::benchestate {

inline double median(std::vector<qint64> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}

// The program's own statements run raw: their time, and the label that says
// this is no floor.
inline void ownStatementsRaw(benchmark::State& state, double rawMs) {
    state.counters["istruzioni_proprie_grezze_ms"] = rawMs;
    state.SetLabel("confronto: le istruzioni del programma eseguite grezze, nessun pavimento e nessun rapporto");
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the program's routine and another (its statements raw, or a floor)
// in turns, both first once from the same warm cache; the medians in
// milliseconds, the program's first. `before`, when given, runs untimed
// before each run of the program's routine (a window built and settled
// whose step alone is timed).
inline std::pair<double, double> alternate(benchmark::State& state, const std::function<void()>& named,
                                           const std::function<void()>& other,
                                           const std::function<void()>& before = {}) {
    if (before)
        before();
    named();
    other();
    std::vector<qint64> namedNs, otherNs;
    bool otherFirst = false;
    for (auto _ : state) {
        QElapsedTimer t;
        qint64 n = 0, r = 0;
        if (otherFirst) {
            t.start();
            other();
            r = t.nsecsElapsed();
            if (before)
                before();
            t.restart();
            named();
            n = t.nsecsElapsed();
        } else {
            if (before)
                before();
            t.start();
            named();
            n = t.nsecsElapsed();
            t.restart();
            other();
            r = t.nsecsElapsed();
        }
        otherFirst = !otherFirst;
        state.SetIterationTime(n / 1e9);
        namedNs.push_back(n);
        otherNs.push_back(r);
    }
    // The ratio of each turn, the least and the greatest.
    std::vector<double> ratios;
    for (size_t i = 0; i < namedNs.size(); ++i)
        if (otherNs[i] > 0)
            ratios.push_back(double(namedNs[i]) / double(otherNs[i]));
    if (!ratios.empty()) {
        state.counters["rapporto_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["rapporto_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    return {median(namedNs) / 1e6, median(otherNs) / 1e6};
}

inline void compare(benchmark::State& state, const std::function<void()>& named,
                    const std::function<void()>& rawRun) {
    const auto [nm, rm] = alternate(state, named, rawRun);
    state.counters["nominata_ms"] = nm;
    ownStatementsRaw(state, rm);
}

// The lines that differ between the program's answer and the floor's, each
// given as texts in one order; the first few told on stderr.
inline int differentLines(const QStringList& program, const QStringList& floor) {
    int n = 0;
    for (qsizetype i = 0; i < std::max(program.size(), floor.size()); ++i) {
        const QString a = i < program.size() ? program[i] : QStringLiteral("(manca)");
        const QString b = i < floor.size() ? floor[i] : QStringLiteral("(manca)");
        if (a != b && ++n <= 5)
            std::fprintf(stderr, "differenza %lld:\n  programma %s\n  pavimento %s\n", qlonglong(i), qPrintable(a),
                         qPrintable(b));
    }
    return n;
}

// What a benchmark with a true floor reports: both medians, both statement
// counts, their ratio and the differences found; a difference stops the run.
inline void floorFigures(benchmark::State& state, double programMs, double floorMs, double statements,
                         double floorStatements, int differences,
                         const char* differs = "il pavimento non dà gli stessi valori") {
    state.counters["istruzioni"] = statements;
    state.counters["programma_ms"] = programMs;
    state.counters["pavimento_ms"] = floorMs;
    state.counters["pavimento_istruzioni"] = floorStatements;
    state.counters["rapporto_pavimento"] = floorMs > 0 ? programMs / floorMs : 0;
    state.counters["differenze"] = differences;
    if (differences)
        state.SkipWithError(differs);
}

// A text without the blanks the engine leaves at its end.
inline QString senzaCoda(QString t) {
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// An id list kept as a text blob with a copy of it in the row
// (LUOGHI_IDS, PODERI_IDS and APPEZZAMENTI_IDS of the works, hours and
// treatments), read as the least work reads it: the copy, and the blob only
// where the copy is NULL (a long list). Two columns, "alias.COLUMN_BREVE,
// CASE WHEN alias.COLUMN_BREVE IS NULL THEN alias.COLUMN END"; as a key of
// GROUP BY they group by the list's text.
inline QString listaBreve(const char* alias, const char* column) {
    return QStringLiteral("%1.%2_BREVE, CASE WHEN %1.%2_BREVE IS NULL THEN %1.%2 END")
        .arg(QLatin1String(alias), QLatin1String(column));
}

// A text as the engine hands it over: a text blob comes as its bytes in
// UTF-8.
inline QString testoDi(const QVariant& v) {
    if (v.isNull())
        return QString();
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The list's text from the two columns listaBreve() reads at i and i + 1
// (NULL when both are).
inline QVariant listaDi(const QSqlQuery& q, int i) {
    const QVariant copy = q.value(i);
    if (!copy.isNull())
        return QVariant(testoDi(copy));
    const QVariant blob = q.value(i + 1);
    return blob.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(testoDi(blob));
}

// The ids of a comma-separated list as the floors read it: every element
// that is a whole number, blanks around it allowed.
inline QList<qint64> idsDi(const QString& list) {
    QList<qint64> out;
    for (const QString& p : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = p.trimmed().toLongLong(&ok);
        if (ok)
            out << id;
    }
    return out;
}

// The process's processor time so far, in nanoseconds.
inline qint64 processCpuNs() { return qint64(std::clock()) * (1000000000LL / CLOCKS_PER_SEC); }

// The processor time of a side's turns: each run timed, the median told
// under `counter` in milliseconds.
struct CpuTurns {
    std::vector<qint64> ns;
    void run(const std::function<void()>& f) {
        const qint64 c = processCpuNs();
        f();
        ns.push_back(processCpuNs() - c);
    }
    void report(benchmark::State& state, const char* counter) const { state.counters[counter] = median(ns) / 1e6; }
};

// Program and floor in turns, each once first from the same warm cache; the
// program's answer and the floor's compared at every turn. `before` runs
// untimed before each turn of the program (see alternate()).
inline void floorTurns(benchmark::State& state, const std::function<QStringList(int*)>& programma,
                       const std::function<QStringList(int*)>& pavimento, const std::function<void()>& before = {}) {
    int ip = 0, iv = 0, differenze = 0;
    QStringList a, b;
    // The process's processor time of each side, by the median of its turns.
    CpuTurns cpuP, cpuV;
    const auto run = [&] {
        ip = 0;
        cpuP.run([&] { a = programma(&ip); });
    };
    const auto floorRun = [&] {
        iv = 0;
        cpuV.run([&] { b = pavimento(&iv); });
        differenze = std::max(differenze, differentLines(a, b));
    };
    const auto [pm, fm] = alternate(state, run, floorRun, before);
    cpuP.report(state, "cpu_programma_ms");
    cpuV.report(state, "cpu_pavimento_ms");
    state.counters["righe"] = a.size();
    floorFigures(state, pm, fm, ip, iv, differenze);
}

} // namespace orv::benchestate
