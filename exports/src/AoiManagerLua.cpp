// AoiManager as the scripts see it: exactly the members they are written against, and
// what ties it to a Lua state (the state registered with the grid, the handlers'
// references).
#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ModuleLua.h"
#include "luabind/Luabind.h"
#include "net/AoiManager.h"
#include "ravelin/ravelin.h"

namespace client {

namespace {

void RequireFunction(const lua::Ref& fn, const char* what) {
  if (fn.Type() != LUA_TFUNCTION) throw std::invalid_argument(std::string(what) + " must be a function");
}

// aoi:RegisterLuaHandler(enter, leave).
void RegisterLuaHandler(AoiManager& self, lua::Ref enterFunc, lua::Ref leaveFunc) {
  // A handler that is not a function would only fail, once per event, deep in an Update;
  // the script is told here instead.
  RequireFunction(enterFunc, "the enter handler");
  RequireFunction(leaveFunc, "the leave handler");
  AoiManager::Handlers handlers{enterFunc.id(), leaveFunc.id(), nullptr};
  struct Owner {
    lua::Ref enter, leave;
  };
  handlers.owner = std::make_shared<const Owner>(Owner{std::move(enterFunc), std::move(leaveFunc)});
  // The grid takes the new references before the manager releases the old owner.
  self.SetHandlers(std::move(handlers));
}

// aoi:GetAoiZoneObjs(watcher, func).
void GetAoiZoneObjs(AoiManager& self, std::int32_t id, const lua::Ref& luaFunc) {
  RequireFunction(luaFunc, "the zone-object handler");
  // The library calls the function before it returns, so the reference only has to live
  // for this call; it goes with the argument.
  self.GetAoiZoneObjs(id, luaFunc.id());
}

}  // namespace

std::function<void(RavelinAoi*)> AoiManagerLua::Attach(LuaHost host) {
  return [host](RavelinAoi* aoi) { AoiManager_RegisterLuaState(aoi, host.L, host.errorRef); };
}

void RegisterAoiManager(lua_State* L) {
  lua::Class<AoiManager>(
      L, "AoiManager",
      "The bridge to ravelin's area-of-interest service: objects, watchers and the enter and leave handlers.")
      .Constructor<>("Makes a bridge of its own (use GetInstance).")
      .Static("GetInstance", &AoiManager::GetInstance, "The one area-of-interest bridge.")
      .Method("Update", &AoiManager::Update, "Runs the service's pending enter and leave handlers.")
      .Method("RegisterLuaHandler", &RegisterLuaHandler,
              "(onEnter, onLeave) The Lua functions called when objects enter or leave a watcher.")
      .Method("InitAoiInfo", &AoiManager::InitAoiInfo, "(mapW, mapH, zoneW, zoneH) The map and zone sizes.")
      .Method("Clear", &AoiManager::Clear, "Removes every object and watcher.")
      .Method("AddObj", &AoiManager::AddObj, "(x, y, type, userData) Adds an object; its id.")
      .Method("UpdateObj", &AoiManager::UpdateObj, "(id, x, y) Moves an object.")
      .Method("DelObj", &AoiManager::DelObj, "(id) Removes an object.")
      .Method("AddWatcher", &AoiManager::AddWatcher,
              "(x, y, w, h, mask) Adds a watcher of a rectangle for object types in mask; its id.")
      .Method("UpdateWatcher", &AoiManager::UpdateWatcher, "(id, x, y) Moves a watcher.")
      .Method("DelWatcher", &AoiManager::DelWatcher, "(id) Removes a watcher.")
      .Method("GetAoiZoneObjs", &GetAoiZoneObjs,
              "(id, handler) Calls handler with the objects a watcher sees.")
      .Method("GetWatcherListInfo", &AoiManager::GetWatcherListInfo, "A text listing the watchers, or nil.");
}

}  // namespace client
