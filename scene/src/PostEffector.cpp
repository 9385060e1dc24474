/*
 * Runs a replaceable callback before rendering and another on the rendered image, and copies the
 * image unchanged when no image callback is set.
 */
#include "scene/PostEffector.h"

namespace client {

void PostEffector::SetPreRenderCallback(PreRenderDelegate func) {
  _preRenderDelegate = func ? std::make_shared<const PreRenderDelegate>(std::move(func)) : nullptr;
}

void PostEffector::SetRenderImageCallback(RenderImageDelegate func) {
  _renderImageDelegate = func ? std::make_shared<const RenderImageDelegate>(std::move(func)) : nullptr;
}

void PostEffector::OnPreRender() {
  // The local pointer keeps the callback alive while it runs, even if it replaces or clears
  // itself.
  if (auto fn = _preRenderDelegate) (*fn)();
}

void PostEffector::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                                 const std::shared_ptr<engine::RenderTexture>& dst) {
  if (auto fn = _renderImageDelegate) {
    // The result is the callback's own business: dst holds what it wrote.
    (void)(*fn)(src, dst);
    return;
  }
  engine::Graphics::Blit(src, dst);
}

}  // namespace client
