// Where the OpenGL backend's context comes from: a window (SDL2) or, without a display,
// a surfaceless EGL context on Mesa (llvmpipe where no GPU is there). Either way the
// backend draws the screen into a framebuffer of its own; the window only shows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Renderer.h"

namespace render {

class GLContext {
 public:
  virtual ~GLContext() = default;
  virtual bool isWindow() const = 0;
  // Shows the frame: the screen framebuffer `fbo` (width by height, top row first) goes to
  // the window, which is then swapped. Offscreen there is nothing to show.
  virtual void Present(unsigned fbo, int width, int height) = 0;
  virtual void PollEvents(std::vector<WindowEvent>& out) = 0;
};

// A window when options.window is set and a display exists; else an EGL context without a
// surface. Null (and *error) when neither can be made. The context is current on return.
std::unique_ptr<GLContext> CreateGLContext(const RendererOptions& options, std::string* error);

}  // namespace render
