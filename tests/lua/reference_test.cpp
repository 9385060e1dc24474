// The reference writers over a small registration whose every kind of member and Lua type
// is known: what the annotations and the Markdown say a member takes and gives must be
// what the binding accepts and returns.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "luabind/Luabind.h"
#include "luabind/Reference.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

enum class Shade { Light = 1, Dark = 2 };

// The bodies of these methods do not matter, since no test calls them. What counts is their
// signatures, from which the expected types follow.
struct Shape {
  int sides = 3;
  std::string Name() const { return "shape"; }
  // The optional parameter is what the annotations must show with a question mark after its name.
  void Resize(float, std::optional<bool>) {}
};
struct Box : Shape {
  int Sum(const std::vector<int>& v) const { return static_cast<int>(v.size()); }
  // References that are not const are out-parameters: a script passes nothing for them and gets
  // them back as results. Measure therefore appears with no parameters and returns an integer and
  // a string.
  void Measure(int& width, std::string& label) const {
    width = 1;
    label = "x";
  }
  std::tuple<std::shared_ptr<Shape>, std::map<std::string, double>> Split() { return {}; }
  void OnDone(std::function<bool(int, const std::string&)>) {}
  Shade shade() const { return Shade::Dark; }
  void SetCallback(std::function<void()>) {}
};
float Area(const Box&, Shade) { return 1.0f; }
// The C++ signature of a raw function says nothing about its arguments or results. The reference
// can only repeat the two strings given when it is registered.
int RawCount(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}

// Registers one small set of types on a bare Lua state and writes both references from it, so each
// test only has to search the finished texts.
struct ReferenceTest : ::testing::Test {
  ReferenceTest() {
    L = luaL_newstate();
    lua::detail::Attach(L);
    lua::Enum<Shade>(L, "geo.Shade", "How dark a shape is.")
        .Value("Light", Shade::Light)
        .Value("Dark", Shade::Dark, "Mostly black.");
    // Shape has to be registered before Box, which names it as its base. Where a description
    // starts with a list in parentheses, the list gives the parameter names and the rest is the
    // text: "(factor, keepRatio) Scales it." becomes two named parameters and "Scales it."
    lua::Class<Shape>(L, "geo.Shape", "Anything with sides.")
        .Constructor<>("Makes a triangle.")
        .Method("Name", &Shape::Name, "Its name.")
        .Method("Resize", &Shape::Resize, "(factor, keepRatio) Scales it.")
        .Field("sides", &Shape::sides, "How many sides.");
    // Measure, Split and OnDone have no description, so they show what is written without one,
    // such as the numbered name p1. Count_s comes out as the static function Count, without its
    // suffix, and takes its signature from the last two strings.
    lua::Class<Box, Shape>(L, "geo.Box")
        .Method("Sum", &Box::Sum, "(values) Counts values.")
        .Method("Measure", &Box::Measure)
        .Method("Split", &Box::Split)
        .Method("OnDone", &Box::OnDone)
        .Property("shade", &Box::shade, "Its shade.")
        .WriteOnly("callback", &Box::SetCallback)
        .Raw("Count_s", &RawCount, "Counts boxes.", "filter?: string", "boolean, integer");
    // Without a name, this goes back to the class registered above and adds to it. The Box
    // parameter of Area becomes the object before the colon, so only shade is left as a parameter.
    lua::Class<Box>(L).Extension("Area", &Area, "(shade) Its area in that shade.");
    // Written last, because the texts show only what has been registered up to this point.
    md = lua::WriteMarkdownReference(L, {});
    meta = lua::WriteAnnotations(L, {});
  }
  ~ReferenceTest() override { lua::detail::Close(L); }
  lua_State* L;
  std::string md, meta;
};

TEST_F(ReferenceTest, AnnotationsCarryTheTypesTheBindingConverts) {
  // Classes with their bases, fields with access, dotted names under their table.
  EXPECT_THAT(meta, HasSubstr("geo = {}\n"));
  EXPECT_THAT(
      meta,
      HasSubstr(
          "---Anything with sides.\n---@class geo.Shape\n---@field sides integer How many sides. (read/write)\n"));
  EXPECT_THAT(meta, HasSubstr("---@class geo.Box : geo.Shape\n"));
  EXPECT_THAT(meta, HasSubstr("---@field callback fun() (write only)\n"));
  EXPECT_THAT(meta, HasSubstr("---@field shade geo.Shade Its shade. (read only)\n"));
  // Parameters named by the description, a trailing optional, sequences and out-parameters.
  EXPECT_THAT(meta, HasSubstr("---Scales it.\n---@param factor number\n---@param keepRatio? boolean\n"
                              "function geo.Shape:Resize(factor, keepRatio) end\n"));
  EXPECT_THAT(meta, HasSubstr("---@param values integer[]\n---@return integer\nfunction geo.Box:Sum(values) end\n"));
  // Measure returns void in C++, so both results come from its out-parameters, in the order in
  // which they are declared.
  EXPECT_THAT(meta, HasSubstr("---@return integer\n---@return string\nfunction geo.Box:Measure() end\n"));
  // Tuples are several results; maps are tables; an unnamed parameter is numbered.
  EXPECT_THAT(meta,
              HasSubstr("---@return geo.Shape\n---@return table<string, number>\nfunction geo.Box:Split() end\n"));
  // The callback's own parameters have no names either and are numbered a1 and a2, apart from the
  // p1 of the method.
  EXPECT_THAT(meta, HasSubstr("---@param p1 fun(a1: integer, a2: string): boolean\nfunction geo.Box:OnDone(p1) end\n"));
  // Statics, constructors, raw functions with their stated signature, extensions.
  EXPECT_THAT(meta, HasSubstr("---Makes a triangle.\n---@return geo.Shape\nfunction geo.Shape.New() end\n"));
  // The stated result string "boolean, integer" is split at the comma into two return lines, one
  // for each value.
  EXPECT_THAT(meta, HasSubstr("---Counts boxes.\n---@param filter? string\n---@return boolean\n---@return integer\n"
                              "function geo.Box.Count(filter) end\n"));
  EXPECT_THAT(meta, HasSubstr("---@param shade geo.Shade\n---@return number\nfunction geo.Box:Area(shade) end\n"));
  // Enumerations with their values; inherited members are not repeated on the subclass.
  EXPECT_THAT(meta, HasSubstr("---@enum geo.Shade\ngeo.Shade = {\n  Light = 1,\n  ---Mostly black.\n  Dark = 2,\n}\n"));
  EXPECT_THAT(meta, Not(HasSubstr("function geo.Box:Name")));

  // The annotations must also be valid Lua as a whole. The text is only compiled here, not run,
  // which leaves either the chunk or the error message on top of the stack.
  ASSERT_EQ(luaL_loadbuffer(L, meta.data(), meta.size(), "=api.lua"), LUA_OK) << lua_tostring(L, -1);
  lua_pop(L, 1);
}

TEST_F(ReferenceTest, MarkdownListsKindsAccessAndEveryRegistration) {
  EXPECT_THAT(md, HasSubstr("| `:Area` | extension | `(shade: geo.Shade): number` | Its area in that shade. |"));
  EXPECT_THAT(md, HasSubstr("| `.Count` | raw static | `(filter?: string): boolean, integer` | Counts boxes. |"));
  EXPECT_THAT(md, HasSubstr("| `sides` | property (read/write) | `integer` | How many sides. |"));
  EXPECT_THAT(md, HasSubstr("| `.New` | constructor | `(): geo.Shape` | Makes a triangle. |"));
  // The link target is the heading's anchor, which is the class name in lower case without its
  // dot.
  EXPECT_THAT(md, HasSubstr("Inherits the members of [geo.Shape](#geoshape)."));
  EXPECT_THAT(md, HasSubstr("| `Dark` | 2 | Mostly black. |"));

  const std::vector<std::string> all = lua::ListRegistrations(L);
  // Each entry is the full name of a class or of a member under its owner. The check asks only for
  // these names to be present, so other entries may stand beside them.
  EXPECT_THAT(all, ::testing::IsSupersetOf({"geo.Box", "geo.Box.Area", "geo.Box.Count", "geo.Box.callback",
                                            "geo.Shape.sides", "geo.Shade.Dark"}));
  EXPECT_THAT(all, Not(::testing::Contains("geo.Box.Name"))) << "an inherited member belongs to its base";
}

}  // namespace
