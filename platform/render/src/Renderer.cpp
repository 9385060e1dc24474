/*
 * Picks the backend from the options and returns it ready to use, or null with a reason.
 */
#include "render/Renderer.h"

#include "GLContext.h"
#include "GLRenderer.h"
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
  // This path needs no context and leaves error alone.
  if (options.backend == Backend::None) return std::make_unique<NullRenderer>(options);
  std::string why;
  auto context = CreateGLContext(options, &why);
  if (!context) {
    if (error) *error = why;
    return nullptr;
  }
  auto gl = std::make_unique<GLRenderer>(std::move(context), options);
  // On failure gl goes out of scope, taking the context it was given with it.
  if (!gl->Init(&why)) {
    if (error) *error = why;
    return nullptr;
  }
  return gl;
}

}  // namespace render
