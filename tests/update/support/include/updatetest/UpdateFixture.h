// An engine over fresh directories with an entry component whose routines the framework
// starts through AppInterface, as GameClient binds it in the application.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "base/AppInterface.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "testsupport/TestSupport.h"

namespace updatetest {

class EntryComponent : public engine::Component {};

class EngineFixture : public ::testing::Test {
 protected:
  // Under the virtual clock each frame waits for the network work in flight; a suite
  // that shows what frames do while a transfer stalls passes false.
  explicit EngineFixture(bool virtualWaitsForNetwork = true)
      : engine(engine::EngineOptions{.streamingAssetsPath = app.Str(),
                                     .persistentDataPath = data.Str(),
                                     .virtualWaitsForNetwork = virtualWaitsForNetwork}) {
    entry = engine::GameObject::Create("GameClient")->AddComponent<EntryComponent>();
    client::AppInterface::StartCoroutine = [c = entry.get()](engine::Routine r) { return c->StartCoroutine(std::move(r)); };
    client::AppInterface::StopCoroutine = [c = entry.get()](engine::RoutineHandle h) { c->StopCoroutine(h); };
  }
  ~EngineFixture() override {
    client::AppInterface::StartCoroutine = nullptr;
    client::AppInterface::StopCoroutine = nullptr;
  }

  // Runs frames until done() holds or the wall-time bound passes; returns the frames run.
  // Each frame yields the processor a little, since the work being waited for is on the
  // engine's network thread, the downloaders' workers or the server's threads.
  int RunUntil(const std::function<bool()>& done, double maxSeconds = 20.0) {
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      engine.RunFrame();
      ++frames;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return frames;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }

  testsupport::TempDir app;
  testsupport::TempDir data;
  engine::Engine engine;
  std::shared_ptr<EntryComponent> entry;
};

}  // namespace updatetest
