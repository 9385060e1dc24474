// gcpack bundle MANIFEST OUT: builds an asset bundle from a manifest (docs/bundles.md)
// and lists what it wrote. The engine's own writer does the work, so a bundle that the
// client could not load is refused here rather than shipped.
#include <iostream>

#include "Command.h"
#include "engine/BundleWriter.h"

namespace gcpack {

void Bundle(const std::string& manifest, const std::string& out) {
  engine::BundleWriter writer;
  std::string error;
  if (!engine::BundleWriter::FromManifest(manifest, writer, error)) throw Failure("bundle: " + error);
  engine::BundleWriteSummary summary;
  if (!writer.WriteFile(out, error, &summary)) throw Failure("bundle: " + manifest + ": " + error);
  std::cout << "bundle " << summary.bundleName << " -> " << out << " (" << summary.fileSize << " bytes)\n";
  for (const auto& a : summary.assets)
    std::cout << "  asset " << a.name << " " << a.type << " " << a.size << " bytes" << (a.inlined ? " (inline)" : "")
              << '\n';
  for (const auto& s : summary.scenes) std::cout << "  scene " << s.name << " " << s.size << " bytes\n";
  for (const auto& d : summary.dependencies) std::cout << "  depends on " << d << '\n';
}

void AddBundle(CLI::App& app) {
  auto* cmd =
      app.add_subcommand("bundle", "Build an asset bundle from a manifest of its assets, scenes and dependencies");
  auto manifest = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  cmd->add_option("MANIFEST", *manifest, "JSON manifest; asset files are relative to it")->required();
  cmd->add_option("OUT", *out, "the bundle file to write")->required();
  cmd->callback([manifest, out] { Bundle(*manifest, *out); });
}

}  // namespace gcpack
