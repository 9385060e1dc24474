// Files carried inside gcpack, made into a source at build time (cmake/EmbedFiles.cmake).
#pragma once

#include <string_view>
#include <vector>

namespace gcpack {

struct EmbeddedFile {
  std::string_view path;  // relative, with '/' between folders
  std::string_view bytes;
};

// The project template of gcpack new (apps/gcpack/template), with the Lua API annotation
// file docs/lua/api.lua as types/api.lua when the tree has it.
const std::vector<EmbeddedFile>& TemplateFiles();

}  // namespace gcpack
