// Skinned meshes and the clips that pose them: curves sampled between their keys, the
// animator moving the bones of a model, and the CPU skinning that deforms the mesh by
// them. The fixture is a two-bone arm whose vertices sit where the maths says they must.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/AnimationHash.h"
#include "engine/Animator.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Transform.h"
#include "testsupport/AllocationCounter.h"
#include "testsupport/Bundles.h"
#include "testsupport/TestSupport.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// An arm along x: "upper" at the root's origin, "lower" one unit out. Vertex 0 at x=2
// belongs to the lower bone, vertex 1 at x=1.5 half to each, vertex 2 at the origin to the
// upper one. Bind poses are the inverses of the bones' bind positions.
std::shared_ptr<Mesh> ArmMesh() {
  auto m = std::make_shared<Mesh>("arm");
  m->vertices = {{2, 0, 0}, {1.5f, 0, 0}, {0, 0, 0}};
  m->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  m->triangles = {0, 1, 2};
  m->boneNames = {"upper", "upper/lower"};
  m->bindposes = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(-1, 0, 0))};
  m->boneWeights.resize(3);
  m->boneWeights[0].index = {1, 0, 0, 0};
  m->boneWeights[0].weight = {1, 0, 0, 0};
  m->boneWeights[1].index = {0, 1, 0, 0};
  m->boneWeights[1].weight = {0.5f, 0.5f, 0, 0};
  m->boneWeights[2].weight = {1, 0, 0, 0};
  m->RecalculateBounds();
  return m;
}

// The model: root (with the animator) > upper > lower, and the skinned mesh on "body".
struct Arm {
  std::shared_ptr<GameObject> root, upper, lower, body;
  std::shared_ptr<SkinnedMeshRenderer> skin;
};

Arm MakeArm() {
  Arm a;
  a.root = GameObject::Create("model");
  a.upper = GameObject::Create("upper");
  a.upper->transform().SetParent(&a.root->transform(), false);
  a.lower = GameObject::Create("lower");
  a.lower->transform().SetParent(&a.upper->transform(), false);
  a.lower->transform().SetLocalPosition({1, 0, 0});
  a.body = GameObject::Create("body");
  a.body->transform().SetParent(&a.root->transform(), false);
  a.body->AddComponent<MeshRenderer>();
  a.skin = a.body->AddComponent<SkinnedMeshRenderer>();
  a.skin->SetSharedMesh(ArmMesh());
  return a;
}

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

}  // namespace

TEST(AnimationCurve, SamplesBetweenKeysAndHoldsTheEnds) {
  AnimationCurve pos{"a", AnimationCurve::Property::Position, {1, 3}, {0, 0, 0, 4, 2, -2}};
  const glm::quat q90 = AboutZ(90);
  AnimationCurve rot{"a", AnimationCurve::Property::Rotation, {0, 1}, {0, 0, 0, 1, q90.x, q90.y, q90.z, q90.w}};
  struct Case {
    const AnimationCurve* curve;
    float t;
    glm::vec4 want;
  };
  const glm::quat q45 = AboutZ(45);
  const Case cases[] = {
      {&pos, 0.0f, {0, 0, 0, 0}},   // before the first key: the first key
      {&pos, 2.0f, {2, 1, -1, 0}},  // halfway, linear
      {&pos, 2.5f, {3, 1.5f, -1.5f, 0}},
      {&pos, 9.0f, {4, 2, -2, 0}},                 // after the last: the last
      {&rot, 0.5f, {q45.x, q45.y, q45.z, q45.w}},  // spherical: 45 degrees, a unit quaternion
      {&rot, 1.0f, {q90.x, q90.y, q90.z, q90.w}},
  };
  for (const auto& c : cases) {
    const glm::vec4 got = c.curve->Sample(c.t);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], kEps) << "t " << c.t << " component " << i;
  }
}

TEST(Skinning, AVertexFollowsTheBonesItIsWeightedTo) {
  Engine e{EngineOptions{}};
  Arm arm = MakeArm();
  // The whole model stands elsewhere: skinning works in the mesh object's own space, so
  // where the model stands changes nothing in the deformed vertices.
  arm.root->transform().SetPosition({10, 0, 5});
  ASSERT_TRUE(arm.skin->Deform());
  const Mesh& bind = *arm.skin->deformedMesh();
  ExpectNear(bind.vertices[0], {2, 0, 0}, "bind pose, vertex 0");
  ExpectNear(bind.vertices[1], {1.5f, 0, 0}, "bind pose, vertex 1");

  // The lower bone turns a quarter about z at its joint (1, 0, 0).
  arm.lower->transform().SetLocalRotation(AboutZ(90));
  ASSERT_TRUE(arm.skin->Deform());
  const Mesh& m = *arm.skin->deformedMesh();
  ExpectNear(m.vertices[0], {1, 1, 0}, "the tip turns with the lower bone");
  // Half of (1.5, 0, 0) unmoved and half of it turned about the joint to (1, 0.5, 0).
  ExpectNear(m.vertices[1], {1.25f, 0.25f, 0}, "the elbow blends both bones");
  ExpectNear(m.vertices[2], {0, 0, 0}, "the shoulder stays with the upper bone");
  ExpectNear(m.normals[0], {-1, 0, 0}, "the tip's normal turns with it");
  ExpectNear(m.boundsMax, {1.25f, 1, 0}, "bounds follow the deformed vertices");

  // The upper bone moves the whole arm, the lower bone's turn included.
  arm.upper->transform().SetLocalPosition({0, 2, 0});
  ASSERT_TRUE(arm.skin->Deform());
  ExpectNear(arm.skin->deformedMesh()->vertices[0], {1, 3, 0}, "the chain of bones");
  ExpectNear(arm.skin->deformedMesh()->vertices[2], {0, 2, 0}, "the chain of bones");

  // What the object's filter shows is the deformed mesh; the bundle's mesh is untouched.
  EXPECT_EQ(arm.body->GetComponent<MeshFilter>()->sharedMesh(), arm.skin->deformedMesh());
  ExpectNear(arm.skin->sharedMesh()->vertices[0], {2, 0, 0}, "the shared mesh");
}

TEST(Skinning, AStillPoseIsNotWrittenAgainAndAMissingBoneKeepsTheBindPose) {
  Engine e{EngineOptions{}};
  Arm arm = MakeArm();
  e.RunFrame();
  const auto after = arm.skin->deformCount();
  EXPECT_EQ(after, 1u);  // the late update deformed once
  // The renderer re-uploads a mesh when its version moves: only when the pose did.
  const auto version = arm.skin->deformedMesh()->version();
  e.RunFrame();
  e.RunFrame();
  EXPECT_EQ(arm.skin->deformCount(), after) << "nothing moved, nothing rewritten";
  EXPECT_EQ(arm.skin->deformedMesh()->version(), version);
  arm.lower->transform().SetLocalRotation(AboutZ(90));
  e.RunFrame();
  EXPECT_EQ(arm.skin->deformCount(), after + 1);
  EXPECT_GT(arm.skin->deformedMesh()->version(), version);

  LogCapture log;
  Arm broken = MakeArm();
  auto mesh = ArmMesh();
  mesh->boneNames[1] = "upper/nowhere";
  broken.skin->SetSharedMesh(mesh);
  broken.lower->transform().SetLocalRotation(AboutZ(90));
  ASSERT_TRUE(broken.skin->Deform());
  EXPECT_TRUE(log.Contains("1 of the 2 bones of arm are not below 'model'"));
  ExpectNear(broken.skin->deformedMesh()->vertices[0], {2, 0, 0}, "a vertex of the missing bone");
  ExpectNear(broken.skin->deformedMesh()->vertices[1], {1.5f, 0, 0}, "half of it missing");
}

// A moving model's frame: the animator poses the bones and the skin rewrites the mesh,
// with no allocation once the first frame has sized everything.
TEST(Skinning, AnAnimatedFrameAllocatesNothing) {
  Engine e{EngineOptions{}};
  Arm arm = MakeArm();
  const glm::quat q = AboutZ(90);
  auto clip = std::make_shared<AnimationClip>(
      "bend", 1.0f, 30.0f, true,
      std::vector<AnimationCurve>{
          {"upper/lower", AnimationCurve::Property::Rotation, {0, 1}, {0, 0, 0, 1, q.x, q.y, q.z, q.w}}});
  auto controller = std::make_shared<AnimatorController>("c");
  controller->states.push_back({"bend", clip, 1.0f});
  auto animator = arm.root->AddComponent<Animator>();
  animator->SetController(controller);
  animator->Play(AnimationStringToHash("bend"));
  e.RunFrame();
  e.RunFrame();
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    animator->Update();
    ASSERT_TRUE(arm.skin->Deform()) << "frame " << i << ": the pose moved, so the mesh is rewritten";
  }
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

// The whole road from stored data: a bundle's skinned mesh, a clip with curves and a
// template whose animator plays it; after a second of play the lower bone has turned.
TEST(Skinning, AStoredClipPosesAStoredModel) {
  testsupport::TempDir dir;
  Engine e{EngineOptions{}};
  BundleWriter w("arm.ab");
  w.AddInlineAsset("arm_mesh", "Mesh", R"({"vertices": [2,0,0, 1.5,0,0, 0,0,0], "triangles": [0,1,2],
      "boneNames": ["upper", "upper/lower"],
      "bindposes": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1,  1,0,0,0, 0,1,0,0, 0,0,1,0, -1,0,0,1],
      "boneIndices": [1,0,0,0, 0,1,0,0, 0,0,0,0], "boneWeights": [1,0,0,0, 0.5,0.5,0,0, 1,0,0,0]})");
  // Lower turns from 0 to 180 degrees about z over two seconds, and back (a loop of 4 s).
  w.AddInlineAsset("bend", "AnimationClip", R"({"length": 4, "frameRate": 30, "loop": true, "curves": [
      {"path": "upper/lower", "property": "rotation", "times": [0, 2, 4],
       "values": [0,0,0,1, 0,0,1,0, 0,0,0,1]},
      {"path": "upper/lower", "property": "position", "times": [0], "values": [1,0,0]}]})");
  w.AddInlineAsset("arm_ctrl", "AnimatorController", R"({"states": [{"name": "bend", "clip": {"ref": 0}}]})",
                   {{"", "bend"}});
  w.AddInlineAsset("arm", "GameObject", R"({"name": "model",
      "components": [{"type": "Animator", "properties": {"controller": {"ref": 0}}}],
      "children": [{"name": "upper", "children": [{"name": "lower"}]},
                   {"name": "body", "components": [{"type": "MeshRenderer"},
                     {"type": "SkinnedMeshRenderer", "properties": {"mesh": {"ref": 1}}}]}]})",
                   {{"", "arm_ctrl"}, {"", "arm_mesh"}});
  std::string error;
  auto bundle =
      AssetBundle::LoadFromFile(testsupport::WriteBundle(w, dir.Path()), 0, AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;
  auto tpl = bundle->LoadAsset<GameObjectTemplate>("arm");
  ASSERT_NE(tpl, nullptr);
  auto model = Instantiate(tpl);
  ASSERT_NE(model, nullptr);
  auto animator = model->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentStateHash(), AnimationStringToHash("bend")) << "the default state plays at once";
  auto skin = model->transform().Find("body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);

  // One second of play: the lower bone is half way, at 90 degrees.
  float played = 0.0f;
  while (played < 1.0f - 1e-6f) {
    e.RunFrame();
    played += Time::deltaTime();
  }
  ASSERT_NEAR(played, 1.0f, 1e-4f) << "the frames add up to one second";
  ASSERT_NE(skin->deformedMesh(), nullptr);
  ExpectNear(skin->deformedMesh()->vertices[0], {1, 1, 0}, "the tip after one second");
  ExpectNear(skin->deformedMesh()->vertices[1], {1.25f, 0.25f, 0}, "the elbow after one second");
}

TEST(Skinning, StoredSkinsAndCurvesAreCheckedOnLoad) {
  struct Case {
    const char* type;
    const char* json;
    const char* says;
  };
  const Case cases[] = {
      {"Mesh", R"({"vertices": [0,0,0], "boneNames": ["a"]})", "needs \"boneNames\", \"bindposes\""},
      {"Mesh",
       R"({"vertices": [0,0,0], "boneNames": ["a"], "bindposes": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
           "boneIndices": [1,0,0,0], "boneWeights": [1,0,0,0]})",
       "vertex 0 names a bone beyond the 1 listed"},
      {"Mesh",
       R"({"vertices": [0,0,0], "boneNames": ["a"], "bindposes": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
           "boneIndices": [0,0,0,0,0], "boneWeights": [1,0,0,0,0]})",
       "4 numbers per vertex"},
      {"Mesh",
       R"({"vertices": [0,0,0], "boneNames": ["a"], "bindposes": [1,0,0],
           "boneIndices": [0,0,0,0], "boneWeights": [1,0,0,0]})",
       "16 numbers per bone"},
      {"Mesh",
       R"({"vertices": [0,0,0], "boneNames": ["a"], "bindposes": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
           "boneIndices": [0,0,0,0], "boneWeights": [-1,0,0,0]})",
       "weight outside 0 to 1"},
      {"AnimationClip", R"({"length": 1, "curves": [{"path": "a", "property": "size", "times": [0], "values": [1]}]})",
       "position, rotation or scale"},
      {"AnimationClip",
       R"({"length": 1, "curves": [{"path": "a", "property": "position", "times": [0, 0], "values": [0,0,0, 1,1,1]}]})",
       "key times must rise"},
      {"AnimationClip",
       R"({"length": 1, "curves": [{"path": "a", "property": "rotation", "times": [0], "values": [0,0,0]}]})",
       "4 values per key"},
  };
  for (const auto& c : cases) {
    BundleWriter w("bad.ab");
    w.AddInlineAsset("x", c.type, c.json);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(w.Build(bytes, error)) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}
