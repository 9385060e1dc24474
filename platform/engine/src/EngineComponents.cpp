/*
 * Builds the table that turns a component type name into a factory, so that templates can create
 * engine components by name. A factory attaches the component to the given object first, then runs
 * a small setup function that copies template properties onto it. Setups mostly pass the
 * component's current value as the fallback, so a template states only what differs from the
 * defaults. Numbers that select an enum value are checked before they are used.
 */
#include "EngineComponents.h"

#include <cmath>

#include "engine/AnimationHash.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/UIComponents.h"

namespace engine::detail {
namespace {

// A vector property: a list of at least N numbers; anything else keeps the fallback.
template <int N, class V>
V Vec(const TemplateProperties& p, std::string_view key, V fallback) {
  // The fallback is a by-value copy that gets overwritten and returned. For N = 3, a list 1, 2
  // changes nothing, while 1, 2, 3, 4 gives 1, 2, 3 and drops the 4.
  const std::vector<double> n = p.Numbers(key);
  if (n.size() < static_cast<std::size_t>(N)) return fallback;
  for (int i = 0; i < N; ++i) fallback[i] = static_cast<float>(n[static_cast<std::size_t>(i)]);
  return fallback;
}

float Num(const TemplateProperties& p, std::string_view key, float fallback) {
  return static_cast<float>(p.Number(key, fallback));
}

int Int(const TemplateProperties& p, std::string_view key, int fallback) {
  const double v = p.Number(key, fallback);
  // The range is tested before the cast because converting a NaN or an out-of-range double to int
  // is undefined behaviour. Fractions are cut toward zero: 2.9 gives 2, while 3000000000 gives the
  // fallback.
  return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : fallback;
}

// A plain function pointer is enough because the setups capture nothing; callers name T
// explicitly, which lets their lambdas convert to it.
template <class T>
using Setup = void (*)(T&, const TemplateProperties&);

template <class T>
void Add(std::map<std::string, ComponentFactory, std::less<>>& map, const char* name, Setup<T> setup) {
  // Assigning through the index replaces an entry already registered under this name. The factory
  // holds its own copy of the setup pointer, so it stays usable after this call returns.
  map[name] = [setup](GameObject& go, const TemplateProperties& p) -> std::shared_ptr<Component> {
    // Whatever AddComponent itself runs sees the component's defaults, as the properties are
    // applied only afterwards.
    auto c = go.AddComponent<T>();
    setup(*c, p);
    return c;
  };
}

}  // namespace

void AddEngineComponentTypes(std::map<std::string, ComponentFactory, std::less<>>& map) {
  Add<SphereCollider>(map, "SphereCollider", [](SphereCollider& c, const TemplateProperties& p) {
    c.center = Vec<3>(p, "center", c.center);
    c.radius = Num(p, "radius", c.radius);
  });
  Add<BoxCollider>(map, "BoxCollider", [](BoxCollider& c, const TemplateProperties& p) {
    c.center = Vec<3>(p, "center", c.center);
    c.size = Vec<3>(p, "size", c.size);
  });
  Add<CapsuleCollider>(map, CapsuleCollider::kTypeName, [](CapsuleCollider& c, const TemplateProperties& p) {
    c.center = Vec<3>(p, "center", c.center);
    c.radius = Num(p, "radius", c.radius);
    c.height = Num(p, "height", c.height);
    c.direction = Int(p, "direction", c.direction);
  });
  Add<Camera>(map, Camera::kTypeName, [](Camera& c, const TemplateProperties& p) {
    const int flags = Int(p, "clearFlags", static_cast<int>(c.clearFlags()));
    // Values outside 1 to 4, such as 0 or 5, leave the flags as they were.
    if (flags >= 1 && flags <= 4) c.SetClearFlags(static_cast<CameraClearFlags>(flags));
    c.SetBackgroundColor(Vec<4>(p, "backgroundColor", c.backgroundColor()));
    // The mask is read as a signed int: -1 sets every bit, but 4294967295 is out of range and
    // keeps the current mask.
    c.SetCullingMask(Int(p, "cullingMask", c.cullingMask()));
    c.SetOrthographic(p.Bool("orthographic", c.orthographic()));
    c.SetFieldOfView(Num(p, "fieldOfView", c.fieldOfView()));
    c.SetOrthographicSize(Num(p, "orthographicSize", c.orthographicSize()));
    c.SetNearClipPlane(Num(p, "nearClipPlane", c.nearClipPlane()));
    c.SetFarClipPlane(Num(p, "farClipPlane", c.farClipPlane()));
    c.SetDepth(Num(p, "depth", c.depth()));
  });
  Add<MeshFilter>(map, MeshFilter::kTypeName, [](MeshFilter& c, const TemplateProperties& p) {
    if (auto mesh = p.Get<Mesh>("mesh")) c.SetSharedMesh(std::move(mesh));
  });
  Add<MeshRenderer>(map, MeshRenderer::kTypeName, [](MeshRenderer& c, const TemplateProperties& p) {
    // Either a list of materials or the first one alone.
    std::vector<std::shared_ptr<Material>> materials;
    // Entries that are not materials are skipped and later ones move up: material A, a mesh,
    // material B becomes A, B.
    for (const auto& o : p.GetObjects("materials"))
      if (auto m = std::dynamic_pointer_cast<Material>(o)) materials.push_back(std::move(m));
    if (!materials.empty())
      c.SetSharedMaterials(std::move(materials));
    else if (auto m = p.Get<Material>("material"))
      c.SetSharedMaterial(std::move(m));
  });
  // The bind-pose mesh; the deformed copy goes on the object's MeshFilter.
  Add<SkinnedMeshRenderer>(map, SkinnedMeshRenderer::kTypeName,
                           [](SkinnedMeshRenderer& c, const TemplateProperties& p) {
                             if (auto mesh = p.Get<Mesh>("mesh")) c.SetSharedMesh(std::move(mesh));
                           });
  // A template's animator plays its controller's default state from the start.
  Add<Animator>(map, Animator::kTypeName, [](Animator& c, const TemplateProperties& p) {
    c.SetSpeed(Num(p, "speed", c.speed()));
    if (auto controller = p.Get<AnimatorController>("controller")) {
      // The controller is copied, not moved, because its default state is still read below. It is
      // set before Play so that the state is looked up in it.
      c.SetController(controller);
      if (!controller->defaultState.empty()) c.Play(AnimationStringToHash(controller->defaultState));
    }
  });
  Add<AudioSource>(map, AudioSource::kTypeName, [](AudioSource& c, const TemplateProperties& p) {
    // Unlike a mesh, the clip is passed on without a check, even when the template yields none.
    c.SetClip(p.Get<AudioClip>("clip"));
    c.SetLoop(p.Bool("loop", c.loop()));
    c.SetVolume(Num(p, "volume", c.volume()));
    c.playOnAwake = p.Bool("playOnAwake", c.playOnAwake);
    c.SetPitch(Num(p, "pitch", c.pitch()));
    c.SetSpatialBlend(Num(p, "spatialBlend", c.spatialBlend()));
    c.SetMaxDistance(Num(p, "maxDistance", c.maxDistance()));
    c.SetMinDistance(Num(p, "minDistance", c.minDistance()));
    // Only 1 selects linear rolloff; any other value, or none, leaves the component's own mode.
    if (Int(p, "rolloffMode", 0) == 1) c.rolloffMode = AudioRolloffMode::Linear;
  });
  // There is nothing to configure, but the entry is needed for the name to be found.
  Add<AudioListener>(map, AudioListener::kTypeName, [](AudioListener&, const TemplateProperties&) {});
  Add<RectTransform>(map, RectTransform::kTypeName, [](RectTransform& c, const TemplateProperties& p) {
    c.pivot = Vec<2>(p, "pivot", c.pivot);
    c.sizeDelta = Vec<2>(p, "sizeDelta", c.sizeDelta);
  });
  // The world camera is a scene object, which a template cannot refer to: code sets it.
  Add<Canvas>(map, Canvas::kTypeName, [](Canvas& c, const TemplateProperties& p) {
    const int mode = Int(p, "renderMode", static_cast<int>(c.renderMode));
    if (mode >= 0 && mode <= 2) c.renderMode = static_cast<RenderMode>(mode);
  });
  Add<Selectable>(map, Selectable::kTypeName, [](Selectable& c, const TemplateProperties& p) {
    c.interactable = p.Bool("interactable", c.interactable);
  });
  Add<Graphic>(map, Graphic::kTypeName, [](Graphic& c, const TemplateProperties& p) {
    c.raycastTarget = p.Bool("raycastTarget", c.raycastTarget);
  });
}

}  // namespace engine::detail
