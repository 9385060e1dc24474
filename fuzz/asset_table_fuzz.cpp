// The table of contents of bundles, built-in resources and content-build manifests. A
// table that reads is written again and must read back to the same entries.
#include <cstdint>
#include <string>

#include "AssetTable.h"
#include "FuzzSupport.h"

namespace {

// Order matters: entries are compared position by position, so the same entries in another order
// count as different. Of refs only the number is compared, not what they hold.
bool SameEntries(const std::vector<engine::AssetEntry>& a, const std::vector<engine::AssetEntry>& b) {
  // Must come first, since the loop indexes b with positions taken from a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].file != b[i].file || a[i].inlined != b[i].inlined ||
        a[i].refs.size() != b[i].refs.size())
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json = fuzzsupport::AsText(data, size);
  // The same text is tried as each kind, and a refusal under one kind just moves on to the next.
  for (const engine::TableKind kind :
       {engine::TableKind::Bundle, engine::TableKind::Manifest, engine::TableKind::Resources}) {
    engine::AssetTable table;
    std::string error;
    if (!engine::ParseAssetTable(json, kind, table, error)) continue;
    // The results are dropped: the lookups run only so that names and paths the parser accepted
    // reach this code, where a crash would show.
    for (const auto& e : table.assets) {
      table.FindAsset(e.name);
      engine::IsSafeRelativePath(e.file);
    }
    for (const auto& s : table.scenes) table.FindScene(s.name);
    // Manifest and Resources tables stop here; only a Bundle table goes through the write and
    // second read.
    if (kind != engine::TableKind::Bundle) continue;
    const std::string written = engine::WriteAssetTable(table);
    engine::AssetTable again;
    if (!engine::ParseAssetTable(written, kind, again, error))
      fuzzsupport::Fail("a table that read does not read back after writing: " + error);
    if (!SameEntries(table.assets, again.assets) || !SameEntries(table.scenes, again.scenes) ||
        table.dependencies != again.dependencies || table.name != again.name)
      fuzzsupport::Fail("a table read back differs from what was written");
  }
  return 0;
}
