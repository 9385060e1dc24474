// What the input suites share: an engine on the virtual clock at 45 frames a second, a
// 1280x720 screen, a camera at the origin looking along +z with a physics raycaster, an
// event system, the engine's touches handed on to the UI stage, and touch helpers that run
// one frame each. Positions are engine screen pixels (from the bottom-left corner).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Transform.h"
#include "input/StageTouchBridge.h"
#include "uitk/Stage.h"

namespace inputtest {

class InputTest : public ::testing::Test {
 protected:
  static constexpr float kCenterX = 640.0f;
  static constexpr float kCenterY = 360.0f;

  InputTest() : engine(Options()) {
    engine::Application::SetTargetFrameRate(45);
    client::StageTouchBridge::Connect();
    cameraObject = engine::GameObject::Create("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    raycaster = cameraObject->AddComponent<engine::PhysicsRaycaster>();
    auto es = engine::GameObject::Create("EventSystem");
    eventSystem = es->AddComponent<engine::EventSystem>();
  }
  ~InputTest() override { uitk::Stage::Reset(); }

  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    return o;
  }

  // A box collider of that size at a point ahead of the camera.
  std::shared_ptr<engine::GameObject> Box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1.0f),
                                          engine::Transform* parent = nullptr) {
    auto go = engine::GameObject::Create(name);
    if (parent != nullptr) go->transform().SetParent(parent, false);
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  void Down(float x = kCenterX, float y = kCenterY, int id = 0) {
    engine::Input::InjectTouch(id, {x, y}, engine::TouchAction::Down);
    Frames(1);
  }
  void Move(float x, float y, int id = 0) {
    engine::Input::InjectTouch(id, {x, y}, engine::TouchAction::Move);
    Frames(1);
  }
  void Up(float x = kCenterX, float y = kCenterY, int id = 0) {
    engine::Input::InjectTouch(id, {x, y}, engine::TouchAction::Up);
    Frames(1);
  }
  void Tap(float x = kCenterX, float y = kCenterY, int id = 0) {
    engine::Input::InjectTouch(id, {x, y}, engine::TouchAction::Down);
    engine::Input::InjectTouch(id, {x, y}, engine::TouchAction::Up);
    Frames(1);
  }
  // A press held for that long (game time from the frame that handled it), then released:
  // the release is handled in the first frame at or after the hold's end.
  void Hold(double seconds, float x = kCenterX, float y = kCenterY) {
    Down(x, y);
    const double pressed = engine::Time::timeAsDouble();
    while (engine::Time::timeAsDouble() + 1.0 / 45.0 - pressed < seconds - 1e-6) Frames(1);
    Up(x, y);
  }

  engine::Engine engine;
  std::shared_ptr<engine::GameObject> cameraObject;
  std::shared_ptr<engine::Camera> camera;
  std::shared_ptr<engine::PhysicsRaycaster> raycaster;
  std::shared_ptr<engine::EventSystem> eventSystem;
};

}  // namespace inputtest
