// Billboard and FollowTarget, driven by frames of the engine.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "scene_fixture.h"
#include "engine/GameObject.h"
#include "scene/Followers.h"

using namespace client;

namespace {

// Scene objects are moved from C++, a frame is run, and the follower's transform is compared with
// the expected one. Positions are compared per axis within 1e-4. Rotations use the absolute dot
// product, because a quaternion and its negative are the same rotation.
class FollowersTest : public scenetest::SceneWorld {
 protected:
  static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
  static bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
};

TEST_F(FollowersTest, AFollowerKeepsItsOffsetAndCopiesOnlyWhatItIsAskedTo) {
  auto target = engine::GameObject::Create("target");
  auto parent = engine::GameObject::Create("parent");
  // The parent stands away from the origin so that writing the target's position as a local one
  // would show up as an error of 10 in x.
  parent->transform().SetPosition({10, 0, 0});
  auto fx = engine::GameObject::Create("fx");
  fx->transform().SetParent(&parent->transform(), false);
  auto follow = fx->AddComponent<FollowTarget>();
  follow->SetTarget(target->GetTransform());
  follow->SetOffset(0, 2, 0);

  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  target->transform().SetPosition({1, 1, 1});
  target->transform().SetRotation(turned);
  target->transform().SetLocalScale({2, 2, 2});
  engine.RunFrame();
  // The target's position plus the offset: (1, 1, 1) + (0, 2, 0). The target's scale of 2 does not
  // stretch the offset, or y would be 5.
  ExpectNear(fx->transform().position(), {1, 3, 1});
  EXPECT_TRUE(SameRotation(fx->transform().rotation(), glm::quat(1, 0, 0, 0)));
  ExpectNear(fx->transform().localScale(), {1, 1, 1});

  follow->_followRotation = true;
  follow->_followScale = true;
  target->transform().SetPosition({-4, 0, 0});
  engine.RunFrame();
  ExpectNear(fx->transform().position(), {-4, 2, 0});
  EXPECT_TRUE(SameRotation(fx->transform().rotation(), turned));
  ExpectNear(fx->transform().localScale(), {2, 2, 2});

  follow->_enable = false;
  target->transform().SetPosition({5, 5, 5});
  engine.RunFrame();
  // Switched off, the follower keeps its last place instead of going to (5, 7, 5).
  ExpectNear(fx->transform().position(), {-4, 2, 0});

  // A destroyed target leaves the follower where it is.
  follow->_enable = true;
  // No frame may run between switching the follower on and this line, or it would move to the
  // target first. The local pointer still holds the object, so the follower has to notice that it
  // is destroyed, not merely that a pointer is empty.
  engine.DestroyImmediate(target);
  engine.RunFrame();
  ExpectNear(fx->transform().position(), {-4, 2, 0});
}

TEST_F(FollowersTest, ABillboardTurnsLikeItsCameraOnceOneIsSet) {
  auto camera = engine::GameObject::Create("camera");
  auto label = engine::GameObject::Create("label");
  auto board = label->AddComponent<Billboard>();
  const glm::quat looking = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
  camera->transform().SetRotation(looking);
  engine.RunFrame();
  EXPECT_TRUE(SameRotation(label->transform().rotation(), glm::quat(1, 0, 0, 0))) << "no camera yet";

  board->SetCamera(camera->GetTransform());
  engine.RunFrame();
  EXPECT_TRUE(SameRotation(label->transform().rotation(), looking));

  // The label keeps the last rotation it copied and does not turn back to identity.
  engine.DestroyImmediate(camera);
  engine.RunFrame();
  EXPECT_TRUE(SameRotation(label->transform().rotation(), looking));
}

}  // namespace
