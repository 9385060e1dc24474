// The Lua-side type of a C++ parameter or result, for the API reference and the editor
// annotations. It follows the conversions of Stack.h, so what the reference says a member
// takes is what the member accepts: an int parameter is an "integer", a std::vector<T> a
// sequence, a std::optional<T> may be left out, a registered class is its proxy (named at
// writing time, since the class name is the registration's, not the C++ type's).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

namespace lua {

class Ref;
template <class T>
struct Owned;

struct TypeDesc {
  enum class Kind : std::uint8_t {
    Any,  // any Lua value (lua::Ref)
    Nil,  // std::nullptr_t
    Boolean,
    Integer,
    Number,
    String,
    Bytes,     // a Lua string holding raw bytes
    List,      // items[0]: the element
    Map,       // items[0]: the key, items[1]: the value
    Optional,  // items[0]: the value; nil or left out
    Union,     // items: the alternatives
    Object,    // a registered class, by type
    Enum,      // an enumeration, by type (its registered table, or an integer)
    Function,  // items[0]: the result (Kind::Nil for none), items[1...]: the parameters
  };
  Kind kind = Kind::Any;
  const std::type_info* type = nullptr;  // Object and Enum
  std::vector<TypeDesc> items;
};

namespace detail {

template <class T, class Enable = void>
struct TypeOfImpl {
  static TypeDesc Get() {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<D, bool>)
      return {TypeDesc::Kind::Boolean, nullptr, {}};
    else if constexpr (std::is_integral_v<D>)
      return {TypeDesc::Kind::Integer, nullptr, {}};
    else if constexpr (std::is_floating_point_v<D>)
      return {TypeDesc::Kind::Number, nullptr, {}};
    else if constexpr (std::is_enum_v<D>)
      return {TypeDesc::Kind::Enum, &typeid(D), {}};
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
      return {TypeDesc::Kind::String, nullptr, {}};
    else if constexpr (std::is_same_v<D, std::nullptr_t>)
      return {TypeDesc::Kind::Nil, nullptr, {}};
    else if constexpr (std::is_same_v<D, Ref>)
      return {TypeDesc::Kind::Any, nullptr, {}};
    else if constexpr (std::is_pointer_v<D>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
      // An opaque handle (a pointer to a type declared only) travels as light userdata.
      if constexpr (requires { sizeof(Pointee); })
        return {TypeDesc::Kind::Object, &typeid(Pointee), {}};
      else
        return {TypeDesc::Kind::Any, nullptr, {}};
    } else if constexpr (std::is_class_v<D>)
      return {TypeDesc::Kind::Object, &typeid(D), {}};
    else
      return {};
  }
};

template <class T>
TypeDesc TypeOf() {
  return TypeOfImpl<std::remove_cvref_t<T>>::Get();
}

template <>
struct TypeOfImpl<std::vector<std::uint8_t>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Bytes, nullptr, {}}; }
};
template <class T, class A>
struct TypeOfImpl<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
  static TypeDesc Get() { return {TypeDesc::Kind::List, nullptr, {TypeOf<T>()}}; }
};
template <class K, class V, class C, class A>
struct TypeOfImpl<std::map<K, V, C, A>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Map, nullptr, {TypeOf<K>(), TypeOf<V>()}}; }
};
template <class K, class V, class H, class E, class A>
struct TypeOfImpl<std::unordered_map<K, V, H, E, A>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Map, nullptr, {TypeOf<K>(), TypeOf<V>()}}; }
};
template <class T>
struct TypeOfImpl<std::optional<T>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Optional, nullptr, {TypeOf<T>()}}; }
};
template <class... T>
struct TypeOfImpl<std::variant<T...>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Union, nullptr, {TypeOf<T>()...}}; }
};
template <class T>
struct TypeOfImpl<std::shared_ptr<T>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Object, &typeid(std::remove_cv_t<T>), {}}; }
};
template <class T>
struct TypeOfImpl<Owned<T>> {
  static TypeDesc Get() { return {TypeDesc::Kind::Object, &typeid(std::remove_cv_t<T>), {}}; }
};
template <class R, class... A>
struct TypeOfImpl<std::function<R(A...)>> {
  static TypeDesc Get() {
    TypeDesc d{TypeDesc::Kind::Function, nullptr, {}};
    if constexpr (std::is_void_v<R>)
      d.items.push_back({TypeDesc::Kind::Nil, nullptr, {}});
    else
      d.items.push_back(TypeOf<R>());
    (d.items.push_back(TypeOf<A>()), ...);
    return d;
  }
};

// The signature of one overload as the scripts call it: the visible parameters (self first
// for instance members) and the results (the C++ result, the parts of a tuple, then the
// out-parameters).
struct Signature {
  std::vector<TypeDesc> params;
  std::vector<TypeDesc> results;
};

}  // namespace detail
}  // namespace lua
