/*
 * Runs Lua chunks for the tests and copies the text of reported errors into errors.
 */
#include "lua_bridge_fixture.h"

namespace nativetest {

LuaBridgeFixture::LuaBridgeFixture() {
  state.SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
}

bool LuaBridgeFixture::Run(const std::string& chunk) { return state.DoString(chunk, "=test").has_value(); }

}  // namespace nativetest
