#pragma once
// The layer rules of src/, checked on the includes of every source file: a layer
// includes only its own headers and those of the layers below it, and only the Qt
// modules it is allowed. A Qt header is told by the module folder of Qt's headers
// that holds it (<QWidget> lives in QtWidgets), or by its module prefix
// (<QtGui/QFont>).
#include <filesystem>
#include <string>
#include <vector>

namespace qgtest {

struct Violazione {
    std::string file;     // relative to the checked folder: "core/x/Y.cpp"
    int riga = 0;         // 1-based
    std::string incluso;  // as written: "<QWidget>", "\"ui/app/X.h\""
    std::string motivo;   // "QtWidgets in core", "ui in core", "ibase.h in ui"

    bool operator==(const Violazione&) const = default;
};

class ControlloStrati {
public:
    // `qtHeaders`: the folder of Qt's module header folders (QtCore, QtGui, ...).
    explicit ControlloStrati(std::filesystem::path qtHeaders);

    // Every include of the .h and .cpp files under `src` that breaks a rule, sorted
    // by file and line. Files outside the known layer folders are not checked.
    std::vector<Violazione> controlla(const std::filesystem::path& src) const;

    // The Qt module of an angle include ("QtWidgets"), empty when it is no Qt header.
    std::string moduloQt(const std::string& header) const;

private:
    std::filesystem::path qtHeaders_;
    std::vector<std::string> moduli_;  // the module folders found under qtHeaders_
};

std::ostream& operator<<(std::ostream& os, const Violazione& v);

}  // namespace qgtest
