// A Lua state with the binding layer's error handler, the errors it reports kept for the
// test, and the engine log captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleLua.h"
#include "engine/Log.h"
#include "luabind/Luabind.h"

namespace nativetest {

class LuaBridgeFixture : public ::testing::Test {
 protected:
  LuaBridgeFixture();

  lua_State* L() const { return state.GetState(); }
  client::LuaHost Host() const { return {state.GetState(), state.GetErrorHandler()}; }
  // Runs a chunk; false (with the error kept) when it did not compile or raised.
  bool Run(const std::string& chunk);
  // The value of a Lua expression.
  template <class T>
  T Eval(const std::string& expr) {
    std::optional<lua::Ref> r = state.DoString("return " + expr, "=eval");
    EXPECT_TRUE(r.has_value()) << expr;
    if (!r || !r->IsValid()) return T{};
    lua_State* l = L();
    r->Push(l);
    T value = lua::Stack<T>::Get(l, -1);
    lua_pop(l, 1);
    return value;
  }
  std::string LastError() const { return errors.empty() ? std::string() : errors.back(); }

  engine::LogCapture log;
  lua::MainState state;
  std::vector<std::string> errors;
};

}  // namespace nativetest
