// gcpack publish PROJECT SERVER_TREE: the project's files as the next resource version of a
// content server's tree that is already serving players. Only files whose bytes differ from
// the tree's copies are written; the list of the new version and then the version file
// follow, so a client that reads the new version finds its list and files in place.
//
// A version number names one content for good: a client that has installed version N
// never looks at list N again, so a second, different version N would leave it on the old
// files. Such a publish is refused before anything is written.
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "files/ZipUtility.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

struct PublishOptions {
  std::string project;
  std::string tree;
  std::optional<std::int32_t> resVersion;
  std::string signKey;
};

struct Line {
  std::string path;
  std::string size;
  std::string crc;
  std::string priority;
};

// Entries by bundle name; lines that are not five fields are not entries (the client skips
// them too).
std::map<std::string, Line> ParseList(const std::string& text) {
  std::map<std::string, Line> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      f.push_back(line.substr(start, bar - start));
    f.push_back(line.substr(start));
    if (f.size() != 5) continue;
    out.try_emplace(f[0], Line{f[1], f[2], f[3], f[4]});
  }
  return out;
}

std::optional<std::string> ReadList(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto text = client::ZipUtility::UnzipData(ReadWholeFile(path.string()));
  if (!text) throw Failure("publish: " + path.string() + " is not a bzip2 file list");
  return std::string(text->begin(), text->end());
}

std::int32_t ReadVersion(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw Failure("publish: " + path.string() + " is missing: not a content server's tree (gcpack app makes one)");
  const auto bytes = ReadWholeFile(path.string());
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used);
    if (used == text.size() && v >= 0 && v < std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(v);
  } catch (const std::exception&) {
  }
  throw Failure("publish: " + path.string() + " does not hold a resource version");
}

// Whether the tree's copy at `served` already holds the bytes of `built`.
bool SameFile(const fs::path& built, const fs::path& served) {
  std::error_code ec;
  if (!fs::is_regular_file(served, ec)) return false;
  if (fs::file_size(built) != fs::file_size(served)) return false;
  return ReadWholeFile(built.string()) == ReadWholeFile(served.string());
}

// The pieces' own lines name the staging folder and are not what a publish reports.
class QuietOutput {
 public:
  QuietOutput() : _restore(std::cout.rdbuf(_sink.rdbuf())) {}
  ~QuietOutput() { std::cout.rdbuf(_restore); }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  std::ostringstream _sink;
  std::streambuf* _restore;
};

void Publish(const PublishOptions& o, const fs::path& stage) {
  const fs::path android = fs::path(o.tree) / "android";
  const std::int32_t current = ReadVersion(android / "version");
  const std::int32_t version = o.resVersion.value_or(current + 1);
  if (version < 0) throw Failure("publish: a resource version is not negative");
  const auto listName = [](std::int32_t v) { return "filelist_" + std::to_string(v) + ".db"; };
  const auto currentText = ReadList(android / listName(current));
  if (!currentText) throw Failure("publish: " + (android / listName(current)).string() + " is missing");

  const fs::path built = stage / "android";
  FilelistOptions list;
  list.dir = built.string();
  {
    QuietOutput quiet;
    list.priorityMap = BuildServerFiles(o.project, (stage / "build").string(), built.string());
  }
  const std::string text = FilelistText(list, {});

  if (const auto existing = ReadList(android / listName(version))) {
    if (*existing == text) {
      std::cout << "version " << version << " is already published with this content: nothing to do\n";
      return;
    }
    throw Failure("publish: version " + std::to_string(version) +
                  " is already published with different content; clients that hold it would never get this "
                  "one: publish it as version " +
                  std::to_string(current + 1));
  }
  if (version <= current)
    throw Failure("publish: version " + std::to_string(version) + " is not above the server's version " +
                  std::to_string(current));
  if (!o.resVersion && text == *currentText) {
    std::cout << "nothing changed since version " << current << ": nothing published\n";
    return;
  }

  const auto before = ParseList(*currentText);
  const auto after = ParseList(text);
  std::ostringstream report;
  int added = 0, changed = 0, removed = 0;
  for (const auto& [name, line] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      report << "  added    " << name << " (" << line.size << " bytes)\n";
      ++added;
    } else if (old->second.crc != line.crc || old->second.size != line.size || old->second.path != line.path) {
      report << "  changed  " << name << " (" << old->second.size << " -> " << line.size << " bytes)\n";
      ++changed;
    } else if (old->second.priority != line.priority) {
      report << "  priority " << name << " (" << old->second.priority << " -> " << line.priority << ")\n";
    }
  }
  for (const auto& [name, line] : before) {
    if (after.count(name) == 0) {
      report << "  removed  " << name << '\n';
      ++removed;
    }
  }

  const std::vector<std::uint8_t> packed = client::ZipUtility::ZipData({text.begin(), text.end()});
  if (packed.empty()) throw Failure("publish: bzip2 compression failed");
  std::vector<std::uint8_t> signature;
  if (!o.signKey.empty()) signature = SignList(o.signKey, packed);

  // Everything is decided; from here on the tree changes. Each file is renamed into place
  // whole, so a client fetching it meanwhile gets either copy, never a part of one.
  std::size_t stored = 0;
  std::uintmax_t storedBytes = 0;
  for (const auto& [name, line] : after) {
    const fs::path from = built / line.path;
    const fs::path to = android / line.path;
    if (SameFile(from, to)) continue;
    storedBytes += fs::file_size(from);
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    ++stored;
  }
  const fs::path listPath = android / listName(version);
  if (!signature.empty()) WriteFileAtomically(listPath.string() + ".sig", signature);
  WriteFileAtomically(listPath.string(), packed);
  const std::string v = std::to_string(version);
  WriteFileAtomically((android / "version").string(), {v.begin(), v.end()});

  std::cout << "version " << version << " (after " << current << "): " << added << " added, " << changed << " changed, "
            << removed << " removed\n"
            << report.str() << "stored " << stored << (stored == 1 ? " file (" : " files (") << storedBytes
            << " bytes) in " << android.string() << (o.signKey.empty() ? "" : ", list signed") << '\n';
  if (removed > 0) std::cout << "removed files stay on the server for clients of earlier versions\n";
}

}  // namespace

void AddPublish(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "publish", "Add a project's next resource version to a content server's tree, storing only what changed");
  auto o = std::make_shared<PublishOptions>();
  cmd->add_option("PROJECT", o->project, "project folder, as gcpack app reads it")
      ->required()
      ->check(CLI::ExistingDirectory);
  cmd->add_option("SERVER_TREE", o->tree, "the content server's tree (holding android/version)")
      ->required()
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--res-version", o->resVersion, "the version to publish (default: the server's version + 1)");
  cmd->add_option("--sign-key", o->signKey, "PEM Ed25519 private key that signs the new file list")
      ->check(CLI::ExistingFile);
  cmd->callback([o] {
    const fs::path stage = fs::path(o->tree) / ".gcpack-publish.tmp";
    std::error_code ec;
    fs::remove_all(stage, ec);
    try {
      fs::create_directories(stage);
      Publish(*o, stage);
    } catch (const fs::filesystem_error& e) {
      fs::remove_all(stage, ec);
      throw Failure(std::string("publish: ") + e.what());
    } catch (...) {
      fs::remove_all(stage, ec);
      throw;
    }
    fs::remove_all(stage, ec);
  });
}

}  // namespace gcpack
