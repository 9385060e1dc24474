/*
 * Connects the engine's component callbacks to the rest of the client. Start fills the
 * AppInterface slots with services of this component and then starts AppDelegate, to which the
 * frame, pause, focus and quit callbacks are forwarded. Native messages take a separate path: they
 * are parsed and then sent to SdkHelper or end the application.
 */
#include "core/GameClient.h"

#include "base/AppInterface.h"
#include "core/AppDelegate.h"
#include "core/NativeMessage.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace client {

void GameClient::Awake() {
  if (auto go = GetGameObject()) engine::Engine::Current().DontDestroyOnLoad(*go);
}

void GameClient::Start() {
  // The services are bound before anything else starts, so no manager can start a
  // routine on a component that does not exist yet.
  AppInterface::StartCoroutine = [this](engine::Routine r) { return StartCoroutine(std::move(r)); };
  AppInterface::StopCoroutine = [this](engine::RoutineHandle h) { StopCoroutine(h); };
  AppInterface::AddComponent = [this](const engine::ComponentType& type) -> std::shared_ptr<engine::Component> {
    auto go = GetGameObject();
    return go ? go->AddComponent(type) : nullptr;
  };
  AppDelegate::Instance().Start();
}

void GameClient::Update() { AppDelegate::Instance().Update(); }

// AppDelegate is torn down while the services are still bound, so its cleanup can still reach
// them. The slots are cleared afterwards because their lambdas hold a raw pointer to this
// component.
void GameClient::OnDestroy() {
  AppDelegate::Instance().Destroy();
  AppInterface::StartCoroutine = nullptr;
  AppInterface::StopCoroutine = nullptr;
  AppInterface::AddComponent = nullptr;
}

void GameClient::OnApplicationPause(bool paused) { AppDelegate::Instance().OnPause(paused); }
void GameClient::OnApplicationFocus(bool hasFocus) { AppDelegate::Instance().OnFocus(hasFocus); }
void GameClient::OnApplicationQuit() { AppDelegate::Instance().OnQuit(); }

void GameClient::OnNativeMessage(const std::string& msg) {
  // For example, "LoginSuccess#abc" becomes the event "LoginSuccess" with the parameter account =
  // "abc".
  NativeMessage m = NativeMessage::Parse(msg);
  switch (m.kind) {
    case NativeMessage::Kind::Event: SdkHelper::Instance().OnSdkEvent(m.event, std::move(m.params)); break;
    case NativeMessage::Kind::Quit: engine::Application::Quit(); break;
    case NativeMessage::Kind::Ignored: break;
  }
}

}  // namespace client
