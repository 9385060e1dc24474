// References to Lua values held by C++, and protected calls into Lua.
//
//   lua::Ref table = *state.DoString("return require('main')");
//   if (auto r = lua::CallField<double>(table, "Preload")) use(r.value);
//
// Every call runs under the state's error handler: a Lua error is reported through the
// error delegate (with its stack trace) and the call returns a failed CallResult. The stack
// is always left as it was found. Calls and references belong to the thread that created
// the state; a reference dropped on another thread is handed back and released there later.
#pragma once

#include <string_view>
#include <utility>

#include "luabind/Stack.h"

namespace lua {

class Ref {
 public:
  Ref() = default;
  // References the value at idx (an empty Ref for nil).
  Ref(lua_State* L, int idx);
  ~Ref();
  Ref(Ref&& other) noexcept : _handle(std::move(other._handle)), _ref(std::exchange(other._ref, LUA_NOREF)) {}
  Ref& operator=(Ref&& other) noexcept;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // Holds a value of a state that is still open.
  bool IsValid() const { return _ref != LUA_NOREF && _handle && _handle->L != nullptr; }
  // The Lua type of the value (LUA_TNIL when empty or the state is gone).
  int Type() const;
  // Pushes the value onto L (a thread of the same state), or nil.
  void Push(lua_State* L) const;
  // The main thread of the value's state, or null.
  lua_State* state() const { return _handle ? _handle->L.load(std::memory_order_acquire) : nullptr; }
  int id() const { return _ref; }

 private:
  void Reset();
  std::shared_ptr<detail::StateHandle> _handle;
  int _ref = LUA_NOREF;
};

template <>
struct Stack<Ref> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const Ref& r) { r.Push(L); }
  static Ref Get(lua_State* L, int i) { return Ref(L, i); }
  static int Score(lua_State*, int) { return 1; }
};

enum class CallStatus : std::uint8_t {
  Ok,
  NoState,      // the state is closed, or the reference is empty
  WrongThread,  // called from a thread that does not own the state
  NotFunction,  // the value (or the table's field) is not a function
  LuaError,     // the function raised an error (already reported)
  BadArgument,  // an argument did not convert to Lua
  BadResult,    // the first result did not convert to the C++ type
};

template <class R>
struct CallResult {
  CallStatus status = CallStatus::NoState;
  R value{};
  bool ok() const { return status == CallStatus::Ok; }
  explicit operator bool() const { return ok(); }
};

template <>
struct CallResult<void> {
  CallStatus status = CallStatus::NoState;
  bool ok() const { return status == CallStatus::Ok; }
  explicit operator bool() const { return ok(); }
};

namespace detail {

// Restores the stack height on every way out.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : _L(L), _top(lua_gettop(L)) {}
  ~StackGuard() { lua_settop(_L, _top); }
  int top() const { return _top; }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* _L;
  int _top;
};

// Checks the state and the thread of a call and makes room on the stack; on success gives
// the main thread of the state and the registry reference of its error handler.
CallStatus BeginCall(const Ref& target, int extraSlots, lua_State** out, int* handlerRef);
// Pushes table[name] and returns its type; the read is protected under the handler when the
// table has a metatable (its __index may raise), and gives LUA_TNONE when that failed.
int PushField(lua_State* L, int handlerIdx, int tableIdx, std::string_view name);

template <class R>
R ReadResult(lua_State* L, int idx) {
  using D = std::remove_cvref_t<R>;
  // A function that returns nothing gives the default value rather than an error.
  if (lua_type(L, idx) <= LUA_TNIL) return D{};
  return Stack<D>::Get(L, idx);
}

// The handler is at handlerIdx and the function just above it.
template <class R, class... A>
CallResult<R> CallOnStack(lua_State* L, int handlerIdx, A&&... args) {
  CallResult<R> res;
  try {
    (::lua::Push(L, std::forward<A>(args)), ...);
  } catch (const std::exception& e) {
    Report(L, std::string("cannot pass an argument to a Lua function: ") + e.what());
    res.status = CallStatus::BadArgument;
    return res;
  }
  if (lua_pcall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1, handlerIdx) != LUA_OK) {
    res.status = CallStatus::LuaError;
    return res;
  }
  if constexpr (!std::is_void_v<R>) {
    try {
      res.value = ReadResult<R>(L, handlerIdx + 1);
    } catch (const std::exception& e) {
      Report(L, std::string("bad result from a Lua function: ") + e.what());
      res.status = CallStatus::BadResult;
      return res;
    }
  }
  res.status = CallStatus::Ok;
  return res;
}

}  // namespace detail

// Calls the referenced function with the arguments; R is the type of its first result.
template <class R = void, class... A>
CallResult<R> Call(const Ref& fn, A&&... args) {
  lua_State* L = nullptr;
  int handlerRef = LUA_NOREF;
  CallResult<R> res;
  res.status = detail::BeginCall(fn, static_cast<int>(sizeof...(A)) + 2, &L, &handlerRef);
  if (res.status != CallStatus::Ok) return res;
  detail::StackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
  const int handler = guard.top() + 1;
  if (lua_rawgeti(L, LUA_REGISTRYINDEX, fn.id()) != LUA_TFUNCTION) {
    res.status = CallStatus::NotFunction;
    return res;
  }
  return detail::CallOnStack<R>(L, handler, std::forward<A>(args)...);
}

// Calls table[name](args...): how the framework calls the functions of the scripts' main
// table. A field that is not a function gives NotFunction.
template <class R = void, class... A>
CallResult<R> CallField(const Ref& table, std::string_view name, A&&... args) {
  lua_State* L = nullptr;
  int handlerRef = LUA_NOREF;
  CallResult<R> res;
  res.status = detail::BeginCall(table, static_cast<int>(sizeof...(A)) + 4, &L, &handlerRef);
  if (res.status != CallStatus::Ok) return res;
  detail::StackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef);
  const int handler = guard.top() + 1;
  if (lua_rawgeti(L, LUA_REGISTRYINDEX, table.id()) != LUA_TTABLE ||
      detail::PushField(L, handler, handler + 1, name) != LUA_TFUNCTION) {
    res.status = CallStatus::NotFunction;
    return res;
  }
  lua_remove(L, handler + 1);  // the table
  return detail::CallOnStack<R>(L, handler, std::forward<A>(args)...);
}

}  // namespace lua
