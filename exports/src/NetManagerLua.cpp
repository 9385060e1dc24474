// NetManager as the scripts see it: exactly the members they are written against.
#include <lua.hpp>

#include "ModuleLua.h"
#include "luabind/Luabind.h"
#include "net/NetManager.h"
#include "ravelin/ravelin.h"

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

namespace {

// This frame owns nothing with a destructor: the library raises Lua errors (a longjmp)
// for a definition or a table that does not fit.
int CallProtocol(lua_State* L, int argCount, bool (*call)(RavelinNetwork*), const char* name) {
  NetManager* self = lua::Stack<NetManager*>::Get(L, 1);
  if (self == nullptr) return luaL_error(L, "NetManager.%s: call it as a method (net:%s(...))", name, name);
  RavelinNetwork* net = self->NetPtr();
  if (net == nullptr) return luaL_error(L, "NetManager.%s: the network is not started", name);
  // The library reads its arguments from the top of the main state's stack; in a coroutine
  // it would read another stack.
  if (lua_pushthread(L) != 1) return luaL_error(L, "NetManager.%s: call it from the main coroutine", name);
  lua_pop(L, 1);
  if (lua_gettop(L) < 1 + argCount)
    return luaL_error(L, "NetManager.%s: %d argument(s) expected, got %d", name, argCount, lua_gettop(L) - 1);
  // Exactly the arguments on top: extra ones would shift what the library reads.
  lua_settop(L, 1 + argCount);
  const bool result = call(net);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, result);
  return 2;
}

// net:RegisterLuaProtocal(defs) and net:SendProtocal(id, message, table). They push true
// and the library's result.
int RegisterLuaProtocal(lua_State* L) {
  return CallProtocol(L, 1, &NetWork_RegisterLuaProtocal, "RegisterLuaProtocal");
}
int SendProtocal(lua_State* L) { return CallProtocol(L, 3, &NetWork_SendLuaProtocal, "SendProtocal"); }

}  // namespace

void RegisterNetManager(lua_State* L) {
  lua::Class<NetManager>(
      L, "NetManager", "The bridge to the game server through ravelin: connections, protocol messages, the heart beat.")
      .Constructor<>()
      .Static("GetInstance", &NetManager::GetInstance, "The one network bridge.")
      .Method("Start", &NetManager::Start, "Starts the native network library and its update thread.")
      .Method("Update", &NetManager::Update, "Pumps the network: runs the scripts' handlers of what arrived.")
      .Method("Stop", &NetManager::Stop, "Stops the threads and the library.")
      .Method("Connect", &NetManager::Connect,
              "(ip, port) Connects and waits; the connection id (negative on failure).")
      .Method("ConnectAsyn", &NetManager::ConnectAsyn,
              "(ip, port, timeout) Starts a connection; its id, the connect handler reports the result.")
      .Method("Disconnect", &NetManager::Disconnect, "(id) Closes a connection.")
      .Method("SetHeartBeatEnable", &NetManager::SetHeartBeatEnable,
              "(isEnable, duration, durationTimeSec) Switches the heart beat on or off, with its period.")
      .Method("SetHeartBeatInfo", &NetManager::SetHeartBeatInfo,
              "(netId, cmdId) The connection and command the heart beat sends.")
      .Method("RegisterLuaHandler", &NetManager::RegisterLuaHandler,
              "(onConnect, onDisconnect, onReceive) The Lua functions the network calls.")
      .Property("NetPtr", &NetManager::NetPtr, "The native library's network handle.")
      .Raw("RegisterLuaProtocal", &RegisterLuaProtocal,
           "Registers protocol definitions with the native library (arguments as the library reads them).", "...: any",
           "boolean")
      .Raw("SendProtocal", &SendProtocal,
           "Sends a protocol message over a connection (arguments as the library reads them).", "...: any", "boolean");
}

}  // namespace client
