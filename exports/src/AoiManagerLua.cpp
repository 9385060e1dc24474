// AoiManager as the scripts see it: exactly the members they are written against.
#include "ModuleLua.h"
#include "luabind/Luabind.h"
#include "net/AoiManager.h"

namespace client {

// Adds AoiManager to the Lua state one chained call at a time. GetInstance is registered as a
// static, so a script calls it with a dot and then calls the other methods with a colon on the
// object it returns. Scripts use the registered names as they stand, so renaming one here breaks
// the scripts that use it, even when the C++ method keeps its name.
void RegisterAoiManager(lua_State* L) {
  // The empty constructor also lets a script make an AoiManager of its own, a different object
  // from the one GetInstance returns.
  lua::Class<AoiManager>(
      L, "AoiManager",
      "The bridge to ravelin's area-of-interest service: objects, watchers and the enter and leave handlers.")
      .Constructor<>()
      .Static("GetInstance", &AoiManager::GetInstance, "The one area-of-interest bridge.")
      .Method("Update", &AoiManager::Update, "Runs the service's pending enter and leave handlers.")
      .Method("RegisterLuaHandler", &AoiManager::RegisterLuaHandler,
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
      .Method("GetAoiZoneObjs", &AoiManager::GetAoiZoneObjs,
              "(id, handler) Calls handler with the objects a watcher sees.")
      .Method("GetWatcherListInfo", &AoiManager::GetWatcherListInfo, "A text listing the watchers, or nil.");
}

}  // namespace client
