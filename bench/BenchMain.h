#pragma once
// The common entry of the benchmarks: headless Qt, a private Firebird
// configuration, a prompter that answers nothing, then Google Benchmark.
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace orv::bench {

inline int runBenchmarks(int argc, char** argv, const std::function<void()>& cleanup = {}) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir fb;
    firebird::prepareEnvironment(fb.path());
    QApplication app(argc, argv);
    Prompter::install(std::make_shared<ScriptedPrompter>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBData::shutdown();
    if (cleanup)
        cleanup();
    return 0;
}

} // namespace orv::bench
