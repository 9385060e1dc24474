// Conversions between Lua values and C++ values, chosen by type traits.
//
//   bool                      boolean (nil reads as false)
//   integers, enumerations    Lua integers; a float with an exact integer value is accepted,
//                             anything out of the C++ type's range is an error. 64-bit
//                             unsigned values travel as their bit pattern (as math.ult does).
//   float, double             Lua numbers (integers accepted)
//   std::string, string_view  Lua strings, bytes intact (numbers are accepted and converted)
//   std::vector<uint8_t>      Lua strings: byte arrays
//   std::vector<T>            sequences {v1, v2, ...}
//   std::map, unordered_map   tables
//   std::optional<T>          nil or the value; a trailing optional parameter may be left out
//   std::variant<T...>        the alternative it holds; from Lua, the alternative that fits
//                             best (the first of equals): nil for std::nullptr_t, an integer
//                             for an integer type, a float for a floating one
//   registered classes        proxies (see Class.h): engine objects by std::shared_ptr<T>,
//                             T* or T&; other classes by shared_ptr (Lua shares ownership),
//                             T* or T& (borrowed, Lua never frees it) or by value (a copy
//                             lives inside the proxy)
//   std::function<R(A...)>    a Lua function through a delegate bridge (Function.h)
//   lua::Ref                  any Lua value held in the registry (Ref.h)
//
// Each Stack<T> has Push, Get (throws ArgumentError on a mismatch, never raises a Lua
// error) and Score (0: no match, 1: convertible, 2: exact; used to choose overloads).
// kValue marks conversions by value: a non-const T& or T* parameter of such a type is an
// out-parameter. kObject marks registered classes.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "luabind/detail/Core.h"

namespace lua {

template <class T>
inline constexpr bool IsEngine = std::is_base_of_v<engine::Object, std::remove_cv_t<T>>;

template <class T, class Enable = void>
struct Stack;

template <class T>
concept ValueConverted = requires {
  requires Stack<std::remove_cv_t<T>>::kValue;
};
template <class T>
concept ObjectClass = requires {
  requires Stack<std::remove_cv_t<T>>::kObject;
};

// The Stack a value is pushed with: string literals and other char arrays push as strings.
template <class T>
using PushType =
    std::conditional_t<std::is_array_v<std::remove_reference_t<T>>, std::decay_t<T>, std::remove_cvref_t<T>>;

template <class T>
void Push(lua_State* L, T&& value) {
  Stack<PushType<T>>::Push(L, std::forward<T>(value));
}

template <class T>
T Get(lua_State* L, int idx) {
  return Stack<std::remove_cvref_t<T>>::Get(L, idx);
}

namespace detail {
inline void CheckStack(lua_State* L, int n) {
  if (!lua_checkstack(L, n)) throw Error("Lua stack overflow");
}
}  // namespace detail

template <>
struct Stack<bool> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
  static bool Get(lua_State* L, int i) {
    const int t = lua_type(L, i);
    if (t == LUA_TBOOLEAN) return lua_toboolean(L, i) != 0;
    if (t == LUA_TNIL || t == LUA_TNONE) return false;
    detail::ThrowTypeError(L, i, "boolean");
  }
  static int Score(lua_State* L, int i) {
    const int t = lua_type(L, i);
    return t == LUA_TBOOLEAN ? 2 : (t == LUA_TNIL || t == LUA_TNONE) ? 1 : 0;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) detail::ThrowTypeError(L, i, "integer");
    int ok = 0;
    const lua_Integer v = lua_tointegerx(L, i, &ok);
    if (!ok) throw ArgumentError(i, "number has no integer representation");
    if constexpr (sizeof(T) == sizeof(lua_Integer)) {
      return static_cast<T>(v);  // the bit pattern, for unsigned 64-bit values too
    } else {
      if (!std::in_range<T>(v)) throw ArgumentError(i, "integer out of range");
      return static_cast<T>(v);
    }
  }
  static int Score(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) return 0;
    if (lua_isinteger(L, i)) return 2;
    int ok = 0;
    lua_tointegerx(L, i, &ok);
    return ok ? 1 : 0;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) detail::ThrowTypeError(L, i, "number");
    return static_cast<T>(lua_tonumber(L, i));
  }
  static int Score(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) return 0;
    return lua_isinteger(L, i) ? 1 : 2;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static constexpr bool kValue = true;
  static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
  static T Get(lua_State* L, int i) { return static_cast<T>(Stack<U>::Get(L, i)); }
  static int Score(lua_State* L, int i) { return Stack<U>::Score(L, i); }
};

namespace detail {
// Strings and numbers read as strings; lua_tolstring turns a number slot into a string,
// which is harmless for arguments (map keys are copied before they are read).
inline std::string_view ReadString(lua_State* L, int i) {
  const int t = lua_type(L, i);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowTypeError(L, i, "string");
  std::size_t len = 0;
  const char* s = lua_tolstring(L, i, &len);
  return {s, len};
}
inline int ScoreString(lua_State* L, int i) {
  const int t = lua_type(L, i);
  return t == LUA_TSTRING ? 2 : t == LUA_TNUMBER ? 1 : 0;
}
}  // namespace detail

template <>
struct Stack<std::string> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
  static std::string Get(lua_State* L, int i) { return std::string(detail::ReadString(L, i)); }
  static int Score(lua_State* L, int i) { return detail::ScoreString(L, i); }
};

// A view into the Lua string: valid while the value stays on the stack (the duration of a
// bound call for an argument).
template <>
struct Stack<std::string_view> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
  static std::string_view Get(lua_State* L, int i) { return detail::ReadString(L, i); }
  static int Score(lua_State* L, int i) { return detail::ScoreString(L, i); }
};

template <>
struct Stack<const char*> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const char* s) {
    if (s == nullptr)
      lua_pushnil(L);
    else
      lua_pushstring(L, s);
  }
  static const char* Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return nullptr;
    return detail::ReadString(L, i).data();
  }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 1 : detail::ScoreString(L, i); }
};

template <>
struct Stack<std::nullptr_t> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
  static std::nullptr_t Get(lua_State*, int) { return nullptr; }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 2 : 0; }
};

// Byte arrays are Lua strings: they may hold any byte, zeros included.
template <>
struct Stack<std::vector<std::uint8_t>> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
  static std::vector<std::uint8_t> Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) detail::ThrowTypeError(L, i, "string (bytes)");
    std::size_t len = 0;
    const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &len));
    return std::vector<std::uint8_t>(s, s + len);
  }
  static int Score(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING ? 2 : 0; }
};

template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const std::vector<T>& v) {
    detail::CheckStack(L, 3);
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer n = 0;
    for (const auto& e : v) {
      ::lua::Push(L, e);
      lua_rawseti(L, -2, ++n);
    }
  }
  static std::vector<T> Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) detail::ThrowTypeError(L, i, "table (sequence)");
    detail::CheckStack(L, 2);
    i = lua_absindex(L, i);
    const auto n = static_cast<lua_Integer>(lua_rawlen(L, i));
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(n));
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (const ArgumentError& e) {
        lua_pop(L, 1);
        throw ArgumentError(i, "element " + std::to_string(k) + ": " + e.what());
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static int Score(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE ? 2 : 0; }
};

namespace detail {
template <class M>
struct MapStack {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static constexpr bool kValue = true;
  static void Push(lua_State* L, const M& m) {
    CheckStack(L, 4);
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      ::lua::Push(L, k);
      ::lua::Push(L, v);
      lua_rawset(L, -3);
    }
  }
  static M Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
    CheckStack(L, 4);
    i = lua_absindex(L, i);
    M out;
    lua_pushnil(L);
    while (lua_next(L, i) != 0) {
      // Read a copy of the key: reading a number key as a string would change the key
      // itself and break the traversal.
      lua_pushvalue(L, -2);
      try {
        K k = Stack<K>::Get(L, -1);
        V v = Stack<V>::Get(L, -2);
        out.insert_or_assign(std::move(k), std::move(v));
      } catch (const ArgumentError& e) {
        lua_pop(L, 3);
        throw ArgumentError(i, std::string("table entry: ") + e.what());
      }
      lua_pop(L, 2);
    }
    return out;
  }
  static int Score(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE ? 2 : 0; }
};
}  // namespace detail

template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : detail::MapStack<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>> : detail::MapStack<std::unordered_map<K, V, H, E, A>> {};

template <class T>
struct Stack<std::optional<T>> {
  static constexpr bool kValue = true;
  static constexpr bool kOptional = true;
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v)
      ::lua::Push(L, *v);
    else
      lua_pushnil(L);
  }
  static std::optional<T> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return Stack<T>::Get(L, i);
  }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 2 : Stack<T>::Score(L, i); }
};

template <class... T>
struct Stack<std::variant<T...>> {
  using V = std::variant<T...>;
  static constexpr bool kValue = (ValueConverted<T> && ...);
  static void Push(lua_State* L, const V& v) {
    std::visit([L](const auto& x) { ::lua::Push(L, x); }, v);
  }
  static V Get(lua_State* L, int i) {
    const std::size_t which = Best(L, i, std::index_sequence_for<T...>{});
    if (which == sizeof...(T)) detail::ThrowTypeError(L, i, "value of an accepted kind");
    return GetAs(L, i, which, std::index_sequence_for<T...>{});
  }
  static int Score(lua_State* L, int i) {
    int best = 0;
    ((best = std::max(best, Stack<T>::Score(L, i))), ...);
    return best;
  }

 private:
  // The index of the best-fitting alternative, sizeof...(T) when none fits.
  template <std::size_t... I>
  static std::size_t Best(lua_State* L, int i, std::index_sequence<I...>) {
    std::size_t which = sizeof...(T);
    int best = 0;
    auto one = [&](std::size_t k, int score) {
      if (score > best) {
        best = score;
        which = k;
      }
    };
    (one(I, Stack<T>::Score(L, i)), ...);
    return which;
  }
  template <std::size_t... I>
  static V GetAs(lua_State* L, int i, std::size_t which, std::index_sequence<I...>) {
    using Getter = V (*)(lua_State*, int);
    static constexpr Getter kGetters[] = {[](lua_State* l, int idx) -> V {
      return V(std::in_place_index<I>, Stack<std::variant_alternative_t<I, V>>::Get(l, idx));
    }...};
    return kGetters[which](L, i);
  }
};

// ---- registered classes -------------------------------------------------------------

namespace detail {

template <class B>
B* CastObject(lua_State* L, int idx, const ObjectArg& a) {
  if (a.ptr == nullptr) return nullptr;
  if constexpr (IsEngine<B>) {
    auto* o = static_cast<engine::Object*>(a.ptr);
    if (a.matched) return static_cast<B*>(o);
    // Registered under a base of B (its own class is not registered): ask the object.
    if (auto* t = dynamic_cast<B*>(o)) return t;
    ThrowMismatch(L, idx, typeid(B));
  } else {
    (void)L;
    (void)idx;
    return static_cast<B*>(a.ptr);
  }
}

template <class B>
int ScoreObject(lua_State* L, int i) {
  const Box* b = ToBox(L, i);
  if (b == nullptr) return 0;
  if (ChainHas(b->cls, typeid(B))) return 2;
  if constexpr (IsEngine<B>) {
    auto o = b->weak.lock();
    return o && dynamic_cast<const B*>(o.get()) != nullptr ? 2 : 0;
  }
  return 0;
}

template <class T>
void DestroyValue(void* p) {
  static_cast<T*>(p)->~T();
}

template <class T>
void PushObjectPointer(lua_State* L, T* p) {
  using B = std::remove_cv_t<T>;
  if (p == nullptr) {
    lua_pushnil(L);
  } else if constexpr (IsEngine<B>) {
    PushEngine(L, const_cast<engine::Object*>(static_cast<const engine::Object*>(p)), typeid(B));
  } else {
    PushBorrowed(L, const_cast<B*>(p), typeid(B));
  }
}

}  // namespace detail

// A registered class by value: a copy (or the moved value) lives inside the proxy.
template <class T, class Enable>
struct Stack {
  // Traits ask about any type, so only a use of a conversion that does not exist fails.
  static constexpr bool kValue = false;
  static constexpr bool kObject = std::is_class_v<T>;
  static void Push(lua_State* L, const T& v) { Emplace(L, v); }
  // remove_reference_t keeps the two apart for a reference T (which traits such as
  // ObjectClass<int&> instantiate): Clang rejects two overloads of one signature.
  static void Push(lua_State* L, std::remove_reference_t<T>&& v) { Emplace(L, std::move(v)); }
  // A template so that abstract classes, which have no values, can still be registered.
  template <class U = T>
  static U Get(lua_State* L, int i) {
    static_assert(std::is_class_v<U>, "no Lua conversion for this type");
    detail::ObjectArg a = detail::ReadObject(L, i, typeid(T));
    if (a.ptr == nullptr) detail::ThrowTypeError(L, i, detail::ClassNameOf(L, typeid(T)).c_str());
    return *detail::CastObject<T>(L, i, a);
  }
  static int Score(lua_State* L, int i) { return detail::ScoreObject<T>(L, i); }

 private:
  template <class V>
  static void Emplace(lua_State* L, V&& v) {
    static_assert(std::is_class_v<T>, "no Lua conversion for this type");
    static_assert(!IsEngine<T>, "engine objects travel by std::shared_ptr, pointer or reference");
    void* mem = detail::NewValueBox(L, typeid(T), sizeof(T), alignof(T));
    new (mem) T(std::forward<V>(v));
    detail::FinishValueBox(L, -1, mem, &detail::DestroyValue<T>);
  }
};

// A pointer to a registered class: engine objects become their proxy, other objects a
// borrowed proxy (Lua never frees it). nil is null.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T> && ObjectClass<T>>> {
  using B = std::remove_cv_t<T>;
  static constexpr bool kValue = false;
  static void Push(lua_State* L, T* p) { detail::PushObjectPointer(L, p); }
  // No pin: the object must be held elsewhere for as long as the pointer is used. Bound
  // calls use the pinning holders of Class.h instead.
  static T* Get(lua_State* L, int i) {
    detail::ObjectArg a = detail::ReadObject(L, i, typeid(B));
    return detail::CastObject<B>(L, i, a);
  }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 1 : detail::ScoreObject<B>(L, i); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  using B = std::remove_cv_t<T>;
  static constexpr bool kValue = false;
  static void Push(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) {
      lua_pushnil(L);
    } else if constexpr (IsEngine<B>) {
      detail::PushEngine(L, const_cast<engine::Object*>(static_cast<const engine::Object*>(p.get())), typeid(B));
    } else {
      auto owner = std::const_pointer_cast<B>(p);
      void* raw = owner.get();
      detail::PushShared(L, std::static_pointer_cast<void>(std::move(owner)), raw, typeid(B));
    }
  }
  static std::shared_ptr<T> Get(lua_State* L, int i) {
    detail::ObjectArg a = detail::ReadObject(L, i, typeid(B));
    if (a.ptr == nullptr) return nullptr;
    B* p = detail::CastObject<B>(L, i, a);
    if constexpr (IsEngine<B>) {
      return std::shared_ptr<T>(a.pin, p);
    } else {
      if (!a.box->owner)
        throw ArgumentError(i, "this " + a.box->cls->name + " is not shared (it is a value or borrowed)");
      return std::shared_ptr<T>(a.box->owner, p);
    }
  }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 1 : detail::ScoreObject<B>(L, i); }
};

// A result that Lua owns: the proxy keeps the object alive (as a constructor's result
// does). An engine object still dies when it is destroyed; until then the script's proxy
// holds it like any other owner.
template <class T>
struct Owned {
  std::shared_ptr<T> ptr;
};

template <class T>
struct Stack<Owned<T>> {
  using B = std::remove_cv_t<T>;
  static constexpr bool kValue = false;
  static void Push(lua_State* L, const Owned<T>& o) {
    Stack<std::shared_ptr<T>>::Push(L, o.ptr);
    if constexpr (IsEngine<B>) {
      if (o.ptr) detail::AdoptEngine(L, -1, std::const_pointer_cast<B>(o.ptr));
    }
  }
};

}  // namespace lua
