// The OpenGL 3.3 core backend.
//
// Every target, the screen included, is a framebuffer of ours that keeps its top row
// first, the way uploaded images keep theirs: so a target's texture samples like any
// uploaded picture (v = 0 at the top), a clip rectangle's y is the scissor's y, and a
// read-back needs no flip. Only the window's present flips (GL's window counts rows from
// the bottom). Drawing a list uploads its vertices and indices into one streaming buffer
// pair (orphaned each time, grown by doubling) and issues one draw call per command.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GLContext.h"
#include "render/Renderer.h"

namespace render {

class GLRenderer final : public Renderer {
 public:
  GLRenderer(std::unique_ptr<GLContext> context, const RendererOptions& options);
  ~GLRenderer() override;
  // False when the programs or the screen framebuffer could not be made (*error says why).
  bool Init(std::string* error);

  Backend backend() const override { return Backend::OpenGL; }
  bool hasWindow() const override { return _context->isWindow(); }
  int screenWidth() const override { return _width; }
  int screenHeight() const override { return _height; }

  TextureId CreateTexture(const TextureDesc& desc, const void* pixels) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const void* pixels) override;
  void DestroyTexture(TextureId id) override;

  TargetId CreateTarget(const TargetDesc& desc) override;
  void DestroyTarget(TargetId id) override;
  TextureId TargetTexture(TargetId id) const override;

  void BeginFrame() override;
  void SetTarget(TargetId target) override;
  void Clear(const glm::vec4& color, bool clearColor, bool clearDepth) override;
  void ClearRect(int x, int y, int width, int height, const glm::vec4& color, bool clearColor,
                 bool clearDepth) override;
  void Draw(const DrawList& list) override;
  void DrawScene(const SceneList& list) override;

  MeshId CreateMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) override;
  void UpdateMesh(MeshId id, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) override;
  void DestroyMesh(MeshId id) override;
  void EndFrame() override;
  const FrameStats& stats() const override { return _stats; }

  bool ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
  void PollEvents(std::vector<WindowEvent>& out) override;

 private:
  struct Texture {
    GLuint name = 0;
    TextureDesc desc;
    bool premultiplied = false;  // a target's colour texture
  };
  struct Target {
    TargetDesc desc;
    TextureId texture = kNoTexture;  // the colour texture (resolved when multisampled)
    GLuint fbo = 0;                  // draws here when not multisampled; resolves into it when it is
    GLuint depthStencil = 0;
    GLuint msaaFbo = 0;
    GLuint msaaColor = 0;
    GLuint msaaDepthStencil = 0;
    bool unresolved = false;  // drawn into the multisampled buffers since the last resolve
  };

  struct GLMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::size_t vboCapacity = 0;  // bytes
    std::size_t iboCapacity = 0;
    GLsizei indexCount = 0;
  };
  // A built-in program compiled with one set of keyword defines, and where its uniforms are.
  struct SceneProgramGL {
    GLuint program = 0;
    GLint viewProj = -1, textured = -1, texST = -1, color = -1, rimColor = -1, rimPower = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, premultiplied = -1;
    std::uint64_t viewSerial = 0;  // the DrawScene whose view it holds
  };
  void UploadMesh(GLMesh& m, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices);
  // The program for a material; null when it does not compile (logged once by the caller).
  SceneProgramGL* SceneProgramFor(SceneProgram program, std::uint32_t keywords);
  void ApplySceneMaterial(const SceneMaterial& m, SceneProgramGL& p);
  void RestoreAfterScene();

  bool MakeTarget(Target& t);
  void FreeTarget(Target& t);
  Target* FindTarget(TargetId id);
  void Resolve(Target& t);
  void BindTarget(TargetId id);
  void ClearBound(const glm::vec4& color, bool clearColor, bool clearDepth);
  void ResizeScreen(int width, int height);

  // The state the next draw call needs; set only where it differs from what is set.
  void ApplyProgram(GLuint program);
  void ApplyTexture(TextureId id);
  void ApplyParams(int effect, const EffectParams& params);
  void ApplyBlend(BlendMode mode);
  void ApplyStencil(StencilOp op, std::uint8_t ref);
  void ApplyScissor(const ClipRect& clip);

  // Declared first so that it is destroyed last, after every GL object is deleted.
  std::unique_ptr<GLContext> _context;
  int _width;
  int _height;
  std::uint32_t _nextId = 1;
  std::unordered_map<TextureId, Texture> _textures;
  std::unordered_map<TargetId, Target> _targets;
  Target _screen;
  TargetId _current = kScreen;
  int _targetWidth = 0;
  int _targetHeight = 0;

  GLuint _programs[kEffectCount] = {};  // by Effect
  GLint _viewportLoc[kEffectCount] = {};
  GLint _alphaCutLoc[kEffectCount] = {};
  GLint _premultipliedLoc[kEffectCount] = {};
  int _premultipliedState[kEffectCount] = {};
  GLint _colorMatrixLoc[kEffectCount] = {};
  GLint _colorOffsetLoc[kEffectCount] = {};
  GLint _regionLoc[kEffectCount] = {};
  GLint _blurStepLoc[kEffectCount] = {};
  GLuint _white = 0;
  GLuint _vao = 0;
  GLuint _vbo = 0;
  GLuint _ibo = 0;
  std::size_t _vboCapacity = 0;
  std::size_t _iboCapacity = 0;

  // What is bound now (so a run of commands that share state changes nothing).
  GLuint _boundProgram = 0;
  TextureId _boundTexture = ~TextureId{0};
  bool _boundPremultiplied = false;
  int _blend = -1;
  int _stencilOp = -1;
  int _stencilRef = -1;
  bool _scissorOn = false;
  int _scissor[4] = {0, 0, 0, 0};

  // The 3D path.
  std::unordered_map<MeshId, GLMesh> _meshes;
  std::unordered_map<std::uint32_t, SceneProgramGL> _scenePrograms;  // by program << 8 | keywords
  GLuint _instanceBuffer = 0;         // the model matrices of a scene list, in drawing order
  std::size_t _instanceCapacity = 0;  // bytes
  std::vector<glm::mat4> _instanceScratch;
  std::uint64_t _viewSerial = 0;
  std::string _sceneError;  // the last program that failed, said once

  FrameStats _stats;
};

}  // namespace render
