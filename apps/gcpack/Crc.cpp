// gcpack crc FILE: the file's resource CRC in decimal, as a file list writes it.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Command.h"
#include "native/GameTool.h"

namespace gcpack {

namespace {

void Crc(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw Failure("crc: cannot read " + path + ": no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("crc: cannot read " + path + ": " + std::strerror(errno));
  // Read in pieces: resource files can be large, and the CRC goes on from piece to piece.
  std::vector<std::uint8_t> buffer(1 << 20);
  std::uint64_t crc = client::GameTool::CrcStart;
  while (in) {
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    crc = client::GameTool::GetCRC32(buffer.data(), static_cast<std::int32_t>(in.gcount()), crc);
  }
  if (in.bad()) throw Failure("crc: read error in " + path);
  std::cout << crc << '\n';
}

}  // namespace

void AddCrc(CLI::App& app) {
  auto* cmd = app.add_subcommand("crc", "Print a file's resource CRC in decimal, as the file list writes it");
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "the file")->required();
  cmd->callback([file] { Crc(*file); });
}

}  // namespace gcpack
