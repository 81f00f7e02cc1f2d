#include "Bench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qgbench {

namespace {
std::map<std::string, BenchFn>& registry() {
    static std::map<std::string, BenchFn> r;
    return r;
}
}  // namespace

Registration::Registration(const char* name, BenchFn fn) { registry()[name] = fn; }

namespace {
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

Timing measure(const std::function<void()>& fn) {
    const double c0 = processCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    Timing t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu = processCpuSeconds() - c0;
    return t;
}

double seconds(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void printValue(const std::string& label, double value, const std::string& unit) {
    std::printf("%s: %.0f %s\n", label.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void printRatio(const std::string& label, double value, const char* op, double target) {
    const bool ok = std::strcmp(op, ">=") == 0 ? value >= target : value <= target;
    std::printf("%s: %.2f (target %s %g)%s\n", label.c_str(), value, op, target,
                ok ? "" : "  MISSED");
    std::fflush(stdout);
}

}  // namespace qgbench

int main(int argc, char** argv) {
    qgbench::Context ctx;
    std::vector<std::string> filters;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--rows" && i + 1 < argc) {
            ctx.rows = std::atoi(argv[++i]);
        } else if (a == "--list") {
            for (const auto& [name, fn] : qgbench::registry()) std::printf("%s\n", name.c_str());
            return 0;
        } else if (a == "-h" || a == "--help") {
            std::printf("qg-bench [--rows N] [--list] [name-part...]\n");
            return 0;
        } else {
            filters.push_back(a);
        }
    }
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qgbench-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ctx.tempDir = tmpl;
    int failures = 0;
    for (const auto& [name, fn] : qgbench::registry()) {
        bool run = filters.empty();
        for (const auto& f : filters)
            if (name.find(f) != std::string::npos) run = true;
        if (!run) continue;
        std::printf("== %s (%d rows)\n", name.c_str(), ctx.rows);
        std::fflush(stdout);
        try {
            fn(ctx);
        } catch (const std::exception& e) {
            std::printf("%s: failed: %s\n", name.c_str(), e.what());
            ++failures;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(ctx.tempDir, ec);
    return failures ? 1 : 0;
}
