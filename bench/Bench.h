#pragma once
// A small list of named benchmarks. Each file of bench/ registers its own with
// QG_BENCHMARK; qg-bench runs them in order of name, or those whose name
// contains one of the words on its command line.
//
// A benchmark measures the system against a baseline run in the same process
// and prints a line per result:
//   "insert statement/bare: 0.95 (target >= 0.9)"
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace qgbench {

struct Context {
    int rows = 200000;     // --rows N
    std::string tempDir;   // removed when the program ends
};

using BenchFn = void (*)(Context&);

struct Registration {
    Registration(const char* name, BenchFn fn);
};

#define QG_BENCH_CONCAT2(a, b) a##b
#define QG_BENCH_CONCAT(a, b) QG_BENCH_CONCAT2(a, b)
#define QG_BENCHMARK(name, fn) \
    static ::qgbench::Registration QG_BENCH_CONCAT(qgBenchRegistration, __LINE__)(name, fn)

// Time taken by fn: the wall clock, and the CPU time of the whole process (the
// embedded engine's threads included), which a busy shared machine disturbs far
// less. Ratios are taken on CPU time.
struct Timing {
    double wall = 1e300;
    double cpu = 1e300;
    // Keeps the better of two runs.
    void keepBest(const Timing& o) {
        wall = std::min(wall, o.wall);
        cpu = std::min(cpu, o.cpu);
    }
};
Timing measure(const std::function<void()>& fn);
double seconds(const std::function<void()>& fn);

// Turns forced writes off through the services API, so that a benchmark measures the
// program, not the disk's sync latency: a local path, or "host/port:path" with SYSDBA's
// password there. Throws fb::Error when the service refuses.
void asyncWrites(const std::string& database, const std::string& password = {});

// "label: value unit"
void printValue(const std::string& label, double value, const std::string& unit);
// "label: 0.95 (target >= 0.9)" or "(target <= 2)"; a "MISSED" mark when out.
void printRatio(const std::string& label, double value, const char* op, double target);

}  // namespace qgbench
