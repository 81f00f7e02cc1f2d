#pragma once
// Finding a file in a folder the way Windows would: the exact name first,
// otherwise a name that differs only in the case of ASCII letters.
#include <optional>
#include <string>

namespace px {

// folder joined to name, with one '/' between them.
std::string joinPath(const std::string& folder, const std::string& name);
// Full path of the file, nothing when the folder holds no such file.
std::optional<std::string> findFileNoCase(const std::string& folder, const std::string& name);

}  // namespace px
