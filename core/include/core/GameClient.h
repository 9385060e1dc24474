// The framework's one engine component: the bridge between the engine's lifecycle and
// the plain classes. It must be on an object of the first scene.
#pragma once

#include <string>

#include "engine/Component.h"

namespace client {

class GameClient final : public engine::Component {
 public:
  const char* TypeName() const override { return "GameClient"; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

  // A text message from the platform side; parsed into an SDK event.
  void OnNativeMessage(const std::string& msg);
};

}  // namespace client
