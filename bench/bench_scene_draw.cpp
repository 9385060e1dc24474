// The scene on llvmpipe (offscreen EGL): 1,000 mesh renderers of two meshes sharing 10
// materials, drawn by the engine's render phase (culling, sorting, batching into
// instanced draws), beside a hand-written GL program that draws the same meshes with the
// same matrices and colours in the same context and run (sorted by material once, one
// uniform and one draw call per object: what a program written for this scene alone does).
// Both end with a one-pixel read-back, so each iteration waits for the frame. Also: the CPU
// time of a frame that culls and sorts 10,000 renderers under the None backend, with the
// allocations per frame (zero once the lists have grown).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kMaterials = 10;

// A box of 24 vertices, and a four-sided pyramid: the two meshes everything shares.
std::shared_ptr<engine::Mesh> Box() {
  auto m = std::make_shared<engine::Mesh>("box");
  std::vector<glm::vec3> v;
  std::vector<std::int32_t> t;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-0.5f, 0.5f}) {
      glm::vec3 n(0.0f);
      n[axis] = s * 2.0f;
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      const float c[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
      const auto base = static_cast<std::int32_t>(v.size());
      glm::vec3 q[4];
      for (int i = 0; i < 4; ++i) {
        q[i] = n * 0.5f;
        q[i][a] = c[i][0];
        q[i][b] = c[i][1];
        v.push_back(q[i]);
      }
      const bool asIs = glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), n) > 0.0f;
      if (asIs)
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      else
        t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
  m->SetVertices(v);
  m->SetTriangles(t);
  return m;
}

std::shared_ptr<engine::Mesh> Pyramid() {
  auto m = std::make_shared<engine::Mesh>("pyramid");
  const std::vector<glm::vec3> v{
      {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}};
  const std::vector<std::int32_t> t{0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
  m->SetVertices(v);
  m->SetTriangles(t);
  return m;
}

struct World {
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::Camera> camera;
  std::vector<std::shared_ptr<engine::Mesh>> meshes;
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::vector<std::shared_ptr<engine::GameObject>> objects;
  std::string error;

  World(bool gl, int count) {
    engine::EngineOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    engine = std::make_unique<engine::Engine>(o);
    if (gl) {
      render::RendererOptions ro;
      ro.backend = render::Backend::OpenGL;
      ro.width = kWidth;
      ro.height = kHeight;
      auto r = render::CreateRenderer(ro, &error);
      if (!r) return;
      engine->SetRenderer(std::move(r));
    }
    auto camObj = engine::GameObject::Create("camera");
    camObj->GetTransform()->SetPosition({0, 0, -60});
    camera = camObj->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
    meshes = {Box(), Pyramid()};
    for (int i = 0; i < kMaterials; ++i) {
      auto m = std::make_shared<engine::Material>("m" + std::to_string(i));
      m->SetShaderName("SimpleLit");
      m->SetColor("_Color", {0.3f + 0.07f * i, 0.8f - 0.05f * i, 0.5f, 1});
      materials.push_back(m);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-48, 48), y(-27, 27), z(-10, 40), angle(0, 6.28f);
    for (int i = 0; i < count; ++i) {
      auto go = engine::GameObject::Create("r");
      go->GetTransform()->SetPosition({x(rng), y(rng), z(rng)});
      go->GetTransform()->SetRotation(glm::quat(glm::vec3(angle(rng), angle(rng), 0)));
      go->AddComponent<engine::MeshFilter>()->SetSharedMesh(meshes[i % 2]);
      go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[(i / 2) % kMaterials]);
      objects.push_back(go);
    }
  }
};

// One engine exists at a time: the GPU world goes before the CPU-only one is made.
std::unique_ptr<World>& GpuWorldSlot() {
  static std::unique_ptr<World> w;
  return w;
}
World& GpuWorld() {
  auto& w = GpuWorldSlot();
  if (!w) w = std::make_unique<World>(true, 1000);
  return *w;
}

void BM_SceneFrame(benchmark::State& state) {
  World& w = GpuWorld();
  if (w.engine->renderer().backend() != render::Backend::OpenGL)
    return state.SkipWithError(("no OpenGL context: " + w.error).c_str());
  std::vector<std::uint8_t> px;
  w.engine->RunFrame();  // the meshes and programs made once
  for (auto _ : state) {
    w.engine->RunFrame();
    w.engine->renderer().ReadPixels(render::kScreen, 0, 0, 1, 1, px);
  }
  const auto& s = w.engine->renderer().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["state_changes"] = s.stateChanges;
  state.counters["items"] = s.sceneItems;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

// The reference: the same meshes, matrices and colours, lit the same way, with the least
// a hand-written program does: sorted by material once, a model matrix uniform and a draw
// call per object.
void BM_HandWrittenSceneGL(benchmark::State& state) {
  World& w = GpuWorld();
  if (w.engine->renderer().backend() != render::Backend::OpenGL)
    return state.SkipWithError(("no OpenGL context: " + w.error).c_str());
  const char* vs = R"(#version 330 core
layout(location = 0) in vec3 p; layout(location = 1) in vec3 n;
uniform mat4 vp; uniform mat4 model; out vec3 vn;
void main() { vn = mat3(model) * n; gl_Position = vp * model * vec4(p, 1.0); })";
  const char* fs = R"(#version 330 core
in vec3 vn; uniform vec4 color; uniform vec3 light; out vec4 o;
void main() { float d = max(dot(normalize(vn), -light), 0.0); o = vec4(color.rgb * (vec3(0.35) + d), 1.0); })";
  GLuint prog = glCreateProgram();
  for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    glAttachShader(prog, s);
    glDeleteShader(s);
  }
  glLinkProgram(prog);
  // The two meshes in buffers of their own, with the normals the engine would make.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  GpuMesh mesh[2];
  for (int k = 0; k < 2; ++k) {
    const engine::Mesh& m = *w.meshes[k];
    std::vector<float> data;
    std::vector<glm::vec3> normals(m.vertices.size(), glm::vec3(0));
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
      const auto a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
      const glm::vec3 f = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
      normals[a] += f, normals[b] += f, normals[c] += f;
    }
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
      const glm::vec3 nn = glm::normalize(normals[i]);
      data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z});
    }
    glGenVertexArrays(1, &mesh[k].vao);
    glBindVertexArray(mesh[k].vao);
    glGenBuffers(1, &mesh[k].vbo);
    glGenBuffers(1, &mesh[k].ibo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh[k].vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh[k].ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * 4), m.triangles.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    mesh[k].count = static_cast<GLsizei>(m.triangles.size());
  }
  // The objects by material, then by mesh.
  struct Obj {
    int material, mesh;
    glm::mat4 model;
  };
  std::vector<Obj> objs;
  for (std::size_t i = 0; i < w.objects.size(); ++i)
    objs.push_back({static_cast<int>((i / 2) % kMaterials), static_cast<int>(i % 2),
                    w.objects[i]->GetTransform()->localToWorldMatrix()});
  std::sort(objs.begin(), objs.end(), [](const Obj& a, const Obj& b) {
    return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
  });
  glm::mat4 flip(1.0f);
  flip[1][1] = -1.0f;  // the renderer's framebuffers keep their top row first
  const glm::mat4 vp = flip * w.camera->projectionMatrix() * w.camera->worldToCameraMatrix();
  glUseProgram(prog);
  glUniformMatrix4fv(glGetUniformLocation(prog, "vp"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3f(glGetUniformLocation(prog, "light"), 0.3f, -0.8f, 0.52f);
  const GLint modelLoc = glGetUniformLocation(prog, "model");
  const GLint colorLoc = glGetUniformLocation(prog, "color");
  // Into the renderer's screen framebuffer, which stays bound between its frames.
  glViewport(0, 0, kWidth, kHeight);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  std::uint8_t px[4];
  for (auto _ : state) {
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int material = -1, boundMesh = -1;
    for (const Obj& o : objs) {
      if (o.material != material) {
        material = o.material;
        glUniform4fv(colorLoc, 1, glm::value_ptr(w.materials[material]->GetColor("_Color")));
      }
      if (o.mesh != boundMesh) {
        boundMesh = o.mesh;
        glBindVertexArray(mesh[o.mesh].vao);
      }
      glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(o.model));
      glDrawElements(GL_TRIANGLES, mesh[o.mesh].count, GL_UNSIGNED_INT, nullptr);
    }
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  state.counters["draw_calls"] = static_cast<double>(objs.size());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (auto& m : mesh) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteProgram(prog);
}
BENCHMARK(BM_HandWrittenSceneGL)->Unit(benchmark::kMillisecond);

// Culling and sorting 10,000 renderers a frame, CPU only (the None backend records what it
// would draw).
void BM_CullAndSort10k(benchmark::State& state) {
  GpuWorldSlot().reset();
  World w(false, 10000);
  for (int i = 0; i < 3; ++i) w.engine->RunFrame();  // lists grown, meshes made
  long allocations = 0;
  for (auto _ : state) {
    const long before = testsupport::AllocationCount();
    w.engine->RunFrame();
    allocations += testsupport::AllocationCount() - before;
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["items"] = w.engine->renderer().stats().sceneItems;
  state.counters["draw_calls"] = w.engine->renderer().stats().drawCalls;
}
BENCHMARK(BM_CullAndSort10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
