// The scripts' area-of-interest grid: objects and watchers on a map cut into zones, with
// enter and leave events handed to two Lua handlers. Every call goes to ravelin's grid
// with its handle unchanged; the grid's rules are the library's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Singleton.h"
#include "luabind/Ref.h"
#include "net/NetManager.h"
#include "ravelin/ravelin.h"

namespace client {

class AoiManager : public Singleton<AoiManager> {
 public:
  // Creates the native grid and registers the script manager's state with it.
  AoiManager();
  // The same with another Lua state (suites).
  explicit AoiManager(LuaHost host);
  AoiManager(const AoiManager&) = delete;
  AoiManager& operator=(const AoiManager&) = delete;

  RavelinAoi* AoiPtr() const { return _aoiPtr; }

  void InitAoiInfo(std::int32_t width, std::int32_t height, std::int32_t zoneWidth, std::int32_t zoneHeight);
  void RegisterLuaHandler(lua::Ref enterFunc, lua::Ref leaveFunc);
  std::int32_t AddObj(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t userData);
  void UpdateObj(std::int32_t id, std::int32_t x, std::int32_t y);
  void DelObj(std::int32_t id);
  std::int32_t AddWatcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t mask);
  void UpdateWatcher(std::int32_t id, std::int32_t x, std::int32_t y);
  void DelWatcher(std::int32_t id);
  // The library calls luaFunc before this returns; the function is not kept.
  void GetAoiZoneObjs(std::int32_t id, const lua::Ref& luaFunc);
  void Update();
  void Clear();
  // Kept for the scripts written against it: there is no such listing, so always nil.
  std::optional<std::string> GetWatcherListInfo() const { return std::nullopt; }

 private:
  RavelinAoi* _aoiPtr = nullptr;
  lua::Ref _enterFunc;
  lua::Ref _leaveFunc;
};

void RegisterAoiManager(lua_State* L);

}  // namespace client
