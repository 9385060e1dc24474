/*
 * Gives each fuzz process its own scratch directory, named after its process id, and the small
 * helpers for files, logging and input parts. The first ScratchDir call builds the static Scratch,
 * which clears the leavings of dead processes before making its own directory; its destructor
 * removes that directory at a normal exit.
 */
#include "FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace fuzzsupport {

namespace {

// A run that crashes (a finding) ends without removing its directory: the next one takes
// away those whose process is gone.
void RemoveOrphans(const std::filesystem::path& root) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root, ec)) {
    const std::string leaf = e.path().filename().string();
    constexpr std::string_view kPrefix = "client-fuzz-";
    // Only the prefix followed by digits passes: "client-fuzz-412" yields 412, while
    // "client-fuzz-" and "client-fuzz-4a" are skipped before stol sees them.
    if (leaf.rfind(kPrefix, 0) != 0 || leaf.size() == kPrefix.size() ||
        leaf.find_first_not_of("0123456789", kPrefix.size()) != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(leaf.substr(kPrefix.size())));
    // Signal 0 only probes. EPERM would mean a live process of another user, so ESRCH alone counts
    // as gone.
    if (::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
  }
}

struct Scratch {
  std::filesystem::path path;
  Scratch() {
    // Memory-backed where the machine has it: the targets that hand readers files write
    // one or more per input.
    const char* base = std::getenv("TMPDIR");
    std::error_code shm;
    std::filesystem::path root = base != nullptr && *base != '\0' ? base
                                 : std::filesystem::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
                                     ? "/dev/shm"
                                     : "/tmp";
    path = root / ("client-fuzz-" + std::to_string(::getpid()));
    RemoveOrphans(root);
    std::error_code ec;
    // RemoveOrphans spares this path because our own id is alive, so files left by an earlier
    // process with the same id go here.
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
    if (ec) Fail("cannot make the scratch directory " + path.string() + ": " + ec.message());
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::filesystem::path& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void QuietLog() {
  const char* keep = std::getenv("FUZZ_LOG");
  engine::Log::SetEnabled(keep != nullptr && *keep == '1');
}

std::vector<std::string_view> Split(std::string_view input, std::size_t maxParts) {
  std::vector<std::string_view> parts;
  // With maxParts 2, three joined parts a, b, c give a and then b, separator, c. At least one part
  // always comes back, even for empty input, so callers may read parts[0]. The parts are views
  // into the caller's bytes.
  while (parts.size() + 1 < maxParts) {
    const std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(input);
  return parts;
}

}  // namespace fuzzsupport
