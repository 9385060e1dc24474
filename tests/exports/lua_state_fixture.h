// A fresh engine and a Lua state started with a list of registrations, for suites that run
// script chunks against the export surface. Each case gets its own engine and state; a
// registration that fails (a base registered after its class, say) fails the set-up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"

namespace scripttest {

class LuaStateFixture : public ::testing::Test {
 protected:
  explicit LuaStateFixture(std::function<std::vector<lua::Binding>()> bindings) : _bindings(std::move(bindings)) {}

  void SetUp() override {
    engine::EngineOptions o;
    o.persistentDataPath = (dir.Path() / "w").string();
    eng = std::make_unique<engine::Engine>(o);
    state = std::make_unique<lua::MainState>();
    state->SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
    bool done = false;
    lua::StartOptions all;
    all.bindingsPerFrame = 1000;  // the whole list inside Start
    state->Start(_bindings(), {}, [&done] { done = true; }, all);
    ASSERT_TRUE(done);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }
  void TearDown() override {
    state.reset();
    eng.reset();
  }

  std::string Eval(const std::string& expr) { return testsupport::EvalText(*state, state->GetState(), expr); }
  // Runs a chunk and gives its first result as text ("<error>" when it failed).
  std::string Run(const std::string& chunk) { return Eval("(function() " + chunk + " end)()"); }
  // The message of the error a chunk raises ("<no error>" when it ran through).
  std::string ErrorOf(const std::string& chunk) {
    return Run("local ok, e = pcall(function() " + chunk + " end) return ok and '<no error>' or tostring(e)");
  }

  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<lua::MainState> state;
  std::vector<std::string> errors;

 private:
  std::function<std::vector<lua::Binding>()> _bindings;
};

}  // namespace scripttest
