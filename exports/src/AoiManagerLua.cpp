// AoiManager as the scripts see it: exactly the members they are written against.
#include "ModuleLua.h"
#include "luabind/Luabind.h"
#include "net/AoiManager.h"

namespace client {

void RegisterAoiManager(lua_State* L) {
  lua::Class<AoiManager>(L, "AoiManager")
      .Constructor<>()
      .Static("GetInstance", &AoiManager::GetInstance)
      .Method("Update", &AoiManager::Update)
      .Method("RegisterLuaHandler", &AoiManager::RegisterLuaHandler)
      .Method("InitAoiInfo", &AoiManager::InitAoiInfo)
      .Method("Clear", &AoiManager::Clear)
      .Method("AddObj", &AoiManager::AddObj)
      .Method("UpdateObj", &AoiManager::UpdateObj)
      .Method("DelObj", &AoiManager::DelObj)
      .Method("AddWatcher", &AoiManager::AddWatcher)
      .Method("UpdateWatcher", &AoiManager::UpdateWatcher)
      .Method("DelWatcher", &AoiManager::DelWatcher)
      .Method("GetAoiZoneObjs", &AoiManager::GetAoiZoneObjs)
      .Method("GetWatcherListInfo", &AoiManager::GetWatcherListInfo);
}

}  // namespace client
