// NetManager as the scripts see it: exactly the members they are written against.
#include <lua.hpp>

#include "luabind/Luabind.h"
#include "net/NetManager.h"

namespace lua {

// The native handle reaches the scripts as an opaque light userdata: they may hold and
// compare it, never look inside.
template <>
struct Stack<RavelinNetwork*> {
  static constexpr bool kValue = false;
  static void Push(lua_State* L, RavelinNetwork* p) {
    if (p == nullptr)
      lua_pushnil(L);
    else
      lua_pushlightuserdata(L, p);
  }
  static RavelinNetwork* Get(lua_State* L, int i) { return static_cast<RavelinNetwork*>(lua_touserdata(L, i)); }
  static int Score(lua_State* L, int i) { return lua_islightuserdata(L, i) || lua_isnil(L, i) ? 2 : 0; }
};

}  // namespace lua

namespace client {

void RegisterNetManager(lua_State* L) {
  lua::Class<NetManager>(L, "NetManager")
      .Constructor<>()
      .Static("GetInstance", &NetManager::GetInstance)
      .Method("Start", &NetManager::Start)
      .Method("Update", &NetManager::Update)
      .Method("Stop", &NetManager::Stop)
      .Method("Connect", &NetManager::Connect)
      .Method("ConnectAsyn", &NetManager::ConnectAsyn)
      .Method("Disconnect", &NetManager::Disconnect)
      .Method("SetHeartBeatEnable", &NetManager::SetHeartBeatEnable)
      .Method("SetHeartBeatInfo", &NetManager::SetHeartBeatInfo)
      .Method("RegisterLuaHandler", &NetManager::RegisterLuaHandler)
      .Property("NetPtr", &NetManager::NetPtr)
      .Raw("RegisterLuaProtocal", &NetManager::RegisterLuaProtocal)
      .Raw("SendProtocal", &NetManager::SendProtocal);
}

}  // namespace client
