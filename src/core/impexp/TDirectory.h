#pragma once
// Directory tests. Paths may be written as Windows wrote them ("\" separators, any
// letter case); they are read as local paths.
#include <QString>

namespace qg {

class TDirectory {
public:
    TDirectory() = delete;
    static bool Exists(const QString& path);
};

}  // namespace qg
