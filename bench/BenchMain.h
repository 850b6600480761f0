#pragma once
// The benchmarks are one program (orvantia-bench, built from every file of
// bench/ in batches); each file is a suite of its own, named as the file
// (bench_land), and a suite always runs in a process of its own: several
// suites extend the estate they time, or build one of their own.
//
// BENCHMARK(...) keeps its meaning inside a file, but the benchmark it
// declares is only set aside under the file's suite; the program's main
// registers the benchmarks of the suite it runs. Included before the first
// BENCHMARK(...) of every benchmark file.
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/FirebirdAdmin.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace orv::bench {

// Sets benchmark b aside for the suite of file (its name without folder and
// extension); b is configured as usual through the pointer returned.
benchmark::internal::Benchmark* enlist(const char* file, benchmark::internal::Benchmark* b);

// Work done when the suite of file has run (the estate's copy is removed by
// the program itself).
int atExit(const char* file, std::function<void()> cleanup);

} // namespace orv::bench

#undef BENCHMARK
#define BENCHMARK(...)                                                                                          \
    BENCHMARK_PRIVATE_DECLARE(_benchmark_) = ::orv::bench::enlist(                                               \
        __FILE__, new ::benchmark::internal::FunctionBenchmark(#__VA_ARGS__, &__VA_ARGS__))

#define ORV_BENCH_AT_EXIT(...)                                                                                  \
    [[maybe_unused]] static const int BENCHMARK_PRIVATE_NAME(_orv_at_exit_) =                                   \
        ::orv::bench::atExit(__FILE__, __VA_ARGS__)
