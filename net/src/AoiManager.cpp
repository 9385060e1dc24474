#include "net/AoiManager.h"

#include <stdexcept>
#include <utility>

#include <lua.hpp>

namespace client {

namespace {

void RequireFunction(const lua::Ref& fn, const char* what) {
  if (fn.Type() != LUA_TFUNCTION) throw std::invalid_argument(std::string(what) + " must be a function");
}

}  // namespace

AoiManager::AoiManager() : AoiManager(ScriptLuaHost()) {}

AoiManager::AoiManager(LuaHost host) : _aoiPtr(AoiManager_Create()) {
  AoiManager_RegisterLuaState(_aoiPtr, host.L, host.errorRef);
}

void AoiManager::InitAoiInfo(std::int32_t width, std::int32_t height, std::int32_t zoneWidth, std::int32_t zoneHeight) {
  AoiManager_InitAoiInfo(_aoiPtr, width, height, zoneWidth, zoneHeight);
}

void AoiManager::RegisterLuaHandler(lua::Ref enterFunc, lua::Ref leaveFunc) {
  // A handler that is not a function would only fail, once per event, deep in an Update;
  // the script is told here instead.
  RequireFunction(enterFunc, "the enter handler");
  RequireFunction(leaveFunc, "the leave handler");
  // The library takes the new references before the old ones are released.
  std::swap(_enterFunc, enterFunc);
  std::swap(_leaveFunc, leaveFunc);
  AoiManager_RegisterLuaHandler(_aoiPtr, _enterFunc.id(), _leaveFunc.id());
}

std::int32_t AoiManager::AddObj(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t userData) {
  return AoiManager_AddObj(_aoiPtr, x, y, type, userData);
}

void AoiManager::UpdateObj(std::int32_t id, std::int32_t x, std::int32_t y) { AoiManager_UpdateObj(_aoiPtr, id, x, y); }

void AoiManager::DelObj(std::int32_t id) { AoiManager_DelObj(_aoiPtr, id); }

std::int32_t AoiManager::AddWatcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t mask) {
  return AoiManager_AddWatcher(_aoiPtr, x, y, w, h, mask);
}

void AoiManager::UpdateWatcher(std::int32_t id, std::int32_t x, std::int32_t y) {
  AoiManager_UpdateWatcher(_aoiPtr, id, x, y);
}

void AoiManager::DelWatcher(std::int32_t id) { AoiManager_DelWatcher(_aoiPtr, id); }

void AoiManager::GetAoiZoneObjs(std::int32_t id, const lua::Ref& luaFunc) {
  RequireFunction(luaFunc, "the zone-object handler");
  // The library calls the function before it returns, so the reference only has to live
  // for this call; it goes with the argument.
  AoiManager_GetAoiZoneObjs(_aoiPtr, id, luaFunc.id());
}

void AoiManager::Update() { AoiManager_Update(_aoiPtr); }

void AoiManager::Clear() { AoiManager_Clear(_aoiPtr); }

}  // namespace client
