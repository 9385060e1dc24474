// The bundle targets' shared half: an engine made once, and one run of the bundle reader
// over a file (open at the prefix's offset, every asset loaded, the bundle unloaded).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzzsupport {

void EnsureEngine();
void LoadWholeBundle(const std::filesystem::path& file);
// Writes prefix + a ZIP archive of these entries (name, bytes) to file; false when
// libzip refuses (a name it cannot store, for instance).
bool WriteBundleFile(const std::filesystem::path& file,
                     const std::vector<std::pair<std::string, std::string_view>>& entries);

}  // namespace fuzzsupport
