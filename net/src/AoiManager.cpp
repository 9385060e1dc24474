/*
 * Forwards area-of-interest calls to one native grid, created in the constructor and reached
 * through the same handle from then on. Construction settles the script state first; SetHandlers
 * supplies the callbacks later. Ids from AddObj and AddWatcher come straight from the library and
 * go back to it unchecked.
 */
#include "net/AoiManager.h"

#include <utility>

namespace client {

namespace {

// The library's "no reference" (Lua's LUA_NOREF): the error handler of a missing state.
constexpr std::int32_t kNoRef = -2;

}  // namespace

// scriptAttach is read at this moment, so one set later does not reach this grid.
AoiManager::AoiManager() : AoiManager(scriptAttach) {}

AoiManager::AoiManager(const Attach& attach) : _aoiPtr(AoiManager_Create()) {
  // An empty std::function tests false, and calling it would throw std::bad_function_call, so the
  // grid is then registered with a null state.
  if (attach)
    attach(_aoiPtr);
  else
    AoiManager_RegisterLuaState(_aoiPtr, nullptr, kNoRef);
}

void AoiManager::InitAoiInfo(std::int32_t width, std::int32_t height, std::int32_t zoneWidth, std::int32_t zoneHeight) {
  AoiManager_InitAoiInfo(_aoiPtr, width, height, zoneWidth, zoneHeight);
}

void AoiManager::SetHandlers(Handlers handlers) {
  // The library takes the new references before the old ones are released (with the
  // argument, on return).
  std::swap(_handlers, handlers);
  // After the swap _handlers holds the new references and `handlers` the old ones.
  AoiManager_RegisterLuaHandler(_aoiPtr, _handlers.enter, _handlers.leave);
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

void AoiManager::GetAoiZoneObjs(std::int32_t id, std::int32_t funcRef) {
  AoiManager_GetAoiZoneObjs(_aoiPtr, id, funcRef);
}

void AoiManager::Update() { AoiManager_Update(_aoiPtr); }

void AoiManager::Clear() { AoiManager_Clear(_aoiPtr); }

}  // namespace client
