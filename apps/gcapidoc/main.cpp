// gcapidoc: writes the scripts' API reference (docs/api.md) and editor annotations
// (docs/lua/api.lua) from the registrations, or with --check tells whether the copies in a
// source tree are current (exit status 1 when either differs).
//
//   gcapidoc [--check] [SOURCE_DIR]     (default: the current directory)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "exports/ApiReference.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteAll(const std::filesystem::path& p, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  const auto tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, p, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::filesystem::path root = ".";
  bool rootGiven = false;
  constexpr const char* kUsage = "usage: gcapidoc [--check] [SOURCE_DIR]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "-h" || a == "--help") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a.starts_with("-") || rootGiven) {
      // A mistyped option must not become a folder that the pages are written into.
      std::fprintf(stderr, "gcapidoc: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    } else {
      root = a;
      rootGiven = true;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "gcapidoc: %s is not a folder (the source tree whose docs/ to write)\n", root.string().c_str());
    return 2;
  }
  engine::Log::SetEnabled(false);
  const client::ApiPages pages = client::GenerateApiReference();
  for (const auto& e : pages.errors) std::fprintf(stderr, "gcapidoc: a registration failed: %s\n", e.c_str());
  if (!pages.errors.empty()) return 1;

  const std::pair<const char*, const std::string*> files[] = {
      {client::kApiMarkdownPath, &pages.markdown},
      {client::kApiAnnotationsPath, &pages.annotations},
  };
  int status = 0;
  for (const auto& [rel, text] : files) {
    const auto path = root / rel;
    if (check) {
      if (ReadAll(path) != *text) {
        std::fprintf(stderr, "gcapidoc: %s is stale: run gcapidoc %s\n", path.string().c_str(), root.string().c_str());
        status = 1;
      }
    } else if (!WriteAll(path, *text)) {
      std::fprintf(stderr, "gcapidoc: cannot write %s\n", path.string().c_str());
      status = 1;
    } else {
      std::printf("%s\n", path.string().c_str());
    }
  }
  return status;
}
