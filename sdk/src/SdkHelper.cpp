/*
 * Queues SDK events for the scripts and passes user data to the host. OnSdkEvent and DoSdkEvent
 * append to the same queue, the latter after flattening a Lua table into pairs of text; Update
 * takes from the front. Start must run before SendUserData, which compares the tag fetched there.
 */
#include "sdk/SdkHelper.h"

#include <cstdio>
#include <stdexcept>

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "host/Activity.h"
#include "host/StringMap.h"
#include "luabind/Ref.h"
#include "script/ScriptManager.h"

namespace client {

namespace {

// The text form of a key or value, without calling __tostring: a script's metamethod could
// raise, and nothing here may be unwound by a Lua error.
std::string TextOf(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
      lua_pushvalue(L, idx);  // lua_tolstring changes a number in place; keep lua_next's key intact
      std::size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      // The explicit length keeps zero bytes inside a Lua string.
      std::string text(s, len);
      lua_pop(L, 1);
      return text;
    }
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
    case LUA_TNIL: return "nil";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s: %p", luaL_typename(L, idx), lua_topointer(L, idx));
      return buf;
    }
  }
}

}  // namespace

void SdkHelper::Start() {
  _sdkTag = host::Current()->CallString("GetSdkTag");
  _ditchId = GameConfig::GetClientConfig(std::string(GameConstants::DitchIdKey), "");
}

void SdkHelper::Update() {
  if (_sdkEventList.empty()) return;
  auto& sm = ScriptManager::Instance();
  if (!sm.IsLoadFinish()) return;
  // Taken off the queue before the call, so an event the handler queues goes behind the rest, and
  // a handler that fails is not given this one again.
  SdkEvent ev = std::move(_sdkEventList.front());
  _sdkEventList.pop_front();
  // The map converts to a fresh table; an event without parameters gets an empty one.
  static const std::map<std::string, std::string> kNone;
  sm.CallFunction("OnSdkEvent", ev._event, ev._params ? *ev._params : kNone);
}

void SdkHelper::OnSdkEvent(const std::string& ev, SdkParams param) { _sdkEventList.push_back({ev, std::move(param)}); }

void SdkHelper::DoSdkEvent(const std::string& ev, const lua::Ref& paramTable) {
  std::map<std::string, std::string> params;
  lua_State* L = paramTable.state();
  if (L != nullptr && paramTable.Type() == LUA_TTABLE) {
    // Four slots: the table, the key, the value, and the copy TextOf pushes.
    if (!lua_checkstack(L, 4)) throw std::runtime_error("SdkHelper.DoSdkEvent: Lua stack exhausted");
    const int top = lua_gettop(L);
    paramTable.Push(L);
    lua_pushnil(L);
    while (lua_next(L, top + 1) != 0) {
      std::string key = TextOf(L, -2);
      std::string value = TextOf(L, -1);
      lua_pop(L, 1);
      if (!params.emplace(std::move(key), std::move(value)).second) {
        // The key's text may have been moved from by now, so it is read again from the Lua key
        // still on the stack.
        const std::string dup = TextOf(L, -1);
        // The stack is restored before the exception leaves, as on the normal way out.
        lua_settop(L, top);
        throw std::invalid_argument("SdkHelper.DoSdkEvent: two keys read as '" + dup + "'");
      }
    }
    lua_settop(L, top);
  } else if (paramTable.Type() != LUA_TNIL) {
    throw std::invalid_argument("SdkHelper.DoSdkEvent: the parameters must be a table");
  }
  // Nil parameters arrive here as an empty map, not as an absent one.
  _sdkEventList.push_back({ev, std::move(params)});
}

void SdkHelper::SendUserData(const std::map<std::string, std::string>& paramList) {
  if (_sdkTag != kUserDataTag) return;
  host::StringMap map;
  for (const auto& [k, v] : paramList) map.Put(k, v);
  host::Current()->Call("CallSendUserData", &map);
}

}  // namespace client
