/*
 * Binds the sample classes to a Lua state and gives the suites a fixture that runs scripts against
 * them. Register describes each class to the binding layer, with bases ahead of the classes that
 * derive from them, and ends with RegisterStatics for the static members and tuple results. Most
 * members bind straight to C++ methods, while the raw functions read and push Lua values
 * themselves. The fixture's constructor collects errors and then registers everything, so a test
 * can call Run or Eval at once.
 */
#include "sample.h"

#include <cmath>
#include <stdexcept>

namespace sample {

int Counter::instances = 0;
int Tracked::live = 0;

// std::stoi throws when there is no number or it does not fit an int, and out then keeps its old
// value. Trailing text is caught by comparing the characters used with the length: "12x" sets out
// to 12 but returns false, as only 2 of 3 characters were used.
bool Counter::TryParse(const std::string& text, int& out) const {
  try {
    std::size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Cuts at the first colon only, so "a:b:c" gives "a" and "b:c". Without a colon, find returns
// npos, head takes the whole text and tail is empty. The check for npos is needed because at + 1
// would wrap round to 0 and copy the whole text into tail.
void Counter::Split(const std::string& text, std::string& head, std::string& tail) const {
  const auto at = text.find(':');
  head = text.substr(0, at);
  tail = at == std::string::npos ? "" : text.substr(at + 1);
}

void Counter::Fail(const std::string& why) const { throw std::runtime_error("refused: " + why); }

double Vec2::Length() const { return std::sqrt(x * x + y * y); }

// The object is created at the first call and lives until the program ends. Callers borrow the
// pointer and must not delete it.
Service* Service::GetInstance() {
  static Service s;
  return &s;
}

// Pair(5) gives a Counter that starts at 5, the number 10 and the text "pair".
std::tuple<lua::Owned<Counter>, int, std::string> Multi::Pair(int start) {
  return {lua::Owned<Counter>{std::make_shared<Counter>(start)}, start * 2, "pair"};
}

// Returns the same object each time, so numbers drawn from it carry on across calls and across Lua
// states.
Ticket& Multi::SharedTicket() {
  static Ticket t;
  return t;
}

namespace {

// Raw functions read and push themselves: GetPair returns true, value, step.
int RawGetPair(lua_State* L) {
  auto* c = lua::Get<Counter*>(L, 1);
  // luaL_argerror raises a Lua error and does not return. The return statement is only the usual
  // way to write it.
  if (c == nullptr) return luaL_argerror(L, 1, "Counter expected");
  lua_pushboolean(L, 1);
  lua_pushinteger(L, c->Value());
  lua_pushinteger(L, c->step);
  // Tells Lua how many values on top of the stack are results, so it must match the three pushes
  // above.
  return 3;
}

int RawMake(lua_State* L) {
  // Raises a Lua error when the argument is not an integer. It comes before the Counter is made,
  // so there is no C++ object yet whose destructor the jump could skip.
  const auto start = static_cast<int>(luaL_checkinteger(L, 1));
  lua::Push(L, lua::Owned<Counter>{std::make_shared<Counter>(start)});  // the script owns it
  return 1;
}

int RawThrow(lua_State*) { throw std::runtime_error("raw failure"); }

// The pointer's type is Counter while the object is a HiddenCounter, a class that Register never
// names.
lua::Owned<Counter> MakeHidden() { return {std::make_shared<HiddenCounter>()}; }

// The parameter is taken by value, so the count returned includes t itself. When fail is set,
// unwinding destroys t again, and a test can see this in the count.
int TakeTracked(Tracked t, const std::string& text, bool fail) {
  (void)t;
  if (fail) throw std::runtime_error("failed with " + text);
  return Tracked::live;
}

// Hands back the pointer it was given, so the result is the same object and not a copy.
std::shared_ptr<Counter> Keep(std::shared_ptr<Counter> c) { return c; }

}  // namespace

void RegisterStatics(lua_State* L) {
  lua::Class<Settings>(L, "Settings")
      .StaticProperty("Max", &Settings::kMax)       // constexpr: read only
      .StaticField("View", &Settings::kView)        // constexpr, as a field: still read only
      .StaticField("Label", &Settings::kLabel)      // const: read only
      .StaticField("level", &Settings::level)       // read and write
      .StaticWriteOnly("onLevel", &Settings::onLevel)
      .Static("Raise", &Settings::Raise);
  // Needed so that the object SharedTicket returns has its members in Lua, although scripts get no
  // class table for it.
  lua::Class<Ticket>(L, "Ticket", lua::Hidden{}).Method("Next", &Ticket::Next).Field("number", &Ticket::number);
  lua::Class<Multi>(L, "Multi")
      .Static("Pair", &Multi::Pair)
      .Static("SharedTicket", &Multi::SharedTicket)
      .Static("Echo", &Multi::Echo);
}

void Register(lua_State* L) {
  // Four C++ methods share the name Add and are told apart by their arguments: an int, a string,
  // two ints or a double.
  lua::Class<Counter>(L, "Counter")
      .Constructor<int>()
      .Method("Add", &Counter::Add)
      .Method("Add", &Counter::AddText)
      .Method("Add", &Counter::AddTwo)
      .Method("Add", &Counter::AddReal)
      .Property("Value", &Counter::Value, &Counter::SetValue)
      .Property("Id", &Counter::Id)
      .Field("step", &Counter::step)
      .Method("TryParse", &Counter::TryParse)
      .Method("Split", &Counter::Split)
      .Method("Fail", &Counter::Fail)
      .Method("Self", &Counter::Self)
      .Method("SelfRef", &Counter::SelfRef)
      .Static("Sum", &Counter::Sum)
      .Static("MakeHidden", &MakeHidden)
      .Static("Keep", &Keep)
      .StaticProperty("instances", &Counter::instances)
      .Raw("GetPair", &RawGetPair)
      .Raw("Make_s", &RawMake)
      .Raw("Throw_s", &RawThrow);
  lua::Class<Timer, Counter>(L, "Timer")
      .Constructor<>()
      .Field("interval", &Timer::interval)
      .Method("Describe", &Timer::Describe);
  // Double adds the value times the step, so it only doubles while step is 1: a value of 5 with a
  // step of 3 becomes 5 + 15 = 20.
  lua::Class<Counter>(L).Extension("Double", &CounterExt::Double);

  lua::Class<Vec2>(L, "Vec2")
      .Field("x", &Vec2::x)
      .Field("y", &Vec2::y)
      .Method("Length", &Vec2::Length)
      .Static("Plus", &Vec2::Plus);
  lua::Class<Tracked>(L, "Tracked").Constructor<>().Static("Take", &TakeTracked);
  // Shape is abstract and has no constructor here. Scripts reach Area through a Square, which
  // inherits it.
  lua::Class<Shape>(L, "Shape").Method("Area", &Shape::Area);
  lua::Class<Square, Shape>(L, "Square").Constructor<double>().Field("side", &Square::side);
  lua::Class<Service>(L, "Service").Static("GetInstance", &Service::GetInstance).Method("Ping", &Service::Ping);
  lua::Class<Button>(L, "Button")
      .Constructor<>()
      .Method("SetOnClick", &Button::SetOnClick)
      .Method("Click", &Button::Click)
      .WriteOnlyField("onEvent", &Button::onEvent);
  RegisterStatics(L);
}

LuaFixture::LuaFixture() {
  // Set before Register runs, so that errors reported from then on end up in the list.
  state.SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
  Register(state.GetState());
}

// True for a chunk that ran without returning anything too, since only a failure gives an empty
// optional.
bool LuaFixture::Run(const std::string& code) { return state.DoString(code).has_value(); }

}  // namespace sample
