// Conversions between Lua values and C++ types, through bound functions that echo them.
#include <algorithm>
#include <numeric>

#include <gmock/gmock.h>

#include "sample.h"

namespace {

// Static functions bound on a Lua class take one converted value and mostly hand it straight back,
// so a single call exercises the reading and the pushing of a type. The fixture registers them in
// its state and adds a Lua function, describe, that turns a result into text with its type. A
// table of expressions is then run one by one and compared with that text or with part of the
// reported error. The last test leaves Lua code out and pushes and reads values on the stack
// directly.
enum class Color : std::int16_t { Red = 1, Blue = 7 };
// An empty type that only gives lua::Class something to attach the static functions to; no object
// of it is made.
struct Conv {};

// The unary plus turns each captureless lambda into a plain function pointer, so its signature
// fixes which conversions a call goes through.
void RegisterConv(lua_State* L) {
  // The dotted name makes a nested table: scripts reach the value as Palette.Color.Blue.
  lua::Enum<Color>(L, "Palette.Color").Value("Red", Color::Red).Value("Blue", Color::Blue);
  lua::Class<Conv>(L, "Conv")
      .Static(
          "Int", +[](int v) { return v; })
      .Static(
          "I8", +[](std::int8_t v) { return v; })
      .Static(
          "U32", +[](std::uint32_t v) { return v; })
      .Static(
          "U64", +[](std::uint64_t v) { return v; })
      .Static(
          "Real", +[](double v) { return v; })
      .Static(
          "Float", +[](float v) { return v; })
      .Static(
          "Bool", +[](bool v) { return v; })
      .Static(
          "Str", +[](const std::string& s) { return s; })
      .Static(
          "Len", +[](std::string_view s) { return s.size(); })
      .Static(
          "Bytes",
          +[](std::vector<std::uint8_t> b) {
            // Reversing shows that the bytes were really read and rebuilt: 1, 0, 255 comes back as
            // 255, 0, 1, and the zero in the middle does not end the string.
            std::reverse(b.begin(), b.end());
            return b;
          })
      .Static(
          "Seq",
          +[](std::vector<int> v) {
            // The sum is taken before the vector grows, so {1, 2, 3} gives 1, 2, 3, 6 and an empty
            // table gives a single 0.
            v.push_back(std::accumulate(v.begin(), v.end(), 0));
            return v;
          })
      .Static(
          "Map",
          +[](std::map<std::string, int> m) {
            int total = 0;
            for (const auto& [k, v] : m) total += v;
            m["total"] = total;
            return m;
          })
      .Static(
          "Names",
          +[](const std::unordered_map<int, std::string>& m) {
            std::vector<std::string> out;
            for (const auto& [k, v] : m) out.push_back(std::to_string(k) + "=" + v);
            // An unordered_map has no fixed iteration order, so the text is sorted to give the
            // cases one answer.
            std::sort(out.begin(), out.end());
            return out;
          })
      .Static(
          "Color", +[](Color c) { return c; })
      .Static(
          "Opt", +[](std::optional<int> v) { return v ? *v * 2 : -1; })
      .Static(
          "Bits", +[]() { return std::numeric_limits<std::uint64_t>::max(); })
      .Static(
          "DivMod", +[](int a, int b, int* rem) {
            *rem = a % b;
            // Lua passes only a and b; the binding supplies the storage for rem.
            return a / b;
          });
}

struct ConversionTest : sample::LuaFixture {
  ConversionTest() {
    RegisterConv(state.GetState());
    // Tables are joined with ipairs, which sees only the sequence part, so a map with string keys
    // would come out empty and its case reads .total instead. For other values math.type tells
    // integer from float and is nil for non-numbers, where type takes over.
    EXPECT_TRUE(Run(R"(
      function describe(v)
        if type(v) == 'table' then
          local parts = {}
          for i, e in ipairs(v) do parts[i] = tostring(e) end
          return table.concat(parts, ',')
        end
        return tostring(v) .. ' ' .. (math.type(v) or type(v))
      end)"));
  }
};

struct Case {
  const char* expr;
  const char* expect;  // the description of the result, or a part of the error
  bool error = false;
};

TEST_F(ConversionTest, ValuesConvertByTypeAndBadOnesAreNamed) {
  // The integer cases sit at the edges of their types: 127 is the largest int8_t and 200 is beyond
  // it, while 4294967295 is the largest uint32_t and -1 lies below its range.
  const Case cases[] = {
      {"Conv.Int(7)", "7 integer"},
      {"Conv.Int(7.0)", "7 integer"},  // a float with an integer value is an integer
      {"Conv.Int(7.5)", "bad argument #1 to 'Conv.Int' (number has no integer representation)", true},
      {"Conv.Int('7')", "bad argument #1 to 'Conv.Int' (integer expected, got string)", true},
      {"Conv.Int()", "Conv.Int: expected 1 arguments, got 0", true},
      {"Conv.I8(127)", "127 integer"},
      {"Conv.I8(200)", "integer out of range", true},
      {"Conv.U32(-1)", "integer out of range", true},
      {"Conv.U32(4294967295)", "4294967295 integer"},
      {"Conv.U64(-1)", "-1 integer"},  // 64-bit unsigned travels as its bit pattern
      {"Conv.Bits()", "-1 integer"},
      {"Conv.Real(3)", "3.0 float"},
      {"Conv.Float(0.5)", "0.5 float"},
      {"Conv.Bool(true)", "true boolean"},
      {"Conv.Bool(nil)", "false boolean"},
      {"Conv.Bool(0)", "boolean expected, got number", true},
      {"Conv.Str(12)", "12 string"},
      {"Conv.Str({})", "string expected, got table", true},
      {"Conv.Len('a\\0b')", "3 integer"},
      {"string.byte(Conv.Bytes('\\1\\0\\255'), 1, -1) ", "255 integer"},
      {"select(2, string.byte(Conv.Bytes('\\1\\0\\255'), 1, -1))", "0 integer"},
      {"Conv.Bytes(5)", "string (bytes) expected, got number", true},
      {"Conv.Seq({1, 2, 3})", "1,2,3,6"},
      {"Conv.Seq({})", "0"},
      {"Conv.Seq({1, 'x'})", "element 2: integer expected, got string", true},
      {"Conv.Map({a = 1, b = 2}).total", "3 integer"},
      {"Conv.Map({a = 'x'})", "table entry: integer expected, got string", true},
      {"Conv.Names({[2] = 'b', [1] = 'a'})", "1=a,2=b"},
      {"Conv.Names({x = 'a'})", "table entry: integer expected, got string", true},
      {"Conv.Color(7)", "7 integer"},
      {"Conv.Color(Palette.Color.Blue)", "7 integer"},
      {"Conv.Opt()", "-1 integer"},
      {"Conv.Opt(nil)", "-1 integer"},
      {"Conv.Opt(4)", "8 integer"},
      {"Conv.Opt('4')", "integer expected, got string", true},
      {"Conv.DivMod(7, 2)", "3 integer"},  // a pointer out-parameter comes after the result
      {"select(2, Conv.DivMod(7, 2))", "1 integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    errors.clear();
    // describe names one parameter, so further results of the expression are dropped; that is why
    // the remainder of DivMod needs select(2, ...).
    std::optional<lua::Ref> r = state.DoString(std::string("return describe(") + c.expr + ")");
    if (c.error) {
      EXPECT_FALSE(r.has_value());
      EXPECT_NE(LastError().find(c.expect), std::string::npos) << LastError();
    } else {
      // This one asserts because r is dereferenced below, whereas a failed error case lets the
      // loop go on.
      ASSERT_TRUE(r.has_value()) << LastError();
      lua_State* L = state.GetState();
      // Takes the pushed result off again at the end of the block, which the check for an empty
      // stack after the loop relies on.
      lua::detail::StackGuard guard(L);
      r->Push(L);
      EXPECT_EQ(lua::Get<std::string>(L, -1), c.expect);
    }
  }
  EXPECT_EQ(lua_gettop(state.GetState()), 0);
}

TEST_F(ConversionTest, CppValuesRoundTripThroughTheStack) {
  lua_State* L = state.GetState();
  // The empty list under "b" must come back as a key with an empty vector, not as a missing key.
  const std::map<std::string, std::vector<std::string>> nested{{"a", {"x", "y"}}, {"b", {}}};
  lua::Push(L, nested);
  EXPECT_EQ(lua::Get<decltype(nested)>(L, -1), nested);
  const std::vector<std::uint8_t> bytes{0, 1, 255, 0};
  lua::Push(L, bytes);
  EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
  EXPECT_EQ(lua::Get<std::vector<std::uint8_t>>(L, -1), bytes);
  lua::Push(L, Color::Blue);
  EXPECT_EQ(lua::Get<Color>(L, -1), Color::Blue);
  lua::Push(L, std::optional<double>{});
  EXPECT_TRUE(lua_isnil(L, -1));
  // The values were left piled up, each read at -1 as the newest, and go together here.
  lua_settop(L, 0);
}

}  // namespace
