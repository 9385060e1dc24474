// ShaderDesc: the shaders the game needs, packed in one data asset so that they can be
// found by name once one bundle is loaded ("shader_desc" of "shader.ab" gives the UI its
// shaders).
//
// Stored form (docs/assets.md): a data asset of type "ShaderDesc" whose references are
// its shaders, in authored order, and whose JSON is {}.
//
// A descriptor lives as long as its bundle's objects. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace client {

class ShaderDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "ShaderDesc";
  static constexpr std::string_view kDefaultName = "shader_desc";

  // An empty descriptor (the scripts construct them too).
  ShaderDesc();
  explicit ShaderDesc(std::vector<std::shared_ptr<engine::Shader>> shaders, std::string name = std::string(kDefaultName));

  // Makes descriptors from their stored form; nullptr and the reason for JSON that is not
  // an object, or a reference that is empty or not a shader.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  // Registers Create with the engine's data-asset registry (idempotent).
  static void RegisterFactory();

  // The first shader of that name in list order, or none. A shader destroyed with its
  // bundle since is passed over.
  std::shared_ptr<engine::Shader> GetShader(std::string_view name) const;
  const std::vector<std::shared_ptr<engine::Shader>>& ShaderList() const { return _shaderList; }

 private:
  std::vector<std::shared_ptr<engine::Shader>> _shaderList;
};

}  // namespace client
