// The binding files of the domain libraries: each module's Lua side (the raw functions
// that read their own stack, and the registrations that need Lua values) lives in a
// <Module>Lua.cpp here, on top of the module, which itself knows nothing of Lua. Raw
// functions report a failure by throwing: the binding layer's one guarded trampoline
// raises the Lua error once their frames are gone.
#pragma once

#include <cstdint>
#include <functional>

struct lua_State;
typedef struct RavelinAoi RavelinAoi;

namespace client {

struct NetManagerHooks;

// A Lua state that a native library calls into, and the registry reference of its error
// handler (the library runs the handlers protected under it).
struct LuaHost {
  lua_State* L = nullptr;
  int errorRef = -2;  // LUA_NOREF
};

// AssetManagerLua.cpp
struct AssetManagerLua {
  // manager:InitDependency(bundleName, {names...}). Pushes true when a list was
  // registered, false for a wrong argument count or a bundle name that is not a string.
  // Entries that are neither strings nor numbers are skipped with a warning rather than
  // registered as names.
  static int InitDependency(lua_State* L);
};

// GameToolLua.cpp
struct GameToolLua {
  // Each pushes the binding layer's success flag true, then its result. The host calls
  // take the method name and an optional table of strings (numbers are taken as their
  // text); a method name that is not a string, or a table entry that is neither, raises a
  // Lua error that says which. Any other argument count calls nothing.
  static int CallAndroidFunc(lua_State* L);
  static int CallAndroidFuncBool(lua_State* L);
  static int CallAndroidFuncString(lua_State* L);
  static int CalliOSFunc(lua_State* L);
  static int CalliOSFuncString(lua_State* L);
  static int CalliOSFuncFloat(lua_State* L);
};

// JsonConverterLua.cpp
struct JsonConverterLua {
  // Takes one string, returns true and its Lua value (objects as tables by member name,
  // arrays as tables from 1, null members absent, null elements using up their index;
  // integers as Lua integers, except those above the 64-bit signed range, which become
  // numbers). A malformed text, or one nested deeper than JsonConverter::kMaxLuaDepth
  // arrays and objects, raises a Lua error.
  static int ParseJsonToLua(lua_State* L);
};

// NetManagerLua.cpp and AoiManagerLua.cpp: the bridges with exactly the members the
// scripts are written against.
void RegisterNetManager(lua_State* L);
void RegisterAoiManager(lua_State* L);

struct NetManagerLua {
  // A NetManager's hooks for the state that `host` gives when Start makes the native
  // object: the state and its error handler are registered with the object, and the pump
  // steps that state's collector by what the library's update allocated.
  static NetManagerHooks Hooks(std::function<LuaHost()> host);
};

struct AoiManagerLua {
  // Registers `host`'s state and error handler with a new grid.
  static std::function<void(RavelinAoi*)> Attach(LuaHost host);
};

// The script manager's main state and its "__G__TRACEBACK__" handler (ScriptEvents.cpp).
LuaHost ScriptLuaHost();

// SdkHelperLua.cpp
void RegisterSdkHelper(lua_State* L);
void RegisterSdkEvent(lua_State* L);

}  // namespace client
