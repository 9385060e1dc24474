/*
 * Gives the suites temporary directories, the source and build paths, file reading and command
 * running. The paths come from environment variables, and a missing one throws. RunCommand and
 * RunTool both end in Capture, which runs the line through the shell and turns its result into an
 * exit status; RunTool first quotes each argument so that the shell passes it on unchanged.
 */
#include "testsupport/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("client-test-" + std::to_string(rd()) + std::to_string(rd()));
    // False means the name already exists, so another is drawn; the object therefore never adopts,
    // and later deletes, a directory it did not make.
    if (std::filesystem::create_directory(candidate)) {
      _path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(_path, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) const {
  auto p = _path / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  return p;
}

static std::filesystem::path FromEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) throw std::runtime_error(std::string(name) + " is not set (run the suite through ctest)");
  return v;
}

std::filesystem::path SourceDir() { return FromEnv("CLIENT_SOURCE_DIR"); }
std::filesystem::path BinaryDir() { return FromEnv("CLIENT_BINARY_DIR"); }

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int Capture(const std::string& commandLine, std::string* output) {
  std::FILE* p = popen(commandLine.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  // Output is read to its end even when nobody wants it, so the command does not block on a full
  // pipe. Text is appended to whatever output already holds.
  while (std::fgets(buf, sizeof buf, p) != nullptr)
    if (output != nullptr) *output += buf;
  const int rc = pclose(p);
  // A command ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

int RunCommand(const std::string& commandLine, std::string* output) { return Capture(commandLine + " 2>&1", output); }

ToolRun RunTool(const std::string& executable, const std::vector<std::string>& args, bool stdoutOnly) {
  // Appended piece by piece: a temporary from `" " + ShellQuoted(a)` makes GCC 12 at -O2
  // report a -Wrestrict overlap in the string's insert that cannot happen.
  std::string cmd = ShellQuoted(executable);
  for (const auto& a : args) {
    cmd += ' ';
    cmd += ShellQuoted(a);
  }
  if (!stdoutOnly) cmd += " 2>&1";
  ToolRun run;
  run.status = Capture(cmd, &run.out);
  return run;
}

}  // namespace testsupport
