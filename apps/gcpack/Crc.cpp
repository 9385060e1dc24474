// gcpack crc FILE: the file's resource CRC in decimal, as a file list writes it.
#include <iostream>

#include "Command.h"

namespace gcpack {

namespace {

void Crc(const std::string& path) {
  try {
    std::cout << FileCrc(path) << '\n';
  } catch (const Failure& f) {
    throw Failure(std::string("crc: ") + f.what());
  }
}

}  // namespace

void AddCrc(CLI::App& app) {
  auto* cmd = app.add_subcommand("crc", "Print a file's resource CRC in decimal, as the file list writes it");
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "the file")->required();
  cmd->callback([file] { Crc(*file); });
}

}  // namespace gcpack
