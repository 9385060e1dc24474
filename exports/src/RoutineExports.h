// Object destruction and Lua functions run as frame routines, for the scripts.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "luabind/Ref.h"

struct lua_State;

namespace client {

class EngineObjectExtension {
 public:
  // Object.Destroy(obj[, delay]): at the end of the current phase, or after delay seconds
  // of game time. A transform stands for its scene object (the engine never destroys a
  // transform alone). nil or an object already destroyed: nothing.
  static int Destroy_s(lua_State* L);
};

class EngineExtension {
 public:
  // mb:StartCoroutine(func): runs func as a Lua coroutine driven by a frame routine on mb
  // and returns the routine's handle. What the coroutine yields is waited for: nil (or
  // nothing) the next frame; an engine.WaitForSeconds, engine.WaitForEndOfFrame or
  // engine.WaitUntil; a web request or an operation; an unstarted engine.Routine (run as a
  // nested routine on mb) or the engine.RoutineHandle of a running one, after which the Lua
  // coroutine resumes at once. Anything else waits one frame. A Lua error ends the routine
  // and is reported through the state's error delegate; destroying mb ends it and lets the
  // Lua coroutine be collected.
  static engine::RoutineHandle StartCoroutine(const std::shared_ptr<engine::Component>& mb, lua::Ref func,
                                              lua_State* L);
};

// Destroy on engine.Object (registers engine.Object when it is not yet).
void RegisterEngineObjectExtension(lua_State* L);
// engine.WaitForSeconds(seconds), engine.WaitForEndOfFrame(), engine.WaitUntil(predicate).
void RegisterWaits(lua_State* L);
// StartCoroutine on engine.Component (registered under that name when it is not yet; needs
// engine.Object).
void RegisterEngineExtension(lua_State* L);

}  // namespace client
