// The OpenGL backend's 3D path: meshes in their own buffers, the built-in programs
// compiled per set of keywords on first use, and a sorted scene list drawn batch by
// batch. A batch (items sharing mesh and material) is one instanced draw call: the model
// matrices of the whole list go into one buffer in drawing order, read as a per-instance
// attribute, and each batch points the attribute at the start of its run (GL 3.3 has no
// base instance).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "GLRenderer.h"

namespace render {

namespace {

// The source carries no #version line, since CompileStage puts the version and the defines in
// front of it. Under PLANAR_SHADOW a point slides along the light down to world height 0: with the
// light (0.6, -0.8, 0) the point (0, 4, 0) gives 4 / -0.8 = -5 and lands on (3, 0, 0), then rises
// to 0.005. Holding ly at -0.05 or below prevents a division by zero and bounds the shadow's
// length when the light is near the horizon.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in mat4 aModel;  // per instance (locations 3 to 6)
layout(location = 7) in vec4 aColor;  // straight RGBA, white for a mesh without colours
uniform mat4 uViewProj;
uniform vec4 uTexST;
uniform vec3 uLightDir;
out vec3 vNormal;
out vec2 vUV;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 m = aModel;
  vColor = aColor;
  vec4 w = m * vec4(aPos, 1.0);
#ifdef PLANAR_SHADOW
  // Slid along the light onto the ground, a hair above it so that it does not fight the
  // ground's own depth.
  vec3 l = normalize(uLightDir);
  float ly = min(l.y, -0.05);
  w.xyz -= l * (w.y / ly);
  w.y = 0.005;
#endif
  vWorld = w.xyz;
  // Model matrices with a uniform scale keep normals perpendicular; a skewed one bends
  // them a little, which the simple light can bear.
  vNormal = mat3(m) * aNormal;
  // Mesh coordinates count v from the picture's bottom row, textures keep their top row
  // at v = 0.
  vUV = aUV * uTexST.xy + uTexST.zw;
  vUV.y = 1.0 - vUV.y;
  gl_Position = uViewProj * w;
}
)";

// The order of the blocks matters: light is applied first, the rim is added to the lit colour, and
// gray then flattens the sum, rim included. OCCLUSSION_ON comes after them and replaces the
// colour, so neither texture nor light shows through it. The keyword names must be spelled exactly
// as SceneProgramFor defines them, because an #ifdef on an unknown name drops its block without an
// error.
constexpr const char* kSceneFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec3 vWorld;
in vec4 vColor;
uniform sampler2D uTex;
uniform bool uTextured;
uniform bool uPremultiplied;
uniform vec4 uColor;
uniform vec4 uRimColor;
uniform float uRimPower;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 oColor;
void main() {
  vec4 t = uTextured ? texture(uTex, vUV) : vec4(1.0);
  // A target's texture holds premultiplied colour; materials work in straight colour.
  if (uPremultiplied && t.a > 0.0) t.rgb /= t.a;
  vec4 c = t * uColor * vColor;
#ifdef PLANAR_SHADOW
  c = uColor;
#endif
#ifdef SIMPLE_LIT
  vec3 n = normalize(vNormal);
  c.rgb *= uAmbient + uLightColor * max(dot(n, -normalize(uLightDir)), 0.0);
#endif
#if defined(RIM_LIGHT_ON) || defined(OCCLUSSION_ON)
  vec3 v = normalize(uCameraPos - vWorld);
  float rim = pow(1.0 - clamp(abs(dot(normalize(vNormal), v)), 0.0, 1.0), max(uRimPower, 0.001));
#endif
#ifdef RIM_LIGHT_ON
  c.rgb += uRimColor.rgb * uRimColor.a * rim;
#endif
#ifdef GRAY_ON
  c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#endif
#ifdef OCCLUSSION_ON
  // The see-through highlight: the rim colour, strongest at the silhouette.
  c = vec4(uRimColor.rgb, uRimColor.a * clamp(0.35 + rim, 0.0, 1.0));
#endif
#if !defined(KEEP_ALPHA) && !defined(TRANSPARENT_ON) && !defined(OCCLUSSION_ON)
  c.a = 1.0;
#endif
  oColor = c;
}
)";

GLenum GLBlend(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  // Reached only by a value outside the cases above, so GL is still handed a valid factor.
  return GL_ONE;
}

// On success the caller owns the shader and must delete it. On failure the shader is already
// deleted, the result is 0 and error holds the compiler's log, cut at 1023 characters.
GLuint CompileStage(GLenum kind, const std::string& defines, const char* body, std::string& error) {
  // GLSL accepts #version only ahead of other code, so the defines follow it and the shared body
  // comes last.
  const std::string head = "#version 330 core\n" + defines;
  const char* src[2] = {head.c_str(), body};
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 2, src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Meshes

void GLRenderer::UploadMesh(GLMesh& m, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  // The element buffer binding is part of the vertex array, so this line also brings back m.ibo
  // for the index uploads below. Without it they would go to the index buffer of whichever vertex
  // array was bound before.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const std::size_t vbytes = vertices.size_bytes();
  const std::size_t ibytes = indices.size_bytes();
  // A mesh that keeps its size (a deformed one, particle quads) is rewritten in place; one
  // that grows takes new storage.
  if (vbytes > m.vboCapacity) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), vertices.data(), GL_DYNAMIC_DRAW);
    // Capacities are in bytes and only grow. After an upload of 4000 bytes, one of 1000 reuses the
    // same storage and leaves the old bytes behind the new ones.
    m.vboCapacity = vbytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
  }
  if (ibytes > m.iboCapacity) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indices.data(), GL_DYNAMIC_DRAW);
    m.iboCapacity = ibytes;
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
  }
  // The draw call takes its length from here, so old indices left beyond the new ones are not
  // drawn.
  m.indexCount = static_cast<GLsizei>(indices.size());
  // The 2D lists work with _vao and _vbo bound, so both are put back before returning.
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
}

// Bad data is refused before a GL object exists, so there is nothing to release on that path. The
// id comes from _nextId and is the key for UpdateMesh, DestroyMesh and the scene items.
MeshId GLRenderer::CreateMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  if (!ValidMeshData(vertices, indices)) return kNoMesh;
  ++_stats.meshUploads;
  GLMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // Must come while m.vao is bound, because the vertex array remembers this binding and both
  // UploadMesh and the indexed draw rely on it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so m.vbo has to
  // be bound here and the instance buffer only afterwards.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The packed colour read as four bytes 0..1, as the 2D lists read theirs.
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // The model matrix, one a instance, from the scene's instance buffer (pointed per batch).
  if (_instanceBuffer == 0) glGenBuffers(1, &_instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // A mat4 attribute fills four locations, one vec4 column in each, hence 3 to 6. The divisor 1
  // moves on once an instance instead of once a vertex. No pointer is set here; DrawScene sets the
  // pointers before each draw.
  for (GLuint col = 0; col < 4; ++col) {
    glEnableVertexAttribArray(3 + col);
    glVertexAttribDivisor(3 + col, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  UploadMesh(m, vertices, indices);
  const MeshId id = _nextId++;
  // Stored only now, because UploadMesh writes the capacities and the index count into m and the
  // map must hold the finished values.
  _meshes.emplace(id, m);
  return id;
}

// An unknown id or invalid data leaves the mesh as it was and is not counted as an upload. The id
// stays valid even when the storage has to grow.
void GLRenderer::UpdateMesh(MeshId id, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
  auto it = _meshes.find(id);
  if (it == _meshes.end() || !ValidMeshData(vertices, indices)) return;
  ++_stats.meshUploads;
  UploadMesh(it->second, vertices, indices);
}

// An unknown id is ignored. The instance buffer is shared by the meshes, so it is not deleted
// here.
void GLRenderer::DestroyMesh(MeshId id) {
  auto it = _meshes.find(id);
  if (it == _meshes.end()) return;
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  glDeleteVertexArrays(1, &it->second.vao);
  _meshes.erase(it);
  // Deleting the bound vertex array makes GL fall back to array 0, so the 2D one is bound again
  // whatever was current.
  glBindVertexArray(_vao);
}

// ---------------------------------------------------------------------------------------
// Programs

GLRenderer::SceneProgramGL* GLRenderer::SceneProgramFor(SceneProgram program, std::uint32_t keywords) {
  // Masking first keeps unknown bits from creating extra entries. The key holds the program above
  // bit 8 and the keywords below it, so program 2 with keyword bits 1 gives 2 * 256 + 1 = 513. The
  // keyword mask has to fit in those eight bits or keys of different programs could collide.
  keywords &= keyword::kAll;
  const std::uint32_t key = static_cast<std::uint32_t>(program) << 8 | keywords;
  if (auto it = _scenePrograms.find(key); it != _scenePrograms.end())
    return it->second.program != 0 ? &it->second : nullptr;
  SceneProgramGL& p = _scenePrograms[key];  // a failed one stays 0 and is not tried again
  std::string defines;
  switch (program) {
    case SceneProgram::UnlitTransparent:
      defines += "#define KEEP_ALPHA\n";
      break;
    case SceneProgram::SimpleLit:
      defines += "#define SIMPLE_LIT\n";
      break;
    case SceneProgram::PlanarShadow:
      defines += "#define PLANAR_SHADOW\n#define KEEP_ALPHA\n";
      // The key was built before this line, so a shadow asked for with different keywords gets an
      // entry for each set, all with the same code.
      keywords = 0;  // a flat shadow has no rim, no gray
      break;
    case SceneProgram::Unlit:
    case SceneProgram::Count:
      break;
  }
  if (keywords & keyword::kOcclusion) defines += "#define OCCLUSSION_ON\n";
  if (keywords & keyword::kRimLight) defines += "#define RIM_LIGHT_ON\n";
  if (keywords & keyword::kTransparent) defines += "#define TRANSPARENT_ON\n";
  if (keywords & keyword::kGray) defines += "#define GRAY_ON\n";
  std::string error;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, defines, kSceneVertex, error);
  // The fragment stage is skipped when the vertex stage fails, so error keeps the log of the stage
  // that broke.
  GLuint fs = vs != 0 ? CompileStage(GL_FRAGMENT_SHADER, defines, kSceneFragment, error) : 0;
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    // Only the first failure is printed; later ones just replace _sceneError. Returning null
    // leaves the entry's program at 0, which the lookup above turns into null again.
    if (_sceneError.empty()) std::fprintf(stderr, "render: a scene program does not compile: %s\n", error.c_str());
    _sceneError = error;
    return nullptr;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // GL keeps an attached shader alive until its program goes, so marking both for deletion now
  // leaves nothing to track but the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    glDeleteProgram(prog);
    if (_sceneError.empty()) std::fprintf(stderr, "render: a scene program does not link\n");
    _sceneError = "link";
    return nullptr;
  }
  p.program = prog;
  // A uniform that the defines compiled out has location -1, and GL ignores writes to -1. Callers
  // can therefore set the whole group without asking which keywords are on.
  p.viewProj = glGetUniformLocation(prog, "uViewProj");
  p.textured = glGetUniformLocation(prog, "uTextured");
  p.texST = glGetUniformLocation(prog, "uTexST");
  p.color = glGetUniformLocation(prog, "uColor");
  p.rimColor = glGetUniformLocation(prog, "uRimColor");
  p.rimPower = glGetUniformLocation(prog, "uRimPower");
  p.lightDir = glGetUniformLocation(prog, "uLightDir");
  p.lightColor = glGetUniformLocation(prog, "uLightColor");
  p.ambient = glGetUniformLocation(prog, "uAmbient");
  p.cameraPos = glGetUniformLocation(prog, "uCameraPos");
  p.premultiplied = glGetUniformLocation(prog, "uPremultiplied");
  glUseProgram(prog);
  // A sampler's unit is stored in the program, so setting it once is enough. It must agree with
  // the unit 0 that ApplySceneMaterial binds to.
  glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
  // The program in use goes back to what _boundProgram says, since DrawScene compares against that
  // value to decide whether to switch.
  glUseProgram(_boundProgram);
  return &p;
}

// The program p must already be in use, as glUniform calls write to the current program. Blend,
// cull and depth state are set in full each time, so nothing carries over from the material
// before.
void GLRenderer::ApplySceneMaterial(const SceneMaterial& m, SceneProgramGL& p) {
  glUniform4fv(p.texST, 1, glm::value_ptr(m.textureST));
  glUniform4fv(p.color, 1, glm::value_ptr(m.color));
  glUniform4fv(p.rimColor, 1, glm::value_ptr(m.rimColor));
  glUniform1f(p.rimPower, m.rimPower);
  auto tex = _textures.find(m.texture);
  glActiveTexture(GL_TEXTURE0);
  // A texture id that is not found draws as plain colour: _white is bound so that the sampler has
  // a valid texture, and uTextured is 0 so that it is not read.
  glBindTexture(GL_TEXTURE_2D, tex == _textures.end() ? _white : tex->second.name);
  glUniform1i(p.premultiplied, tex != _textures.end() && tex->second.premultiplied ? 1 : 0);
  glUniform1i(p.textured, tex != _textures.end() ? 1 : 0);
  // The binding changed behind the 2D lists' cache, so the cache is set to a marker instead of a
  // stale id.
  _boundTexture = ~TextureId{0};

  // One and Zero for both colour and alpha mean that the source simply replaces the target, which
  // is the same as no blending.
  const bool opaque = m.colorSrc == BlendFactor::One && m.colorDst == BlendFactor::Zero &&
                      m.alphaSrc == BlendFactor::One && m.alphaDst == BlendFactor::Zero;
  if (opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GLBlend(m.colorSrc), GLBlend(m.colorDst), GLBlend(m.alphaSrc), GLBlend(m.alphaDst));
  }
  if (m.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull == CullMode::Front ? GL_FRONT : GL_BACK);
  }
  glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
  if (m.depthTest) {
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface be drawn again at its own depth, as when a second material goes
    // over the same mesh.
    glDepthFunc(GL_LEQUAL);
  } else {
    // With the depth test off GL writes no depth either, so depthWrite has no effect on such a
    // material.
    glDisable(GL_DEPTH_TEST);
  }
}

// ---------------------------------------------------------------------------------------
// Drawing

void GLRenderer::DrawScene(const SceneList& list) {
  const auto items = list.items();
  const auto batches = list.batches();
  // Batches are made by SceneList::Sort, so a list that was filled but not sorted since its last
  // Clear draws nothing.
  if (items.empty() || batches.empty()) return;
  if (_current == ~TargetId{0}) BindTarget(kScreen);

  // The model matrices in drawing order, one upload for the whole list.
  _instanceScratch.clear();
  // Sorting moves the items but not their matrices. If the sorted items name matrices 2, 0, 1, the
  // buffer receives them in that order, and position i in the buffer belongs to items[i].
  for (const SceneItem& it : items) _instanceScratch.push_back(list.matrices()[it.matrix]);
  if (_instanceBuffer == 0) glGenBuffers(1, &_instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  const std::size_t bytes = _instanceScratch.size() * sizeof(glm::mat4);
  // Growth at least doubles the buffer so that a slowly growing scene does not resize it each
  // time. The floor of 64 KiB holds 1024 matrices; 1025 need 65600 bytes and raise the capacity to
  // 131072.
  if (bytes > _instanceCapacity) _instanceCapacity = std::max<std::size_t>({bytes, _instanceCapacity * 2, 64 * 1024});
  // Passing null gives the buffer fresh storage, so the upload need not wait for earlier draws
  // that still read the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _instanceScratch.data());

  const SceneView& view = list.view;
  const int* vp = view.viewport;
  // An empty viewport in the view keeps the current one.
  if (vp[2] > 0 && vp[3] > 0) glViewport(vp[0], vp[1], vp[2], vp[3]);
  // Targets keep their top row first: clip y is turned over so that the world's up is the
  // picture's top; the turn also reverses the winding, so front faces (clockwise as seen)
  // are counter-clockwise to GL.
  glm::mat4 flip(1.0f);
  // Applied after the projection, so it mirrors clip space only; world positions in the shaders
  // stay unflipped for light and rim.
  flip[1][1] = -1.0f;
  const glm::mat4 viewProj = flip * view.projection * view.view;
  glFrontFace(GL_CCW);
  glDisable(GL_STENCIL_TEST);
  // The cached values change together with the GL state, otherwise the 2D lists would skip a call
  // they need.
  _stencilOp = -1;
  glDisable(GL_SCISSOR_TEST);
  _scissorOn = false;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Marks the per-view uniforms held by the programs as out of date; each program is refreshed on
  // its first use below.
  ++_viewSerial;

  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);  // what the per-instance attribute reads
  int lastMaterial = -1;
  MeshId lastMesh = kNoMesh;
  SceneProgramGL* program = nullptr;
  for (const SceneBatch& b : batches) {
    const SceneItem& head = items[b.first];
    auto mesh = _meshes.find(head.mesh);
    // Skipped before the last-used values change, so they still describe what is bound.
    if (mesh == _meshes.end()) continue;
    if (head.material != lastMaterial) {
      const SceneMaterial& m = list.materials()[head.material];
      program = SceneProgramFor(m.program, m.keywords);
      lastMaterial = head.material;
      // lastMaterial is already set, so further batches with this material do not ask again and
      // stop at the null test below.
      if (program == nullptr) continue;
      if (program->program != _boundProgram) {
        glUseProgram(program->program);
        _boundProgram = program->program;
      }
      // Uniforms live in the program, so the view's values are sent once per program and call,
      // even if the program is left and used again.
      if (program->viewSerial != _viewSerial) {
        program->viewSerial = _viewSerial;
        glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(program->lightDir, 1, glm::value_ptr(view.lightDirection));
        glUniform3fv(program->lightColor, 1, glm::value_ptr(view.lightColor));
        glUniform3fv(program->ambient, 1, glm::value_ptr(view.ambient));
        glUniform3fv(program->cameraPos, 1, glm::value_ptr(view.cameraPosition));
      }
      ApplySceneMaterial(m, *program);
      ++_stats.stateChanges;
    }
    if (program == nullptr) continue;
    if (head.mesh != lastMesh) {
      glBindVertexArray(mesh->second.vao);
      lastMesh = head.mesh;
      ++_stats.stateChanges;
    }
    // The batch's run of matrices, as the mesh's per-instance attribute.
    for (GLuint col = 0; col < 4; ++col)
      glVertexAttribPointer(
          3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first) * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
    // The pointers above are set per batch because each starts at its own first matrix: for
    // b.first = 3 the columns begin at bytes 192, 208, 224 and 240. The null index pointer means
    // offset 0 in the vertex array's element buffer.
    glDrawElementsInstanced(GL_TRIANGLES, mesh->second.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++_stats.drawCalls;
    // A mesh of 36 indices in a batch of 5 adds 12 * 5 = 60 triangles.
    _stats.triangles += static_cast<std::uint32_t>(mesh->second.indexCount / 3) * b.count;
    _stats.sceneItems += b.count;
  }
  RestoreAfterScene();
  // The draw went into the target's multisampled framebuffer, so the target is flagged as needing
  // a resolve.
  if (Target* t = FindTarget(_current); t != nullptr && t->msaaFbo != 0) t->unresolved = true;
}

void GLRenderer::RestoreAfterScene() {
  // Back to what the 2D lists expect.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Also matters for clearing, since glClear leaves depth alone while the depth mask is off.
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  // Forces the next 2D draw to set its blend function, as the scene's materials have replaced it.
  // _boundProgram needs no reset because DrawScene kept it in step.
  _blend = -1;
  _boundTexture = ~TextureId{0};
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glActiveTexture(GL_TEXTURE0);
  glViewport(0, 0, _targetWidth, _targetHeight);
}

// A rectangle covering the whole target takes the plain Clear path. On an 800 by 600 target, (0,
// 0, 800, 600) does so, while (0, 0, 400, 600) is cut out with the scissor.
void GLRenderer::ClearRect(int x, int y, int width, int height, const glm::vec4& c, bool clearColor, bool clearDepth) {
  if (x <= 0 && y <= 0 && x + width >= _targetWidth && y + height >= _targetHeight) {
    Clear(c, clearColor, clearDepth);
    return;
  }
  if (!clearColor && !clearDepth) return;
  if (_current == ~TargetId{0}) BindTarget(kScreen);
  // The scissor is what limits a clear; glClear pays no attention to the viewport.
  glEnable(GL_SCISSOR_TEST);
  // Rows from the top, as the target keeps them.
  glScissor(x, y, std::max(0, width), std::max(0, height));
  // The test stays enabled after the call, and the flag records that for the next drawing code.
  _scissorOn = true;
  _scissor[0] = -1;  // the next clip rectangle sets its own box
  ClearBound(c, clearColor, clearDepth);
}

}  // namespace render
