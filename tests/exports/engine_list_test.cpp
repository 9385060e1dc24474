// The engine list in a real Lua state over a running engine: scripts make scene objects,
// add and find components, parent transforms, cast camera rays into colliders, watch game
// time advance on the virtual clock and keep preferences, all through the engine's own
// classes. Each case gets a fresh engine and state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "render/Renderer.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"
#include "lua_state_fixture.h"

namespace {

using ::testing::HasSubstr;

// A component type of the kind the framework adds to the engine's registry.
class ProbeComponent final : public engine::Component {
 public:
  const char* TypeName() const override { return "ProbeComponent"; }
  static inline int made = 0;
};

class EngineList : public scripttest::LuaStateFixture {
 protected:
  EngineList() : LuaStateFixture(&client::EngineListBindings) {}
  std::shared_ptr<engine::GameObject> RootNamed(const std::string& name) {
    for (const auto& r : eng->activeScene().roots())
      if (r->GetName() == name) return r;
    return nullptr;
  }
};

TEST_F(EngineList, ScriptsMakeObjectsAndAddAndFindComponentsByTypeName) {
  EXPECT_EQ(Run(R"(
    hero = engine.GameObject.New("hero")
    box = hero:AddComponent("BoxCollider")
    box.size = engine.Vector3.New(2, 3, 4)
    local viaBase = hero:GetComponent("Collider")           -- a base name finds the subclass
    local viaComponent = box:GetComponent("engine.BoxCollider")
    return table.concat({
      tostring(rawequal(viaBase, box)), tostring(rawequal(viaComponent, box)),
      tostring(box):match("^%S+"),                            -- the proxy has its own class
      tostring(rawequal(box.gameObject, hero)), tostring(rawequal(hero.transform, box.transform)),
      tostring(hero:GetComponent("Camera")), #hero:GetComponents("Component"),
      tostring(rawequal(hero:GetComponent("Transform"), hero.transform)),
    }, " "))"),
            "true true engine.BoxCollider: true true nil 2 true");
  // The script's objects are the engine's: the C++ side sees the object and its settings.
  auto hero = RootNamed("hero");
  ASSERT_NE(hero, nullptr);
  auto box = hero->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, glm::vec3(2, 3, 4));

  // A type the engine's registry names (as the framework's components are) is made by its
  // factory and found by the name it reports.
  engine::ComponentRegistry::Register("ProbeComponent", [](engine::GameObject& go, const engine::TemplateProperties&) {
    ++ProbeComponent::made;
    return std::static_pointer_cast<engine::Component>(go.AddComponent<ProbeComponent>());
  });
  const int before = ProbeComponent::made;
  EXPECT_EQ(Run("local p = hero:AddComponent('ProbeComponent') "
                "return tostring(rawequal(hero:GetComponent('ProbeComponent'), p)) .. ' ' .. p.name"),
            "true hero");
  engine::ComponentRegistry::Unregister("ProbeComponent");
  EXPECT_EQ(ProbeComponent::made, before + 1);
  EXPECT_NE(hero->GetComponent<ProbeComponent>(), nullptr);

  // Mistakes are Lua errors that say what was wrong; a missing component is only nil.
  EXPECT_NE(ErrorOf("hero:AddComponent('NoSuchThing')").find("\"NoSuchThing\""), std::string::npos)
      << ErrorOf("hero:AddComponent('NoSuchThing')");
  EXPECT_NE(ErrorOf("hero:AddComponent('Transform')").find("exactly one Transform"), std::string::npos);
  EXPECT_EQ(hero->components().size(), 3u);  // transform, collider, probe
}

TEST_F(EngineList, TransformsParentFindAndKeepTheirWorldPlace) {
  EXPECT_EQ(Run(R"(
    local root = engine.GameObject.New("root")
    local child = engine.GameObject.New("child")
    local leaf = engine.GameObject.New("leaf")
    root.transform.position = engine.Vector3.New(10, 0, 0)
    child.transform:SetParent(root.transform, false)          -- local values kept
    child.transform.localPosition = engine.Vector3.New(1, 2, 3)
    leaf.transform.parent = child.transform                   -- world place kept
    local p = root.transform.position; p.x = 99               -- a copy: the transform keeps 10
    local out = {
      root.transform.childCount, child.transform.position.x, leaf.transform.position.x,
      leaf.transform.localPosition.x, root.transform.position.x,
      tostring(rawequal(root.transform:Find("child/leaf"), leaf.transform)),
      tostring(rawequal(leaf.transform.parent, child.transform)),
      root.transform:GetChild(0).gameObject.name, tostring(root.transform:GetChild(5)),
      tostring(rawequal(engine.GameObject.Find("root/child/leaf"), leaf)),
      tostring(rawequal(engine.GameObject.Find("leaf"), leaf)),
    }
    child:SetActive(false)                                    -- inactive objects are not found
    out[#out + 1] = tostring(engine.GameObject.Find("leaf"))
    out[#out + 1] = tostring(leaf.activeSelf) .. "/" .. tostring(leaf.activeInHierarchy)
    return table.concat(out, " "))"),
            "1 11.0 0.0 -11.0 10.0 true true child nil true true nil true/false");
  // The hierarchy is the engine's own.
  auto root = RootNamed("root");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->transform().Find("child/leaf"), nullptr);
  EXPECT_EQ(RootNamed("leaf"), nullptr);  // no longer a root
  EXPECT_EQ(Eval("rawequal(engine.GameObject.Find('root').scene, engine.SceneManager.GetActiveScene())"), "true");
}

TEST_F(EngineList, ACameraRayHitsTheColliderInFrontOfIt) {
  // The camera sits at the origin looking along +z; the target's sphere reaches from z = 9
  // to z = 11. The ray through the centre of the screen starts on the near plane.
  EXPECT_EQ(Run(R"(
    local cam = engine.GameObject.New("cam"):AddComponent("Camera")
    local target = engine.GameObject.New("target")
    target.transform.position = engine.Vector3.New(0, 0, 10)
    local sphere = target:AddComponent("SphereCollider")
    sphere.radius = 1
    target.layer = 8
    local ray = cam:ScreenPointToRay(engine.Vector3.New(engine.Screen.width / 2, engine.Screen.height / 2, 0))
    local ok, hit = engine.Physics.Raycast(ray)
    local out = { tostring(ok), string.format("%.2f %.2f %.2f", hit.distance, hit.point.z, hit.normal.z),
                  tostring(rawequal(hit.collider, sphere)), hit.transform.gameObject.name }
    local short = engine.Physics.Raycast(ray, 5)                       -- not far enough
    local masked, none = engine.Physics.Raycast(ray, 100, ~(1 << 8))   -- not on the mask's layers
    out[#out + 1] = tostring(short) .. "/" .. tostring(masked) .. "/" .. tostring(none)
    out[#out + 1] = #engine.Physics.RaycastAll(ray)
    local own = select(2, sphere:Raycast(ray, 100))
    out[#out + 1] = string.format("%.2f", own.distance)
    return table.concat(out, " "))"),
            "true 8.70 9.00 -1.00 true target false/false/nil 1 8.70");
}

TEST_F(EngineList, GameTimeAdvancesOverVirtualFramesAndFollowsTheTimeScale) {
  for (int i = 0; i < 3; ++i) eng->RunFrame();
  ASSERT_EQ(Run("t0, f0 = engine.Time.time, engine.Time.frameCount return 'ok'"), "ok");
  for (int i = 0; i < 30; ++i) eng->RunFrame();
  const double frame = engine::Clock::FrameDuration(engine::Application::targetFrameRate());
  EXPECT_EQ(Eval("engine.Time.frameCount - f0"), "30");
  EXPECT_EQ(Run("return string.format('%.4f %.4f', engine.Time.time - t0, engine.Time.deltaTime)"),
            fmt::format("{:.4f} {:.4f}", 30 * frame, frame));

  // Half speed from the next frame on; a negative scale is refused and the scale stays.
  ASSERT_EQ(Run("engine.Time.timeScale = 0.5 engine.Time.timeScale = -1 t1 = engine.Time.time return 'ok'"), "ok");
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  for (int i = 0; i < 10; ++i) eng->RunFrame();
  EXPECT_EQ(Run("return string.format('%.4f %.4f', engine.Time.time - t1, engine.Time.unscaledDeltaTime)"),
            fmt::format("{:.4f} {:.4f}", 10 * frame * 0.5, frame));
}

TEST_F(EngineList, PreferencesRoundTripThroughTheStore) {
  EXPECT_EQ(Run(R"(
    local P = engine.PlayerPrefs
    P.SetInt("level", 12) P.SetFloat("volume", 0.25) P.SetString("name", "Ada")
    P.SetString("gone", "x") P.DeleteKey("gone")
    return table.concat({ P.GetInt("level"), P.GetFloat("volume"), P.GetString("name"),
                          P.GetInt("missing"), P.GetInt("missing", 7), "[" .. P.GetString("missing") .. "]",
                          tostring(P.HasKey("gone")), tostring(P.Save()) }, " "))"),
            "12 0.25 Ada 0 7 [] false true");
  // The script wrote the engine's store, and Save put it on disk.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 12);
  EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "Ada");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "w" / "prefs.json"));
}

TEST_F(EngineList, ADestroyedObjectsProxyRaisesTheClearError) {
  ASSERT_EQ(Run("doomed = engine.GameObject.New('doomed') doomedT = doomed.transform "
                "other = engine.GameObject.New('other') return 'ok'"),
            "ok");
  auto doomed = RootNamed("doomed");
  ASSERT_NE(doomed, nullptr);
  eng->DestroyImmediate(doomed);
  // The member is named by the class that declares it, the object by its own class.
  EXPECT_THAT(ErrorOf("return doomed.name"),
              HasSubstr("engine.Object.name: the engine.GameObject object has been destroyed"));
  EXPECT_THAT(ErrorOf("other.transform:SetParent(doomedT)"),
              HasSubstr("bad argument #1 to 'engine.Transform.SetParent' (the engine.Transform object has been "
                        "destroyed)"));
  EXPECT_EQ(Eval("doomed"), "engine.GameObject (destroyed)");
  // The survivor is untouched.
  EXPECT_EQ(Eval("other.transform.parent"), "nil");
}

TEST_F(EngineList, ParticleSettingsWrittenByScriptsReachTheSystem) {
  ASSERT_EQ(Run("fx = engine.GameObject.New('fx'):AddComponent('ParticleSystem') main = fx.main "
                "main.duration = 0.5 main.loop = false fx:Play() return 'ok'"),
            "ok");
  auto fx = RootNamed("fx")->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->main.duration, 0.5f);
  EXPECT_FALSE(fx->main.loop);
  for (int i = 0; i < 60; ++i) eng->RunFrame();
  EXPECT_EQ(Eval("fx.isStopped"), "true");  // a system that does not loop ends by itself
  // The module keeps its system alive: the script may still read it after the object has
  // been destroyed and C++ has let go of it.
  eng->DestroyImmediate(RootNamed("fx"));
  fx.reset();
  EXPECT_EQ(Eval("main.duration"), "0.5");
}

TEST_F(EngineList, ScriptsSetEveryParticleModuleAndDriveThePlay) {
  ASSERT_EQ(Run(R"(
    fx = engine.GameObject.New('sparks'):AddComponent('ParticleSystem')
    local main, em, shape, life = fx.main, fx.emission, fx.shape, fx.overLifetime
    main.loop = false
    main.duration = 0.2
    main.startLifetime = 2
    main.startSpeed = 2
    main.startSize = 0.3
    main.gravityModifier = 1
    main.startColor = engine.Vector4.New(1, 0.5, 0, 1)
    em.rateOverTime = 0
    em:AddBurst(0, 4)
    em:AddBurst(0.1, 2)
    em:SetBurst(1, engine.ParticleSystem.Burst.New(0.05, 3))
    shape.shapeType = engine.ParticleSystemShapeType.Sphere
    shape.radius = 0
    life.enabled = true
    life.endSize = 2
    fx.renderer.additive = true
    fx:Play()
    return 'ok')"),
            "ok");
  auto fx = RootNamed("sparks")->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->main.gravityModifier, 1.0f);
  EXPECT_EQ(fx->main.startColor, glm::vec4(1, 0.5f, 0, 1));
  ASSERT_EQ(fx->emission.bursts.size(), 2u);
  EXPECT_EQ(fx->emission.bursts[1].time, 0.05f);
  EXPECT_EQ(fx->emission.bursts[1].count, 3);
  EXPECT_EQ(fx->shape.shape, engine::ParticleSystem::Shape::Sphere);
  EXPECT_TRUE(fx->overLifetime.enabled);
  EXPECT_TRUE(fx->renderer.additive);
  for (int i = 0; i < 20; ++i) eng->RunFrame();  // both bursts out, the play over, none dead yet
  EXPECT_EQ(Eval("fx.particleCount"), "7");
  EXPECT_EQ(Eval("fx.emission.burstCount .. ' ' .. fx.emission:GetBurst(0).count"), "2 4");
  EXPECT_EQ(Eval("tostring(fx.isStopped) .. ' ' .. tostring(fx.isFinished)"), "true false")
      << "stopped, its particles still living out";
  EXPECT_EQ(Run("fx:Clear() return tostring(fx.isFinished) .. ' ' .. fx.particleCount"), "true 0");
  EXPECT_EQ(Run("fx:Emit(3) return fx.particleCount"), "3");
  EXPECT_THAT(ErrorOf("return fx.emission:GetBurst(2)"), HasSubstr("no burst 2"));
}

TEST_F(EngineList, CameraMatricesPlacePointsWhereTheScreenConversionDoes) {
  ASSERT_EQ(Run(R"(
    local go = engine.GameObject.New('eye')
    go.transform.position = engine.Vector3.New(1, 2, -8)
    go.transform.eulerAngles = engine.Vector3.New(10, 20, 0)
    cam = go:AddComponent('Camera')
    cam.rect = engine.Vector4.New(0.25, 0, 0.5, 1)
    return 'ok')"),
            "ok");
  // Through the matrices as the renderer uses them, and through the camera's own screen
  // conversion: the same pixel, for points near and far, inside and off the view.
  EXPECT_EQ(Run(R"(
    local vp = cam.projectionMatrix * cam.worldToCameraMatrix
    local worst = 0
    for _, p in ipairs({ {0, 0, 0}, {3, -1, 4}, {-2, 2.5, 20}, {8, 0, 1} }) do
      local world = engine.Vector3.New(p[1], p[2], p[3])
      local clip = vp * engine.Vector4.New(world.x, world.y, world.z, 1)
      local ndc = cam.projectionMatrix:MultiplyPoint(cam.worldToCameraMatrix:MultiplyPoint(world))
      local s = cam:WorldToScreenPoint(world)
      local r = cam.rect
      local w, h = engine.Screen.width, engine.Screen.height
      local x = (r.x + (clip.x / clip.w + 1) * 0.5 * r.z) * w
      local y = (r.y + (clip.y / clip.w + 1) * 0.5 * r.w) * h
      worst = math.max(worst, math.abs(x - s.x), math.abs(y - s.y), math.abs(ndc.x - clip.x / clip.w),
                       math.abs(cam.worldToCameraMatrix:MultiplyPoint(world).z - s.z))
    end
    return worst < 1e-3 and 'same' or tostring(worst))"),
            "same");
  // Rows and columns from 0 (row 1, column 3 is the y of a translation), products of
  // matrices in order, and vectors through the upper 3x3 alone.
  EXPECT_EQ(Run(R"(
    local M = engine.Matrix4x4
    local t = M.TRS(engine.Vector3.New(1, 2, 3), engine.Quaternion.identity, engine.Vector3.New(2, 2, 2))
    local moved = t:MultiplyPoint3x4(engine.Vector3.New(1, 0, 0))
    local turned = t:MultiplyVector(engine.Vector3.New(1, 0, 0))
    local back = (t.inverse * t):Get(0, 0)
    local m = M.identity
    m.m12 = 5
    return table.concat({ t.m03, t:Get(1, 3), t:GetColumn(3).z, t:GetRow(0).w, moved.x, turned.x, back,
                          m:Get(1, 2), m.transpose.m21, M.zero.m00, t:Multiply(M.identity).m13 }, ' '))"),
            "1.0 2.0 3.0 1.0 3.0 2.0 1.0 5.0 5.0 0.0 2.0");
  EXPECT_THAT(ErrorOf("return engine.Matrix4x4.identity:Get(4, 0)"), HasSubstr("no element (4, 0)"));
  EXPECT_THAT(ErrorOf("return engine.Matrix4x4.identity * 2"), HasSubstr("multiplies a Matrix4x4 or a Vector4"));
}

TEST_F(EngineList, MaterialsTakeTheirPropertiesByNameOrNumber) {
  EXPECT_EQ(Run(R"(
    local m = engine.Material.New(nil)
    m:SetFloat("_Glow", 2)
    local tint = engine.Shader.PropertyToID("_Tint")
    m:SetColor(tint, engine.Vector4.New(1, 0.5, 0, 1))
    local tex = engine.Texture2D.New(4, 2)
    m.mainTexture = tex
    m:EnableKeyword("GRAY")
    local copy = engine.Material.New(m)
    copy:SetFloat("_Glow", 5)
    local r = engine.GameObject.New("mesh"):AddComponent("MeshRenderer")
    r.sharedMaterial = m
    keep = m
    return table.concat({ m:GetFloat("_Glow"), copy:GetFloat("_Glow"), m:GetColor("_Tint").g,
                          tostring(rawequal(m.mainTexture, tex)), m.mainTexture.width,
                          tostring(copy:IsKeywordEnabled("GRAY")), tostring(m:HasProperty(tint)) }, " "))"),
            "2.0 5.0 0.5 true 4 true true");
  auto r = RootNamed("mesh")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->sharedMaterial()->GetFloat("_Glow"), 2.0f);
  // A texture size the engine would refuse is the script's error, not a huge allocation.
  EXPECT_NE(ErrorOf("engine.Texture2D.New(-1, 4)").find("outside 0..16384"), std::string::npos);
}

// A script builds what is drawn: a mesh, a material with its program, colour, blend
// factors and cull mode, a renderer, a camera's rect, render texture and the light; the
// None backend records what the frame would draw.
TEST_F(EngineList, ScriptsDriveWhatIsDrawn) {
  EXPECT_EQ(Run(R"(
    local mesh = engine.Mesh.New()
    mesh:SetVertices({ engine.Vector3.New(0, 0, 0), engine.Vector3.New(0, 1, 0), engine.Vector3.New(1, 0, 0) })
    mesh:SetTriangles({ 0, 1, 2 })
    local v = mesh.version
    mesh:MarkChanged()
    local m = engine.Material.New(nil)
    m.shaderName = "Unlit/Transparent"
    m.renderQueue = 3000
    m:SetColor("_Color", engine.Vector4.New(0, 1, 0, 0.5))
    m:SetInt("_ColorDst", engine.BlendMode.One)
    m:SetInt("_Cull", engine.CullMode.Off)
    local rt = engine.RenderTexture.New(8, 8)
    m:SetRenderTexture("_MainTex", rt)
    local go = engine.GameObject.New("drawn")
    go.transform.position = engine.Vector3.New(0, 0, 5)
    go:AddComponent("MeshFilter").sharedMesh = mesh
    local r = go:AddComponent("MeshRenderer")
    r.sharedMaterial = m
    r.shadowCastingMode = engine.ShadowCastingMode.Off
    local cam = engine.GameObject.New("cam"):AddComponent("Camera")
    cam.rect = engine.Vector4.New(0, 0, 0.5, 1)
    engine.RenderSettings.ambientLight = engine.Vector4.New(0.5, 0.5, 0.5, 1)
    keep = { mesh, m, rt }
    return table.concat({ mesh.version - v, tostring(go:GetComponent("Renderer") == r), cam.pixelWidth,
                          tostring(rawequal(m:GetRenderTexture(engine.Shader.PropertyToID("_MainTex")), rt)),
                          tostring(r.shadowCastingMode == engine.ShadowCastingMode.Off),
                          engine.RenderSettings.ambientLight.x }, " "))"),
            fmt::format("1 true {} true true 0.5", engine::Screen::width() / 2));
  eng->RunFrame();
  const auto drawn = eng->renderer().recordedDraws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].material.program, render::SceneProgram::UnlitTransparent);
  EXPECT_EQ(drawn[0].material.color, glm::vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(drawn[0].material.colorDst, render::BlendFactor::One);
  EXPECT_EQ(drawn[0].material.cull, render::CullMode::Off);
  EXPECT_NE(drawn[0].material.texture, render::kNoTexture);
}

TEST_F(EngineList, DebugWritesTheEngineLogAndLayersResolveByName) {
  engine::LogCapture log;
  ASSERT_EQ(Run("engine.Debug.Log('hello') engine.Debug.LogWarning(42) engine.Debug.LogError(true) return 'ok'"), "ok");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "hello"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "42"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "true"));
  EXPECT_NE(ErrorOf("engine.Debug.Log()").find("value expected"), std::string::npos);

  EXPECT_EQ(Eval("engine.LayerMask.GetMask('Default', 'UI', 'NoSuchLayer')"),
            std::to_string(engine::LayerMask::GetMask({"Default", "UI"})));
  EXPECT_EQ(Eval("engine.LayerMask.NameToLayer('UI')"), "5");
  EXPECT_EQ(Eval("engine.LayerMask.GetMask()"), "0");
}

TEST_F(EngineList, ScriptsWatchEngineOperationsFinish) {
  // Operations are shared values whose members come partly from their bases: the script
  // reads them through the whole chain while it holds them.
  ASSERT_EQ(Run("unload = engine.Resources.UnloadUnusedAssets() "
                "missing = engine.SceneManager.LoadSceneAsync('no/such/scene') return tostring(unload.isDone)"),
            "false");
  for (int i = 0; i < 3; ++i) eng->RunFrame();
  EXPECT_EQ(Run("return table.concat({ tostring(unload.isDone), tostring(unload.isSuccess), unload.progress, "
                "tostring(missing.isDone), tostring(missing.isSuccess), tostring(missing.scene), "
                "tostring(#missing.error > 0) }, ' ')"),
            "true true 1.0 true false nil true");
}

}  // namespace
