// A small sample registration used by the binding layer's suites: an engine class with a
// subclass, a value class, a borrowed singleton and an object taking callbacks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"

namespace sample {

class Counter : public engine::Object {
 public:
  explicit Counter(int start = 0) : engine::Object("counter"), _value(start) {}
  const char* TypeName() const override { return "Counter"; }

  int Add(int n) { return _value += n * step; }
  int AddText(const std::string& n) { return Add(std::stoi(n)); }
  int AddTwo(int a, int b) { return Add(a + b); }
  double AddReal(double n) { return _value + n; }
  int Value() const { return _value; }
  void SetValue(int v) { _value = v; }
  std::uint64_t Id() const { return GetInstanceID(); }
  // Out-parameters come back after the result.
  bool TryParse(const std::string& text, int& out) const;
  void Split(const std::string& text, std::string& head, std::string& tail) const;
  void Fail(const std::string& why) const;  // throws
  std::shared_ptr<Counter> Self() { return std::static_pointer_cast<Counter>(shared_from_this()); }
  Counter& SelfRef() { return *this; }

  static double Sum(double a, double b) { return a + b; }
  static int instances;

  int step = 1;

 private:
  int _value;
};

class Timer : public Counter {
 public:
  Timer() = default;
  const char* TypeName() const override { return "Timer"; }
  double interval = 0.5;
  std::string Describe() const { return "timer:" + std::to_string(Value()); }
};

// Registered only through Counter: its proxies use Counter's class.
class HiddenCounter : public Counter {};

struct CounterExt {
  static int Double(Counter& c) { return c.Add(c.Value()); }
};

struct Vec2 {
  double x = 0;
  double y = 0;
  double Length() const;
  static Vec2 Plus(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
};

// Counts its live copies, to show that failed calls destroy what they made.
struct Tracked {
  Tracked() { ++live; }
  Tracked(const Tracked&) { ++live; }
  ~Tracked() { --live; }
  static int live;
};

// A non-engine hierarchy whose base sits at an offset inside the derived class, so that
// a proxy must be cast to reach the base's members.
struct Shape {
  virtual ~Shape() = default;
  virtual double Area() const = 0;
};
struct Tag {
  virtual ~Tag() = default;
  int tag = 7;
};
struct Square : Tag, Shape {
  explicit Square(double s) : side(s) {}
  double Area() const override { return side * side; }
  double side;
};

class Service {
 public:
  static Service* GetInstance();
  int Ping(int n) const { return n + 1; }
};

class Button : public engine::Object {
 public:
  const char* TypeName() const override { return "Button"; }
  void SetOnClick(std::function<int(int)> cb) { onClick = std::move(cb); }
  int Click(int n) { return onClick ? onClick(n) : -1; }
  std::function<int(int)> onClick;
  std::function<void(std::string, std::shared_ptr<Counter>)> onEvent;
};

// Static members of every kind: constants (constexpr and const) bind read only, a plain
// static variable read and write, a callback slot write only.
struct Settings {
  static constexpr int kMax = 99;
  static constexpr std::string_view kView = "view";
  static inline const std::string kLabel = "sample";
  static inline int level = 1;
  static inline std::function<void(int)> onLevel;
  static void Raise() {
    ++level;
    if (onLevel) onLevel(level);
  }
};

// Returned by Pair but never named by the scripts: registered without a class table.
struct Ticket {
  int number = 0;
  int Next() { return ++number; }
};

using Scalar = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct Multi {
  // Several results at once, an object that the script owns among them.
  static std::tuple<lua::Owned<Counter>, int, std::string> Pair(int start);
  static Ticket& SharedTicket();
  // The alternative chosen from the Lua value, and its index.
  static std::tuple<Scalar, int> Echo(const Scalar& v) { return {v, static_cast<int>(v.index())}; }
};

// Registers everything above.
void Register(lua_State* L);

// An engine and a main state with the sample registered; errors are collected.
struct LuaFixture : ::testing::Test {
  LuaFixture();
  // Runs a chunk; false (the error kept in `errors`) when it fails.
  bool Run(const std::string& code);
  // Evaluates a Lua expression and converts it.
  template <class T>
  T Eval(const std::string& expr) {
    lua_State* L = state.GetState();
    std::optional<lua::Ref> r = state.DoString("return " + expr);
    EXPECT_TRUE(r.has_value()) << expr << ": " << LastError();
    lua::detail::StackGuard guard(L);
    if (r)
      r->Push(L);
    else
      lua_pushnil(L);
    return lua::Get<T>(L, -1);
  }
  std::string LastError() const { return errors.empty() ? std::string() : errors.back(); }

  engine::Engine engine{engine::EngineOptions{}};
  lua::MainState state;
  std::vector<std::string> errors;
};

}  // namespace sample
