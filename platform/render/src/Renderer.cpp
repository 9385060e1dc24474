#include "render/Renderer.h"

#include "NullRenderer.h"

namespace render {

const char* BackendName(Backend b) {
  switch (b) {
    case Backend::None:
      return "none";
    case Backend::OpenGL:
      return "gl";
  }
  return "?";
}

std::unique_ptr<Renderer> CreateRenderer(const RendererOptions& options, std::string* error) {
  if (options.backend == Backend::None) return std::make_unique<NullRenderer>(options);
  // The OpenGL backend is not built yet.
  if (error) *error = "the OpenGL backend is not built";
  return nullptr;
}

}  // namespace render
