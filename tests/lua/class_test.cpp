// Classes bound from member pointers: overloads, properties, out-parameters, raw
// functions, inheritance, extensions, proxies of engine objects and failures in calls.
#include <gmock/gmock.h>

#include "sample.h"

namespace {

using sample::Counter;
using sample::LuaFixture;

struct ClassTest : LuaFixture {
  // Runs code that must fail, and returns the error text.
  std::string Fails(const std::string& code) {
    errors.clear();
    EXPECT_FALSE(Run(code)) << code;
    return LastError();
  }
  void SetGlobal(const char* name, const std::shared_ptr<Counter>& c) {
    lua::Push(state.GetState(), c);
    lua_setglobal(state.GetState(), name);
  }
};

MATCHER_P(Has, part, "") { return arg.find(part) != std::string::npos; }

TEST_F(ClassTest, OverloadsAreChosenByCountAndLuaTypes) {
  ASSERT_TRUE(Run("c = Counter.New(10)"));
  EXPECT_EQ(Eval<int>("c:Add(2)"), 12);         // integer: Add(int)
  EXPECT_EQ(Eval<int>("c:Add('3')"), 15);       // string: Add(const std::string&)
  EXPECT_EQ(Eval<int>("c:Add(1, 2)"), 18);      // two arguments: AddTwo
  EXPECT_EQ(Eval<double>("c:Add(0.5)"), 18.5);  // float: AddReal, which leaves the value alone
  EXPECT_EQ(Eval<int>("c.Value"), 18);
  EXPECT_THAT(Fails("c:Add({})"), Has("Counter.Add: no overload takes (table)"));
  EXPECT_THAT(Fails("c:Add(1, 2, 3)"), Has("no overload takes (number, number, number)"));
}

TEST_F(ClassTest, PropertiesReadWriteAndRefuseWhatTheyCannotDo) {
  ASSERT_TRUE(Run("c = Counter(1); c.Value = 5; c.step = 3"));  // calling the class constructs
  EXPECT_EQ(Eval<int>("c.Value"), 5);
  EXPECT_EQ(Eval<int>("c:Add(1)"), 8);  // the field reached C++
  auto c = Eval<std::shared_ptr<Counter>>("c");
  EXPECT_EQ(Eval<std::uint64_t>("c.Id"), c->GetInstanceID());
  EXPECT_THAT(Fails("c.Id = 3"), Has("property 'Id' of Counter is read-only"));
  EXPECT_THAT(Fails("c.Add = 3"), Has("cannot assign to method 'Add' of Counter"));
  EXPECT_THAT(Fails("c.Nope = 3"), Has("Counter has no member 'Nope'"));
  EXPECT_THAT(Fails("c.Value = 'x'"), Has("bad argument #1 to 'Counter.Value' (integer expected, got string)"));
  EXPECT_TRUE(Eval<bool>("c.Nope == nil"));

  Counter::instances = 4;
  EXPECT_EQ(Eval<int>("Counter.instances"), 4);
  EXPECT_THAT(Fails("Counter.instances = 1"), Has("static property 'instances' of Counter is read-only"));
  EXPECT_TRUE(Run("Counter.custom = 'mine'"));  // scripts may still add their own fields
  EXPECT_EQ(Eval<std::string>("Counter.custom"), "mine");
}

TEST_F(ClassTest, OutParametersComeBackAfterTheResult) {
  ASSERT_TRUE(Run(R"(
    c = Counter.New(0)
    ok, n = c:TryParse('42')
    bad, m = c:TryParse('4x')
    head, tail, extra = c:Split('key:value')
  )"));
  EXPECT_TRUE(Eval<bool>("ok"));
  EXPECT_EQ(Eval<int>("n"), 42);
  EXPECT_FALSE(Eval<bool>("bad"));
  EXPECT_EQ(Eval<std::string>("head"), "key");  // void: the outs alone
  EXPECT_EQ(Eval<std::string>("tail"), "value");
  EXPECT_TRUE(Eval<bool>("extra == nil"));
  EXPECT_THAT(Fails("c:TryParse()"), Has("Counter.TryParse: expected 1 arguments, got 0"));
}

TEST_F(ClassTest, RawFunctionsFollowTheStaticSuffixRule) {
  ASSERT_TRUE(Run("c = Counter.Make(6); c.step = 2; ok, v, s = c:GetPair()"));
  EXPECT_TRUE(Eval<bool>("ok"));
  EXPECT_EQ(Eval<int>("v"), 6);
  EXPECT_EQ(Eval<int>("s"), 2);
  EXPECT_TRUE(Eval<bool>("Counter.Make_s == nil and c.Make == nil and Counter.GetPair ~= nil"));
  EXPECT_THAT(Fails("Counter.Make('x')"), Has("number expected, got string"));  // its own luaL_check
  EXPECT_THAT(Fails("Counter.Throw()"), Has("Counter.Throw: raw failure"));
}

TEST_F(ClassTest, DerivedClassesInheritMembersAndExtensionsAddedLater) {
  ASSERT_TRUE(Run("t = Timer.New(); t:Add(4); t.interval = 2"));
  EXPECT_EQ(Eval<int>("t.Value"), 4);
  EXPECT_EQ(Eval<double>("t.interval"), 2.0);
  EXPECT_EQ(Eval<std::string>("t:Describe()"), "timer:4");
  EXPECT_EQ(Eval<int>("t:Double()"), 8);            // extension registered after Timer
  EXPECT_EQ(Eval<double>("Timer.Sum(1, 2)"), 3.0);  // statics are inherited
  EXPECT_EQ(Eval<std::string>("tostring(Timer.New()):match('^%a+')"), "Timer");
  EXPECT_TRUE(Eval<bool>("Counter.Keep(t) == t"));  // a Timer passes where a Counter is expected
  EXPECT_THAT(Fails("Timer.Describe(Counter.New(1))"),
              Has("bad self to 'Timer.Describe' (Timer expected, got Counter)"));
  // An object of an unregistered subclass gets the nearest class the push knows.
  EXPECT_EQ(Eval<int>("Counter.MakeHidden():Add(3)"), 3);
  EXPECT_EQ(Eval<int>("Counter.Double(Counter.New(2))"), 4);  // instance members through the class
}

TEST_F(ClassTest, EachObjectHasOneProxyAndTheCacheDoesNotKeepIt) {
  auto c = std::make_shared<Counter>(1);
  SetGlobal("a", c);
  SetGlobal("b", c);
  EXPECT_TRUE(Eval<bool>("rawequal(a, b) and a:Self() == a and a:SelfRef() == a"));
  // Coroutines are threads of the same state: same proxies, same calls.
  EXPECT_TRUE(Eval<bool>("coroutine.wrap(function() coroutine.yield(Counter.Keep(a) == a) end)()"));
  ASSERT_TRUE(Run(R"(
    weak = setmetatable({}, {__mode = 'v'})
    weak[1] = a
    a, b = nil, nil
    collectgarbage()
    collectgarbage()
  )"));
  EXPECT_TRUE(Eval<bool>("weak[1] == nil"));
  SetGlobal("again", c);  // a new proxy once the old one is gone
  EXPECT_EQ(Eval<int>("again.Value"), 1);
}

TEST_F(ClassTest, ProxiesOfDestroyedObjectsRaiseNamingClassAndMember) {
  auto c = std::make_shared<Counter>(1);
  SetGlobal("c", c);
  engine.DestroyImmediate(c);
  EXPECT_THAT(Fails("c:Add(1)"), Has("Counter.Add: the Counter object has been destroyed"));
  EXPECT_THAT(Fails("return c.Value"), Has("Counter.Value: the Counter object has been destroyed"));
  EXPECT_THAT(Fails("c.Value = 2"), Has("Counter.Value: the Counter object has been destroyed"));
  EXPECT_THAT(Fails("Counter.Keep(c)"),
              Has("bad argument #1 to 'Counter.Keep' (the Counter object has been destroyed)"));
  EXPECT_EQ(Eval<std::string>("tostring(c)"), "Counter (destroyed)");

  auto freed = std::make_shared<Counter>(2);  // freed rather than destroyed
  SetGlobal("f", freed);
  freed.reset();
  EXPECT_THAT(Fails("f:Add(1)"), Has("Counter.Add: the Counter object has been destroyed"));
}

TEST_F(ClassTest, CppExceptionsBecomeLuaErrorsAndFreeWhatTheCallMade) {
  ASSERT_TRUE(Run("c = Counter.New(0)"));
  EXPECT_THAT(Fails("c:Fail('no')"), Has("Counter.Fail: refused: no"));
  ASSERT_TRUE(Run("ok, msg = pcall(c.Fail, c, 'again')"));
  EXPECT_FALSE(Eval<bool>("ok"));
  EXPECT_THAT(Eval<std::string>("msg"), Has("refused: again"));

  ASSERT_TRUE(Run("t = Tracked.New()"));
  ASSERT_EQ(sample::Tracked::live, 1);
  // The by-value copy and the long string argument are destroyed before Lua unwinds (ASan
  // would report the string otherwise).
  ASSERT_TRUE(Run("ok, msg = pcall(Tracked.Take, t, string.rep('x', 200), true)"));
  EXPECT_FALSE(Eval<bool>("ok"));
  EXPECT_THAT(Eval<std::string>("msg"), Has("failed with xxx"));
  EXPECT_EQ(sample::Tracked::live, 1);
  EXPECT_EQ(Eval<int>("Tracked.Take(t, '', false)"), 2);  // the copy lives during the call
  ASSERT_TRUE(Run("t = nil; collectgarbage(); collectgarbage()"));
  EXPECT_EQ(sample::Tracked::live, 0);
}

TEST_F(ClassTest, MisusedCallsSayWhatWentWrong) {
  ASSERT_TRUE(Run("c = Counter.New(0)"));
  EXPECT_THAT(Fails("c.Add(2)"), Has("bad self to 'Counter.Add' (Counter expected, got number)"));
  EXPECT_THAT(Fails("Counter.TryParse()"), Has("Counter.TryParse: called without an object"));
  EXPECT_THAT(Fails("Counter.TryParse(nil, '1')"), Has("bad self to 'Counter.TryParse' (Counter expected, got nil)"));
  EXPECT_TRUE(Eval<bool>("Counter.Value == nil"));  // instance properties are not on the class
  EXPECT_THAT(Fails("Counter.Add(io.stdout, 1)"), Has("Counter expected, got userdata"));
  EXPECT_THAT(Fails("Service.New()"), Has("attempt to call a nil value"));  // no constructor registered
  EXPECT_THAT(Fails("Service()"), Has("Service has no constructor"));
}

TEST_F(ClassTest, ValueAndBorrowedClasses) {
  ASSERT_TRUE(Run("s = Service.GetInstance()"));
  EXPECT_TRUE(Eval<bool>("s == Service.GetInstance()"));
  EXPECT_EQ(Eval<int>("s:Ping(1)"), 2);
  lua_State* L = state.GetState();
  lua::Push(L, sample::Vec2{3, 4});  // a copy inside the proxy
  lua_setglobal(L, "v");
  EXPECT_EQ(Eval<double>("v:Length()"), 5.0);
  ASSERT_TRUE(Run("w = Vec2.Plus(v, v); w.x = 1"));
  EXPECT_EQ(Eval<double>("w.y"), 8.0);
  EXPECT_EQ(Eval<double>("v.x"), 3.0);  // values are copies
  EXPECT_FALSE(Eval<bool>("rawequal(Vec2.Plus(v, v), Vec2.Plus(v, v))"));
  EXPECT_THAT(Fails("Counter.Keep(v)"), Has("Counter expected, got Vec2"));
  // A base's member on a derived object: the pointer is cast to the base inside it.
  EXPECT_EQ(Eval<double>("Square.New(3):Area()"), 9.0);
  EXPECT_EQ(Eval<double>("Shape.Area(Square(2))"), 4.0);
}

TEST_F(ClassTest, ConstantStaticsBindReadOnlyAndVariablesReadWrite) {
  using sample::Settings;
  EXPECT_EQ(Eval<int>("Settings.Max"), 99);
  EXPECT_EQ(Eval<std::string>("Settings.View"), "view");
  EXPECT_EQ(Eval<std::string>("Settings.Label"), "sample");
  for (const char* name : {"Max", "View", "Label"})
    EXPECT_THAT(Fails(std::string("Settings.") + name + " = 1"),
                Has(std::string("static property '") + name + "' of Settings is read-only"));

  Settings::level = 1;
  ASSERT_TRUE(Run("Settings.level = 7"));
  EXPECT_EQ(Settings::level, 7);
  EXPECT_THAT(Fails("Settings.level = 'x'"), Has("integer expected, got string"));

  // A write-only slot: the script's function is called from C++, and reading it gives nil.
  ASSERT_TRUE(Run("seen = 0; Settings.onLevel = function(n) seen = n end; Settings.Raise()"));
  EXPECT_EQ(Eval<int>("seen"), 8);
  EXPECT_TRUE(Eval<bool>("Settings.onLevel == nil"));
  ASSERT_TRUE(Run("Settings.onLevel = nil"));
  EXPECT_FALSE(static_cast<bool>(Settings::onLevel));
}

TEST_F(ClassTest, TupleResultsVariantsAndHiddenClasses) {
  // A tuple is several results: an object, a number and a string.
  ASSERT_TRUE(Run("c, n, s, extra = Multi.Pair(4)"));
  EXPECT_EQ(Eval<int>("c:Add(1)"), 5);
  EXPECT_EQ(Eval<int>("n"), 8);
  EXPECT_EQ(Eval<std::string>("s"), "pair");
  EXPECT_TRUE(Eval<bool>("extra == nil"));

  // Each Lua kind picks its own alternative; a table fits none.
  struct Case {
    const char* value;
    int index;
    const char* back;
  };
  for (const Case& c : {Case{"nil", 0, "nil"}, Case{"42", 1, "42"}, Case{"2.5", 2, "2.5"}, Case{"'x'", 3, "x"},
                        Case{"4.0", 2, "4.0"}}) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(Run(std::string("v, i = Multi.Echo(") + c.value + ")"));
    EXPECT_EQ(Eval<int>("i"), c.index);
    EXPECT_EQ(Eval<std::string>("tostring(v)"), c.back);
  }
  EXPECT_THAT(Fails("Multi.Echo({})"), Has("bad argument #1 to 'Multi.Echo'"));

  // A hidden class works on its objects but has no global table.
  EXPECT_EQ(Eval<int>("Multi.SharedTicket():Next()"), 1);
  EXPECT_EQ(Eval<int>("Multi.SharedTicket().number"), 1);
  EXPECT_TRUE(Eval<bool>("Ticket == nil and rawequal(Multi.SharedTicket(), Multi.SharedTicket())"));
  EXPECT_EQ(Eval<std::string>("tostring(Multi.SharedTicket()):match('^%a+')"), "Ticket");
}

TEST(ClassRegistrationTest, MisuseIsReportedAtRegistration) {
  lua::MainState state;
  lua_State* L = state.GetState();
  EXPECT_THROW((lua::Class<sample::Timer, Counter>(L, "Timer")), lua::RegistrationError);  // base first
  lua::Class<Counter>(L, "Counter")
      .Method("Add", &Counter::Add)
      .Raw(
          "Peek", +[](lua_State*) { return 0; });
  EXPECT_THROW((lua::Class<sample::Timer>(L, "Counter")), lua::RegistrationError);  // name taken
  EXPECT_THROW(lua::Class<Counter>(L).Property("Add", &Counter::Value), lua::RegistrationError);
  EXPECT_THROW(lua::Class<Counter>(L).Method("Peek", &Counter::Add), lua::RegistrationError);  // raw first
  EXPECT_THROW(lua::Class<sample::Vec2>(L).Method("Length", &sample::Vec2::Length), lua::RegistrationError);
  EXPECT_NO_THROW(lua::Class<Counter>(L, "Counter").Method("Add", &Counter::AddText));  // reopens
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
