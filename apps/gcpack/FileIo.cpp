/*
 * Whole-file reading, checksumming and replacing for the subcommands; a path that is missing or
 * not a regular file is refused with Failure before it is opened for reading.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "Command.h"
#include "tools/GameTool.h"

namespace gcpack {

std::uint64_t FileCrc(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw Failure("cannot read " + path + ": no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> buffer(1 << 20);
  std::uint64_t crc = client::GameTool::CrcStart;
  // The last, short read sets eof and fail, which ends the loop, but gcount still reports its
  // bytes: a 2.5 MiB file goes through as 1 MiB, 1 MiB and 0.5 MiB, each call continuing from the
  // previous crc.
  while (in) {
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    crc = client::GameTool::GetCRC32(buffer.data(), static_cast<std::int32_t>(in.gcount()), crc);
  }
  if (in.bad()) throw Failure("cannot read " + path + ": read error");
  return crc;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw Failure("cannot read " + path + ": no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Failure("cannot read " + path + ": read error");
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // Beside the target, so the rename stays within one filesystem; the random suffix keeps
  // concurrent writers apart.
  const fs::path temp =
      target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(std::random_device{}()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure("cannot write " + temp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream state before the
    // old file is replaced.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw Failure("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    // Kept apart from ec, whose message the throw still needs.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw Failure("cannot write " + path + ": " + ec.message());
  }
}

}  // namespace gcpack
