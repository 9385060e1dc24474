// Class registration from member pointers.
//
//   lua::Class<Counter>(L, "Counter")
//       .Constructor<int>()                                  // Counter.New(5) or Counter(5)
//       .Method("Add", &Counter::Add)                        // c:Add(2)
//       .Method("Add", &Counter::AddText)                    // overload: c:Add("2")
//       .Static("Sum", &Counter::Sum)                        // Counter.Sum(1, 2)
//       .Property("Value", &Counter::Value, &Counter::SetValue)
//       .Property("Id", &Counter::Id)                        // read only
//       .Field("step", &Counter::step)                       // a data member
//       .StaticField("level", &Counter::level)               // a static variable (read only if const)
//       .StaticWriteOnly("onReset", &Counter::onReset)       // a static callback slot
//       .Raw("Dump", &RawDump)                               // raw member: reads its own stack
//       .Raw("Make_s", &RawMake);                            // raw static Counter.Make
//   lua::Class<Timer, Counter>(L, "Timer");                  // Timer inherits Counter's members
//   lua::Class<Counter>(L).Extension("Double", &CounterExt::Double);  // added later, elsewhere
//
// Overloads of one name are chosen by argument count and then by how well the Lua types fit
// (an integer prefers an integer parameter, a float a floating one, a string a string one);
// ties go to the first registered. Parameters:
//   - non-const T& / T* of a value-converted type (numbers, strings, tables...) is an
//     out-parameter: not read from Lua, returned after the result (void: the outs only);
//   - lua_State* receives the calling state and takes no Lua argument;
//   - a trailing std::optional<T> may be left out.
// A std::tuple result comes back as several results, in order.
// Registered classes travel as proxies (Stack.h). A class's base must be registered first.
// A member of the same name in a derived class hides the base's (all its overloads).
//
// Every bound call runs the C++ code in its own frame and catches what it throws; the Lua
// error is raised only after that frame and all its locals are gone (see DispatchMember).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "luabind/Function.h"
#include "luabind/Ref.h"
#include "luabind/Stack.h"
#include "luabind/TypeDesc.h"

namespace lua {
namespace detail {

template <class... T>
struct TypeList {};

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Params = TypeList<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

// Member function pointers, with self as the class being registered (so that a base's
// member can be bound on the derived class that the scripts know). Self is a reference: a
// nil self is an error, never a call through null.
template <class T, class F>
struct MethodTraits;
template <class T, class R, class C, class... A>
struct MethodTraits<T, R (C::*)(A...)> {
  using Result = R;
  using Params = TypeList<T&, A...>;
  using Owner = C;
};
template <class T, class R, class C, class... A>
struct MethodTraits<T, R (C::*)(A...) const> {
  using Result = R;
  using Params = TypeList<const T&, A...>;
  using Owner = C;
};
template <class T, class R, class C, class... A>
struct MethodTraits<T, R (C::*)(A...) noexcept> : MethodTraits<T, R (C::*)(A...)> {};
template <class T, class R, class C, class... A>
struct MethodTraits<T, R (C::*)(A...) const noexcept> : MethodTraits<T, R (C::*)(A...) const> {};

enum class ParamKind : std::uint8_t { In, Out, Injected };

template <class P>
constexpr ParamKind KindOf() {
  using NoRef = std::remove_reference_t<P>;
  if constexpr (std::is_same_v<std::remove_cv_t<P>, lua_State*>) {
    return ParamKind::Injected;
  } else if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<NoRef> && ValueConverted<NoRef>) {
    return ParamKind::Out;
  } else if constexpr (std::is_pointer_v<P>) {
    using Pointee = std::remove_pointer_t<P>;
    if constexpr (!std::is_const_v<Pointee> && !std::is_same_v<Pointee, char> && ValueConverted<Pointee>)
      return ParamKind::Out;
    else
      return ParamKind::In;
  } else {
    return ParamKind::In;
  }
}

// How one C++ parameter is filled. Holder keeps what the argument needs during the call
// (the converted value, a pin on an engine object); Pass hands it to the callee.
template <class P, class Enable = void>
struct Param {
  using D = std::remove_cvref_t<P>;
  static constexpr ParamKind kKind = KindOf<P>();
  static constexpr bool kVisible = true;
  static constexpr bool kOptional = requires { requires Stack<D>::kOptional; };
  struct Holder {
    D value;
    Holder(lua_State* L, int i) : value(Stack<D>::Get(L, i)) {}
  };
  static decltype(auto) Pass(Holder& h) {
    if constexpr (std::is_reference_v<P>)
      return static_cast<P>(h.value);
    else
      return std::move(h.value);
  }
  static int Score(lua_State* L, int i) { return Stack<D>::Score(L, i); }
};

template <class P>
struct Param<P, std::enable_if_t<KindOf<P>() == ParamKind::Injected>> {
  static constexpr ParamKind kKind = ParamKind::Injected;
  static constexpr bool kVisible = false;
  static constexpr bool kOptional = false;
  struct Holder {
    lua_State* L;
    Holder(lua_State* l, int) : L(l) {}
  };
  static lua_State* Pass(Holder& h) { return h.L; }
  static int Score(lua_State*, int) { return 1; }
};

template <class P>
struct Param<P, std::enable_if_t<KindOf<P>() == ParamKind::Out>> {
  using D =
      std::remove_cv_t<std::conditional_t<std::is_pointer_v<P>, std::remove_pointer_t<P>, std::remove_reference_t<P>>>;
  static constexpr ParamKind kKind = ParamKind::Out;
  static constexpr bool kVisible = false;
  static constexpr bool kOptional = false;
  struct Holder {
    D value{};
    Holder(lua_State*, int) {}
  };
  static decltype(auto) Pass(Holder& h) {
    if constexpr (std::is_pointer_v<P>)
      return &h.value;
    else
      return static_cast<D&>(h.value);
  }
  static int Score(lua_State*, int) { return 1; }
};

// A registered class by reference or by value: the proxy must be there (nil is an error).
template <class P>
struct Param<
    P, std::enable_if_t<KindOf<P>() == ParamKind::In && !std::is_pointer_v<P> && ObjectClass<std::remove_cvref_t<P>>>> {
  using B = std::remove_cvref_t<P>;
  static constexpr ParamKind kKind = ParamKind::In;
  static constexpr bool kVisible = true;
  static constexpr bool kOptional = false;
  struct Holder {
    ObjectArg arg;
    B* ptr;
    Holder(lua_State* L, int i) : arg(ReadObject(L, i, typeid(B))), ptr(CastObject<B>(L, i, arg)) {
      if (ptr == nullptr) ThrowTypeError(L, i, ClassNameOf(L, typeid(B)).c_str());
    }
  };
  static decltype(auto) Pass(Holder& h) {
    if constexpr (std::is_reference_v<P>)
      return static_cast<P>(*h.ptr);
    else
      return static_cast<const B&>(*h.ptr);  // copied into the by-value parameter
  }
  static int Score(lua_State* L, int i) { return ScoreObject<B>(L, i); }
};

// A pointer to a registered class: nil is null.
template <class P>
struct Param<P, std::enable_if_t<KindOf<P>() == ParamKind::In && std::is_pointer_v<P> &&
                                 ObjectClass<std::remove_cv_t<std::remove_pointer_t<P>>>>> {
  using B = std::remove_cv_t<std::remove_pointer_t<P>>;
  static constexpr ParamKind kKind = ParamKind::In;
  static constexpr bool kVisible = true;
  static constexpr bool kOptional = false;
  struct Holder {
    ObjectArg arg;
    B* ptr;
    Holder(lua_State* L, int i) : arg(ReadObject(L, i, typeid(B))), ptr(CastObject<B>(L, i, arg)) {}
  };
  static P Pass(Holder& h) { return h.ptr; }
  static int Score(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 1 : ScoreObject<B>(L, i); }
};

template <class R>
void PushReturn(lua_State* L, R&& r) {
  using NoRef = std::remove_reference_t<R>;
  using D = std::remove_cv_t<NoRef>;
  if constexpr (std::is_lvalue_reference_v<R> && ObjectClass<D>) {
    // A reference to an engine object is its proxy; to another object a borrowed proxy when
    // the reference is mutable, a copy when it is const.
    if constexpr (IsEngine<D> || !std::is_const_v<NoRef>)
      PushObjectPointer(L, &r);
    else
      Stack<D>::Push(L, static_cast<const D&>(r));
  } else {
    Stack<D>::Push(L, std::forward<R>(r));
  }
}

// A std::tuple result comes back to Lua as several results, in order: the form for a member
// that gives more than one value where out-parameters do not fit (objects, say).
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class R>
constexpr int ResultCount() {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>)
    return 0;
  else if constexpr (IsTuple<D>::value)
    return static_cast<int>(std::tuple_size_v<D>);
  else
    return 1;
}

template <class F, class R, class... P>
class Overload final : public OverloadBase {
 public:
  explicit Overload(F fn) : _fn(std::move(fn)) {
    minArgs = kMin;
    maxArgs = kMax;
  }

  int Invoke(lua_State* L) const override {
    const int n = lua_gettop(L);
    if (n < kMin) throw ArgumentCountError(kMin, n);
    // Lua gives a C function LUA_MINSTACK free slots; only many results need more.
    if constexpr (kOuts + ResultCount<R>() > LUA_MINSTACK / 2) CheckStack(L, kOuts + ResultCount<R>());
    return Call(L, std::index_sequence_for<P...>{});
  }

  int Score(lua_State* L, int n) const override {
    if (n < kMin || n > kMax) return 0;
    return ScoreAll(L, n, std::index_sequence_for<P...>{});
  }

  Signature Describe() const override {
    Signature s;
    (DescribeParam<P>(s), ...);
    if constexpr (IsTuple<std::remove_cvref_t<R>>::value)
      DescribeTuple(s, static_cast<std::remove_cvref_t<R>*>(nullptr));
    else if constexpr (!std::is_void_v<R>)
      s.results.push_back(TypeOf<R>());
    (DescribeOut<P>(s), ...);
    return s;
  }

 private:
  static constexpr std::size_t kN = sizeof...(P);
  static constexpr std::array<bool, kN> kVisibleList{Param<P>::kVisible...};
  static constexpr std::array<bool, kN> kOptionalList{Param<P>::kOptional...};
  static constexpr std::array<int, kN> kIndex = [] {
    std::array<int, kN> a{};
    int next = 1;
    for (std::size_t i = 0; i < kN; ++i) a[i] = kVisibleList[i] ? next++ : 0;
    return a;
  }();
  static constexpr int kMax = [] {
    int m = 0;
    for (bool v : kVisibleList) m += v ? 1 : 0;
    return m;
  }();
  static constexpr int kMin = [] {
    int m = 0;
    for (std::size_t i = 0; i < kN; ++i)
      if (kVisibleList[i] && !kOptionalList[i]) m = kIndex[i];
    return m;
  }();
  static constexpr int kOuts = ((Param<P>::kKind == ParamKind::Out ? 1 : 0) + ... + 0);

  template <std::size_t... I>
  int ScoreAll(lua_State* L, int n, std::index_sequence<I...>) const {
    int total = 1;
    bool ok = true;
    auto one = [&](bool visible, int idx, int (*score)(lua_State*, int)) {
      if (!ok || !visible || idx > n) return;
      const int s = score(L, idx);
      if (s == 0) ok = false;
      total += s;
    };
    (one(Param<P>::kVisible, kIndex[I], &Param<P>::Score), ...);
    (void)one;  // unused without parameters
    return ok ? total : 0;
  }

  template <std::size_t... I>
  int Call(lua_State* L, std::index_sequence<I...>) const {
    // Braced initialisation reads the arguments left to right, so the first bad one is the
    // one reported.
    std::tuple<typename Param<P>::Holder...> hs{typename Param<P>::Holder(L, kIndex[I])...};
    int count = 0;
    if constexpr (std::is_void_v<R>) {
      std::invoke(_fn, Param<P>::Pass(std::get<I>(hs))...);
    } else if constexpr (IsTuple<std::remove_cvref_t<R>>::value) {
      auto r = std::invoke(_fn, Param<P>::Pass(std::get<I>(hs))...);
      std::apply([L](auto&... v) { (PushReturn<std::remove_reference_t<decltype(v)>>(L, std::move(v)), ...); }, r);
      count = ResultCount<R>();
    } else if constexpr (std::is_reference_v<R>) {
      R r = std::invoke(_fn, Param<P>::Pass(std::get<I>(hs))...);
      PushReturn<R>(L, std::forward<R>(r));
      count = 1;
    } else {
      R r = std::invoke(_fn, Param<P>::Pass(std::get<I>(hs))...);
      PushReturn<R>(L, std::move(r));
      count = 1;
    }
    (PushOut<P>(L, std::get<I>(hs), count), ...);
    return count;
  }

  template <class Q>
  static void DescribeParam(Signature& s) {
    if constexpr (Param<Q>::kKind == ParamKind::In) s.params.push_back(TypeOf<Q>());
  }
  template <class Q>
  static void DescribeOut(Signature& s) {
    if constexpr (Param<Q>::kKind == ParamKind::Out) s.results.push_back(TypeOf<typename Param<Q>::D>());
  }
  template <class... T>
  static void DescribeTuple(Signature& s, std::tuple<T...>*) {
    (s.results.push_back(TypeOf<T>()), ...);
  }

  template <class Q>
  static void PushOut(lua_State* L, typename Param<Q>::Holder& holder, int& count) {
    if constexpr (Param<Q>::kKind == ParamKind::Out) {
      ::lua::Push(L, holder.value);
      ++count;
    } else {
      (void)L;
      (void)holder;
      (void)count;
    }
  }

  F _fn;
};

template <class R, class... P, class F>
std::unique_ptr<OverloadBase> MakeOverload(F fn, TypeList<P...>) {
  return std::make_unique<Overload<F, R, P...>>(std::move(fn));
}

template <class T, class M>
auto MakeFieldGetter(M T::*pm) {
  return [pm](const T* self) -> const M& { return self->*pm; };
}

}  // namespace detail

// Registers a class without a global class table: its objects reach the scripts (as
// results of exported members) with their members, but no script can name the class.
struct Hidden {};

template <class T, class Base = void>
class Class {
  static constexpr bool kEngine = IsEngine<T>;

 public:
  // Registers T under `name` (dotted names make nested tables), or reopens its registration.
  // Every registration below takes a last, optional description: one line for the API
  // reference and the editor annotations. A description of a callable may begin with the
  // names of its parameters in parentheses, "(bundle, asset) Loads ...", which the
  // annotations use in place of p1, p2.
  Class(lua_State* L, std::string_view name, std::string_view doc = {})
      : _L(L), _rec(detail::RegisterClass(L, name, typeid(T), kEngine, BaseType(), &ToBase)) {
    Describe(doc);
  }
  Class(lua_State* L, std::string_view name, Hidden, std::string_view doc = {})
      : _L(L), _rec(detail::RegisterClass(L, name, typeid(T), kEngine, BaseType(), &ToBase, false)) {
    Describe(doc);
  }
  // Reopens the registration of T, to add members (extensions) from elsewhere.
  explicit Class(lua_State* L) : _L(L), _rec(detail::ReopenClass(L, typeid(T))) {}

  // T.New(args...) and T(args...). Engine objects and other classes alike are made with
  // std::make_shared, so that C++ may keep them; the script's proxy is one of the owners.
  // The class's own description (when reopening a class from elsewhere, say).
  Class& Describe(std::string_view doc) {
    if (!doc.empty()) _rec->doc = std::string(doc);
    return *this;
  }

  template <class... A>
  Class& Constructor(std::string_view doc = {}) {
    auto make = [](A... args) {
      // Aggregates (Rect, Color, ...) are built with braces: Clang 14 has no T(args...) for them.
      if constexpr (std::is_constructible_v<T, A...>)
        return Owned<T>{std::make_shared<T>(std::forward<A>(args)...)};
      else
        return Owned<T>{std::make_shared<T>(T{std::forward<A>(args)...})};
    };
    Add(detail::MemberKind::Static, "New", detail::MakeOverload<Owned<T>>(std::move(make), detail::TypeList<A...>{}),
        doc, false);
    return *this;
  }

  // A member function pointer, or a free function whose first parameter is the object (an
  // extension operation: it appears as a member of T).
  template <class F>
  Class& Method(std::string_view name, F fn, std::string_view doc = {}) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      using Tr = detail::MethodTraits<T, F>;
      static_assert(std::is_base_of_v<typename Tr::Owner, T>, "the method belongs to another class");
      Add(detail::MemberKind::Method, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}), doc);
    } else {
      using Tr = detail::FnTraits<F>;
      Add(detail::MemberKind::Method, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}), doc);
    }
    return *this;
  }

  // An operation of another class (an extension) that the scripts call on T's objects.
  template <class F>
  Class& Extension(std::string_view name, F fn, std::string_view doc = {}) {
    static_assert(!std::is_member_function_pointer_v<F>, "an extension is a free function taking the object first");
    using Tr = detail::FnTraits<F>;
    auto ov = detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{});
    ov->extension = true;
    Add(detail::MemberKind::Method, name, std::move(ov), doc);
    return *this;
  }

  // A free function or a static member function: T.name(args...).
  template <class F>
  Class& Static(std::string_view name, F fn, std::string_view doc = {}) {
    using Tr = detail::FnTraits<F>;
    Add(detail::MemberKind::Static, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}), doc);
    return *this;
  }

  // A property read through a getter (a const member function or a free function of the
  // object) and, optionally, written through a setter.
  template <class G>
  Class& Property(std::string_view name, G getter, std::string_view doc = {}) {
    AddAccessor(detail::MemberKind::Getter, name, getter, doc);
    return *this;
  }
  template <class G, class S>
  requires(!std::is_convertible_v<S, std::string_view>) Class& Property(std::string_view name, G getter, S setter,
                                                                        std::string_view doc = {}) {
    AddAccessor(detail::MemberKind::Getter, name, getter, doc);
    AddAccessor(detail::MemberKind::Setter, name, setter, doc);
    return *this;
  }
  template <class S>
  Class& WriteOnly(std::string_view name, S setter, std::string_view doc = {}) {
    AddAccessor(detail::MemberKind::Setter, name, setter, doc);
    return *this;
  }

  // A data member: read and write, or read only when it is const.
  template <class M, class C>
  Class& Field(std::string_view name, M C::*pm, std::string_view doc = {}) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    AddFieldGetter(name, pm, doc);
    if constexpr (!std::is_const_v<M>) AddFieldSetter(name, pm, doc);
    return *this;
  }
  template <class M, class C>
  Class& ReadOnlyField(std::string_view name, M C::*pm, std::string_view doc = {}) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    AddFieldGetter(name, pm, doc);
    return *this;
  }
  template <class M, class C>
  Class& WriteOnlyField(std::string_view name, M C::*pm, std::string_view doc = {}) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    AddFieldSetter(name, pm, doc);
    return *this;
  }

  // A static property read through a free function or a static variable (a pointer to it,
  // const or not: read only either way) and, optionally, written through a setter (a free
  // function or a pointer to a variable that is not const).
  template <class G>
  Class& StaticProperty(std::string_view name, G getter, std::string_view doc = {}) {
    AddStaticGetter(name, getter, doc);
    return *this;
  }
  template <class G, class S>
  requires(!std::is_convertible_v<S, std::string_view>) Class& StaticProperty(std::string_view name, G getter, S setter,
                                                                              std::string_view doc = {}) {
    AddStaticGetter(name, getter, doc);
    AddStaticSetter(name, setter, doc);
    return *this;
  }
  // A static variable: read and write, or read only when it is const (constexpr constants
  // included), as Field is for data members.
  template <class V>
  Class& StaticField(std::string_view name, V* variable, std::string_view doc = {}) {
    static_assert(!std::is_function_v<V>, "StaticField takes a variable; use StaticProperty for functions");
    AddStaticGetter(name, variable, doc);
    if constexpr (!std::is_const_v<V>) AddStaticSetter(name, variable, doc);
    return *this;
  }
  // A static property the scripts may only set (a callback slot, say).
  template <class S>
  Class& StaticWriteOnly(std::string_view name, S setter, std::string_view doc = {}) {
    AddStaticSetter(name, setter, doc);
    return *this;
  }

  // A raw Lua C function that reads its arguments and pushes its results itself. A name
  // ending in "_s" is a static function of the class, registered without those two letters
  // (replacing a generated static of that name); any other is a member. A raw function may
  // raise Lua errors (luaL_check*), so it must not own C++ resources across such calls; C++
  // exceptions it throws still become Lua errors.
  // Having no C++ signature, a raw function states its Lua one for the reference:
  // params "name: string, n?: integer", results "boolean, string[]".
  Class& Raw(std::string_view name, lua_CFunction fn, std::string_view doc = {}, std::string_view params = {},
             std::string_view results = {}) {
    detail::AddRaw(_L, _rec, name, fn, doc, params, results);
    return *this;
  }

  lua_State* state() const { return _L; }

 private:
  static const std::type_info* BaseType() {
    if constexpr (std::is_void_v<Base>) {
      return nullptr;
    } else {
      static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
      static_assert(IsEngine<Base> == kEngine, "an engine class and its registered base are both engine objects");
      return &typeid(Base);
    }
  }
  static void* ToBase(void* p) {
    if constexpr (std::is_void_v<Base>)
      return p;
    else
      return static_cast<Base*>(static_cast<T*>(p));
  }

  void Add(detail::MemberKind kind, std::string_view name, std::unique_ptr<detail::OverloadBase> ov,
           std::string_view doc, bool inherit = true) {
    ov->doc = std::string(doc);
    detail::AddOverload(_L, _rec, kind, name, std::move(ov), inherit);
  }

  template <class F>
  void AddAccessor(detail::MemberKind kind, std::string_view name, F fn, std::string_view doc) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      using Tr = detail::MethodTraits<T, F>;
      static_assert(std::is_base_of_v<typename Tr::Owner, T>, "the accessor belongs to another class");
      Add(kind, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}), doc);
    } else if constexpr (std::is_member_object_pointer_v<F>) {
      if (kind == detail::MemberKind::Getter)
        AddFieldGetter(name, fn, doc);
      else
        AddFieldSetter(name, fn, doc);
    } else {
      using Tr = detail::FnTraits<F>;
      Add(kind, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}), doc);
    }
  }

  template <class F>
  static constexpr bool kIsVariable = std::is_pointer_v<F> && !std::is_function_v<std::remove_pointer_t<F>>;

  // The getter and the setter are made apart, so that a const variable never has a setter
  // compiled for it.
  template <class F>
  void AddStaticGetter(std::string_view name, F fn, std::string_view doc) {
    if constexpr (kIsVariable<F>) {
      using V = std::remove_cv_t<std::remove_pointer_t<F>>;
      auto get = [fn]() -> const V& { return *fn; };
      Add(detail::MemberKind::StaticGetter, name, detail::MakeOverload<const V&>(get, detail::TypeList<>{}), doc);
    } else {
      using Tr = detail::FnTraits<F>;
      Add(detail::MemberKind::StaticGetter, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}),
          doc);
    }
  }
  template <class F>
  void AddStaticSetter(std::string_view name, F fn, std::string_view doc) {
    if constexpr (kIsVariable<F>) {
      using V = std::remove_pointer_t<F>;
      static_assert(!std::is_const_v<V>, "a const static variable cannot be set: bind it read only");
      auto set = [fn](V v) { *fn = std::move(v); };
      Add(detail::MemberKind::StaticSetter, name, detail::MakeOverload<void>(set, detail::TypeList<V>{}), doc);
    } else {
      using Tr = detail::FnTraits<F>;
      Add(detail::MemberKind::StaticSetter, name, detail::MakeOverload<typename Tr::Result>(fn, typename Tr::Params{}),
          doc);
    }
  }

  template <class M, class C>
  void AddFieldGetter(std::string_view name, M C::*pm, std::string_view doc) {
    using V = std::remove_const_t<M>;
    auto get = [pm](const T& self) -> const V& { return static_cast<const C&>(self).*pm; };
    Add(detail::MemberKind::Getter, name, detail::MakeOverload<const V&>(get, detail::TypeList<const T&>{}), doc);
  }
  template <class M, class C>
  void AddFieldSetter(std::string_view name, M C::*pm, std::string_view doc) {
    using V = std::remove_const_t<M>;
    auto set = [pm](T& self, V v) { static_cast<C&>(self).*pm = std::move(v); };
    Add(detail::MemberKind::Setter, name, detail::MakeOverload<void>(set, detail::TypeList<T&, V>{}), doc);
  }

  lua_State* _L;
  detail::ClassRecord* _rec;
};

// An enumeration's named values as a table of integers, for scripts to write Color.Red:
//   lua::Enum<Color>(L, "Color").Value("Red", Color::Red).Value("Blue", Color::Blue);
template <class E>
class Enum {
  static_assert(std::is_enum_v<E>, "Enum<E> takes an enumeration");

 public:
  // Creates the (possibly dotted) global table, or reopens it.
  Enum(lua_State* L, std::string_view name, std::string_view doc = {})
      : _L(L), _ref(detail::OpenTable(L, name)), _record(&detail::RecordEnum(L, name, typeid(E))) {
    if (!doc.empty()) _record->doc = std::string(doc);
  }
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;
  ~Enum() { luaL_unref(_L, LUA_REGISTRYINDEX, _ref); }

  Enum& Value(std::string_view name, E value, std::string_view doc = {}) {
    _record->values.emplace_back(std::string(name), static_cast<std::int64_t>(value));
    _record->valueDocs.emplace_back(doc);
    detail::StackGuard guard(_L);
    detail::CheckStack(_L, 3);
    lua_rawgeti(_L, LUA_REGISTRYINDEX, _ref);
    lua_pushlstring(_L, name.data(), name.size());
    ::lua::Push(_L, value);
    lua_rawset(_L, -3);
    return *this;
  }

 private:
  lua_State* _L;
  int _ref;
  detail::StateData::EnumRecord* _record;
};

}  // namespace lua
