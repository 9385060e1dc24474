// JSON text into the two shapes the system works with: a flat map of value texts (the
// client and server configuration) and a Lua value (the scripts), plus a quick test of
// whether a text looks like a one-line JSON object.
//
// Text rules shared by the parsers: the text is UTF-8 and is validated as such (bad bytes
// make it malformed); one leading UTF-8 byte-order mark is skipped, since editors put it
// in front of configuration files; a NUL byte anywhere makes it malformed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace client {

using StringMap = std::unordered_map<std::string, std::string>;

class JsonConverter {
 public:
  // Flat-map conversion: every scalar member goes in under its own name, whatever object
  // it sits in; strings as they are, integers in decimal, booleans "True"/"False", reals
  // in their shortest round-trip form with a point or an exponent ("1.0", "0.5",
  // "1e+100"); nulls are skipped. A value without a name, or with a name data already
  // holds (which keeps its old value), logs "JsonConverter: Key {0} Error!" and makes the
  // result false without stopping the parse. A malformed text ends the parse with false
  // (and an error line); the entries added before the fault stay.
  static bool ParseJson(const std::vector<std::uint8_t>* jsonData, StringMap& data);  // false for null
  static bool ParseJson(std::string_view jsonStr, StringMap& data);

  // Whether the text starts with "{" and ends with "}" (one final line feed allowed) with
  // no line feed in between; nothing else is checked.
  static bool ValidateJson(std::string_view str);

  // A raw Lua C function: takes one string, returns true and its Lua value (objects as
  // tables by member name, arrays as tables from 1, null members absent, null elements
  // using up their index; integers as Lua integers, except those above the 64-bit signed
  // range, which become numbers). A malformed text, or one nested deeper than
  // kMaxLuaDepth arrays and objects, raises a Lua error.
  static int ParseJsonToLua(lua_State* L);

  // Each level of nesting holds two Lua stack slots and a C stack frame while it is
  // converted; 200 is far beyond any real document and keeps both bounded.
  static constexpr int kMaxLuaDepth = 200;
};

}  // namespace client
