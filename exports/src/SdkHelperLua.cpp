// The SDK bridge's Lua side: SdkHelper and its event record as the scripts see them, and
// the scripts' event table read into the texts the bridge queues.
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "ModuleLua.h"
#include "luabind/Luabind.h"
#include "sdk/SdkHelper.h"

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
      std::string text(s, len);
      lua_pop(L, 1);
      return text;
    }
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) ? "true" : "false";
    case LUA_TNIL:
      return "nil";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s: %p", luaL_typename(L, idx), lua_topointer(L, idx));
      return buf;
    }
  }
}

// An event from the scripts: every key and value of the table in its text form. Two keys
// of one text form (1 and "1") are an error raised to the script, and nothing is queued.
void DoSdkEvent(SdkHelper& self, const std::string& ev, const lua::Ref& paramTable) {
  std::map<std::string, std::string> params;
  lua_State* L = paramTable.state();
  if (L != nullptr && paramTable.Type() == LUA_TTABLE) {
    if (!lua_checkstack(L, 4)) throw std::runtime_error("SdkHelper.DoSdkEvent: Lua stack exhausted");
    const int top = lua_gettop(L);
    paramTable.Push(L);
    lua_pushnil(L);
    while (lua_next(L, top + 1) != 0) {
      std::string key = TextOf(L, -2);
      std::string value = TextOf(L, -1);
      lua_pop(L, 1);
      if (!params.emplace(std::move(key), std::move(value)).second) {
        const std::string dup = TextOf(L, -1);
        lua_settop(L, top);
        throw std::invalid_argument("SdkHelper.DoSdkEvent: two keys read as '" + dup + "'");
      }
    }
    lua_settop(L, top);
  } else if (paramTable.Type() != LUA_TNIL) {
    throw std::invalid_argument("SdkHelper.DoSdkEvent: the parameters must be a table");
  }
  self.DoSdkEvent(ev, std::move(params));
}

}  // namespace

void RegisterSdkHelper(lua_State* L) {
  lua::Class<SdkHelper>(L, "SdkHelper", "The bridge to the publisher's platform SDK behind the host activity.")
      .Constructor<>("Makes a helper (use GetInstance).")
      .Static("GetInstance", &SdkHelper::GetInstance, "The one SDK helper.")
      .Method("GetSdkTag", &SdkHelper::GetSdkTag, "The tag of the platform SDK the host carries.")
      .Method("GetDitchId", &SdkHelper::GetDitchId,
              "The distribution channel id: the client configuration value under GameConstants.DitchIdKey, or \"\".")
      .Extension("DoSdkEvent", &DoSdkEvent,
                 "(event, params) Sends an event with string parameters to the platform SDK.");
}

void RegisterSdkEvent(lua_State* L) {
  // A dotted name: the class table sits inside SdkHelper's, registered just before it.
  lua::Class<SdkEvent>(L, "SdkHelper.SdkEvent", "One platform SDK event: its name and its string parameters.")
      .Constructor<>("Makes an empty event.")
      .Field("_event", &SdkEvent::_event, "The event's name.")
      .Field("_params", &SdkEvent::_params, "The event's parameters, or nil.");
}

}  // namespace client
