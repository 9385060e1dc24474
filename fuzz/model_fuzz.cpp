// Model files from content tools as gcpack imports them (modelimport): glTF 2.0 text, its
// binary form and Wavefront OBJ, read by assimp from bytes and turned into bundle assets.
// The format follows from the input's first bytes: "glTF" is the binary form, a '{' (after
// blanks) the text form, anything else OBJ. A fault is a ModelError; a model without
// textures that imports must also be a bundle the engine's writer accepts, since every
// other asset it makes is the importer's own JSON.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/BundleWriter.h"
#include "modelimport/ModelImport.h"

namespace {

std::string FormatOf(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F') return "glb";
  for (std::size_t i = 0; i < size; ++i) {
    if (std::isspace(data[i])) continue;
    return data[i] == '{' ? "gltf" : "obj";
  }
  return "obj";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  modelimport::ImportOptions options;
  options.name = "m";
  modelimport::ImportedModel model;
  try {
    model = modelimport::ImportModelBytes({data, size}, FormatOf(data, size), "input", options);
  } catch (const modelimport::ModelError&) {
    return 0;
  }
  engine::BundleWriter writer("m.ab");
  modelimport::AddToBundle(model, writer);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!writer.Build(bytes, error) && model.textures == 0)
    fuzzsupport::Fail("an imported model the bundle writer refuses: " + error);
  return 0;
}
