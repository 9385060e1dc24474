// The None backend: keeps what is created and counts what would be drawn.
#pragma once

#include <unordered_map>
#include <vector>

#include "render/Renderer.h"

namespace render {

// Stands in for a drawing backend where only ids, counts and recorded scene draws are wanted. It
// needs no window or context, and its results can be read back through stats() and
// recordedDraws().
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(const RendererOptions& options);

  Backend backend() const override { return Backend::None; }
  bool hasWindow() const override { return false; }
  int screenWidth() const override { return _width; }
  int screenHeight() const override { return _height; }

  // The pixels may be null, since they are not read.
  TextureId CreateTexture(const TextureDesc& desc, const void* pixels) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const void* pixels) override;
  void DestroyTexture(TextureId id) override;

  TargetId CreateTarget(const TargetDesc& desc) override;
  void DestroyTarget(TargetId id) override;
  TextureId TargetTexture(TargetId id) const override;

  void BeginFrame() override;
  void SetTarget(TargetId target) override;
  void Clear(const glm::vec4& color, bool clearColor, bool clearDepth) override;
  void Draw(const DrawList& list) override;
  void DrawScene(const SceneList& list) override;
  // The span looks straight into _recorded, so use it before the next BeginFrame or DrawScene,
  // which may clear or move the storage.
  std::span<const RecordedDraw> recordedDraws() const override { return _recorded; }

  MeshId CreateMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) override;
  void UpdateMesh(MeshId id, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) override;
  void DestroyMesh(MeshId id) override;
  void EndFrame() override {}
  const FrameStats& stats() const override { return _stats; }

  bool ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
  // Leaves the vector as it is, so events already in it stay.
  void PollEvents(std::vector<WindowEvent>&) override {}

 private:
  // The texture is created and destroyed along with its target.
  struct Target {
    TargetDesc desc;
    TextureId texture = kNoTexture;
  };
  int _width;
  int _height;
  // Shared by textures, targets and meshes, so an id given to one kind is not given to another.
  std::uint32_t _nextId = 1;
  std::unordered_map<TextureId, TextureDesc> _textures;
  std::unordered_map<TargetId, Target> _targets;
  std::unordered_map<MeshId, std::uint32_t> _meshes;  // the triangle count of each
  std::vector<RecordedDraw> _recorded;                // this frame's, cleared not freed
  // Set back to the screen by BeginFrame and when the current target is destroyed.
  TargetId _current = kScreen;
  FrameStats _stats;
};

}  // namespace render
