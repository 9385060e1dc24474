/*
 * Turns one camera's view of the engine's renderers and particle systems into a sorted list and
 * has it drawn. DrawSceneRenderers walks the engine state, culls by layer and by Frustum, and
 * converts each material with ToSceneMaterial, which asks SceneProgramForShader for the program.
 * The list, its serial and the light values live in the engine state and serve every call, so a
 * list is filled, sorted and drawn before the next camera starts. The RenderSettings accessors at
 * the end read and write the light values that the next draw copies into its view.
 */
#include "SceneDraw.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "EngineState.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/Transform.h"

namespace engine {

// Reaches the two bookkeeping members through a const Material. The index means something only
// while the stamp equals the serial of the list being filled.
struct SceneDrawAccess {
  static std::uint64_t& stamp(const Material& m) { return m._sceneStamp; }
  static std::uint16_t& index(const Material& m) { return m._sceneIndex; }
};

namespace {

// Property numbers, taken once (PropertyToID locks).
struct PropertyIds {
  int color = Shader::PropertyToID("_Color");
  int mainTex = Shader::PropertyToID(Material::kMainTexture);
  int mainTexST = Shader::PropertyToID("_MainTex_ST");
  int rimColor = Shader::PropertyToID("_RimColor");
  int rimPower = Shader::PropertyToID("_RimPower");
  int zWrite = Shader::PropertyToID("_ZWrite");
  int cull = Shader::PropertyToID("_Cull");
  int colorSrc = Shader::PropertyToID("_ColorSrc");
  int colorDst = Shader::PropertyToID("_ColorDst");
  int alphaSrc = Shader::PropertyToID("_AlphaSrc");
  int alphaDst = Shader::PropertyToID("_AlphaDst");
};
// The static is built on the first call, so the lookups and their lock are paid once, not for each
// material.
const PropertyIds& Ids() {
  static const PropertyIds ids;
  return ids;
}

// Guards the cast: a material can hold any integer, and one outside 0..10, such as -1 or 11, gives
// the fallback instead of an invalid enum value.
render::BlendFactor ToBlend(int v, render::BlendFactor fallback) {
  return v >= 0 && v <= 10 ? static_cast<render::BlendFactor>(v) : fallback;
}

// The six planes of the view (GL clip space, -w..w on each axis), inward facing.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm indexes by column first, so these four vectors are the rows of m. For a point p, dot(r0,
    // p) is clip x and dot(r3, p) is clip w, hence -w <= x becomes dot(r3 + r0, p) >= 0.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // Tests a box given by centre and half sizes. It may keep a box that lies just outside near a
  // corner of the view, but it does not reject one that reaches inside. The planes need no
  // normalizing, since only the sign of the sum counts.
  bool Sees(const glm::vec3& c, const glm::vec3& e) const {
    for (const glm::vec4& p : planes) {
      // How far the box extends along the plane's normal. With an identity matrix planes[0] is (1,
      // 0, 0, 1): a centre at x = -1.5 with e.x = 0.6 gives -1.5 + 1 + 0.6 = 0.1 and stays, with
      // e.x = 0.4 it gives -0.1 and is culled.
      const float reach = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.0f) return false;
    }
    return true;
  }
};

}  // namespace

// The queue matters only for names not matched here. The comparison is strict, so a queue equal to
// kTransparentQueue still gives SimpleLit.
render::SceneProgram SceneProgramForShader(std::string_view name, int queue) {
  if (name == "Unlit") return render::SceneProgram::Unlit;
  if (name == "Unlit/Transparent" || name == "ui_default") return render::SceneProgram::UnlitTransparent;
  if (name == "SimpleLit") return render::SceneProgram::SimpleLit;
  if (name == "PlanarShadow") return render::SceneProgram::PlanarShadow;
  return queue > render::SceneList::kTransparentQueue ? render::SceneProgram::UnlitTransparent
                                                      : render::SceneProgram::SimpleLit;
}

render::SceneMaterial ToSceneMaterial(Material& m) {
  const PropertyIds& id = Ids();
  render::SceneMaterial out;
  const std::string& shaderName = m.shader() ? m.shader()->GetName() : m.shaderName();
  out.program = SceneProgramForShader(shaderName, m.renderQueue());
  for (const std::string& k : m.shaderKeywords()) {
    if (k == "OCCLUSSION_ON")
      out.keywords |= render::keyword::kOcclusion;
    else if (k == "RIM_LIGHT_ON")
      out.keywords |= render::keyword::kRimLight;
    else if (k == "TRANSPARENT_ON")
      out.keywords |= render::keyword::kTransparent;
    else if (k == "GRAY_ON")
      out.keywords |= render::keyword::kGray;
  }
  // Programs that keep their alpha blend it unless the material says how.
  const bool blends =
      out.program == render::SceneProgram::UnlitTransparent || out.program == render::SceneProgram::PlanarShadow;
  // These defaults depend on the program chosen above, so out.program must be set first. Each
  // factor the material does set replaces its default on its own.
  const auto src = blends ? render::BlendFactor::SrcAlpha : render::BlendFactor::One;
  const auto dst = blends ? render::BlendFactor::OneMinusSrcAlpha : render::BlendFactor::Zero;
  out.colorSrc = m.HasProperty(id.colorSrc) ? ToBlend(m.GetInt(id.colorSrc), src) : src;
  out.colorDst = m.HasProperty(id.colorDst) ? ToBlend(m.GetInt(id.colorDst), dst) : dst;
  out.alphaSrc = m.HasProperty(id.alphaSrc) ? ToBlend(m.GetInt(id.alphaSrc), src) : src;
  out.alphaDst = m.HasProperty(id.alphaDst) ? ToBlend(m.GetInt(id.alphaDst), dst) : dst;
  // Without the property, depth is written exactly when the program does not blend.
  out.depthWrite = m.HasProperty(id.zWrite) ? m.GetInt(id.zWrite) != 0 : !blends;
  if (m.HasProperty(id.cull)) {
    const int c = m.GetInt(id.cull);
    // 0 is Off, 1 is Front and any other number is Back; without the property the SceneMaterial
    // default stands.
    out.cull = c == 0 ? render::CullMode::Off : c == 1 ? render::CullMode::Front : render::CullMode::Back;
  }
  // The occlusion highlight is the model seen through the scenery in front of it.
  if (out.keywords & render::keyword::kOcclusion) out.depthTest = false;
  if (m.HasProperty(id.color)) out.color = m.GetColor(id.color);
  if (m.HasProperty(id.mainTexST)) out.textureST = m.GetVector(id.mainTexST);
  // A live render texture wins over a plain one. A dead one falls through to the plain texture,
  // and if neither is alive the default handle stays.
  if (auto rt = m.GetRenderTexture(id.mainTex); rt && rt->IsAlive()) {
    out.texture = rt->GpuTexture();
  } else if (auto tex = m.GetTexture(id.mainTex); tex && tex->IsAlive()) {
    out.texture = tex->GpuTexture();
  }
  out.rimColor = m.GetColor(id.rimColor);
  out.rimPower = m.GetFloat(id.rimPower);
  return out;
}

void DrawSceneRenderers(const Camera& camera, render::Renderer& renderer, const int viewport[4]) {
  Engine::State& s = Engine::Current().state();
  // Several cameras may draw in one frame, so dead entries are swept only on the first call. The
  // loop below still checks each renderer, as one can die after the sweep.
  if (s.renderersSweptFrame != Time::frameCount()) {
    s.renderersSweptFrame = Time::frameCount();
    std::erase_if(s.renderers, [](const std::weak_ptr<Renderer>& w) {
      const auto r = w.lock();
      return !r || !r->IsAlive();
    });
  }
  if (s.renderers.empty() && s.particleSystems.empty()) return;
  const Transform* ct = camera.transform();
  if (ct == nullptr) return;

  render::SceneList& list = s.sceneList;
  list.Clear();
  // A new serial for each call makes the stamps left by earlier lists stale, so an index from
  // another camera's list is not taken for one of this list.
  const std::uint64_t stamp = ++s.sceneListSerial;
  render::SceneView& view = list.view;
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.cameraPosition = ct->position();
  std::copy(viewport, viewport + 4, view.viewport);
  view.lightDirection = s.lightDirection;
  view.lightColor = glm::vec3(s.lightColor) * s.lightIntensity;
  view.ambient = glm::vec3(s.ambientLight);
  // Projection times view takes world points to clip space, so the planes are in world space, like
  // the bounds tested against them.
  const Frustum frustum(view.projection * view.view);
  const glm::vec3 forward = ct->forward();

  for (const auto& weak : s.renderers) {
    const auto r = weak.lock();
    if (!r || !r->IsActiveAndEnabled()) continue;
    const GameObject* go = r->gameObject();
    if (go == nullptr || !camera.CullsLayer(go->layer())) continue;
    Mesh* mesh = r->DrawnMesh();
    if (mesh == nullptr) continue;
    const Transform* t = r->transform();
    if (t == nullptr) continue;
    const glm::mat4 model = t->localToWorldMatrix();
    glm::vec3 center, extents;
    if (!r->WorldBounds(model, center, extents) || !frustum.Sees(center, extents)) continue;
    const render::MeshId gpu = mesh->GpuMesh();
    if (gpu == render::kNoMesh) continue;
    // Distance along the view direction, not to the eye: with a unit forward vector, a centre 4
    // ahead and 3 to the side has depth 4, not 5.
    const float depth = glm::dot(center - view.cameraPosition, forward);
    for (const auto& material : r->sharedMaterials()) {
      if (!material || !material->IsAlive()) continue;
      std::uint64_t& seen = SceneDrawAccess::stamp(*material);
      std::uint16_t& index = SceneDrawAccess::index(*material);
      // The first use in this list converts the material; later renderers that share it reuse the
      // index.
      if (seen != stamp) {
        seen = stamp;
        index = list.AddMaterial(ToSceneMaterial(*material));
      }
      list.Add(gpu, index, material->renderQueue(), depth, model);
    }
  }
  // Particles go in before the sort, so that they are ordered together with the meshes.
  ParticleSystem::AddToScene(list, camera);
  if (list.empty()) return;
  list.Sort();
  renderer.DrawScene(list);
}

// ---------------------------------------------------------------------------------------
// RenderSettings

glm::vec4 RenderSettings::ambientLight() { return Engine::Current().state().ambientLight; }
void RenderSettings::SetAmbientLight(const glm::vec4& c) { Engine::Current().state().ambientLight = c; }
glm::vec3 RenderSettings::lightDirection() { return Engine::Current().state().lightDirection; }
// Stores a unit vector: (0, -2, 0) becomes (0, -1, 0). The negated test also catches NaN, so a
// zero or NaN vector leaves the old direction in place.
void RenderSettings::SetLightDirection(const glm::vec3& d) {
  const float len = glm::length(d);
  if (!(len > 1e-6f)) return;
  Engine::Current().state().lightDirection = d / len;
}
glm::vec4 RenderSettings::lightColor() { return Engine::Current().state().lightColor; }
void RenderSettings::SetLightColor(const glm::vec4& c) { Engine::Current().state().lightColor = c; }
float RenderSettings::lightIntensity() { return Engine::Current().state().lightIntensity; }
// A negative value becomes 0. NaN keeps the old intensity; without the check std::max would turn
// it into 0.
void RenderSettings::SetLightIntensity(float v) {
  if (!std::isnan(v)) Engine::Current().state().lightIntensity = std::max(0.0f, v);
}

}  // namespace engine
