// Small helpers shared by the suites.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::string Str() const { return _path.string(); }
  // Writes a file below the directory (parents created) and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path _path;
};

// The source tree and the build tree, as CTest hands them to every suite.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

std::string ReadFile(const std::filesystem::path& path);

// Runs a shell command line, collecting its standard output and standard error together;
// returns its exit status (-1 when it did not exit normally).
int RunCommand(const std::string& commandLine, std::string* output);

// An executable run with its arguments, each quoted for the shell.
struct ToolRun {
  int status = -1;
  std::string out;  // standard output; standard error too unless stdoutOnly
};
ToolRun RunTool(const std::string& executable, const std::vector<std::string>& args, bool stdoutOnly = false);

}  // namespace testsupport
