#include "GLContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace render {

namespace {

// ---------------------------------------------------------------------------------------
// Offscreen: EGL on Mesa's surfaceless platform. It needs no display server, no device
// node and no privileges, so it works as root on a bare CI machine (llvmpipe).

class EglContext final : public GLContext {
 public:
  ~EglContext() override {
    if (_display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_context != EGL_NO_CONTEXT) eglDestroyContext(_display, _context);
    eglTerminate(_display);
  }

  bool Open(std::string* error) {
    const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (exts == nullptr || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      *error = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
      return false;
    }
    _display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, &major, &minor)) {
      _display = EGL_NO_DISPLAY;
      *error = "EGL: the surfaceless display cannot be initialised";
      return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      *error = "EGL: desktop OpenGL is not available";
      return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(_display, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, contextAttribs);
    if (_context == EGL_NO_CONTEXT) {
      *error = "EGL: no OpenGL 3.3 core context";
      return false;
    }
    if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
      *error = "EGL: the context cannot be made current without a surface";
      return false;
    }
    return true;
  }

  bool isWindow() const override { return false; }
  void Present(unsigned, int, int) override {}
  void PollEvents(std::vector<WindowEvent>&) override {}

 private:
  EGLDisplay _display = EGL_NO_DISPLAY;
  EGLContext _context = EGL_NO_CONTEXT;
};

// ---------------------------------------------------------------------------------------
// A window: SDL2 for the window, the context and the events.

class SdlContext final : public GLContext {
 public:
  ~SdlContext() override {
    if (_context != nullptr) SDL_GL_DeleteContext(_context);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    if (!_video) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last subsystem out (the audio may still be in use) shuts SDL down, which also
    // ends its D-Bus connection.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }

  bool Open(const RendererOptions& o, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = std::string("SDL: ") + SDL_GetError();
      return false;
    }
    _video = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (_window == nullptr) {
      *error = std::string("SDL: no window: ") + SDL_GetError();
      return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
      *error = std::string("SDL: no OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return true;
  }

  bool isWindow() const override { return true; }

  void Present(unsigned fbo, int width, int height) override {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The screen framebuffer keeps its top row first; the window's first row is its
    // bottom one, hence the flip.
    glBlitFramebuffer(0, 0, width, height, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(_window);
  }

  void PollEvents(std::vector<WindowEvent>& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      WindowEvent w;
      switch (e.type) {
        case SDL_QUIT:
          w.type = WindowEvent::Type::Quit;
          out.push_back(w);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            w.type = WindowEvent::Type::Resize;
            SDL_GL_GetDrawableSize(_window, &w.width, &w.height);
            out.push_back(w);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          // Touches reach us as fingers; SDL's mouse copy of them would count twice.
          if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
          w.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
          _mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
          w.x = static_cast<float>(e.button.x);
          w.y = static_cast<float>(e.button.y);
          out.push_back(w);
          break;
        case SDL_MOUSEMOTION:
          if (!_mouseDown || e.motion.which == SDL_TOUCH_MOUSEID) break;
          w.type = WindowEvent::Type::PointerMove;
          w.x = static_cast<float>(e.motion.x);
          w.y = static_cast<float>(e.motion.y);
          out.push_back(w);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          int dw = 0, dh = 0;
          SDL_GL_GetDrawableSize(_window, &dw, &dh);
          w.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                   : e.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                            : WindowEvent::Type::PointerMove;
          // Finger 0 is the mouse; touch fingers follow it.
          w.finger = 1 + static_cast<int>(e.tfinger.fingerId % 4);
          w.x = e.tfinger.x * static_cast<float>(dw);
          w.y = e.tfinger.y * static_cast<float>(dh);
          out.push_back(w);
          break;
        }
        default:
          break;
      }
    }
  }

 private:
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _video = false;
  bool _mouseDown = false;
};

// Mesa keeps process-wide state (caches, llvmpipe's threads) that it never frees; when its
// driver is unloaded at exit, the leak checker finds those blocks with no module left to
// name them by. Keeping the loaded driver mapped for the life of the process keeps them
// reachable, as they are while it runs. A library that is not loaded is left alone.
void PinDriver() {
  for (const char* lib :
       {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"})
    dlopen(lib, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

bool DisplayExists() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wl != nullptr && *wl != '\0');
}

}  // namespace

std::unique_ptr<GLContext> CreateGLContext(const RendererOptions& options, std::string* error) {
  std::string why;
  if (options.window && DisplayExists()) {
    auto sdl = std::make_unique<SdlContext>();
    if (sdl->Open(options, &why)) {
      PinDriver();
      return sdl;
    }
    // No window after all: drawing goes on offscreen.
  }
  auto egl = std::make_unique<EglContext>();
  std::string eglWhy;
  if (egl->Open(&eglWhy)) {
    PinDriver();
    return egl;
  }
  if (error != nullptr) *error = why.empty() ? eglWhy : why + "; " + eglWhy;
  return nullptr;
}

}  // namespace render
