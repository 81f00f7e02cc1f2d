/*
 * Checks the layering of a source tree. Every .h and .cpp file is walked, its first folder names
 * its layer, and regole() says which layers, Qt modules and client library names that layer may
 * use. Each include is classified as <ibase.h>, as a Qt header (looked up by moduloQt in the
 * module folders found at construction), or as a project header resolved by its first folder or
 * relative to the including file. Before the walk, the fb/ headers that include <ibase.h> are
 * collected, so that including them can be flagged anywhere except fb's .cpp files. Lines naming
 * the client library's codes are flagged in every layer without that permission.
 */
#include "strati/ControlloStrati.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace qgtest {

namespace {

struct Regola {
    std::set<std::string> strati;  // the layers it may include
    std::set<std::string> qt;      // the Qt modules it may include; "*" any
    bool ibase;                    // may include the client library's <ibase.h> and name
                                   // its codes (SQL_TEXT, XSQLVAR, ISC_QUAD, ...)
};

// The layers, lowest first: each sees the ones below it. app and batch are seen by
// no one.
const std::map<std::string, Regola>& regole() {
    // Built once on first use. For example, a file under core/ may include core, fb and paradox
    // headers and only the QtCore module.
    static const std::map<std::string, Regola> r = {
        {"fb", {{"fb"}, {}, true}},
        {"paradox", {{"paradox"}, {}, false}},
        {"core", {{"core", "fb", "paradox"}, {"QtCore"}, false}},
        {"report", {{"report", "core", "fb", "paradox"}, {"QtCore", "QtGui"}, false}},
        {"ui", {{"ui", "report", "core", "fb", "paradox"}, {"*"}, false}},
        {"app", {{"app", "ui", "report", "core", "fb", "paradox"}, {"*"}, false}},
        {"batch", {{"batch", "core", "fb", "paradox"}, {"QtCore"}, false}},
    };
    return r;
}

std::string primoElemento(const fs::path& p) {
    // "core/x/Y.cpp" gives "core"; an empty path gives an empty string.
    return p.empty() ? std::string() : p.begin()->string();
}

bool includeIbase(const fs::path& file) {
    // Spaces are allowed around '#' and before '<', so "  # include <ibase.h>" also matches.
    static const std::regex ibase(R"(^\s*#\s*include\s*<ibase\.h>)");
    std::ifstream in(file);
    std::string linea;
    while (std::getline(in, linea))
        if (std::regex_search(linea, ibase)) return true;
    return false;
}

// The headers of the client layer that include <ibase.h> ("fb/ClientApi.h"): only
// the layer's own .cpp files may include them, so that the library's header reaches
// no header and nothing above the layer.
std::set<std::string> intestazioniIbase(const fs::path& src) {
    std::set<std::string> out;
    std::error_code ec;
    // With the error_code overload, a missing fb folder gives the end iterator and so an empty
    // set.
    for (auto it = fs::recursive_directory_iterator(src / "fb", ec);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().extension() == ".h" && includeIbase(it->path()))
            out.insert(fs::relative(it->path(), src).generic_string());
    return out;
}

}  // namespace

ControlloStrati::ControlloStrati(fs::path qtHeaders) : qtHeaders_(std::move(qtHeaders)) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(qtHeaders_, ec)) {
        const std::string nome = e.path().filename().string();
        // rfind(..., 0) == 0 is a prefix test, so only folders named Qt... count as modules.
        if (e.is_directory() && nome.rfind("Qt", 0) == 0) moduli_.push_back(nome);
    }
    // Sorting fixes the order in which bare header names are searched, so the first module holding
    // the file always wins.
    std::sort(moduli_.begin(), moduli_.end());
}

std::string ControlloStrati::moduloQt(const std::string& header) const {
    const fs::path h(header);
    // A path with a slash counts only if its first element is a module folder: "QtGui/QFont" gives
    // "QtGui", while "gtest/gtest.h" gives "".
    if (header.find('/') != std::string::npos) {
        const std::string primo = primoElemento(h);
        return std::find(moduli_.begin(), moduli_.end(), primo) != moduli_.end() ? primo
                                                                                 : std::string();
    }
    // A bare name belongs to the first module folder holding a file of that name; "QWidget" is
    // found under QtWidgets.
    for (const std::string& m : moduli_) {
        std::error_code ec;
        if (fs::is_regular_file(qtHeaders_ / m / h, ec)) return m;
    }
    return {};
}

std::vector<Violazione> ControlloStrati::controlla(const fs::path& src) const {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    // The client library's type codes and message structures, named in code or comment.
    static const std::regex codice(R"(\b(SQL_[A-Z][A-Z0-9_]*|XSQLVAR|XSQLDA|ISC_QUAD)\b)");
    const std::set<std::string> conIbase = intestazioniIbase(src);
    std::vector<Violazione> trovate;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(src, ec);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        // Only .h and .cpp files are checked.
        if (!it->is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
        const fs::path relativo = fs::relative(p, src);
        const std::string strato = primoElemento(relativo);
        const auto regola = regole().find(strato);
        if (regola == regole().end()) continue;
        std::ifstream in(p);
        std::string linea;
        for (int n = 1; std::getline(in, linea); ++n) {
            std::smatch m;
            // The code-name check comes first and `continue` skips the include check, so each line
            // yields at most one violation.
            if (!regola->second.ibase && std::regex_search(linea, m, codice)) {
                trovate.push_back({relativo.generic_string(), n, m[1], m[1].str() + " in " + strato});
                continue;
            }
            if (!std::regex_search(linea, m, include)) continue;
            const bool angolare = m[1] == "<";
            const std::string nome = m[2];
            // Rebuilds the include with its own delimiters, exactly as it appears in the report.
            const std::string scritto = angolare ? "<" + nome + ">" : "\"" + nome + "\"";
            auto viola = [&](const std::string& motivo) {
                trovate.push_back(
                    {relativo.generic_string(), n, scritto, motivo + " in " + strato});
            };
            if (angolare) {
                // <ibase.h> has its own rule and is never looked up as a Qt header.
                if (nome == "ibase.h") {
                    if (!regola->second.ibase) viola("ibase.h");
                    continue;
                }
                const std::string modulo = moduloQt(nome);
                const auto& qt = regola->second.qt;
                // Angle includes that are not Qt headers (empty module) pass, and "*" allows every
                // module.
                if (!modulo.empty() && !qt.count("*") && !qt.count(modulo)) viola(modulo);
                continue;
            }
            // A project header: by its first folder, or else relative to the file.
            fs::path bersaglio(nome);
            std::string altro = primoElemento(bersaglio);
            // When the first folder is not a layer, the name is resolved against the including
            // file's folder. For example, "../app/Finestra.h" in core/Cattivo.cpp becomes
            // "app/Finestra.h", layer app. The include is kept only if that file exists under src.
            if (!regole().count(altro)) {
                bersaglio = (relativo.parent_path() / bersaglio).lexically_normal();
                altro = primoElemento(bersaglio);
                if (!regole().count(altro) || !fs::exists(src / bersaglio, ec)) continue;
            }
            // A forbidden layer is reported first. Otherwise, including an <ibase.h> header is
            // allowed only in a .cpp file of a layer with the ibase permission.
            if (!regola->second.strati.count(altro))
                viola(altro);
            else if (conIbase.count(bersaglio.generic_string()) &&
                     (!regola->second.ibase || p.extension() == ".h"))
                viola("ibase.h header");
        }
    }
    // With at most one violation per line, file and line give a total order, so the result is
    // deterministic.
    std::sort(trovate.begin(), trovate.end(), [](const Violazione& a, const Violazione& b) {
        return a.file != b.file ? a.file < b.file : a.riga < b.riga;
    });
    return trovate;
}

std::ostream& operator<<(std::ostream& os, const Violazione& v) {
    // Prints e.g. "core/x/Y.cpp:12: <QWidget> (QtWidgets in core)".
    return os << v.file << ':' << v.riga << ": " << v.incluso << " (" << v.motivo << ")";
}

}  // namespace qgtest
