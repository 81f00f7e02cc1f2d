/*
 * Tells whether a path, read as a local path, is an existing directory.
 */
#include "core/impexp/TDirectory.h"

#include <QFileInfo>

#include "core/common/Paths.h"

namespace qg {

bool TDirectory::Exists(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(Paths::toLocalPath(path)).isDir();
}

}  // namespace qg
