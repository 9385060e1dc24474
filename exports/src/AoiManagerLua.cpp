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
  lua::Class<AoiManager>(L, "AoiManager")
      .Constructor<>()
      .Static("GetInstance", &AoiManager::GetInstance)
      .Method("Update", &AoiManager::Update)
      .Method("RegisterLuaHandler", &RegisterLuaHandler)
      .Method("InitAoiInfo", &AoiManager::InitAoiInfo)
      .Method("Clear", &AoiManager::Clear)
      .Method("AddObj", &AoiManager::AddObj)
      .Method("UpdateObj", &AoiManager::UpdateObj)
      .Method("DelObj", &AoiManager::DelObj)
      .Method("AddWatcher", &AoiManager::AddWatcher)
      .Method("UpdateWatcher", &AoiManager::UpdateWatcher)
      .Method("DelWatcher", &AoiManager::DelWatcher)
      .Method("GetAoiZoneObjs", &GetAoiZoneObjs)
      .Method("GetWatcherListInfo", &AoiManager::GetWatcherListInfo);
}

}  // namespace client
