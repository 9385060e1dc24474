#include "RoutineExports.h"

#include <lua.hpp>

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/WebRequest.h"
#include "luabind/Luabind.h"

namespace client {

namespace {

int NoMatch(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_pushliteral(L, "No matched override function to call");
  return 2;
}

// What a Lua coroutine yielded, as something the engine waits for.
struct Wait {
  enum class Kind : std::uint8_t { NextFrame, Seconds, EndOfFrame, Until, Web, Operation, Routine, Running };
  Kind kind = Kind::NextFrame;
  float seconds = 0.0f;
  std::function<bool()> until;
  std::shared_ptr<engine::WebRequest> web;
  std::shared_ptr<engine::AsyncOperation> operation;
  engine::Routine routine;
  engine::RoutineHandle running;
};

template <class T>
T* ValueAt(lua_State* co, const lua::detail::Box* box) {
  if (!lua::detail::ChainHas(box->cls, typeid(T))) return nullptr;
  return lua::Stack<T*>::Get(co, 1);
}

// Reads the first yielded value (the others are ignored, as the engine waits for one thing)
// and clears the coroutine's stack for the next resume. Any value the engine cannot wait
// for (a number, a table, some other object) waits one frame, as nil does.
void TakeWait(lua_State* co, Wait& w) {
  w.kind = Wait::Kind::NextFrame;
  const lua::detail::Box* box = lua_gettop(co) >= 1 ? lua::detail::ToBox(co, 1) : nullptr;
  if (box != nullptr) {
    try {
      if (auto* s = ValueAt<engine::WaitForSeconds>(co, box)) {
        // NaN (0/0 in a script's sum) compares false with every time: it would wait for
        // ever. It waits as no time does, as the engine's delays treat it.
        w.kind = Wait::Kind::Seconds;
        w.seconds = std::isnan(s->seconds) ? 0.0f : s->seconds;
      } else if (ValueAt<engine::EndOfFrame>(co, box) != nullptr) {
        w.kind = Wait::Kind::EndOfFrame;
      } else if (auto* u = ValueAt<engine::WaitUntil>(co, box)) {
        w.kind = Wait::Kind::Until;
        w.until = u->ready;
      } else if (auto* r = ValueAt<engine::Routine>(co, box)) {
        // An unstarted routine is taken out of the script's value: it runs once.
        if (r->IsValid()) {
          w.kind = Wait::Kind::Routine;
          w.routine = std::move(*r);
        }
      } else if (auto* h = ValueAt<engine::RoutineHandle>(co, box)) {
        w.kind = Wait::Kind::Running;
        w.running = *h;
      } else if (lua::detail::ChainHas(box->cls, typeid(engine::WebRequest))) {
        w.web = lua::Stack<std::shared_ptr<engine::WebRequest>>::Get(co, 1);
        if (w.web) w.kind = Wait::Kind::Web;
      } else if (lua::detail::ChainHas(box->cls, typeid(engine::AsyncOperation))) {
        w.operation = lua::Stack<std::shared_ptr<engine::AsyncOperation>>::Get(co, 1);
        if (w.operation) w.kind = Wait::Kind::Operation;
      }
    } catch (const std::exception&) {
      // A borrowed request or operation cannot be held across frames: a frame's wait.
      w.kind = Wait::Kind::NextFrame;
    }
  }
  lua_settop(co, 0);
}

// A Lua error inside the coroutine: its message with the coroutine's own stack trace goes
// to the state's error delegate (the script manager's error path), as an error in any other
// call into Lua does.
void ReportError(lua_State* L, lua_State* co) {
  if (L == nullptr || !lua_checkstack(L, 3)) return;
  std::size_t len = 0;
  const char* msg = lua_tolstring(co, -1, &len);
  if (msg == nullptr) {
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(co, -1));
  } else {
    lua_pushlstring(L, msg, len);
  }
  luaL_traceback(L, co, lua_tostring(L, -1), 0);
  const char* text = lua_tolstring(L, -1, &len);
  lua::detail::Report(L, std::string_view(text, len));
  lua_pop(L, 2);
}

// Pushes a break marker's values onto the coroutine as the results of its yield; gives how
// many. A value that cannot reach Lua (an object of no registered class) arrives as nil.
int PushValues(lua_State* co, const std::vector<engine::RoutineValue>& values) {
  if (values.empty()) return 0;
  if (!lua_checkstack(co, static_cast<int>(values.size()) + 2)) return 0;
  for (const auto& v : values) {
    const int top = lua_gettop(co);
    try {
      std::visit(
          [co](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
              lua_pushnil(co);
            else
              lua::Push(co, x);
          },
          v);
    } catch (const std::exception&) {
      lua_settop(co, top);
      lua_pushnil(co);
    }
  }
  return static_cast<int>(values.size());
}

// Owns the coroutine frame of a nested routine while the Lua routine steps it, so that the
// frame goes with the Lua routine when that is stopped in the middle.
struct NestedFrame {
  explicit NestedFrame(engine::Routine::Handle handle) : h(handle) {}
  NestedFrame(const NestedFrame&) = delete;
  NestedFrame& operator=(const NestedFrame&) = delete;
  ~NestedFrame() {
    if (h) h.destroy();
  }
  engine::Routine::Handle h;
};

// The engine routine that drives one Lua coroutine. The coroutine is anchored in the
// registry by `thread` for as long as this frame lives, so it cannot be collected while it
// is waiting; the frame goes when the coroutine ends, fails, or the owner dies, and with it
// the anchor.
//
// An unstarted routine that the coroutine yields is stepped here, each of its waits waited
// for in turn, so that the Lua coroutine resumes in the very step in which the nested
// routine ends (with no values). A step of it that ends on a break marker
// (co_await engine::Break{values}) ends the waiting there: the nested routine goes, and the
// Lua coroutine resumes at once with the marker's values as the results of its yield.
//
// The first step runs inside the script's call of StartCoroutine, so it resumes from the
// calling thread: Lua then counts the nesting, and a coroutine that starts another at once,
// and so on, meets Lua's depth error instead of overflowing the native stack. Later steps
// come from the engine's frame, where no Lua call is under them.
engine::Routine DriveLua(lua::Ref thread, lua_State* co, std::uint64_t ownerId, lua_State* caller) {
  Wait w;
  std::vector<engine::RoutineValue> pending;  // a break marker's values, for the next resume
  for (;;) {
    // The state may have been closed while the routine waited.
    if (!thread.IsValid()) co_return;
    // A script may take the coroutine (coroutine.running) and resume it itself; one it ran
    // to its end, or into an error that its own resume received, is over for us too.
    if (caller == nullptr && lua_status(co) != LUA_YIELD) co_return;
    const int nargs = PushValues(co, pending);
    pending.clear();
    const int status = lua_resume(co, std::exchange(caller, nullptr), nargs);
    if (status == LUA_OK) co_return;
    if (status != LUA_YIELD) {
      ReportError(thread.state(), co);
      co_return;
    }
    TakeWait(co, w);
    switch (w.kind) {
      case Wait::Kind::NextFrame:
        co_await engine::NextFrame{};
        break;
      case Wait::Kind::Seconds:
        co_await engine::WaitForSeconds{w.seconds};
        break;
      case Wait::Kind::EndOfFrame:
        co_await engine::EndOfFrame{};
        break;
      case Wait::Kind::Until:
        // The predicate stays in w; the wait only refers to it. (GCC 12 does not move a
        // std::function out of a temporary in a co_await operand soundly, so no
        // temporary here owns anything.)
        co_await engine::WaitUntil{[&w] { return !w.until || w.until(); }};
        break;
      case Wait::Kind::Web:
        co_await w.web;
        break;
      case Wait::Kind::Operation:
        co_await w.operation;
        break;
      case Wait::Kind::Routine: {
        NestedFrame nested(w.routine.Release());
        auto& p = nested.h.promise();
        p.ownerId = ownerId;  // what it starts in turn runs on mb too
        for (;;) {
          p.ClearWait();
          nested.h.resume();
          if (p.error) {
            try {
              std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
              engine::Log::Error("Routine failed: {}", e.what());
            } catch (...) {
              engine::Log::Error("Routine failed with an unknown exception");
            }
            break;
          }
          if (nested.h.done()) break;
          if (p.broke) {
            pending = std::move(p.breakValues);
            break;
          }
          switch (p.wait) {
            case engine::Routine::WaitKind::Seconds:
              co_await engine::WaitForSeconds{static_cast<float>(p.until - engine::Time::timeAsDouble())};
              break;
            case engine::Routine::WaitKind::EndOfFrame:
              co_await engine::EndOfFrame{};
              break;
            case engine::Routine::WaitKind::Web:
              co_await p.web;
              break;
            case engine::Routine::WaitKind::Operation:
              co_await p.operation;
              break;
            case engine::Routine::WaitKind::Routine:
              co_await p.child;
              break;
            case engine::Routine::WaitKind::Until:
              co_await engine::WaitUntil{[&p] { return !p.predicate || p.predicate(); }};
              break;
            case engine::Routine::WaitKind::NextFrame:
            case engine::Routine::WaitKind::None:
              co_await engine::NextFrame{};
              break;
          }
        }
        break;
      }
      case Wait::Kind::Running:
        co_await w.running;
        break;
    }
    w.web.reset();
    w.operation.reset();
    w.until = nullptr;
  }
}

}  // namespace

int EngineObjectExtension::Destroy_s(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 1 && n != 2) return NoMatch(L);
  std::shared_ptr<engine::Object> obj;
  try {
    obj = lua::Stack<std::shared_ptr<engine::Object>>::Get(L, 1);
  } catch (const lua::DeadObjectError&) {
    return 0;  // already destroyed
  }
  const float delay = n == 2 && !lua_isnil(L, 2) ? lua::Stack<float>::Get(L, 2) : 0.0f;
  if (!obj) return 0;
  if (auto* t = dynamic_cast<engine::Transform*>(obj.get())) {
    if (auto go = t->GetGameObject()) obj = std::move(go);
  }
  if (!engine::Engine::Exists()) throw lua::Error("no engine is running");
  engine::Engine::Current().Destroy(obj, delay);
  return 0;
}

engine::RoutineHandle EngineExtension::StartCoroutine(const std::shared_ptr<engine::Component>& mb, lua::Ref func,
                                                      lua_State* L) {
  if (func.Type() != LUA_TFUNCTION) throw lua::Error("StartCoroutine takes a function");
  if (!mb || !mb->IsAlive()) return {};
  lua::detail::CheckStack(L, 2);
  lua_State* co = lua_newthread(L);
  lua::Ref thread(L, -1);
  lua_pop(L, 1);
  func.Push(co);
  return mb->StartCoroutine(DriveLua(std::move(thread), co, mb->GetInstanceID(), L));
}

void RegisterEngineObjectExtension(lua_State* L) {
  lua::Class<engine::Object>(L, "engine.Object")
      .Raw("Destroy_s", &EngineObjectExtension::Destroy_s,
           "Destroys an object at the end of the phase (after delay seconds of game time when given).",
           "obj: engine.Object, delay?: number", "");
}

void RegisterWaits(lua_State* L) {
  lua::Class<engine::WaitForSeconds>(L, "engine.WaitForSeconds")
      .Constructor<float>("(seconds) A routine waits this much game time.")
      .Field("seconds", &engine::WaitForSeconds::seconds);
  lua::Class<engine::EndOfFrame>(L, "engine.WaitForEndOfFrame")
      .Constructor<>("A routine waits for the end of the frame.");
  lua::Class<engine::WaitUntil>(L, "engine.WaitUntil")
      .Constructor<std::function<bool()>>("(predicate) A routine waits until it returns true.");
}

void RegisterEngineExtension(lua_State* L) {
  lua::Class<engine::Component, engine::Object>(L, "engine.Component")
      .Extension("StartCoroutine", &EngineExtension::StartCoroutine,
                 "(routine) Runs a frame routine (a coroutine) on it; its handle.");
}

}  // namespace client
