// Message definitions registered from Lua, and Lua tables encoded and decoded by them.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "ProtocolLua.h"

namespace {

using Bytes = std::vector<unsigned char>;
using ravelin::DecodeFailure;
using ravelin::MessageDef;
using ravelin::ProtocolRegistry;

constexpr const char* kDefinitions = R"(
return {
  { name = "Vec2", fields = { { name = "x", type = "float" }, { name = "y", type = "float" } } },
  { name = "Item", fields = {
      { name = "id", type = "uint32" }, { name = "tags", type = "string[]" }, { name = "pos", type = "Vec2" } } },
  { id = 20, name = "Bag", fields = {
      { name = "flag", type = "bool" }, { name = "i8", type = "int8" }, { name = "u8", type = "uint8" },
      { name = "i16", type = "int16" }, { name = "u16", type = "uint16" }, { name = "i32", type = "int32" },
      { name = "u32", type = "uint32" }, { name = "i64", type = "int64" }, { name = "f", type = "float" },
      { name = "d", type = "double" }, { name = "s", type = "string" }, { name = "items", type = "Item[]" },
      { name = "nums", type = "int32[]" }, { name = "none", type = "Item[]" }, { name = "where", type = "Vec2" } } },
  { id = 21, name = "Tree", fields = { { name = "label", type = "string" }, { name = "kids", type = "Tree[]" } } },
  { id = 22, name = "Small", fields = {
      { name = "a", type = "int16" }, { name = "s", type = "string" }, { name = "f", type = "bool" } } },
  { id = 30, name = "Rec", fields = {
      { name = "n", type = "int8" }, { name = "u", type = "uint32" }, { name = "s", type = "string" },
      { name = "b", type = "bool" }, { name = "items", type = "Item[]" }, { name = "at", type = "Vec2" } } },
}
)";

constexpr const char* kHelpers = R"(
function deepEqual(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) ~= "table" then return a == b and math.type(a) == math.type(b) end
  for k, v in pairs(a) do if not deepEqual(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
function rec()
  return { n = 1, u = 2, s = "x", b = false, at = { x = 1, y = 2 },
           items = { { id = 1, tags = { "a" }, pos = { x = 0, y = 0 } } } }
end
)";

class LuaProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    Run(kHelpers);
    std::string error;
    ASSERT_TRUE(Register(kDefinitions, error)) << error;
  }
  void TearDown() override {
    registry.Reset(L);
    lua_close(L);
  }

  void Run(const std::string& chunk) {
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }

  // Registers what `chunk` returns; checks that the stack is left as it was.
  bool Register(const std::string& chunk, std::string& error) {
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    const int top = lua_gettop(L);
    const bool ok = registry.Register(L, -1, error);
    EXPECT_EQ(lua_gettop(L), top);
    lua_settop(L, 0);
    return ok;
  }

  const MessageDef& Def(const std::string& name) {
    const MessageDef* def = registry.FindByName(name);
    EXPECT_NE(def, nullptr) << name;
    static const MessageDef none;
    return def != nullptr ? *def : none;
  }

  // Encodes what `chunk` returns as message `name`.
  bool Encode(const std::string& name, const std::string& chunk, Bytes& out, std::string& error,
              std::size_t maxBytes = 1 << 20) {
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    const int top = lua_gettop(L);
    const bool ok = registry.Encode(L, -1, Def(name), maxBytes, out, error);
    EXPECT_EQ(lua_gettop(L), top);
    lua_settop(L, 0);
    return ok;
  }

  // Decodes `bytes` as `name` inside a protected call, as the library does, into the
  // global `decoded`. Returns the failure's text, or "" on success.
  std::string Decode(const std::string& name, const Bytes& bytes) {
    struct Call {
      const ProtocolRegistry* registry;
      const MessageDef* def;
      const Bytes* bytes;
      DecodeFailure failure;
      bool ok = false;
      bool balanced = false;
    } call{&registry, &Def(name), &bytes, {}};
    lua_pushcfunction(L, [](lua_State* S) {
      auto* c = static_cast<Call*>(lua_touserdata(S, 1));
      const int top = lua_gettop(S);
      c->ok = c->registry->PushDecoded(S, *c->def, c->bytes->data(), c->bytes->size(), c->failure);
      c->balanced = lua_gettop(S) == top + (c->ok ? 1 : 0);
      if (c->ok) lua_setglobal(S, "decoded");
      return 0;
    });
    lua_pushlightuserdata(L, &call);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK);
    EXPECT_TRUE(call.balanced);
    lua_settop(L, 0);
    return call.ok ? "" : call.failure.Text();
  }

  bool LuaTrue(const std::string& expression) {
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
    const bool result = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    return result;
  }

  lua_State* L = nullptr;
  ProtocolRegistry registry;
};

TEST_F(LuaProtocol, EncodingIsFieldsInOrderBigEndian) {
  Bytes out;
  std::string error;
  ASSERT_TRUE(Encode("Small", "return { a = -2, s = 'hi', f = true, extra = 'ignored' }", out, error)) << error;
  EXPECT_EQ(out, (Bytes{0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 'h', 'i', 0x01}));
  EXPECT_EQ(Def("Small").cmd, 22);
  EXPECT_EQ(registry.FindByCmd(22), &Def("Small"));
}

TEST_F(LuaProtocol, NestedMessagesAndArraysRoundTrip) {
  Run(R"(
    original = {
      flag = true, i8 = -128, u8 = 255, i16 = -32768, u16 = 65535, i32 = -2147483648, u32 = 4294967295,
      i64 = math.mininteger, f = -2.25, d = 1e300, s = "h\0llo",
      items = { { id = 7, tags = { "red", "", "blue" }, pos = { x = 0.5, y = -1 } },
                { id = 8, tags = {}, pos = { x = 3, y = 4 } } },
      nums = { 1, -2, 3 }, none = {}, where = { x = 10.5, y = 20 },
    }
    tree = { label = "root", kids = { { label = "a", kids = {} },
                                      { label = "b", kids = { { label = "c", kids = {} } } } } }
  )");
  for (const auto& [name, global] : {std::pair{"Bag", "original"}, std::pair{"Tree", "tree"}}) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(Encode(name, std::string("return ") + global, out, error)) << error;
    ASSERT_EQ(Decode(name, out), "");
    // Floats come back as floats (x = 3 was sent in a float field), integers as integers.
    Run(std::string("expected = ") + global +
        "; if expected.items then expected.items[2].pos.x = 3.0; "
        "expected.items[2].pos.y = 4.0; expected.items[1].pos.y = -1.0; expected.where.y = 20.0 end");
    EXPECT_TRUE(LuaTrue("deepEqual(decoded, expected)")) << name;
  }
}

TEST_F(LuaProtocol, TableThatDoesNotFitNamesThePlaceAndTheFault) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"t.n = 300", "Rec.n: int8 out of range: 300"},
      {"t.n = 1.5", "Rec.n: int8 expected, got number 1.5 (not an integer)"},
      {"t.n = '1'", "Rec.n: int8 expected, got string"},
      {"t.u = -1", "Rec.u: uint32 out of range: -1"},
      {"t.s = nil", "Rec.s: string expected, got nil"},
      {"t.b = 1", "Rec.b: bool expected, got number 1"},
      {"t.items[1].tags[2] = 5", "Rec.items[1].tags[2]: string expected, got number 5"},
      {"t.items = 'x'", "Rec.items: array of Item expected, got string"},
      {"t.at = 5", "Rec.at: table (message Vec2) expected, got number 5"},
      {"t.at.y = nil", "Rec.at.y: float expected, got nil"},
      {"t = 'not a table'", "Rec: table expected, got string"},
  };
  for (const auto& [change, expected] : cases) {
    Bytes out;
    std::string error;
    EXPECT_FALSE(Encode("Rec", "local t = rec(); " + change + "; return t", out, error)) << change;
    EXPECT_EQ(error, expected) << change;
  }
  Bytes out;
  std::string error;
  EXPECT_TRUE(Encode("Rec", "return rec()", out, error)) << error;
}

TEST_F(LuaProtocol, EncodingStopsAtTheDepthAndSizeLimits) {
  Bytes out;
  std::string error;
  EXPECT_FALSE(Encode("Tree", "local t = { label = 'loop', kids = {} }; t.kids[1] = t; return t", out, error));
  EXPECT_NE(error.find("nested deeper than 32"), std::string::npos) << error;

  out.clear();
  EXPECT_FALSE(Encode("Small", "return { a = 1, s = string.rep('x', 2000), f = true }", out, error, 1000));
  EXPECT_NE(error.find("Small.s: a string of 2000 bytes passes the maximum payload"), std::string::npos) << error;
}

TEST_F(LuaProtocol, BadDefinitionsAreRefusedAndTheOldSetStays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"return 5", "a table of message definitions expected, got number"},
      {"return { { name = 'A', fields = { { name = 'x', type = 'Vec9' } } } }", "field A.x: unknown type 'Vec9'"},
      {"return { { name = 'A', fields = {} }, { name = 'A', fields = {} } }", "message A is defined twice"},
      {"return { { id = 1, name = 'A', fields = {} }, { id = 1, name = 'B', fields = {} } }",
       "messages A and B share the command id 1"},
      {"return { { name = 'A', fields = { { name = 'x', type = 'int8' }, { name = 'x', type = 'int8' } } } }",
       "field A.x is defined twice"},
      {"return { { fields = {} } }", "definition 1: a non-empty name is required"},
      {"return { { name = 'A', feilds = {} } }", "definition 1: unknown key 'feilds'"},
      {"return { { name = 'A', fields = { x = 'int32' } } }", "fields must be an array"},
      {"return { { name = 'A', fields = { { name = 'x', type = 'int32[][]' } } } }", "arrays of arrays"},
      {"return { { name = 'A', fields = { { name = 'b', type = 'B' } } }, { name = 'B', fields = { { name = 'a', "
       "type = 'A' } } } }",
       "contains itself without an array between"},
      {"return { { name = 'int32', fields = {} } }", "is the name of a field type"},
      {"return { { name = 'A', id = 1.5, fields = {} } }", "id must be a 32-bit integer"},
      {"return { { name = 'A', fields = { { name = 'x', typ = 'int32' } } } }", "'typ' is not a field key"},
  };
  for (const auto& [chunk, expected] : cases) {
    std::string error;
    EXPECT_FALSE(Register(chunk, error)) << chunk;
    EXPECT_NE(error.find(expected), std::string::npos) << chunk << "\n  got: " << error;
  }
  Bytes out;
  std::string error;
  EXPECT_TRUE(Encode("Small", "return { a = 1, s = '', f = false }", out, error)) << error;

  // A registration replaces the whole set.
  ASSERT_TRUE(Register("return { { id = 5, name = 'Only', fields = {} } }", error)) << error;
  EXPECT_EQ(registry.FindByName("Small"), nullptr);
  EXPECT_EQ(registry.FindByCmd(22), nullptr);
  EXPECT_NE(registry.FindByCmd(5), nullptr);
}

TEST_F(LuaProtocol, PayloadThatDoesNotMatchItsDefinitionIsRefusedWithItsPlace) {
  // kids: one good child, then a second whose label promises more than is left
  const Bytes tree = {0,
                      0,
                      0,
                      0,
                      /* kids */ 0,
                      0,
                      0,
                      2,
                      /* kid 1 */ 0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      /* kid 2 */ 0,
                      0,
                      0,
                      9,
                      'a',
                      'b',
                      'c',
                      'd'};
  Bytes deep;  // 40 levels of Tree, each with an empty label and one kid
  for (int i = 0; i < 40; ++i)
    for (unsigned char b : {0, 0, 0, 0, 0, 0, 0, 1}) deep.push_back(b);

  const std::vector<std::tuple<std::string, Bytes, std::string>> cases = {
      {"Small", {0xFF, 0xFE, 0, 0, 0, 5, 'h', 'i'}, "Small.s: string runs past the end of the payload"},
      {"Small", {0xFF, 0xFE, 0, 0, 0, 0, 1, 0}, "Small: 1 bytes left over after the message"},
      {"Small", {0xFF, 0xFE, 0, 0, 0, 0, 2}, "Small.f: a bool byte is neither 0 nor 1"},
      {"Small", {0xFF}, "Small.a: int16 runs past the end of the payload"},
      {"Tree",
       {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       "Tree.kids: an array of 4294967295 elements cannot fit the 0 bytes left"},
      {"Tree", tree, "Tree.kids[2].label: string runs past the end of the payload"},
      {"Tree", deep, "messages nested deeper than 32 levels"},
  };
  for (const auto& [name, bytes, expected] : cases) {
    const std::string failure = Decode(name, bytes);
    EXPECT_NE(failure.find(expected), std::string::npos) << expected << "\n  got: " << failure;
  }
}

}  // namespace
