// Delegate bridges: a Lua function where C++ expects a std::function.
//
// A bound member with a std::function<R(A...)> parameter (or property) accepts a Lua
// function. The bridge keeps the function in the registry; calling it pushes the error
// handler, the function and the converted arguments, calls protected under that handler,
// converts the first result (nil gives R{}), and resets the stack to its height before the
// call. After a Lua error, which the handler has already reported, the bridge returns R{}.
// The reference is released when the last copy of the std::function goes. A bridge may only
// be called on the thread that owns the state; elsewhere it logs an error and returns R{}.
// Once the state is closed it returns R{} without calling anything.
#pragma once

#include <functional>
#include <memory>

#include "luabind/Ref.h"

namespace lua {

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  static constexpr bool kValue = false;
  static std::function<R(A...)> Get(lua_State* L, int i) {
    const int t = lua_type(L, i);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    if (t != LUA_TFUNCTION) detail::ThrowTypeError(L, i, "function");
    auto fn = std::make_shared<const Ref>(L, i);
    return [fn](A... args) -> R {
      auto res = Call<R>(*fn, std::forward<A>(args)...);
      if constexpr (!std::is_void_v<R>) return std::move(res.value);
    };
  }
  static int Score(lua_State* L, int i) {
    const int t = lua_type(L, i);
    return t == LUA_TFUNCTION ? 2 : (t == LUA_TNIL || t == LUA_TNONE) ? 1 : 0;
  }
};

// Makes a bridge from the Lua function at idx, as a bound parameter would receive it.
template <class Sig>
std::function<Sig> MakeBridge(lua_State* L, int idx) {
  return Stack<std::function<Sig>>::Get(L, idx);
}

}  // namespace lua
