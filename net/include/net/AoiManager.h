// The scripts' area-of-interest grid: objects and watchers on a map cut into zones, with
// enter and leave events handed to two script handlers. Every call goes to ravelin's grid
// with its handle unchanged; the grid's rules are the library's. It knows nothing of Lua:
// the binding side (exports/src/AoiManagerLua.cpp) registers the script state with the
// grid and hands it the handlers' registry references.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Singleton.h"
#include "ravelin/ravelin.h"

namespace client {

class AoiManager : public Singleton<AoiManager> {
 public:
  // Registers a script state with a grid just created (the binding side's).
  using Attach = std::function<void(RavelinAoi*)>;
  // What registers the script manager's state; set by the binding side
  // (ConnectScriptEvents), unset the grid gets no state.
  static inline Attach scriptAttach;

  // The enter and leave handlers as the library takes them: registry references, and the
  // binding side's owner that keeps them valid until it is released.
  struct Handlers {
    std::int32_t enter = 0;
    std::int32_t leave = 0;
    std::shared_ptr<const void> owner;
  };

  // Creates the native grid and registers the script manager's state with it.
  AoiManager();
  // The same with another state (suites).
  explicit AoiManager(const Attach& attach);
  AoiManager(const AoiManager&) = delete;
  AoiManager& operator=(const AoiManager&) = delete;

  RavelinAoi* AoiPtr() const { return _aoiPtr; }

  void InitAoiInfo(std::int32_t width, std::int32_t height, std::int32_t zoneWidth, std::int32_t zoneHeight);
  // Replaces the handlers (the binding side checks that they are functions); the library
  // takes the new references before the old owner is released.
  void SetHandlers(Handlers handlers);
  std::int32_t AddObj(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t userData);
  void UpdateObj(std::int32_t id, std::int32_t x, std::int32_t y);
  void DelObj(std::int32_t id);
  std::int32_t AddWatcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t mask);
  void UpdateWatcher(std::int32_t id, std::int32_t x, std::int32_t y);
  void DelWatcher(std::int32_t id);
  // The library calls the function of registry reference `funcRef` before this returns;
  // the reference is not kept.
  void GetAoiZoneObjs(std::int32_t id, std::int32_t funcRef);
  void Update();
  void Clear();
  // Kept for the scripts written against it: there is no such listing, so always nil.
  std::optional<std::string> GetWatcherListInfo() const { return std::nullopt; }

 private:
  RavelinAoi* _aoiPtr = nullptr;
  Handlers _handlers;
};

}  // namespace client
