// gcpack filelist DIR OUT: the file list of a directory of resource files, in the one
// format that both the packaged list ("filelist.db") and the content server's lists
// ("filelist_{N}.db", with the version file) use. See docs/filelist.md.
#include <fnmatch.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>

#include "Command.h"
#include "files/ZipUtility.h"
#include "tools/GameTool.h"

namespace gcpack {

namespace {

namespace fs = std::filesystem;

// Turns a directory tree into the text of a file list. CollectEntries walks the tree and yields
// one sorted entry for each file it keeps, and ListText renders the entries as lines. FilelistText
// stops there and returns the text, while Filelist also compresses it, signs it on request and
// writes the results to disk. Priority rules are loaded before the walk, which marks the ones it
// uses, so that Filelist can warn about the rest at the end. The output paths must be known before
// the walk too, because files at those paths are left out of the list.
struct PriorityRule {
  std::string pattern;
  std::int32_t priority;
  int line;
  // Set by CollectEntries when this rule decides a file's priority. A rule whose files are all
  // taken by earlier rules stays false.
  bool used = false;
};

struct Entry {
  std::string name;  // relative path with "/" between components: bundle name and file path at once
  std::uint64_t size;
  std::uint64_t crc;
  std::int32_t priority;
};

// Succeeds only if the whole text is one number: "-5" parses, "12x" fails because parsing stops at
// the x, and "2147483648" fails through ec as out of range.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns a view into the caller's characters, so those must outlive the result. Stripping "\r"
// lets files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One rule per line: a glob over the relative path ('*' also crosses '/'), white space,
// and a priority. '#' at the start of a line makes a comment. The first matching rule wins.
std::vector<PriorityRule> ReadPriorityMap(const std::string& path) {
  // The views below point into this buffer. The rules copy their pattern into a string, so they
  // can outlive it.
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A UTF-8 byte order mark would otherwise become part of the first line, and so of its pattern
  // or "#".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<PriorityRule> rules;
  int lineNo = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const std::string_view line = Trim(text.substr(0, nl));
    // A last line without a line break has nl == npos: the substr above then took all the rest,
    // and the empty view ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    // Splitting at the last gap lets a pattern hold spaces: "ui/my file*  10" gives "ui/my file*"
    // and 10. The line is already trimmed, so neither side can be empty.
    const auto gap = line.find_last_of(" \t");
    const auto where = path + ":" + std::to_string(lineNo) + ": ";
    if (gap == std::string_view::npos) throw Failure("filelist: " + where + "expected a pattern and a priority");
    const auto priority = ParseInt32(line.substr(gap + 1));
    if (!priority) {
      throw Failure("filelist: " + where + "the priority \"" + std::string(line.substr(gap + 1)) +
                    "\" is not a 32-bit decimal integer");
    }
    rules.push_back({std::string(Trim(line.substr(0, gap))), *priority, lineNo});
  }
  return rules;
}

// The lead byte gives the sequence length, and each following byte must have the form 10xxxxxx.
// For C3 A9, C3 >> 5 is 6, so the length is 2, and A9 & C0 is 80, so it passes. A continuation
// byte in lead position gets length 0 and fails.
bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// The paths in outputs must already be weakly canonical, since they are compared with the
// canonical form of each file found. Throws on the first file that cannot be listed, so a caller
// never gets a partial list.
std::vector<Entry> CollectEntries(const FilelistOptions& o, std::vector<PriorityRule>& rules,
                                  const std::vector<fs::path>& outputs) {
  std::error_code ec;
  const fs::path root = fs::canonical(o.dir, ec);
  if (ec) throw Failure("filelist: cannot read the directory " + o.dir + ": " + ec.message());
  std::vector<Entry> entries;
  // An error while opening or advancing ends the loop through ec, and the check after the loop
  // turns it into a Failure instead of a short list.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = it->path().lexically_relative(root).generic_string();
    // Only the top level is checked, so a file such as "sub/version" is listed like any other.
    if (it.depth() == 0 && IsListFile(name)) continue;
    if (std::find(outputs.begin(), outputs.end(), fs::weakly_canonical(it->path())) != outputs.end()) continue;
    // Exclusion comes before the checks on name and size, so an excluded file cannot make the
    // command fail.
    if (std::any_of(o.excludes.begin(), o.excludes.end(),
                    [&](const std::string& glob) { return fnmatch(glob.c_str(), name.c_str(), 0) == 0; }))
      continue;

    // A line holds five fields split at "|", one line per entry, in UTF-8: a name that
    // would break that cannot be listed, and a file over 2 GiB cannot be downloaded.
    if (name.find_first_of("|\r\n") != std::string::npos || !IsValidUtf8(name)) {
      throw Failure("filelist: the file name \"" + name +
                    "\" cannot be listed (a \"|\", a line break or bytes that are not UTF-8)");
    }
    const std::uint64_t size = it->file_size();
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Failure("filelist: " + name + " is larger than 2 GiB, which the downloaders cannot hold");
    }

    std::int32_t priority = o.defaultPriority;
    // Stopping at the first match also keeps later rules that match the same file from counting as
    // used.
    for (auto& rule : rules) {
      if (fnmatch(rule.pattern.c_str(), name.c_str(), 0) == 0) {
        priority = rule.priority;
        rule.used = true;
        break;
      }
    }
    entries.push_back({name, size, FileCrc(it->path().string()), priority});
  }
  if (ec) throw Failure("filelist: cannot read the directory " + o.dir + ": " + ec.message());
  // Sorted by name, so that the same files give the same list byte for byte.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// The name fills the first two fields, as in "ui/a.ab|ui/a.ab|120|77|0". The last line ends in a
// line break too, and no entries give an empty text.
std::string ListText(const std::vector<Entry>& entries) {
  std::string text;
  for (const auto& e : entries) {
    text += e.name + '|' + e.name + '|' + std::to_string(e.size) + '|' + std::to_string(e.crc) + '|' +
            std::to_string(e.priority) + '\n';
  }
  return text;
}

}  // namespace

bool IsListFile(std::string_view name) {
  if (name == "filelist.db" || name == "version") return true;
  if (name.ends_with(".db.sig")) name.remove_suffix(4);
  if (!name.starts_with("filelist_") || !name.ends_with(".db")) return false;
  // 9 is the length of "filelist_" and 12 adds that of ".db". "filelist_12.db" has 14 characters,
  // so 2 digits are taken. Both affixes matched without overlapping, so the subtraction cannot go
  // below zero.
  const auto digits = name.substr(9, name.size() - 12);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes no file and gives no warning about unused rules. Publishing compares this text with the
// server's list, so both must come from the same formatting code.
std::string FilelistText(const FilelistOptions& o, const std::vector<std::string>& outputs) {
  std::vector<PriorityRule> rules;
  if (!o.priorityMap.empty()) rules = ReadPriorityMap(o.priorityMap);
  std::vector<fs::path> paths;
  for (const auto& p : outputs) paths.push_back(fs::weakly_canonical(p));
  return ListText(CollectEntries(o, rules, paths));
}

void Filelist(const FilelistOptions& o) {
  std::vector<PriorityRule> rules;
  if (!o.priorityMap.empty()) rules = ReadPriorityMap(o.priorityMap);

  fs::path listPath = o.out;
  fs::path versionPath;
  if (o.resVersion) {
    // A minus sign in the name would also keep IsListFile from recognising the list.
    if (*o.resVersion < 0) throw Failure("filelist: a resource version is not negative");
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) throw Failure("filelist: cannot make the directory " + o.out + ": " + ec.message());
    listPath = fs::path(o.out) / ("filelist_" + std::to_string(*o.resVersion) + ".db");
    versionPath = fs::path(o.out) / "version";
  }
  std::vector<fs::path> outputs = {fs::weakly_canonical(listPath)};
  if (!versionPath.empty()) outputs.push_back(fs::weakly_canonical(versionPath));

  fs::path sigPath;
  if (!o.signKey.empty()) {
    sigPath = listPath;
    // Appends to the file name itself; the / operator would make ".sig" a child of the list path.
    sigPath += ".sig";
    outputs.push_back(fs::weakly_canonical(sigPath));
  }

  const std::vector<Entry> entries = CollectEntries(o, rules, outputs);
  const std::string text = ListText(entries);
  // The signature covers these compressed bytes, not the text, so exactly this buffer must be both
  // signed and written.
  const std::vector<std::uint8_t> packed = client::ZipUtility::ZipData({text.begin(), text.end()});
  if (packed.empty()) throw Failure("filelist: bzip2 compression failed");

  // The signature before the list, so that a client never finds a new list whose
  // signature is still the old one's.
  if (!sigPath.empty()) WriteFileAtomically(sigPath.string(), SignList(o.signKey, packed));
  WriteFileAtomically(listPath.string(), packed);
  // The version file last: a client that reads the new version finds its list in place.
  if (!versionPath.empty()) {
    const std::string v = std::to_string(*o.resVersion);
    WriteFileAtomically(versionPath.string(), {v.begin(), v.end()});
  }

  for (const auto& rule : rules) {
    if (!rule.used) {
      std::cerr << "gcpack: filelist: warning: " << o.priorityMap << ":" << rule.line << ": \"" << rule.pattern
                << "\" matches no file\n";
    }
  }
  std::cout << "listed " << entries.size() << " files in " << listPath.string();
  if (!versionPath.empty()) std::cout << " (version " << *o.resVersion << ")";
  if (!sigPath.empty()) std::cout << ", signed in " << sigPath.string();
  std::cout << '\n';
}

void AddFilelist(CLI::App& app) {
  auto* cmd =
      app.add_subcommand("filelist",
                         "Write the bzip2 file list of a directory of resource files (a packaged filelist.db, or "
                         "a content server's filelist_N.db and version file)");
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned. The callback's copy of the pointer keeps them alive.
  auto o = std::make_shared<FilelistOptions>();
  cmd->add_option("DIR", o->dir, "the directory of resource files")->required()->check(CLI::ExistingDirectory);
  cmd->add_option("OUT", o->out,
                  "the list to write (e.g. StreamingAssets/android/filelist.db); with --res-version, the server's "
                  "platform directory that receives filelist_N.db and version")
      ->required();
  cmd->add_option("--priority", o->priorityMap,
                  "priority map: lines of a glob over the relative path and a priority; the first match wins")
      ->check(CLI::ExistingFile);
  cmd->add_option("--default-priority", o->defaultPriority, "priority of files no rule matches (default 0)");
  // One value per use, so that the option does not swallow DIR or OUT after it; TakeAll gathers
  // the values of repeated uses.
  cmd->add_option("--exclude", o->excludes, "glob over the relative path of files to leave out (repeatable)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cmd->add_option("--res-version", o->resVersion, "write the content server's form for this resource version");
  cmd->add_option("--sign-key", o->signKey,
                  "PEM Ed25519 private key: also write the list's detached signature, LIST.sig")
      ->check(CLI::ExistingFile);
  cmd->callback([o] { Filelist(*o); });
}

}  // namespace gcpack
