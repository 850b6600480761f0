#pragma once
// Times a routine of the program against the raw engine on the same
// statement, in turns, and reports both medians and their ratio.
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
    state.counters["grezzo_ms"] = rm / 1e6;
    state.counters["rapporto"] = rm > 0 ? nm / rm : 0;
}

} // namespace orv::benchestate
