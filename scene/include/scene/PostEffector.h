// PostEffector: the camera component through which the scripts hook the camera's
// pre-render step and its full-screen post-processing step. Without a render-image
// callback the image passes unchanged (the full-screen copy).
//
// Main thread only: the callbacks may be Lua functions.
#pragma once

#include <functional>
#include <memory>

#include "engine/CameraHooks.h"
#include "engine/RenderTexture.h"

namespace client {

class PostEffector final : public engine::CameraRenderHook {
 public:
  static constexpr const char* kTypeName = "PostEffector";
  using PreRenderDelegate = std::function<void()>;
  // Given the rendered image and the target; the result is read and not used further.
  using RenderImageDelegate = std::function<std::shared_ptr<engine::RenderTexture>(
      std::shared_ptr<engine::RenderTexture> src, std::shared_ptr<engine::RenderTexture> dst)>;

  const char* TypeName() const override { return kTypeName; }

  // None restores the default: nothing before rendering, the plain copy after.
  void SetPreRenderCallback(PreRenderDelegate func);
  void SetRenderImageCallback(RenderImageDelegate func);
  bool HasPreRenderCallback() const { return _preRenderDelegate != nullptr; }
  bool HasRenderImageCallback() const { return _renderImageDelegate != nullptr; }

  void OnPreRender() override;
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                     const std::shared_ptr<engine::RenderTexture>& dst) override;

 private:
  // Held by shared pointer so that a callback that replaces itself while it runs stays
  // alive until it returns, and a frame copies a pointer, not the callback.
  std::shared_ptr<const PreRenderDelegate> _preRenderDelegate;
  std::shared_ptr<const RenderImageDelegate> _renderImageDelegate;
};

}  // namespace client
