/*
 * Draws batched 2D geometry through OpenGL, with one program per effect and offscreen framebuffers
 * standing in for the window. Init must succeed before anything is drawn. A frame then runs from
 * BeginFrame through SetTarget, Clear and Draw to EndFrame, which hands the screen's framebuffer
 * to the context. The Apply methods compare each command with a cached copy of the GL state, so
 * code that touches GL behind them must put the matching cache entry back to a value that matches
 * nothing (~0 or -1). Multisampled targets are resolved into their texture when they are left,
 * read back or current at the frame's end.
 */
#include "GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render {

namespace {

constexpr int kMaxSize = 16384;
// Both sides must lie in 1..kMaxSize, so zero and negative sizes fail here before they reach a GL
// call.
bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSize && h <= kMaxSize; }

// Positions arrive in target pixels and are scaled to clip space by uViewport: in a target 800
// wide, x = 0 gives -1, x = 400 gives 0 and x = 800 gives 1. BindTarget keeps uViewport in step
// with the bound target.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  // Pixel row 0 goes to the framebuffer's first row: targets keep their top row first.
  gl_Position = vec4(aPos.x * 2.0 / uViewport.x - 1.0, aPos.y * 2.0 / uViewport.y - 1.0, 0.0, 1.0);
}
)";

// The three effects; each writes premultiplied colour, which every blend mode expects.
// Uploaded pictures hold straight colour and are premultiplied here; a target's texture
// already holds premultiplied colour (uPremultiplied), so drawing it does not multiply twice.
// Geometry drawn into a mask leaves the stencil alone where the texel is transparent, so an
// image with holes masks by its shape (uAlphaCut is negative outside mask passes).
constexpr const char* kFragmentHead = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaCut;
uniform bool uPremultiplied;
uniform mat4 uColorMatrix;
uniform vec4 uColorOffset;
uniform vec4 uRegion;
uniform vec2 uBlurStep;
out vec4 oColor;
vec4 Premultiplied(vec2 uv) {
  vec4 t = texture(uTex, uv);
  if (!uPremultiplied) t.rgb *= t.a;
  return t;
}
)";
// Indexed by the Effect value, so the order must match the enum; each body is compiled after
// kFragmentHead, which declares its inputs. The blur takes 5 taps when one component of the step
// is zero and 25 when neither is. Its taps are clamped half a texel inside uRegion, 0.005 for a
// texture 100 texels wide, so that linear filtering does not pull in neighbours from outside the
// region; the min and max let a mirrored region work too.
constexpr const char* kFragmentBodies[kEffectCount] = {
    R"(void main() {
  vec4 t = Premultiplied(vUV);
  vec4 c = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
  if (c.a <= uAlphaCut) discard;
  oColor = c;
})",
    R"(void main() {
  vec4 t = Premultiplied(vUV);
  float l = dot(t.rgb, vec3(0.299, 0.587, 0.114));
  vec4 c = vec4(vec3(l) * vColor.rgb * vColor.a, t.a * vColor.a);
  if (c.a <= uAlphaCut) discard;
  oColor = c;
})",
    R"(void main() {
  float a = texture(uTex, vUV).r * vColor.a;
  if (a <= uAlphaCut) discard;
  oColor = vec4(vColor.rgb * a, a);
})",
    // Binomial weights (1 4 6 4 1) / 16 along each axis: a gaussian of one step's deviation.
    // Taps average premultiplied colour, so clear texels add no colour of their own.
    R"(const float kW[5] = float[5](0.0625, 0.25, 0.375, 0.25, 0.0625);
void main() {
  vec2 inset = 0.5 / vec2(textureSize(uTex, 0));
  vec2 lo = min(uRegion.xy, uRegion.zw) + inset, hi = max(uRegion.xy, uRegion.zw) - inset;
  vec4 sum = vec4(0.0);
  if (uBlurStep.x == 0.0 || uBlurStep.y == 0.0) {
    for (int i = 0; i < 5; ++i) sum += kW[i] * Premultiplied(clamp(vUV + float(i - 2) * uBlurStep, lo, hi));
  } else {
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i)
        sum += kW[i] * kW[j] * Premultiplied(clamp(vUV + vec2(float(i - 2), float(j - 2)) * uBlurStep, lo, hi));
  }
  vec4 c = vec4(sum.rgb * vColor.rgb * vColor.a, sum.a * vColor.a);
  if (c.a <= uAlphaCut) discard;
  oColor = c;
})",
    // The matrix works on straight colour; values above 1 (a half-float target's) are kept.
    R"(void main() {
  vec4 t = Premultiplied(vUV);
  vec4 s = t.a > 0.0 ? vec4(t.rgb / t.a, t.a) : vec4(0.0);
  s *= vColor;
  vec4 g = uColorMatrix * s + uColorOffset;
  g = vec4(max(g.rgb, vec3(0.0)), clamp(g.a, 0.0, 1.0));
  if (g.a <= uAlphaCut) discard;
  oColor = vec4(g.rgb * g.a, g.a);
})",
};

// The strings are joined by GL into one source, so only the first may carry the #version line.
// Returns 0 after writing the log to *error, which must not be null; on success the caller owns
// the shader.
GLuint Compile(GLenum kind, const char* const* sources, int count, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, count, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string("a shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The three GL enums must agree with each other and with the layout of the pixels that callers
// pass in.
struct GLFormat {
  GLenum internal;
  GLenum format;
  GLenum type;
  int bytes;
};

// RGBA8 leaves the switch and shares the final return, which also serves as the fallback for a
// value outside the enum.
GLFormat FormatOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::R8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
    case PixelFormat::RGBA16F:
      return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8};
    case PixelFormat::RGBA8:
      break;
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
}

}  // namespace

// Makes no GL calls; Init does that work. One bad side replaces both, so 800 x 0 becomes 1 x 1 and
// not 800 x 1.
GLRenderer::GLRenderer(std::unique_ptr<GLContext> context, const RendererOptions& options)
    : _context(std::move(context)),
      _width(ValidSize(options.width, options.height) ? options.width : 1),
      _height(ValidSize(options.width, options.height) ? options.height : 1) {}

// Also runs after an Init that failed part way, hence the tests for names that are still zero.
GLRenderer::~GLRenderer() {
  for (auto& [id, m] : _meshes) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (auto& [key, p] : _scenePrograms)
    if (p.program != 0) glDeleteProgram(p.program);
  if (_instanceBuffer != 0) glDeleteBuffers(1, &_instanceBuffer);
  // Targets go before the texture loop: FreeTarget erases each colour texture from _textures, so
  // the loop below meets only the textures that are left.
  for (auto& [id, t] : _targets) FreeTarget(t);
  FreeTarget(_screen);
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t.name);
  for (GLuint p : _programs)
    if (p != 0) glDeleteProgram(p);
  if (_white != 0) glDeleteTextures(1, &_white);
  if (_vbo != 0) glDeleteBuffers(1, &_vbo);
  if (_ibo != 0) glDeleteBuffers(1, &_ibo);
  if (_vao != 0) glDeleteVertexArrays(1, &_vao);
}

// Needs the context to be current. On failure it returns at once and leaves what was already made
// to the destructor.
bool GLRenderer::Init(std::string* error) {
  // The version is encoded as ten times the major number plus the minor one, so 3.3 reads as 33
  // and 4.6 as 46.
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  // One vertex shader is shared by the programs of all effects, so it is deleted after the loop or
  // on an early return.
  GLuint vs = Compile(GL_VERTEX_SHADER, &kVertexShader, 1, error);
  if (vs == 0) return false;
  for (int i = 0; i < kEffectCount; ++i) {
    const char* src[2] = {kFragmentHead, kFragmentBodies[i]};
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src, 2, error);
    if (fs == 0) {
      glDeleteShader(vs);
      return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion and lives as long as the program
    // does.
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      *error = "a program does not link";
      // This program is not in _programs yet, so the destructor would not find it.
      glDeleteProgram(p);
      glDeleteShader(vs);
      return false;
    }
    _programs[i] = p;
    // A uniform that an effect does not use has location -1, and GL ignores writes to that
    // location; the same code can therefore serve all the programs.
    _viewportLoc[i] = glGetUniformLocation(p, "uViewport");
    glUseProgram(p);
    // Unit 0 is the one BeginFrame makes active, and textures are bound there.
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    _alphaCutLoc[i] = glGetUniformLocation(p, "uAlphaCut");
    _premultipliedLoc[i] = glGetUniformLocation(p, "uPremultiplied");
    // Matches the zeros that _premultipliedState starts with; the cache in ApplyTexture relies on
    // the two agreeing.
    glUniform1i(_premultipliedLoc[i], 0);
    // Alpha is never as low as -1, so the discard test lets each fragment through until a mask
    // pass raises the cut.
    glUniform1f(_alphaCutLoc[i], -1.0f);
    _colorMatrixLoc[i] = glGetUniformLocation(p, "uColorMatrix");
    _colorOffsetLoc[i] = glGetUniformLocation(p, "uColorOffset");
    _regionLoc[i] = glGetUniformLocation(p, "uRegion");
    _blurStepLoc[i] = glGetUniformLocation(p, "uBlurStep");
  }
  glDeleteShader(vs);
  glUseProgram(0);

  // Texture 0 samples as opaque white, so untextured shapes share the sprites' program.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and without them the texture would be incomplete
  // and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &_vao);
  // The vertex array records the attribute layout and the index buffer binding, so it has to be
  // bound before the calls below.
  glBindVertexArray(_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // Each pointer remembers the buffer bound at this moment. Draw later gives the same buffer name
  // new storage, so the layout need not be set again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));

  // One sample, so the screen has no multisampled buffers and _screen.fbo always holds the
  // finished picture.
  _screen.desc = {_width, _height, PixelFormat::RGBA8, 1};
  if (!MakeTarget(_screen)) {
    *error = "the screen framebuffer cannot be made";
    return false;
  }
  BindTarget(kScreen);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

// ---------------------------------------------------------------------------------------
// Textures and targets

TextureId GLRenderer::CreateTexture(const TextureDesc& desc, const void* pixels) {
  // An invalid size gives kNoTexture without using up an id. A null pixels pointer is allowed and
  // reserves storage with undefined contents, which is how MakeTarget calls this.
  if (!ValidSize(desc.width, desc.height)) return kNoTexture;
  const GLFormat f = FormatOf(desc.format);
  Texture t{0, desc};
  glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  // Rows are tightly packed. With GL's default alignment of 4, an R8 image 5 pixels wide would be
  // read as if its rows were 8 bytes long.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), desc.width, desc.height, 0, f.format, f.type, pixels);
  const GLint filter = desc.linear ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = desc.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // The binding changed behind ApplyTexture's back; ~0 forces it to bind again even for the
  // texture that was in use.
  _boundTexture = ~TextureId{0};
  // Textures and targets draw from one counter that only goes up, so the id of a destroyed texture
  // is not soon handed to another.
  const TextureId id = _nextId++;
  _textures.emplace(id, t);
  return id;
}

void GLRenderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const void* pixels) {
  auto it = _textures.find(id);
  if (it == _textures.end() || pixels == nullptr) return;
  const TextureDesc& d = it->second.desc;
  // A rectangle that sticks out is refused whole, not cut to fit: 10 wide at x = 60 in a texture
  // 64 wide changes nothing.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > d.width || y + height > d.height) return;
  const GLFormat f = FormatOf(d.format);
  glBindTexture(GL_TEXTURE_2D, it->second.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows from the top land on the texture's first rows: v = 0 is the top.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, f.format, f.type, pixels);
  _boundTexture = ~TextureId{0};
}

void GLRenderer::DestroyTexture(TextureId id) {
  auto it = _textures.find(id);
  if (it == _textures.end()) return;
  glDeleteTextures(1, &it->second.name);
  _textures.erase(it);
  // GL drops the binding of a deleted texture, so the cache must forget it. A later draw with this
  // id then looks it up again and gets the white texture.
  if (_boundTexture == id) _boundTexture = ~TextureId{0};
}

// Builds the GL objects from t.desc, which the caller fills in first. Both outcomes leave _current
// at ~0, apart from the early return when the texture is refused, so callers bind a target
// afterwards.
bool GLRenderer::MakeTarget(Target& t) {
  const TargetDesc& d = t.desc;
  t.texture = CreateTexture({d.width, d.height, d.format, true, false}, nullptr);
  if (t.texture == kNoTexture) return false;
  Texture& colorTexture = _textures[t.texture];
  colorTexture.premultiplied = true;
  const GLuint color = colorTexture.name;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Requests are cut to what the driver offers: 8 with a limit of 4 becomes 4, and 0 becomes 1,
  // which takes the plain path.
  const int samples = std::clamp(d.samples, 1, std::max(1, maxSamples));

  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  bool ok = true;
  // A plain target draws straight into its texture and needs its own depth and stencil.
  if (samples <= 1) {
    glGenRenderbuffers(1, &t.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, d.width, d.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  } else {
    // Here the texture's framebuffer only receives resolved colour, so it has no depth or stencil;
    // those belong to the multisampled one, and both framebuffers must be complete.
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(1, &t.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
    glGenRenderbuffers(1, &t.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, FormatOf(d.format).internal, d.width, d.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
    glGenRenderbuffers(1, &t.msaaDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepthStencil);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, d.width, d.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepthStencil);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (ok) {
    // A new target starts transparent, as the None backend's do.
    glDisable(GL_SCISSOR_TEST);
    _scissorOn = false;
    // Clears obey the scissor and the write masks, so leftovers from a mask pass would keep parts
    // of the new target uncleared.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear above reached the multisampled buffers only. Clearing the texture as well lets it
    // be sampled before the first draw, and unresolved can stay false.
    if (t.msaaFbo != 0) {
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  // Whatever was bound before is bound again by the caller's next SetTarget.
  _current = ~TargetId{0};
  if (!ok) FreeTarget(t);
  return ok;
}

// Copes with a half-built target, since zero names are skipped, and can be called twice because
// the names are reset. The description survives the reset.
void GLRenderer::FreeTarget(Target& t) {
  if (t.fbo != 0) glDeleteFramebuffers(1, &t.fbo);
  if (t.msaaFbo != 0) glDeleteFramebuffers(1, &t.msaaFbo);
  GLuint rbs[3] = {t.depthStencil, t.msaaColor, t.msaaDepthStencil};
  for (GLuint rb : rbs)
    if (rb != 0) glDeleteRenderbuffers(1, &rb);
  DestroyTexture(t.texture);
  const TargetDesc desc = t.desc;
  t = Target{};
  t.desc = desc;
}

// Failure is reported as kScreen, so a caller that ignores it draws to the screen. On success the
// target bound before is bound again; if that one is unknown, the screen is.
TargetId GLRenderer::CreateTarget(const TargetDesc& desc) {
  if (!ValidSize(desc.width, desc.height)) return kScreen;
  Target t;
  t.desc = desc;
  const TargetId previous = _current;
  if (!MakeTarget(t)) return kScreen;
  const TargetId id = _nextId++;
  _targets.emplace(id, t);
  BindTarget(_targets.count(previous) || previous == kScreen ? previous : kScreen);
  return id;
}

void GLRenderer::DestroyTarget(TargetId id) {
  auto it = _targets.find(id);
  if (it == _targets.end()) return;
  // Noted before FreeTarget, because GL falls back to the window's framebuffer when the bound one
  // is deleted; the screen takes its place below.
  const bool wasCurrent = _current == id;
  FreeTarget(it->second);
  _targets.erase(it);
  if (wasCurrent) BindTarget(kScreen);
}

TextureId GLRenderer::TargetTexture(TargetId id) const {
  auto it = _targets.find(id);
  return it == _targets.end() ? kNoTexture : it->second.texture;
}

// Null for ids that are unknown, including the ~0 that marks unknown bindings. SetTarget and
// EndFrame rely on this to skip the resolve in that case.
GLRenderer::Target* GLRenderer::FindTarget(TargetId id) {
  if (id == kScreen) return &_screen;
  auto it = _targets.find(id);
  return it == _targets.end() ? nullptr : &it->second;
}

// Averages the samples into the texture's framebuffer. It does nothing for plain targets or when
// nothing was drawn since the last resolve, so it can be called freely.
void GLRenderer::Resolve(Target& t) {
  if (!t.unresolved || t.msaaFbo == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
  // The scissor box limits blits too, and a command's clip left on would copy only part of the
  // picture.
  glDisable(GL_SCISSOR_TEST);
  _scissorOn = false;
  glBlitFramebuffer(0, 0, t.desc.width, t.desc.height, 0, 0, t.desc.width, t.desc.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  t.unresolved = false;
  _current = ~TargetId{0};  // the bindings changed
}

// Does not resolve the target being left; SetTarget does that first. An unknown id binds the
// screen.
void GLRenderer::BindTarget(TargetId id) {
  Target* t = FindTarget(id);
  if (t == nullptr) t = &_screen, id = kScreen;
  glBindFramebuffer(GL_FRAMEBUFFER, t->msaaFbo != 0 ? t->msaaFbo : t->fbo);
  glViewport(0, 0, t->desc.width, t->desc.height);
  _targetWidth = t->desc.width;
  _targetHeight = t->desc.height;
  _current = id;
  // Uniforms belong to a program, not to the context, so each program has to be told the new size,
  // whichever one is drawn with next. The program in use is then put back, which keeps
  // _boundProgram true.
  for (int i = 0; i < kEffectCount; ++i) {
    glUseProgram(_programs[i]);
    glUniform2f(_viewportLoc[i], static_cast<float>(_targetWidth), static_cast<float>(_targetHeight));
  }
  glUseProgram(_boundProgram);
}

void GLRenderer::ResizeScreen(int width, int height) {
  // An unchanged size returns early and keeps the picture; a real resize starts with a transparent
  // screen.
  if (!ValidSize(width, height) || (width == _width && height == _height)) return;
  FreeTarget(_screen);
  _screen.desc = {width, height, PixelFormat::RGBA8, 1};
  if (!MakeTarget(_screen)) {
    // Keep the old size rather than be left with no screen at all.
    _screen.desc = {_width, _height, PixelFormat::RGBA8, 1};
    MakeTarget(_screen);
    return;
  }
  // Updated only after success, as the fallback above still needs the old numbers.
  _width = width;
  _height = height;
  BindTarget(kScreen);
}

// ---------------------------------------------------------------------------------------
// Frames

void GLRenderer::BeginFrame() {
  _stats = {};
  // Another user of the context (a benchmark's reference, a tool) may have changed any
  // state: everything is set again once.
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glActiveTexture(GL_TEXTURE0);
  // Each cached value below is set to one that no command asks for, or to what GL was just told,
  // so the first draw sets its state in full.
  _boundProgram = 0;
  glUseProgram(0);
  _boundTexture = ~TextureId{0};
  _blend = -1;
  _stencilOp = -1;
  _stencilRef = -1;
  glDisable(GL_SCISSOR_TEST);
  _scissorOn = false;
  BindTarget(kScreen);
}

void GLRenderer::SetTarget(TargetId target) {
  // Unknown ids are turned into the screen before the comparison, so asking twice for a lost
  // target costs one change at most.
  if (target != kScreen && _targets.count(target) == 0) target = kScreen;
  if (target == _current) return;
  // Resolved on leaving, so that the target's texture is up to date when later commands sample it.
  if (Target* old = FindTarget(_current)) Resolve(*old);
  ++_stats.targetChanges;
  BindTarget(target);
}

void GLRenderer::Clear(const glm::vec4& c, bool clearColor, bool clearDepth) {
  if (!clearColor && !clearDepth) return;
  // After a resolve or a new target the bindings are unknown, and the clear would land in
  // whichever framebuffer is bound.
  if (_current == ~TargetId{0}) BindTarget(kScreen);
  // Makes the clear cover the whole target. With _scissorOn false, the next clipped command sets
  // its box again.
  glDisable(GL_SCISSOR_TEST);
  _scissorOn = false;
  ClearBound(c, clearColor, clearDepth);
}

// Clears the bound target inside whatever scissor box the caller set up.
void GLRenderer::ClearBound(const glm::vec4& c, bool clearColor, bool clearDepth) {
  // A mask pass turns colour writes off, and glClear honours the masks.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glDepthMask(GL_TRUE);
  _stencilOp = -1;  // the colour mask is set again by the next draw's stencil state
  GLbitfield bits = 0;
  if (clearColor) {
    // Targets hold premultiplied colour.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    glClearColor(c.r * a, c.g * a, c.b * a, a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  // The stencil goes with the depth, so masks built up in the target are gone after this.
  if (clearDepth) {
    glClearDepth(1.0);
    glClearStencil(0);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  if (Target* t = FindTarget(_current); t != nullptr && t->msaaFbo != 0) t->unresolved = true;
}

void GLRenderer::ApplyProgram(GLuint program) {
  if (program == _boundProgram) return;
  glUseProgram(program);
  _boundProgram = program;
  ++_stats.stateChanges;
}

// Call after ApplyProgram, because glUniform writes to the bound program. The texture and the
// uniform are cached apart: when two commands share a target's texture but use different programs,
// the second skips the bind yet must still set its own program's uniform.
void GLRenderer::ApplyTexture(TextureId id) {
  if (id != _boundTexture) {
    auto it = _textures.find(id);
    // A texture that is gone samples as "none" (white) rather than as garbage.
    glBindTexture(GL_TEXTURE_2D, it == _textures.end() ? _white : it->second.name);
    _boundTexture = id;
    _boundPremultiplied = it != _textures.end() && it->second.premultiplied;
    ++_stats.stateChanges;
  }
  // The bound program learns whether the texture holds premultiplied colour.
  for (int i = 0; i < kEffectCount; ++i) {
    if (_programs[i] != _boundProgram) continue;
    const int want = _boundPremultiplied ? 1 : 0;
    if (_premultipliedState[i] != want) {
      glUniform1i(_premultipliedLoc[i], want);
      _premultipliedState[i] = want;
    }
  }
}

// Draw calls this for Blur and ColorMatrix only, with that effect's program bound.
void GLRenderer::ApplyParams(int effect, const EffectParams& p) {
  // Set on every command that has them: such commands are few (a blurred image, a pass of
  // a post effect), and comparing would cost about what setting does.
  if (effect == static_cast<int>(Effect::Blur)) {
    glUniform4f(_regionLoc[effect], p.region.x, p.region.y, p.region.z, p.region.w);
    glUniform2f(_blurStepLoc[effect], p.blurStep.x, p.blurStep.y);
  } else {
    // GL_FALSE because glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(_colorMatrixLoc[effect], 1, GL_FALSE, &p.colorMatrix[0][0]);
    glUniform4f(_colorOffsetLoc[effect], p.colorOffset.r, p.colorOffset.g, p.colorOffset.b, p.colorOffset.a);
  }
  ++_stats.stateChanges;
}

void GLRenderer::ApplyBlend(BlendMode mode) {
  if (static_cast<int>(mode) == _blend) return;
  _blend = static_cast<int>(mode);
  ++_stats.stateChanges;
  // Every program writes premultiplied colour.
  switch (mode) {
    case BlendMode::Normal:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Add:
      // Here and in the next two modes the alpha factors are zero and one, so the target's own
      // alpha stays as it was and only colour changes.
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Multiply:
      glEnable(GL_BLEND);
      // Result is src * dst + dst * (1 - alpha). White at half alpha is 0.5 premultiplied, and
      // over 0.8 gives 0.4 + 0.4 = 0.8: white leaves the target unchanged at any opacity.
      glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Screen:
      glEnable(GL_BLEND);
      // Result is src + dst * (1 - src), so 0.5 over 0.5 gives 0.75 and the sum does not pass 1
      // for inputs within 0..1.
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Off:
      glDisable(GL_BLEND);
      break;
  }
}

// Nested masks are counted in the stencil: a pixel inside n masks holds n. Increment and Decrement
// draw a mask's shape to enter and leave it, and Test draws content where the count equals ref.
void GLRenderer::ApplyStencil(StencilOp op, std::uint8_t ref) {
  if (static_cast<int>(op) == _stencilOp && ref == _stencilRef) return;
  const bool maskPass = op == StencilOp::Increment || op == StencilOp::Decrement;
  const bool wasMaskPass =
      _stencilOp == static_cast<int>(StencilOp::Increment) || _stencilOp == static_cast<int>(StencilOp::Decrement);
  // A negative _stencilOp means the colour mask is unknown, after a clear or at the start of a
  // frame, so it is set even if the kind of pass did not change.
  if (maskPass != wasMaskPass || _stencilOp < 0) {
    // Mask geometry writes the stencil only, and only where its texels are not clear.
    const GLboolean c = maskPass ? GL_FALSE : GL_TRUE;
    glColorMask(c, c, c, c);
    // Mask geometry may use any effect, so the cut goes to each program: 0.5 drops texels of at
    // most half alpha, -1 drops none.
    for (int i = 0; i < kEffectCount; ++i) {
      glUseProgram(_programs[i]);
      glUniform1f(_alphaCutLoc[i], maskPass ? 0.5f : -1.0f);
    }
    glUseProgram(_boundProgram);
  }
  _stencilOp = static_cast<int>(op);
  _stencilRef = ref;
  ++_stats.stateChanges;
  // Depth zero means no mask is active, so content is drawn without the test.
  if (op == StencilOp::Test && ref == 0) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xff);
  switch (op) {
    case StencilOp::Test:
      glStencilFunc(GL_EQUAL, ref, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      break;
    case StencilOp::Increment:
      // Only where the enclosing masks hold, and once per pixel however the triangles overlap.
      glStencilFunc(GL_EQUAL, ref, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
      break;
    case StencilOp::Decrement:
      // Undoes Increment with the same ref: for ref 0, pixels at 1 return to 0, and a second
      // overlapping triangle finds 0 and leaves them alone.
      glStencilFunc(GL_EQUAL, ref + 1, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
      break;
  }
}

void GLRenderer::ApplyScissor(const ClipRect& clip) {
  if (clip.Unbounded()) {
    if (_scissorOn) {
      glDisable(GL_SCISSOR_TEST);
      _scissorOn = false;
      ++_stats.stateChanges;
    }
    return;
  }
  // Clamps to the target before rounding, so huge or negative edges become valid integers: with a
  // target 80 wide, -5 to 100.4 gives 0 to 80. Edges in the wrong order end as a box of zero size,
  // which draws nothing.
  const auto edge = [](float v, int hi) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, static_cast<float>(hi))));
  };
  const int x0 = edge(clip.x0, _targetWidth), x1 = edge(clip.x1, _targetWidth);
  const int y0 = edge(clip.y0, _targetHeight), y1 = edge(clip.y1, _targetHeight);
  // Targets keep their top row first, so the clip's y is the scissor's y.
  const int box[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (!_scissorOn) {
    glEnable(GL_SCISSOR_TEST);
    _scissorOn = true;
  } else if (std::equal(box, box + 4, _scissor)) {
    return;
  }
  std::copy(box, box + 4, _scissor);
  glScissor(box[0], box[1], box[2], box[3]);
  ++_stats.stateChanges;
}

// Commands run in list order, as blending and masks depend on it. The list's data is uploaded once
// and each command draws a range of the indices.
void GLRenderer::Draw(const DrawList& list) {
  const auto& cmds = list.commands();
  if (cmds.empty() || list.indices().empty()) return;
  if (_current == ~TargetId{0}) BindTarget(kScreen);
  glBindVertexArray(_vao);
  // The array buffer binding is not part of the vertex array, unlike that of the index buffer, so
  // it is bound by hand.
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);

  // One buffer pair for every list: orphaned before each upload so the driver never waits
  // for the draws of the previous list, and grown by doubling so it grows rarely.
  const std::size_t vbytes = list.vertices().size() * sizeof(Vertex);
  const std::size_t ibytes = list.indices().size() * sizeof(std::uint32_t);
  // For example, 100 KB of vertices with 64 KB in place grows to 128 KB, the largest of the three.
  if (vbytes > _vboCapacity) _vboCapacity = std::max<std::size_t>({vbytes, _vboCapacity * 2, 64 * 1024});
  if (ibytes > _iboCapacity) _iboCapacity = std::max<std::size_t>({ibytes, _iboCapacity * 2, 32 * 1024});
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices().data());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices().data());

  for (const DrawCmd& cmd : cmds) {
    if (cmd.indexCount == 0) continue;
    const int effect = static_cast<int>(cmd.effect) % kEffectCount;
    // The program comes first, since the texture and parameter steps write uniforms into it.
    // ApplyStencil may switch programs but puts this one back.
    ApplyProgram(_programs[effect]);
    ApplyTexture(cmd.texture);
    if (cmd.effect == Effect::Blur || cmd.effect == Effect::ColorMatrix) ApplyParams(effect, list.params(cmd.params));
    ApplyBlend(cmd.blend);
    ApplyStencil(cmd.stencil, cmd.stencilRef);
    ApplyScissor(cmd.clip);
    // GL wants a byte offset into the index buffer: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
    ++_stats.drawCalls;
    _stats.triangles += cmd.indexCount / 3;
  }
  // Marks the samples as newer than the texture; the next Resolve copies them.
  if (Target* t = FindTarget(_current); t != nullptr && t->msaaFbo != 0) t->unresolved = true;
}

void GLRenderer::EndFrame() {
  // The target left current gets no further SetTarget to resolve it, so it is done here.
  if (Target* t = FindTarget(_current)) Resolve(*t);
  _context->Present(_screen.fbo, _width, _height);
  BindTarget(kScreen);
}

// Gives 4 bytes per pixel whatever the target's format. Colour comes out premultiplied, as targets
// store it, and half-float values above 1 are cut to 255. False leaves rgba untouched.
bool GLRenderer::ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) {
  Target* t = FindTarget(target);
  if (t == nullptr) return false;
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t->desc.width || y + height > t->desc.height)
    return false;
  // Kept because Resolve resets _current; the target in use is bound again at the end.
  const TargetId current = _current;
  Resolve(*t);
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The framebuffer's first row is the image's top one: the rows come out top first.
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  BindTarget(current == ~TargetId{0} ? kScreen : current);
  return true;
}

void GLRenderer::PollEvents(std::vector<WindowEvent>& out) {
  // The caller's vector may already hold events, and only those added by this call are looked at.
  const std::size_t first = out.size();
  _context->PollEvents(out);
  for (std::size_t i = first; i < out.size(); ++i)
    if (out[i].type == WindowEvent::Type::Resize) ResizeScreen(out[i].width, out[i].height);
}

}  // namespace render
