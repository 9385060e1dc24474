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
  // Null becomes nil, so a script that reads NetPtr before Start can test it with a plain `if`; a
  // light userdata holding null would count as true in Lua.
  static void Push(lua_State* L, RavelinNetwork* p) {
    if (p == nullptr)
      lua_pushnil(L);
    else
      lua_pushlightuserdata(L, p);
  }
  // A handle pushed as nil comes back as nullptr. No type is checked here: lua_touserdata also
  // returns the block address of a full userdata, which Score rules out.
  static RavelinNetwork* Get(lua_State* L, int i) { return static_cast<RavelinNetwork*>(lua_touserdata(L, i)); }
  // The || binds tighter than ?:, so light userdata and nil both score 2. Everything else scores
  // 0, including a full userdata and an absent argument, which Lua reports as none and not nil.
  static int Score(lua_State* L, int i) { return lua_islightuserdata(L, i) || lua_isnil(L, i) ? 2 : 0; }
};

}  // namespace lua

namespace client {

void RegisterNetManager(lua_State* L) {
  // Scripts call Start before Connect, ConnectAsyn or Disconnect, which pass on whatever NetPtr()
  // holds, null until then; Update simply returns while there is no handle. An object made through
  // the constructor has its own handle, handlers and threads, apart from the one GetInstance
  // gives.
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
      .Raw("RegisterLuaProtocal", &NetManager::RegisterLuaProtocal,
           "Registers protocol definitions with the native library (arguments as the library reads them).", "...: any",
           "boolean")
      .Raw("SendProtocal", &NetManager::SendProtocal,
           "Sends a protocol message over a connection (arguments as the library reads them).", "...: any", "boolean");
}

}  // namespace client
