/*
 * Checks the two ways JSON text is read: ParseJson flattens it into a string map and reports
 * faults through its return value and the error log, while ParseJsonToLua builds Lua values and
 * raises a Lua error. Many tests are tables of texts and expected results, walked by one loop. The
 * Lua tests share a fixture that opens a new interpreter for each test, and a Run helper that
 * hands the text to a small chunk and returns its answer as a string. One table of extreme numbers
 * goes through both readers.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "files/JsonConverter.h"

using client::JsonConverter;
using client::StringMap;

namespace {

// ---------------------------------------------------------------------------------------
// The flat map

struct FlatCase {
  const char* what;
  std::string json;
  // What ParseJson returns. False does not mean an empty map: values read before a fault, or after
  // a key error, are still expected.
  bool ok;
  StringMap expected;
  std::size_t keyErrors;  // "JsonConverter: Key ... Error!" lines
};

// Only scalars are stored, each under its nearest member name, so a name that opens an object gets
// no entry. In the array row 10 is stored as arr, then 20 and 30 meet a name already taken: two
// key errors and a false result, yet parsing goes on and reaches after. A syntax fault ends the
// reading but keeps earlier entries, as in the truncated row, where b is 1.
TEST(JsonFlatMap, ConversionRules) {
  // Numbers are rewritten from their parsed value, not copied: 1E2 becomes 100.0 and 1e100 becomes
  // 1e+100. Integers keep all their digits over the signed and unsigned 64-bit ranges;
  // 9007199254740993 is one that a double would round.
  const std::vector<FlatCase> cases = {
      {"three strings", R"({"a":"x","b":"y","c":"z"})", true, {{"a", "x"}, {"b", "y"}, {"c", "z"}}, 0},
      {"nested members are flattened",
       R"({"outer":{"x":"1","y":{"z":"2"}},"w":"3"})",
       true,
       {{"x", "1"}, {"z", "2"}, {"w", "3"}},
       0},
      {"an array keeps its first scalar",
       R"({"arr":[10,20,30],"after":"ok"})",
       false,
       {{"arr", "10"}, {"after", "ok"}},
       2},
      {"nulls are skipped", R"({"n":null,"m":"1"})", true, {{"m", "1"}}, 0},
      {"booleans", R"({"t":true,"f":false})", true, {{"t", "True"}, {"f", "False"}}, 0},
      {"integers",
       R"({"i":-42,"u":4294967295,"big":9007199254740993,"min":-9223372036854775808,"umax":18446744073709551615})",
       true,
       {{"i", "-42"},
        {"u", "4294967295"},
        {"big", "9007199254740993"},
        {"min", "-9223372036854775808"},
        {"umax", "18446744073709551615"}},
       0},
      {"reals keep a point or an exponent",
       R"({"one":1.0,"half":0.5,"neg":-2.25,"exp":1e100,"e2":1E2,"tiny":1.5e-7,"third":0.3333333333333333})",
       true,
       {{"one", "1.0"},
        {"half", "0.5"},
        {"neg", "-2.25"},
        {"exp", "1e+100"},
        {"e2", "100.0"},
        {"tiny", "1.5e-07"},
        {"third", "0.3333333333333333"}},
       0},
      {"strings are kept as they are",
       R"({"s":"a\"b\\c\u00e9\n","nul":"x\u0000y"})",
       true,
       {{"s", "a\"b\\c\xC3\xA9\n"}, {"nul", std::string("x\0y", 3)}},
       0},
      {"a top-level scalar has no name", R"("alone")", false, {}, 1},
      {"an empty name", R"({"":"v","k":"w"})", false, {{"k", "w"}}, 1},
      {"a duplicate keeps the first value", R"({"d":"first","d":"second"})", false, {{"d", "first"}}, 1},
      {"one byte-order mark is skipped", "\xEF\xBB\xBF{\"a\":\"1\"}", true, {{"a", "1"}}, 0},
      {"malformed keeps what came before", R"({"a":"1","b":2,"c" 3})", false, {{"a", "1"}, {"b", "2"}}, 0},
      {"truncated", R"({"a":"1","b":[1,)", false, {{"a", "1"}, {"b", "1"}}, 0},
      {"trailing text", R"({"a":"1"} x)", false, {{"a", "1"}}, 0},
      {"a NUL byte", std::string("{\"a\":\"1\"}\0{\"b\":2}", 17), false, {{"a", "1"}}, 0},
      {"invalid UTF-8 in a string", "{\"a\":\"1\",\"b\":\"\xC3\x28\"}", false, {{"a", "1"}}, 0},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", false, {}, 0},
      {"empty text", "", false, {}, 0},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), true, {}, 0},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    StringMap data;
    EXPECT_EQ(JsonConverter::ParseJson(c.json, data), c.ok) << c.what;
    EXPECT_EQ(data, c.expected) << c.what;
    EXPECT_EQ(log.Count("JsonConverter: Key "), c.keyErrors) << c.what;
  }
}

TEST(JsonFlatMap, ParsingTwiceReportsEveryNameAndKeepsTheFirstValues) {
  engine::LogCapture log;
  StringMap data;
  ASSERT_TRUE(JsonConverter::ParseJson(R"({"a":"1","b":"2"})", data));
  // The map is not cleared between calls, so a and b count as duplicates, c is added and the
  // result is false.
  EXPECT_FALSE(JsonConverter::ParseJson(R"({"a":"changed","b":"changed","c":"new"})", data));
  EXPECT_EQ(data, (StringMap{{"a", "1"}, {"b", "2"}, {"c", "new"}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: Key a Error!"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: Key b Error!"));
}

TEST(JsonFlatMap, ByteArrayFormDecodesTheSameAndNullIsFalse) {
  StringMap data;
  const std::string text = R"({"k":"v"})";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  EXPECT_TRUE(JsonConverter::ParseJson(&bytes, data));
  EXPECT_EQ(data, (StringMap{{"k", "v"}}));
  // The cast gives the null pointer the type of the byte-array form. Null returns false, while the
  // empty vector below reaches the parser and logs a fault at offset 0.
  EXPECT_FALSE(JsonConverter::ParseJson(static_cast<const std::vector<std::uint8_t>*>(nullptr), data));
  engine::LogCapture log;
  const std::vector<std::uint8_t> none;
  EXPECT_FALSE(JsonConverter::ParseJson(&none, data));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: malformed JSON at offset 0"));
}

TEST(JsonValidate, LooksLikeAOneLineObject) {
  // The text must open with { and close with }, with no line feed between them and at most one
  // after. A single brace cannot serve as both ends, so "{" and "}" fail.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"a":1})", true},
      {"{not json at all}", true},  // nothing inside is checked
      {"{}", true},
      {"{\"a\":1}\n", true},  // one final line feed
      {"{\"a\":1}\n\n", false},
      {"{\"a\":\n1}", false},  // spread over lines
      {"{\"a\":1}\r\n", false},
      {"{\r}", true},  // only the line feed stops the dot
      {" {}", false},
      {"{} ", false},
      {"[1]", false},
      {"{", false},
      {"}", false},
      {"", false},
      {"\n", false},
      {"{" + std::string(1'000'000, 'x') + "}", true},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(JsonConverter::ValidateJson(text), expected) << text.substr(0, 20);
}

// ---------------------------------------------------------------------------------------
// The Lua conversion

class JsonToLua : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "ParseJsonToLua", &JsonConverter::ParseJsonToLua);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk that gets the text as "...", returns its result text or "error: ...".
  std::string Run(const std::string& json, const std::string& chunk) {
    if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) return "load error: " + std::string(lua_tostring(L, -1));
    // Pushed with its length, so NUL bytes in the text reach the converter.
    lua_pushlstring(L, json.data(), json.size());
    // The stack height below the chunk and its argument. The call replaces those two by one result
    // or error message, which the reset to this height removes.
    const int top = lua_gettop(L) - 2;
    std::string out;
    // One result is kept: extra ones are dropped and a missing one becomes nil. The text is copied
    // into out before the stack is reset, since lua_tostring returns memory owned by Lua.
    if (lua_pcall(L, 1, 1, 0) != LUA_OK)
      out = std::string("error: ") + lua_tostring(L, -1);
    else
      out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(not a string)";
    lua_settop(L, top);
    return out;
  }

  lua_State* L = nullptr;
};

TEST_F(JsonToLua, ObjectsArraysAndNulls) {
  const std::string json = R"({"name":"hero","lv":12,"hp":0.5,"ok":true,"gone":null,)"
                           R"("items":["sword",null,{"id":7,"tags":[]},[1,[2]]],"big":9223372036854775807})";
  // The null in items leaves a hole at index 2, so later elements keep their positions: pairs
  // visits 1, 3 and 4, while the length is expected to be 4. For a table with such a hole Lua may
  // report 1 or 4, so this result depends on how the converter builds the table.
  const std::string chunk = R"(
    local ok, v = ParseJsonToLua(...)
    local n = 0
    for _ in pairs(v.items) do n = n + 1 end
    return table.concat({
      tostring(ok), v.name, math.type(v.lv), tostring(v.lv), math.type(v.hp), tostring(v.ok),
      tostring(v.gone), tostring(rawget(v, "gone") == nil),
      v.items[1], tostring(v.items[2]), tostring(v.items[3].id), tostring(#v.items[3].tags),
      tostring(v.items[4][2][1]), tostring(n), tostring(#v.items), math.type(v.big), tostring(v.big)
    }, ",")
  )";
  EXPECT_EQ(Run(json, chunk),
            "true,hero,integer,12,float,true,nil,true,sword,nil,7,0,2,3,4,integer,9223372036854775807");
}

TEST_F(JsonToLua, ScalarsAndArraysAtTheTop) {
  EXPECT_EQ(Run(R"(["a","b","c"])", "local ok, v = ParseJsonToLua(...) return v[1]..v[2]..v[3]..#v"), "abc3");
  EXPECT_EQ(Run("42", "local ok, v = ParseJsonToLua(...) return math.type(v)..v"), "integer42");
  EXPECT_EQ(Run(R"("s")", "local ok, v = ParseJsonToLua(...) return v"), "s");
  EXPECT_EQ(Run("\xEF\xBB\xBF{\"a\":\"b\"}", "local ok, v = ParseJsonToLua(...) return v.a"), "b");
  // The last duplicate wins here, where the flat map keeps the first.
  EXPECT_EQ(Run(R"({"k":1,"k":2})", "local ok, v = ParseJsonToLua(...) return tostring(v.k)"), "2");
  // One less than 2^64 does not fit Lua's signed integer and becomes a float; the flat map keeps
  // its digits.
  EXPECT_EQ(Run("18446744073709551615", "local ok, v = ParseJsonToLua(...) return math.type(v)"), "float");
}

TEST_F(JsonToLua, BadTextsAreLuaErrors) {
  const std::string call = "return ParseJsonToLua(...)";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"malformed", R"({"a":)"},
      {"truncated", R"({"a":[1,2)"},
      {"trailing text", "{} {}"},
      {"empty", ""},
      {"invalid UTF-8", "[\"\xFF\"]"},
      {"a NUL byte", std::string("[1]\0[2]", 7)},
      {"too deep",
       std::string(JsonConverter::kMaxLuaDepth + 1, '[') + std::string(JsonConverter::kMaxLuaDepth + 1, ']')},
      {"far too deep", std::string(10000, '[') + std::string(10000, ']')},
      {"deep and unclosed", std::string(1'000'000, '{')},
  };
  for (const auto& [what, json] : cases) {
    const auto result = Run(json, call);
    // Run adds this prefix only when the call raised an error, so a converter that merely returned
    // false would not pass.
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << what << ": " << result;
    EXPECT_NE(result.find("JsonConverter.ParseJsonToLua: "), std::string::npos) << what << ": " << result;
  }
  // The five characters {"a": are read before the value is found missing, so the offset is 5, the
  // length of the text.
  EXPECT_NE(Run(R"({"a":)", call)
                .find("JsonConverter.ParseJsonToLua: malformed JSON at offset 5: syntax error while parsing value"),
            std::string::npos);
  EXPECT_NE(Run(std::string(10000, '[') + std::string(10000, ']'), call).find("nests deeper than 200"),
            std::string::npos);
  EXPECT_NE(Run("", "return ParseJsonToLua({})").find("bad argument #1"), std::string::npos);
  // The state is sound after the errors: the deepest accepted nesting still converts.
  const std::string deepest =
      std::string(JsonConverter::kMaxLuaDepth, '[') + std::string(JsonConverter::kMaxLuaDepth, ']');
  // The outermost array holds one element, hence the 1 after true.
  EXPECT_EQ(Run(deepest, "local ok, v = ParseJsonToLua(...) return tostring(ok)..#v"), "true1");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Numbers from a hostile peer: every form either reads as a defined double or integer, or
// makes the text malformed (a number that no double holds); none reads out of bounds or
// overflows (the suites run under the sanitizers).
struct HostileNumber {
  const char* what;
  std::string number;
  const char* lua;   // math.type and value in Lua, or "error"
  // Also the source of the value for the Lua test, which rounds it to 14 digits. A row that gives
  // a nonzero float in Lua must therefore have text here.
  const char* flat;  // the flat map's text, or nullptr when the text is refused
};

std::vector<HostileNumber> HostileNumbers() {
  // The limits are those of a double and of a signed 64-bit integer. 5 with 300 zeros is still in
  // range, with 5000 it is refused. A number too small for a double is accepted as zero and keeps
  // its sign. One below the lowest int64 becomes the nearest double, so its flat text ends in .0.
  return {
      {"5 and 5000 zeros", "5" + std::string(5000, '0'), "error", nullptr},
      {"5 and 300 zeros", "5" + std::string(300, '0'), "float 5e+300", "5e+300"},
      {"a huge exponent", "1e999999", "error", nullptr},
      {"a huge negative number", "-1e999999", "error", nullptr},
      {"a huge negative exponent", "-1e-999999", "float -0.0", "-0.0"},
      {"an exponent past any int", "1e-99999999999999999999999", "float 0.0", "0.0"},
      {"0. and 5000 zeros and 1", "0." + std::string(5000, '0') + "1", "float 0.0", "0.0"},
      {"5000 digits after the point", "1." + std::string(5000, '9'), "float 2.0", "2.0"},
      {"past the 64-bit integers", "99999999999999999999", "float 1e+20", "1e+20"},
      {"the lowest int64", "-9223372036854775808", "integer -9223372036854775808", "-9223372036854775808"},
      {"below the lowest int64", "-9223372036854775809", "float -9.2233720368548e+18", "-9223372036854775808.0"},
      {"a lone minus", "-", "error", nullptr},
      {"a leading zero", "012", "error", nullptr},
      {"a point without digits", "1.", "error", nullptr},
      {"an exponent without digits", "1e+", "error", nullptr},
  };
}

TEST(JsonHostile, NumbersReadAsADefinedValueOrAreRefused) {
  for (const auto& n : HostileNumbers()) {
    engine::LogCapture log;
    StringMap data;
    const bool ok = JsonConverter::ParseJson("{\"version\":" + n.number + "}", data);
    if (n.flat == nullptr) {
      EXPECT_FALSE(ok) << n.what;
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: malformed JSON at offset ")) << n.what;
      // contains comes first because the index operator would insert a missing key.
      EXPECT_FALSE(data.contains("version") && data["version"] != "0") << n.what;  // "012" reads its 0 first
    } else {
      EXPECT_TRUE(ok) << n.what;
      EXPECT_EQ(data["version"], n.flat) << n.what;
    }
  }
}

TEST_F(JsonToLua, HostileNumbersGiveADefinedValueOrAnError) {
  // pcall puts its own flag before the converter's two results, so v is the third value. Minus
  // zero equals zero in Lua, so the sign is taken from 1 / x, which is negative infinity for -0.0.
  const std::string chunk = R"(
    local ok, _, v = pcall(ParseJsonToLua, ...)
    if not ok then return "error" end
    local x = v[2].version
    if math.type(x) == "integer" then return "integer " .. tostring(x) end
    if x == 0 then return (1 / x < 0) and "float -0.0" or "float 0.0" end
    return math.type(x) .. " " .. string.format("%.14g", x)
  )";
  for (const auto& n : HostileNumbers()) {
    std::string expected = n.lua;
    // The row "float 2.0" becomes "float 2", because %.14g drops the point. The two zero texts are
    // written by the chunk itself and are compared as they stand.
    if (expected.starts_with("float ") && expected != "float 0.0" && expected != "float -0.0") {
      // Lua's own formatting of the value the flat map writes in full.
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "float %.14g", std::strtod(n.flat, nullptr));
      expected = buffer;
    }
    EXPECT_EQ(Run("[1, {\"version\":" + n.number + "}]", chunk), expected) << n.what;
  }
  // An overflow is reported at the start of the number, offset 1, and not where its digits end.
  EXPECT_NE(Run("[1e999999]", "return select(2, pcall(ParseJsonToLua, ...))")
                .find("JsonConverter.ParseJsonToLua: malformed JSON at offset 1: number overflow parsing '1e999999'"),
            std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
}

// Texts that are no JSON, each refused with the offset of its fault by both parsers.
TEST_F(JsonToLua, HostileTextsAreRefusedWithTheirOffset) {
  struct Text {
    const char* what;
    std::string json;
    // Counted in bytes from zero. A text that stops too early is faulted at its length: {"a":"abc
    // has 9 bytes. E0 80 AF is faulted at the 80, since E0 itself may begin a sequence. The lone
    // surrogate is faulted at the closing quote, where its other half had to start.
    std::size_t offset;
  };
  const std::vector<Text> cases = {
      {"truncated in a string", "{\"a\":\"abc", 9},
      {"truncated after a name", "{\"a\"", 4},
      {"invalid UTF-8 in a name", "{\"\xC0\xAF\":1}", 2},
      {"a surrogate half", R"({"a":"\uD800"})", 12},
      {"an overlong encoding", "[\"\xE0\x80\xAF\"]", 3},
      {"a NUL byte in a string", std::string("[\"a\0b\"]", 7), 3},
      {"a NUL byte after a value", std::string("[1] \0", 5), 4},
      {"a control character in a string", "[\"a\x01\"]", 3},
      {"a comment", "[1 /* x */]", 3},
      {"a trailing comma", "[1,]", 3},
  };
  for (const auto& c : cases) {
    const std::string result = Run(c.json, "return select(2, pcall(ParseJsonToLua, ...))");
    // The colon after the number keeps an expected offset of 3 from matching 30.
    EXPECT_NE(result.find("JsonConverter.ParseJsonToLua: malformed JSON at offset " + std::to_string(c.offset) + ": "),
              std::string::npos)
        << c.what << ": " << result;
    engine::LogCapture log;
    StringMap data;
    EXPECT_FALSE(JsonConverter::ParseJson(c.json, data)) << c.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: malformed JSON at offset ")) << c.what;
  }
  // Nesting: the flat map reads any depth without the stack; the Lua form stops at its cap
  // before it builds anything, even in a text of a million unclosed brackets.
  StringMap data;
  // Empty arrays hold no scalar, so this depth causes no key error and the result is true.
  EXPECT_TRUE(JsonConverter::ParseJson("{\"a\":" + std::string(500000, '[') + std::string(500000, ']') + "}", data));
  // The text is also unclosed, yet the depth message is the one expected, so the cap must act
  // before the end of the text is reached.
  EXPECT_NE(
      Run(std::string(1'000'000, '['), "return select(2, pcall(ParseJsonToLua, ...))").find("nests deeper than 200"),
      std::string::npos);
}

}  // namespace
