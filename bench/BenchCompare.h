#pragma once
// Times a routine of the program against its own statements run raw through
// the engine, in turns. That comparison shows what the data layer and the
// window add; it is no floor (the least work giving the same answer), so no
// ratio is printed for it: a benchmark with a true floor reports
// "pavimento_ms" and "rapporto_pavimento" of its own.
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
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

inline void compare(benchmark::State& state, const std::function<void()>& named,
                    const std::function<void()>& rawRun) {
    named();
    rawRun();   // both start from the same warm cache
    std::vector<qint64> namedNs, rawNs;
    bool rawFirst = false;
    for (auto _ : state) {
        QElapsedTimer t;
        qint64 n = 0, r = 0;
        if (rawFirst) {
            t.start();
            rawRun();
            r = t.nsecsElapsed();
            t.restart();
            named();
            n = t.nsecsElapsed();
        } else {
            t.start();
            named();
            n = t.nsecsElapsed();
            t.restart();
            rawRun();
            r = t.nsecsElapsed();
        }
        rawFirst = !rawFirst;
        state.SetIterationTime(n / 1e9);
        namedNs.push_back(n);
        rawNs.push_back(r);
    }
    const double nm = median(namedNs), rm = median(rawNs);
    state.counters["nominata_ms"] = nm / 1e6;
    ownStatementsRaw(state, rm / 1e6);
}

} // namespace orv::benchestate
