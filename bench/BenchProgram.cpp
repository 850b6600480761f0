// The benchmark program: every file of bench/ is a suite of it.
//   orvantia-bench [options]   each suite that has benchmarks the options select, one after the other, each in a
//                              process of its own
//   bench_land [options]       (a link to the program, or the program started under that name) the suite of
//                              bench_land.cpp alone, in this process
// The options are Google Benchmark's own (--benchmark_filter=..., --benchmark_list_tests, ...).
#include "BenchMain.h"
#include "BenchEstate.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orv::bench {

namespace {

struct Suite {
    std::vector<benchmark::internal::Benchmark*> benchmarks;
    std::vector<std::function<void()>> atExit;
};

std::map<std::string, Suite>& suites() {
    static std::map<std::string, Suite> all;
    return all;
}

std::string suiteName(const char* path) {
    std::string name(path);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Runs the suite in this process: headless Qt, a private Firebird
// configuration, a prompter that answers nothing, then Google Benchmark.
int runSuite(const std::string& name, int argc, char** argv) {
    for (auto& [other, suite] : suites()) {
        for (benchmark::internal::Benchmark* b : suite.benchmarks) {
            if (other == name)
                benchmark::internal::RegisterBenchmarkInternal(b);
            else
                delete b;
        }
        suite.benchmarks.clear();
    }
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
    for (const auto& cleanup : suites()[name].atExit)
        cleanup();
    delete benchestate::g_dir;
    benchestate::g_dir = nullptr;
    return 0;
}

// Starts this program as the suite name with the given options; with output
// set, its standard output is read into it and its error stream dropped. The
// exit status, or -1 when it did not start or end normally.
int runChild(const std::string& name, const std::vector<std::string>& args, std::string* output) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2] = {-1, -1};
    if (output && pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(out[1]);
        if (rc == 0) {
            char buf[4096];
            ssize_t n = 0;
            while ((n = read(out[0], buf, sizeof buf)) > 0)
                output->append(buf, size_t(n));
        }
        close(out[0]);
    }
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Every suite whose benchmarks the options select, each in a process of its
// own; a listing asked for is the suites' listings one after the other.
int runAll(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool listOnly = false;
    for (const std::string& a : args) {
        if (a.rfind("--benchmark_list_tests", 0) == 0)
            listOnly = a == "--benchmark_list_tests" || a == "--benchmark_list_tests=true" || a == "--benchmark_list_tests=1";
    }
    std::vector<std::string> listArgs = args;
    listArgs.push_back("--benchmark_list_tests=true");
    int failed = 0;
    for (const auto& [name, suite] : suites()) {
        std::string listed;
        const int rc = runChild(name, listArgs, &listed);
        if (rc < 0) {
            std::fprintf(stderr, "%s: impossibile avviare la serie\n", name.c_str());
            ++failed;
            continue;
        }
        if (rc != 0 || listed.empty())
            continue;
        if (listOnly) {
            std::fputs(listed.c_str(), stdout);
            continue;
        }
        std::fprintf(stderr, "== %s\n", name.c_str());
        if (runChild(name, args, nullptr) != 0) {
            std::fprintf(stderr, "%s: terminato con errore\n", name.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

} // namespace

benchmark::internal::Benchmark* enlist(const char* file, benchmark::internal::Benchmark* b) {
    suites()[suiteName(file)].benchmarks.push_back(b);
    return b;
}

int atExit(const char* file, std::function<void()> cleanup) {
    suites()[suiteName(file)].atExit.push_back(std::move(cleanup));
    return 0;
}

} // namespace orv::bench

int main(int argc, char** argv) {
    const std::string name = orv::bench::suiteName(argv[0]);
    if (orv::bench::suites().count(name))
        return orv::bench::runSuite(name, argc, argv);
    return orv::bench::runAll(argc, argv);
}
