/*
 * Keeps the registry of benchmarks, which static Registration objects fill before main runs, along
 * with the timing helpers, a service-manager request that turns a database's forced writes off,
 * and the printers of results. main parses the arguments and creates a temporary directory that it
 * passes in the Context. It then runs each registered benchmark that matches a filter, in name
 * order, counts those that throw, and finally removes the directory.
 */
#include "Bench.h"

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fb/Error.h"

namespace qgbench {

namespace {
// The map is a function-local static, so it is constructed on first use. Registrations in other
// files run during static initialization, before a namespace-scope map would be guaranteed to
// exist.
std::map<std::string, BenchFn>& registry() {
    static std::map<std::string, BenchFn> r;
    return r;
}
}  // namespace

// A duplicate name replaces the earlier function.
Registration::Registration(const char* name, BenchFn fn) { registry()[name] = fn; }

namespace {
double processCpuSeconds() {
    timespec ts{};
    // This clock counts the CPU time of every thread in the process, including the embedded
    // engine's threads.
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

namespace {
// A nonzero rc means failure, and status carries the details that become the exception.
void check(ISC_STATUS* status, ISC_STATUS rc) {
    if (rc) throw fb::Error::fromStatus(status);
}
}  // namespace

void asyncWrites(const std::string& database, const std::string& password) {
    ISC_STATUS_ARRAY st;
    isc_svc_handle svc = 0;
    std::string spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    // Each parameter is a tag, then a one-byte length, then the bytes; 6 is the length of
    // "SYSDBA".
    spb += char(isc_spb_user_name);
    spb += char(6);
    spb += "SYSDBA";
    if (!password.empty()) {
        spb += char(isc_spb_password);
        spb += char(password.size());
        spb += password;
    }
    // "host/port:path" asks the server's service manager about its own path.
    const size_t colon = database.find(':');
    // Requiring colon > 1 keeps a drive letter such as "C:\db.fdb" local. For
    // "host/3050:/d/x.fdb", path is "/d/x.fdb" and the service name is "host/3050:service_mgr".
    const bool server = colon != std::string::npos && colon > 1;
    const std::string path = server ? database.substr(colon + 1) : database;
    std::string name = server ? database.substr(0, colon + 1) + "service_mgr" : "service_mgr";
    check(st, isc_service_attach(st, 0, name.c_str(), &svc, short(spb.size()), spb.data()));
    std::string req;
    req += char(isc_action_svc_properties);
    req += char(isc_spb_dbname);
    // The path length is written as two bytes, low byte first.
    req += char(path.size() & 0xFF);
    req += char(path.size() >> 8);
    req += path;
    req += char(isc_spb_prp_write_mode);
    req += char(isc_spb_prp_wm_async);
    ISC_STATUS rc = isc_service_start(st, &svc, nullptr, short(req.size()), req.data());
    // Wait for the service to finish.
    char query[] = {isc_info_svc_line};
    char buf[1024];
    // The loop polls only if the start succeeded. It stops on a query error, an unexpected tag, or
    // a line of length 0, which means the service has no more output.
    while (rc == 0) {
        if (isc_service_query(st, &svc, nullptr, 0, nullptr, sizeof query, query, sizeof buf, buf))
            break;
        if (buf[0] != isc_info_svc_line || isc_vax_integer(buf + 1, 2) == 0) break;
    }
    isc_service_detach(st, &svc);
}

void printValue(const std::string& label, double value, const std::string& unit) {
    std::printf("%s: %.0f %s\n", label.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void printRatio(const std::string& label, double value, const char* op, double target) {
    // Any op other than ">=" is compared as "<=".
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
            // --rows takes effect only when a value follows it.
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
    // TMPDIR is used when it is set and non-empty, otherwise /tmp. mkdtemp replaces the XXXXXX in
    // the string in place.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qgbench-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ctx.tempDir = tmpl;
    int failures = 0;
    for (const auto& [name, fn] : qgbench::registry()) {
        // With no filters every benchmark runs. Otherwise a benchmark runs if its name contains
        // any one filter as a substring.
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
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(ctx.tempDir, ec);
    return failures ? 1 : 0;
}
