// The pieces every gcpack subcommand shares.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace gcpack {

// Adds one subcommand (its options and its action) to the command line.
using AddCommand = void (*)(CLI::App& app);

void AddSealConfig(CLI::App& app);
void AddSealUrl(CLI::App& app);
void AddCrc(CLI::App& app);
void AddBundle(CLI::App& app);
void AddFilelist(CLI::App& app);
void AddUi(CLI::App& app);
void AddScripts(CLI::App& app);

// Bad input or a failed write: main prints the message and exits with status 1, having
// written nothing half-done.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
// The resource CRC of a whole file, read in pieces (resource files can be large), exactly
// as the client computes it after a download.
std::uint64_t FileCrc(const std::string& path);
// Writes through a temporary file in the same directory and a rename, so that a reader
// never sees a half-written file and a failure leaves the old one in place.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The part of a 64-bit seed setting that the native cipher takes.
inline std::uint32_t Low32(std::int64_t seed) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed)); }

}  // namespace gcpack
