// What the scene drawing suite shares: an engine on the OpenGL backend (offscreen, a small
// screen) or on None, meshes made in code (a cube and a quad whose faces wind clockwise as
// seen from outside), objects that carry them, and the screen read back as an image.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "render/Renderer.h"
#include "testsupport/Golden.h"

namespace drawtest {

// Four corners in any turning order; the two triangles are wound so that the face looks
// along `normal`.
inline void AddFace(engine::Mesh& m, std::vector<glm::vec3>& v, std::vector<glm::vec2>& uv,
                    std::vector<std::int32_t>& tri, const std::array<glm::vec3, 4>& c, const glm::vec3& normal) {
  (void)m;
  const auto base = static_cast<std::int32_t>(v.size());
  const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    v.push_back(c[i]);
    uv.push_back(uvs[i]);
  }
  const bool asIs = glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), normal) > 0.0f;
  if (asIs) {
    tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  } else {
    tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
}

// A cube of side `size` round the origin.
inline std::shared_ptr<engine::Mesh> Cube(float size = 1.0f) {
  auto m = std::make_shared<engine::Mesh>("cube");
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<std::int32_t> tri;
  const float h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      std::array<glm::vec3, 4> c;
      const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        c[i] = n * h;
        c[i][a] = s[i][0] * h;
        c[i][b] = s[i][1] * h;
      }
      AddFace(*m, v, uv, tri, c, n);
    }
  }
  m->SetVertices(v);
  m->SetTriangles(tri);
  m->SetUVs(uv);
  return m;
}

// A square of side `size` in the x-y plane, facing -z (towards a camera that looks along
// +z); uv (0,0) at its bottom-left corner, as mesh coordinates count v from the bottom.
inline std::shared_ptr<engine::Mesh> Quad(float size = 1.0f) {
  auto m = std::make_shared<engine::Mesh>("quad");
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<std::int32_t> tri;
  const float h = size * 0.5f;
  AddFace(*m, v, uv, tri, {glm::vec3(-h, -h, 0), glm::vec3(h, -h, 0), glm::vec3(h, h, 0), glm::vec3(-h, h, 0)},
          glm::vec3(0, 0, -1));
  m->SetVertices(v);
  m->SetTriangles(tri);
  m->SetUVs(uv);
  return m;
}

inline std::shared_ptr<engine::Material> Colored(const std::string& shader, glm::vec4 color, int queue = -1) {
  auto m = std::make_shared<engine::Material>(shader + " material");
  m->SetShaderName(shader);
  m->SetColor("_Color", color);
  if (queue >= 0) m->SetRenderQueue(queue);
  return m;
}

struct Drawn {
  std::shared_ptr<engine::GameObject> go;
  std::shared_ptr<engine::MeshRenderer> renderer;
  engine::Transform& t() { return *go->GetTransform(); }
};

inline Drawn Put(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material, glm::vec3 at,
                 int layer = 0, const std::string& name = "drawn") {
  Drawn d;
  d.go = engine::GameObject::Create(name);
  d.go->SetLayer(layer);
  d.go->GetTransform()->SetPosition(at);
  d.go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  d.renderer = d.go->AddComponent<engine::MeshRenderer>();
  d.renderer->SetSharedMaterial(std::move(material));
  return d;
}

// A camera at `at` looking along +z.
inline std::shared_ptr<engine::Camera> CameraAt(glm::vec3 at, float depth, glm::vec4 background,
                                                std::int32_t mask = engine::Camera::kEverything) {
  auto go = engine::GameObject::Create("camera");
  go->GetTransform()->SetPosition(at);
  auto cam = go->AddComponent<engine::Camera>();
  cam->SetDepth(depth);
  cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
  cam->SetBackgroundColor(background);
  cam->SetCullingMask(mask);
  return cam;
}

class SceneDraw : public ::testing::Test {
 protected:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 64;

  void SetUp() override {
    engine::EngineOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    engine = std::make_unique<engine::Engine>(o);
    if (!UseGL()) return;
    render::RendererOptions ro;
    ro.backend = render::Backend::OpenGL;
    ro.width = kWidth;
    ro.height = kHeight;
    std::string error;
    auto gl = render::CreateRenderer(ro, &error);
    ASSERT_TRUE(gl) << error;
    engine->SetRenderer(std::move(gl));
  }
  void TearDown() override { engine.reset(); }
  virtual bool UseGL() const { return true; }

  testsupport::Image Screen() {
    testsupport::Image img;
    img.width = engine::Screen::width();
    img.height = engine::Screen::height();
    EXPECT_TRUE(engine->renderer().ReadPixels(render::kScreen, 0, 0, img.width, img.height, img.rgba));
    return img;
  }
  static std::array<int, 4> At(const testsupport::Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  // The centre of the pixels that are mostly of one channel (0 red, 1 green, 2 blue), in
  // pixels from the top-left; false when there are none.
  static bool Centroid(const testsupport::Image& img, int channel, glm::vec2& out) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = img.at(x, y);
        if (p[channel] > 150 && p[(channel + 1) % 3] < 80 && p[(channel + 2) % 3] < 80) {
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
      }
    if (n == 0) return false;
    out = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
    return true;
  }

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace drawtest
