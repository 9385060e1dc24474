// What the fuzz targets share: a quiet log, a scratch directory of their own, the cutting
// of one input into parts, and a hard stop for a broken invariant.
//
// The targets are plain functions (LLVMFuzzerTestOneInput), so the same code runs under
// libFuzzer (fuzz/, Clang only) and under the ordinary suite that replays the regression
// inputs of tests/regress/ with either compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

// A finding that no sanitizer would see (a file outside the jail, a path the check let
// through): says what and aborts, which libFuzzer and the replay suite both report.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A directory for this process alone, made on first use under $TMPDIR (else /dev/shm,
// else /tmp) and removed at exit. Targets that must hand a reader a file write it here.
const std::filesystem::path& ScratchDir();

// Writes bytes to a file (replacing it); false when the write fails.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The log is off while a target runs: its lines cost more than the readers themselves.
// FUZZ_LOG=1 in the environment keeps it on, to see why an input is refused.
void QuietLog();

// Cuts the input at each occurrence of the separator, at most maxParts parts (the last
// takes the rest). The seed maker joins parts with the same separator, so a seed is a
// readable concatenation and the fuzzer can move bytes between parts.
inline constexpr std::string_view kSeparator = "\n#--#\n";
std::vector<std::string_view> Split(std::string_view input, std::size_t maxParts);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
