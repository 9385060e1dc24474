// The area-of-interest group of the C interface: the grid, and its events handed to the
// script's Lua handlers. Main thread only.
#include <lua.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "AoiGrid.h"
#include "Logger.h"
#include "ravelin/ravelin.h"

// The state behind one handle. L stays null until AoiManager_RegisterLuaState, and a reference of
// 0 or below counts as not registered.
struct RavelinAoi {
  ravelin::AoiGrid grid;
  lua_State* L = nullptr;
  int errRef = 0;
  int enterRef = 0;
  int leaveRef = 0;
  // Set while the handlers run, so that an inner AoiManager_Update cannot clear the events being
  // walked.
  bool inUpdate = false;
  std::vector<ravelin::AoiEvent> events;  // reused from one Update to the next
  // Used as a stack of lists: nested AoiManager_GetAoiZoneObjs calls each work on their own tail
  // of it.
  std::vector<ravelin::AoiObjectInfo> visible;
};

namespace {

// As with the network: handles are never freed, and stay reachable from here.
std::vector<RavelinAoi*>& Handles() {
  // The vector is made on first use and never deleted, so destruction at process exit does not
  // take the handles out of reach.
  static auto* handles = new std::vector<RavelinAoi*>();
  return *handles;
}
// Guards the list of handles only; the contents of a handle are used without a lock.
std::mutex g_handlesMutex;

// Logs the name of the export when the handle is null. Callers test it first, and its false result
// keeps them from touching the handle.
bool Check(const RavelinAoi* aoi, const char* call) {
  if (aoi != nullptr) return true;
  ravelin::LogLine(std::string(call) + ": no area-of-interest handle");
  return false;
}

// Pushes the registered error handler and returns its index, or 0 when there is none.
int PushMessageHandler(lua_State* L, int errRef) {
  // This also covers Lua's own markers for no reference, LUA_NOREF and LUA_REFNIL, which are
  // negative.
  if (errRef <= 0) return 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, errRef);
  // An absolute index stays right while the function and its arguments are pushed above it. Zero
  // tells lua_pcall to use no message handler.
  if (lua_isfunction(L, -1)) return lua_gettop(L);
  lua_pop(L, 1);
  return 0;
}

// Reads the error on top of the stack without popping it; the caller's lua_settop removes it. Only
// the first line is kept, so "boom" followed by a traceback on further lines gives "boom".
std::string ErrorText(lua_State* L) {
  // A number is reported by its type too, since lua_tolstring would convert it in place.
  if (lua_type(L, -1) != LUA_TSTRING) return std::string("(an error object of type ") + luaL_typename(L, -1) + ")";
  std::size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  const std::string_view text(s, n);
  return std::string(text.substr(0, text.find('\n')));
}

// Calls an enter or leave handler. Pushing integers allocates nothing, so no protected
// trampoline is needed around the pushes.
void CallEventHandler(RavelinAoi* aoi, int handler, const ravelin::AoiEvent& e) {
  lua_State* L = aoi->L;
  const int base = lua_gettop(L);
  // Six slots are needed at most: the message handler, the function and four arguments.
  if (!lua_checkstack(L, 8)) {
    ravelin::LogLine("AoiManager_Update: the Lua stack is exhausted; an event is dropped");
    return;
  }
  const int messageHandler = PushMessageHandler(L, aoi->errRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
  lua_pushinteger(L, e.watcher);
  lua_pushinteger(L, e.object);
  lua_pushinteger(L, e.type);
  lua_pushinteger(L, e.userData);
  if (lua_pcall(L, 4, 0, messageHandler) != LUA_OK) {
    ravelin::LogLine(std::string("AoiManager_Update: the ") + (e.enter ? "enter" : "leave") +
                     " handler raised an error: " + ErrorText(L));
  }
  // Drops the message handler and any error value, so a long run of events does not grow the
  // stack.
  lua_settop(L, base);
}

// The arguments of CallZoneHandler, passed as one pointer because a Lua C function receives
// nothing but the state.
struct ZoneCall {
  const ravelin::AoiObjectInfo* objects;
  std::size_t count;
  int handler;
  std::int32_t watcher;
};

// Protected: builds the list of objects (it allocates) and calls the handler with it.
int CallZoneHandler(lua_State* L) {
  const auto* call = static_cast<const ZoneCall*>(lua_touserdata(L, 1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, call->handler);
  lua_pushinteger(L, call->watcher);
  // From here on an allocation can raise a Lua error, which the lua_pcall in
  // AoiManager_GetAoiZoneObjs catches.
  lua_createtable(L, static_cast<int>(call->count), 0);
  for (std::size_t i = 0; i < call->count; ++i) {
    const ravelin::AoiObjectInfo& o = call->objects[i];
    lua_createtable(L, 0, 5);
    lua_pushinteger(L, o.id);
    lua_setfield(L, -2, "id");
    lua_pushinteger(L, o.type);
    lua_setfield(L, -2, "type");
    lua_pushinteger(L, o.userData);
    lua_setfield(L, -2, "userData");
    lua_pushinteger(L, o.x);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, o.y);
    lua_setfield(L, -2, "y");
    // Lua arrays start at 1, so objects[0] is stored at index 1.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The list is complete by now, and objects is not read again: a nested call from the handler may
  // grow the vector and move its storage. An error in the handler passes through to the outer
  // lua_pcall.
  lua_call(L, 2, 0);
  return 0;
}

}  // namespace

extern "C" {

RAVELIN_API RavelinAoi* AoiManager_Create(void) {
  auto* aoi = new RavelinAoi();
  std::lock_guard lock(g_handlesMutex);
  Handles().push_back(aoi);
  return aoi;
}

RAVELIN_API void AoiManager_RegisterLuaState(RavelinAoi* aoi, struct lua_State* L, int32_t errRef) {
  if (!Check(aoi, "AoiManager_RegisterLuaState")) return;
  aoi->L = L;
  aoi->errRef = errRef;
}

// The references are only stored. Replacing them releases nothing, so whoever registers them must
// keep them valid while they are in use.
RAVELIN_API void AoiManager_RegisterLuaHandler(RavelinAoi* aoi, int32_t enterHandler, int32_t leaveHandler) {
  if (!Check(aoi, "AoiManager_RegisterLuaHandler")) return;
  aoi->enterRef = enterHandler;
  aoi->leaveRef = leaveHandler;
}

RAVELIN_API void AoiManager_InitAoiInfo(RavelinAoi* aoi, int32_t mapW, int32_t mapH, int32_t zoneW, int32_t zoneH) {
  if (!Check(aoi, "AoiManager_InitAoiInfo")) return;
  std::string error;
  if (!aoi->grid.Init(mapW, mapH, zoneW, zoneH, error)) ravelin::LogLine("AoiManager_InitAoiInfo: " + error);
}

RAVELIN_API int32_t AoiManager_AddObj(RavelinAoi* aoi, int32_t x, int32_t y, int32_t type, int32_t userData) {
  if (!Check(aoi, "AoiManager_AddObj")) return 0;
  std::string error;
  // Id 0 is the sign of a refusal, with the reason in error.
  const int32_t id = aoi->grid.AddObject(x, y, type, userData, error);
  if (id == 0) ravelin::LogLine("AoiManager_AddObj: " + error);
  return id;
}

RAVELIN_API void AoiManager_UpdateObj(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y) {
  // With a null handle the condition stops at Check, so the grid is not reached and just one line
  // is logged.
  if (Check(aoi, "AoiManager_UpdateObj") && !aoi->grid.MoveObject(id, x, y))
    ravelin::LogLine("AoiManager_UpdateObj: no object " + std::to_string(id));
}

RAVELIN_API void AoiManager_DelObj(RavelinAoi* aoi, int32_t id) {
  if (Check(aoi, "AoiManager_DelObj") && !aoi->grid.RemoveObject(id))
    ravelin::LogLine("AoiManager_DelObj: no object " + std::to_string(id));
}

RAVELIN_API int32_t AoiManager_AddWatcher(RavelinAoi* aoi, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask) {
  if (!Check(aoi, "AoiManager_AddWatcher")) return 0;
  std::string error;
  const int32_t id = aoi->grid.AddWatcher(x, y, w, h, mask, error);
  if (id == 0) ravelin::LogLine("AoiManager_AddWatcher: " + error);
  return id;
}

RAVELIN_API void AoiManager_UpdateWatcher(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y) {
  if (Check(aoi, "AoiManager_UpdateWatcher") && !aoi->grid.MoveWatcher(id, x, y))
    ravelin::LogLine("AoiManager_UpdateWatcher: no watcher " + std::to_string(id));
}

RAVELIN_API void AoiManager_DelWatcher(RavelinAoi* aoi, int32_t id) {
  if (Check(aoi, "AoiManager_DelWatcher") && !aoi->grid.RemoveWatcher(id))
    ravelin::LogLine("AoiManager_DelWatcher: no watcher " + std::to_string(id));
}

RAVELIN_API void AoiManager_GetAoiZoneObjs(RavelinAoi* aoi, int32_t id, int32_t handler) {
  if (!Check(aoi, "AoiManager_GetAoiZoneObjs")) return;
  if (aoi->L == nullptr || handler <= 0) {
    ravelin::LogLine(aoi->L == nullptr ? "AoiManager_GetAoiZoneObjs: no Lua state is registered"
                                       : "AoiManager_GetAoiZoneObjs: no handler");
    return;
  }
  // A handler may call this again, so each call takes its own list past the caller's.
  const std::size_t first = aoi->visible.size();
  // The objects are added behind those of an outer call. If that call holds 3 and this one finds
  // 2, first is 3, the count is 2, and the final resize goes back to 3.
  if (!aoi->grid.Visible(id, aoi->visible)) {
    ravelin::LogLine("AoiManager_GetAoiZoneObjs: no watcher " + std::to_string(id) + "; the handler is not called");
    return;
  }
  // Lives on this function's stack, which is enough because lua_pcall returns before it goes out
  // of scope.
  const ZoneCall call{aoi->visible.data() + first, aoi->visible.size() - first, handler, id};
  lua_State* L = aoi->L;
  const int base = lua_gettop(L);
  if (lua_checkstack(L, 8)) {
    const int messageHandler = PushMessageHandler(L, aoi->errRef);
    lua_pushcfunction(L, &CallZoneHandler);
    lua_pushlightuserdata(L, const_cast<ZoneCall*>(&call));
    if (lua_pcall(L, 1, 0, messageHandler) != LUA_OK)
      ravelin::LogLine("AoiManager_GetAoiZoneObjs: the handler raised an error: " + ErrorText(L));
    lua_settop(L, base);
  } else {
    ravelin::LogLine("AoiManager_GetAoiZoneObjs: the Lua stack is exhausted");
  }
  // Reached after a handler error or a full Lua stack as well, so the outer call's list is always
  // restored.
  aoi->visible.resize(first);
}

RAVELIN_API int32_t AoiManager_Update(RavelinAoi* aoi) {
  if (!Check(aoi, "AoiManager_Update")) return 0;
  if (aoi->inUpdate) {
    ravelin::LogLine("AoiManager_Update: called from inside an enter or leave handler; the inner call does nothing");
    return 0;
  }
  aoi->events.clear();
  aoi->grid.Update(aoi->events);
  const auto count = static_cast<int32_t>(aoi->events.size());
  // Comes before the check of the handlers, so an update with nothing to report logs nothing even
  // when none are registered.
  if (aoi->events.empty()) return 0;
  if (aoi->L == nullptr || aoi->enterRef <= 0 || aoi->leaveRef <= 0) {
    ravelin::LogLine(
        "AoiManager_Update: " + std::to_string(count) + " event(s) not delivered: " +
        (aoi->L == nullptr ? "no Lua state is registered" : "the enter and leave handlers are not both registered"));
    // The count is returned although no handler ran, so a nonzero result does not prove delivery.
    return count;
  }
  // The handlers may move, add and remove entries (that is for the next Update) but they
  // work on a list of their own: the grid's state for this Update is already settled.
  aoi->inUpdate = true;
  // The reference is read again for each event, so handlers registered from inside a handler take
  // over from the next event. An error in one handler is logged and the loop goes on.
  for (const ravelin::AoiEvent& e : aoi->events) CallEventHandler(aoi, e.enter ? aoi->enterRef : aoi->leaveRef, e);
  aoi->inUpdate = false;
  return count;
}

// Leaves the collected events alone: when a handler calls this, the rest of the running update is
// still delivered.
RAVELIN_API void AoiManager_Clear(RavelinAoi* aoi) {
  if (Check(aoi, "AoiManager_Clear")) aoi->grid.Clear();
}

}  // extern "C"
