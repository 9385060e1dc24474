/*
 * Turns message definitions written as Lua tables into a resolved set, then uses it to translate
 * Lua tables into payload bytes and back. Register copies the script's tables into plain C++
 * records, checks them, resolves type names to indices and stores the distinct field names in one
 * Lua table in the registry. Encode and PushDecoded both walk a definition's fields in order and
 * fetch each key from that table by number, so no field name is written to the payload. A
 * definition must come from the registry that uses it, and a new Register or a Reset ends every
 * pointer handed out before.
 */
#include "ProtocolLua.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <lua.hpp>
#include <unordered_set>

#include "ProtocolWire.h"

namespace ravelin {
namespace {

// One row per built-in field type. The size feeds the smallest-encoding sums, so it has to agree
// with what the payload reader consumes for that kind.
struct Scalar {
  std::string_view name;
  FieldKind kind;
  std::size_t size;  // bytes on the wire (a string's is its length prefix)
};

constexpr Scalar kScalars[] = {
    {"bool", FieldKind::Bool, 1},     {"int8", FieldKind::Int8, 1},     {"uint8", FieldKind::UInt8, 1},
    {"int16", FieldKind::Int16, 2},   {"uint16", FieldKind::UInt16, 2}, {"int32", FieldKind::Int32, 4},
    {"uint32", FieldKind::UInt32, 4}, {"int64", FieldKind::Int64, 8},   {"float", FieldKind::Float, 4},
    {"double", FieldKind::Double, 8}, {"string", FieldKind::String, 4},
};

// Null means the name is not a built-in type. Register relies on that twice: to refuse a message
// that takes a built-in name, and to go on to the message names when it resolves a field's type.
const Scalar* FindScalar(std::string_view name) {
  for (const Scalar& s : kScalars)
    if (s.name == name) return &s;
  return nullptr;
}

const char* KindName(FieldKind kind) {
  for (const Scalar& s : kScalars)
    if (s.kind == kind) return s.name.data();  // the names are literals, so NUL-terminated
  return "message";
}

// An array with no elements costs only its count, so the count of an array of empty
// messages is not bounded by the payload; this bounds the table a peer can make us build.
constexpr std::uint32_t kMaxEmptyElements = 65536;

// The text of a string value (only called on values whose type is string, so Lua
// converts nothing and allocates nothing).
std::string_view StringAt(lua_State* L, int idx) {
  // The view points into Lua's own memory and holds only while the string is reachable, so text
  // that is kept gets copied into a std::string before the value is popped.
  std::size_t n = 0;
  const char* s = lua_tolstring(L, idx, &n);
  return {s, n};
}

// A value as an error message names it: its type, and a number's value.
std::string Describe(lua_State* L, int idx) {
  const int t = lua_type(L, idx);
  if (t != LUA_TNUMBER) return lua_typename(L, t);
  char text[64];
  // Integers and floats are printed apart so that large integers keep all their digits: %.14g
  // would round them.
  if (lua_isinteger(L, idx)) {
    std::snprintf(text, sizeof text, "number %lld", static_cast<long long>(lua_tointeger(L, idx)));
  } else {
    std::snprintf(text, sizeof text, "number %.14g", static_cast<double>(lua_tonumber(L, idx)));
  }
  return text;
}

// The definitions as the script wrote them, before names are resolved.
struct RawField {
  std::string name;
  // As written, with any [] suffix still on it.
  std::string type;
};
struct RawDef {
  std::string name;
  // Stays false for a message without an id. Such a message can be nested or found by name, but
  // gets no entry in the command map.
  bool hasCmd = false;
  std::int32_t cmd = 0;
  std::vector<RawField> fields;
};

// True when the table at `idx` (absolute) holds exactly the keys 1..n, n being its length.
bool IsPlainArray(lua_State* L, int idx, std::size_t& n) {
  // A table with a hole such as {1, nil, 3} fails whichever length Lua reports: with 3 only two
  // pairs are counted, with 1 the key 3 is out of range. {10, 20, x = 1} has length 2 and fails on
  // the key x.
  n = lua_rawlen(L, idx);
  std::size_t pairs = 0;
  bool ok = true;
  lua_pushnil(L);
  while (lua_next(L, idx) != 0) {
    ++pairs;
    if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) < 1 || static_cast<std::size_t>(lua_tointeger(L, -2)) > n)
      ok = false;
    lua_pop(L, 1);
  }
  // Keys in a table are distinct, so n keys that all lie in 1..n must be exactly 1..n.
  return ok && pairs == n;
}

// Copies the script's tables into RawDef records and stops at the first fault, with its text in
// _error. Each level is given an absolute stack index, because lua_next pushes values and would
// shift a relative one.
class DefinitionReader {
 public:
  DefinitionReader(lua_State* L, std::string& error) : L(L), _error(error) {}

  bool ReadAll(int idx, std::vector<RawDef>& out) {
    if (lua_type(L, idx) != LUA_TTABLE) return Fail("a table of message definitions expected, got " + Describe(L, idx));
    std::size_t n = 0;
    if (!IsPlainArray(L, idx, n)) return Fail("the definitions must be an array (keys 1..n and nothing else)");
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      lua_rawgeti(L, idx, static_cast<lua_Integer>(i + 1));
      // The number passed on counts from 1, as the script does, so the fault text names the entry
      // the script's author would count to.
      const bool ok = ReadDef(lua_gettop(L), i + 1, out[i]);
      lua_pop(L, 1);
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool Fail(std::string text) {
    _error = std::move(text);
    return false;
  }

  bool ReadDef(int idx, std::size_t number, RawDef& def) {
    const std::string where = "definition " + std::to_string(number);
    if (lua_type(L, idx) != LUA_TTABLE) return Fail(where + ": table expected, got " + Describe(L, idx));
    bool haveFields = false;
    lua_pushnil(L);
    // lua_next gives the keys in no fixed order, so whether name and fields were present can be
    // decided only after the loop.
    while (lua_next(L, idx) != 0) {
      // key at -2, value at -1
      if (lua_type(L, -2) != LUA_TSTRING) {
        // Leaving the loop early means dropping both the value and the key; a normal round drops
        // the value alone, since lua_next needs the key to go on.
        lua_pop(L, 2);
        return Fail(where + ": keys must be name, id and fields");
      }
      const std::string_view key = StringAt(L, -2);
      bool ok = true;
      if (key == "name") {
        ok = lua_type(L, -1) == LUA_TSTRING;
        if (ok)
          def.name = StringAt(L, -1);
        else
          _error = where + ": name must be a string, got " + Describe(L, -1);
      } else if (key == "id") {
        int isInt = 0;
        // The type test keeps out numeric strings, which lua_tointegerx would convert. A float
        // with a whole value passes, so 5.0 is taken as 5, while 5.5 leaves isInt at 0 and is
        // refused.
        const lua_Integer id = lua_type(L, -1) == LUA_TNUMBER ? lua_tointegerx(L, -1, &isInt) : 0;
        ok = isInt && id >= INT32_MIN && id <= INT32_MAX;
        if (ok) {
          def.hasCmd = true;
          def.cmd = static_cast<std::int32_t>(id);
        } else {
          _error = where + ": id must be a 32-bit integer, got " + Describe(L, -1);
        }
      } else if (key == "fields") {
        haveFields = true;
        // ReadFields writes its own fault text, starting from where, for example "definition 2,
        // field 3: a field needs a name and a type".
        ok = ReadFields(lua_gettop(L), where, def.fields);
      } else {
        ok = false;
        _error = where + ": unknown key '" + std::string(key) + "' (expected name, id, fields)";
      }
      lua_pop(L, 1);
      if (!ok) {
        lua_pop(L, 1);  // the key
        return false;
      }
    }
    // A missing name and an empty one look the same here, and both are refused.
    if (def.name.empty()) return Fail(where + ": a non-empty name is required");
    if (!haveFields) return Fail(where + " (" + def.name + "): fields are required (an empty table for none)");
    return true;
  }

  bool ReadFields(int idx, const std::string& where, std::vector<RawField>& fields) {
    if (lua_type(L, idx) != LUA_TTABLE) return Fail(where + ": fields must be a table, got " + Describe(L, idx));
    std::size_t n = 0;
    if (!IsPlainArray(L, idx, n)) return Fail(where + ": fields must be an array (keys 1..n and nothing else)");
    fields.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      lua_rawgeti(L, idx, static_cast<lua_Integer>(i + 1));
      const bool ok = ReadField(lua_gettop(L), where + ", field " + std::to_string(i + 1), fields[i]);
      lua_pop(L, 1);
      if (!ok) return false;
    }
    return true;
  }

  bool ReadField(int idx, const std::string& where, RawField& field) {
    if (lua_type(L, idx) != LUA_TTABLE) return Fail(where + ": table expected, got " + Describe(L, idx));
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
      // Checking for real strings matters for the key above all: lua_tolstring on a number
      // converts it in place, which would confuse the next lua_next.
      bool ok = lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING;
      if (ok) {
        const std::string_view key = StringAt(L, -2);
        if (key == "name")
          field.name = StringAt(L, -1);
        else if (key == "type")
          field.type = StringAt(L, -1);
        else
          ok = false;
      }
      if (!ok) {
        // The key is copied before the pops, since the view into Lua's string may not outlive
        // them.
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? std::string(StringAt(L, -2)) : Describe(L, -2);
        lua_pop(L, 2);
        return Fail(where + ": '" + key + "' is not a field key (a field is { name = \"...\", type = \"...\" })");
      }
      lua_pop(L, 1);
    }
    if (field.name.empty() || field.type.empty()) return Fail(where + ": a field needs a name and a type");
    return true;
  }

  lua_State* L;
  std::string& _error;
};

// Brackets mark arrays in a field's type and element numbers in fault texts, so a message name
// that held them could not be used as a type.
bool ValidName(std::string_view name) {
  return !name.empty() && name.find_first_of("[] \t\n") == std::string_view::npos;
}

// The keys table is built inside a protected call: it allocates.
struct KeysBuild {
  // Borrowed from Register's vector, which must stay alive and unchanged until the protected call
  // returns.
  const std::string* names;
  std::size_t count;
  int ref;
};

// Creating the table, its strings and the reference can each raise a memory error, which jumps out
// of this function. That is harmless to C++ because the frame holds only a pointer and a counter,
// with no destructor to skip.
int BuildKeys(lua_State* L) {
  auto* build = static_cast<KeysBuild*>(lua_touserdata(L, 1));
  lua_createtable(L, static_cast<int>(build->count), 0);
  for (std::size_t i = 0; i < build->count; ++i) {
    lua_pushlstring(L, build->names[i].data(), build->names[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The reference is taken last, so ref is still LUA_NOREF if any earlier step raised.
  build->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

int DropRef(lua_State* L) {
  luaL_unref(L, LUA_REGISTRYINDEX, static_cast<int>(lua_tointeger(L, 1)));
  return 0;
}

void Unref(lua_State* L, int ref) {
  // LUA_NOREF and LUA_REFNIL are both negative, so a registry with no keys table yet comes through
  // here as a no-op.
  if (L == nullptr || ref <= 0) return;
  if (!lua_checkstack(L, 3)) return;
  const int base = lua_gettop(L);
  lua_pushcfunction(L, &DropRef);
  lua_pushinteger(L, ref);
  lua_pcall(L, 1, 0, 0);  // a failure only leaves one unused table in the registry
  // Drops the error message that a failed call leaves on the stack.
  lua_settop(L, base);
}

// For a message the answer is its minSize, which must have been worked out already; Register's
// walk therefore asks here only about built-in types. An int16 gives 2, and a string gives 4 for
// its length prefix.
std::size_t ElementMinSize(const std::vector<MessageDef>& defs, FieldKind kind, std::uint32_t message) {
  if (kind == FieldKind::Message) return defs[message].minSize;
  for (const Scalar& s : kScalars)
    if (s.kind == kind) return s.size;
  // Reached only for a kind that has no row in kScalars. A non-zero value keeps the decoder's
  // division by this size defined.
  return 1;
}

// Writes a Lua table as payload bytes, led by the definition and not by the table: keys the
// definition lacks are ignored, and a missing field reads as nil and fails its type check. Bytes
// go to out as the walk proceeds, so a failed call can leave part of a message there.
class Encoder {
 public:
  Encoder(lua_State* L, int keys, const std::vector<MessageDef>& defs, std::size_t maxBytes,
          std::vector<unsigned char>& out, std::string& error)
      : L(L), _keys(keys), _defs(defs), _maxBytes(maxBytes), _out(out), _writer(out), _error(error) {}

  // The error text that comes back starts at the place of the fault (".items[2].count: ...").
  bool Message(int idx, const MessageDef& def, int depth) {
    // Register allows a message to hold itself through an array, so a Lua table may contain itself
    // and have no end. The limit stops that recursion; the outermost message counts as level 1.
    if (depth > kMaxMessageDepth) return Fail(": messages nested deeper than " + std::to_string(kMaxMessageDepth));
    if (!lua_checkstack(L, 4)) return Fail(": the Lua stack is exhausted");
    for (const FieldDef& f : def.fields) {
      // The key is pushed and lua_rawget replaces it with the field's value, so each level uses
      // one slot here. Raw access also runs no metamethod, which could raise an error past the C++
      // objects alive in this call.
      lua_rawgeti(L, _keys, f.key);
      lua_rawget(L, idx);
      const int value = lua_gettop(L);
      const bool ok = f.array ? Array(value, f, depth) : Value(value, f.kind, f.message, depth);
      lua_pop(L, 1);
      if (!ok) {
        // Each level puts its own step in front while the recursion unwinds, so the innermost
        // fault ends up last in the text.
        _error = "." + f.name + _error;
        return false;
      }
    }
    return true;
  }

 private:
  bool Fail(std::string text) {
    _error = std::move(text);
    return false;
  }
  bool Mismatch(const std::string& expected, int idx) {
    return Fail(": " + expected + " expected, got " + Describe(L, idx));
  }
  // Looks at the size after the bytes were appended, so out may already be longer than the limit
  // when this fails.
  bool CheckSize() {
    if (_out.size() <= _maxBytes) return true;
    return Fail(": the message passes the maximum payload of " + std::to_string(_maxBytes) + " bytes");
  }

  bool Array(int idx, const FieldDef& f, int depth) {
    const std::string type = f.kind == FieldKind::Message ? _defs[f.message].name : KindName(f.kind);
    if (lua_type(L, idx) != LUA_TTABLE) return Mismatch("array of " + type, idx);
    // A hole inside the reported length is read as nil and fails in Value, for example "[2]: int32
    // expected, got nil".
    const std::size_t n = lua_rawlen(L, idx);
    if (n > UINT32_MAX) return Fail(": array of " + std::to_string(n) + " elements is too long");
    // The count goes first because the decoder needs it before it can read or bound the elements.
    _writer.PutCount(static_cast<std::uint32_t>(n));
    for (std::size_t i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
      const bool ok = Value(lua_gettop(L), f.kind, f.message, depth);
      lua_pop(L, 1);
      if (!ok) {
        _error = "[" + std::to_string(i) + "]" + _error;
        return false;
      }
    }
    return CheckSize();
  }

  template <class T>
  bool Integer(int idx, FieldKind kind, T& v) {
    if (lua_type(L, idx) != LUA_TNUMBER) return Mismatch(KindName(kind), idx);
    int isInt = 0;
    const lua_Integer n = lua_tointegerx(L, idx, &isInt);
    // A whole float such as 3.0 counts as an integer; 3.5 and numeric strings do not.
    if (!isInt)
      return Fail(std::string(": ") + KindName(kind) + " expected, got " + Describe(L, idx) + " (not an integer)");
    // The range test is compiled only for types with fewer value bits than lua_Integer. An int8
    // takes -128 to 127, so 200 gives "int8 out of range: 200"; an int64 has the full range and
    // needs no test.
    if constexpr (std::numeric_limits<T>::digits < std::numeric_limits<lua_Integer>::digits) {
      if (n < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
          n > static_cast<lua_Integer>(std::numeric_limits<T>::max()))
        return Fail(std::string(": ") + KindName(kind) + " out of range: " + std::to_string(n));
    }
    v = static_cast<T>(n);
    return true;
  }

  bool Value(int idx, FieldKind kind, std::uint32_t message, int depth) {
    switch (kind) {
      case FieldKind::Bool:
        if (lua_type(L, idx) != LUA_TBOOLEAN) return Mismatch("bool", idx);
        _writer.PutBool(lua_toboolean(L, idx) != 0);
        return true;
      case FieldKind::Int8: {
        std::int8_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutI8(v);
        return true;
      }
      case FieldKind::UInt8: {
        std::uint8_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutU8(v);
        return true;
      }
      case FieldKind::Int16: {
        std::int16_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutI16(v);
        return true;
      }
      case FieldKind::UInt16: {
        std::uint16_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutU16(v);
        return true;
      }
      case FieldKind::Int32: {
        std::int32_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutI32(v);
        return true;
      }
      case FieldKind::UInt32: {
        std::uint32_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutU32(v);
        return true;
      }
      case FieldKind::Int64: {
        std::int64_t v = 0;
        if (!Integer(idx, kind, v)) return false;
        _writer.PutI64(v);
        return true;
      }
      case FieldKind::Float:
        if (lua_type(L, idx) != LUA_TNUMBER) return Mismatch("float", idx);
        // Rounds to single precision without complaint, so 0.1 does not come back as exactly the
        // same Lua number.
        _writer.PutF32(static_cast<float>(lua_tonumber(L, idx)));
        return true;
      case FieldKind::Double:
        if (lua_type(L, idx) != LUA_TNUMBER) return Mismatch("double", idx);
        _writer.PutF64(static_cast<double>(lua_tonumber(L, idx)));
        return true;
      case FieldKind::String: {
        if (lua_type(L, idx) != LUA_TSTRING) return Mismatch("string", idx);
        const std::string_view s = StringAt(L, idx);
        // Tested before the copy, so one huge string is refused without growing out; the check
        // after it covers the total with everything written before.
        if (s.size() > _maxBytes)
          return Fail(": a string of " + std::to_string(s.size()) + " bytes passes the maximum payload");
        _writer.PutString(s);
        return CheckSize();
      }
      case FieldKind::Message:
        // Message reads the value with lua_rawget, which requires a table, so the type has to be
        // settled here.
        if (lua_type(L, idx) != LUA_TTABLE) return Mismatch("table (message " + _defs[message].name + ")", idx);
        return Message(idx, _defs[message], depth + 1);
    }
    return Fail(": unknown field kind");
  }

  lua_State* L;
  int _keys;
  const std::vector<MessageDef>& _defs;
  std::size_t _maxBytes;
  std::vector<unsigned char>& _out;
  wire::PayloadWriter _writer;
  std::string& _error;
};

// Runs inside a protected call: holds only references and pointers, never allocates on
// the C++ side, and reports through DecodeFailure.
class Decoder {
 public:
  Decoder(lua_State* L, int keys, const std::vector<MessageDef>& defs, const unsigned char* data, std::size_t size,
          DecodeFailure& failure) noexcept
      : L(L), _keys(keys), _defs(defs), _reader(data, size), _failure(failure) {}

  // On success exactly one new value, the finished table, is left on the stack. On failure
  // half-built tables remain, and PushDecoded clears them.
  bool Message(const MessageDef& def, int depth) noexcept {
    // This test comes before path is indexed by depth below, so it also keeps that write within
    // the levels that DecodeFailure::Text reads.
    if (depth > kMaxMessageDepth) return Fail("messages nested deeper than %d levels", kMaxMessageDepth);
    if (!lua_checkstack(L, 5)) return Fail("the Lua stack is exhausted");
    // Sized for all the fields at once, so filling the table need not grow it.
    lua_createtable(L, 0, static_cast<int>(def.fields.size()));
    const int table = lua_gettop(L);
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      const FieldDef& f = def.fields[i];
      DecodeFailure::Step& step = _failure.path[depth];
      step = {&def, static_cast<int>(i), -1};
      // Set again for each field, because a nested message in the field before may have left the
      // depth further down.
      _failure.depth = depth;
      // The key goes on the stack before the value, which is the order lua_rawset takes them in at
      // the end of the round.
      lua_rawgeti(L, _keys, f.key);
      if (f.array) {
        std::uint32_t n = 0;
        if (!_reader.GetCount(n)) return Fail("the array's count runs past the end of the payload");
        const std::size_t min = ElementMinSize(_defs, f.kind, f.message);
        // Checked before the table is created, so a few bytes claiming a huge count cannot reserve
        // memory for it. Dividing avoids the overflow that n * min could have: with 10 bytes left
        // and int32 elements the limit is 10 / 4 = 2, so a count of 3 is refused.
        if (min == 0 ? n > kMaxEmptyElements : n > _reader.Remaining() / min)
          return Fail("an array of %u elements cannot fit the %zu bytes left", n, _reader.Remaining());
        // lua_createtable takes an int, so the size hint is capped; the loop still goes by n.
        lua_createtable(L, static_cast<int>(std::min<std::uint32_t>(n, INT_MAX)), 0);
        for (std::uint32_t j = 0; j < n; ++j) {
          step.element = j;
          // An element that was itself a message moved the depth down, so it is brought back here
          // for a fault in the next element to be reported at this level.
          _failure.depth = depth;
          if (!Value(f.kind, f.message, depth)) return false;
          lua_rawseti(L, -2, static_cast<lua_Integer>(j) + 1);
        }
        step.element = -1;
      } else if (!Value(f.kind, f.message, depth)) {
        return false;
      }
      lua_rawset(L, table);
    }
    return true;
  }

  // A payload longer than its definition is refused as well. Depth goes back to 0 so that the text
  // names only the message and not its last field.
  bool Finish() noexcept {
    if (_reader.Remaining() == 0) return true;
    _failure.depth = 0;
    return Fail("%zu bytes left over after the message", _reader.Remaining());
  }

 private:
  __attribute__((format(printf, 2, 3))) bool Fail(const char* format, ...) noexcept {
    _failure.failed = true;
    va_list args;
    va_start(args, format);
    // The detail is a fixed buffer, so a long text is cut short, and nothing here needs freeing if
    // Lua raises an error later.
    std::vsnprintf(_failure.detail, sizeof _failure.detail, format, args);
    va_end(args);
    return false;
  }
  bool Short(FieldKind kind) noexcept { return Fail("%s runs past the end of the payload", KindName(kind)); }

  bool Value(FieldKind kind, std::uint32_t message, int depth) noexcept {
    switch (kind) {
      case FieldKind::Bool: {
        // Tested first to tell a payload that has ended from a byte that is present but not a
        // valid bool.
        if (_reader.Remaining() == 0) return Short(kind);
        bool v = false;
        if (!_reader.GetBool(v)) return Fail("a bool byte is neither 0 nor 1");
        lua_pushboolean(L, v ? 1 : 0);
        return true;
      }
      case FieldKind::Int8: {
        std::int8_t v = 0;
        if (!_reader.GetI8(v)) return Short(kind);
        lua_pushinteger(L, v);
        return true;
      }
      case FieldKind::UInt8: {
        std::uint8_t v = 0;
        if (!_reader.GetU8(v)) return Short(kind);
        lua_pushinteger(L, v);
        return true;
      }
      case FieldKind::Int16: {
        std::int16_t v = 0;
        if (!_reader.GetI16(v)) return Short(kind);
        lua_pushinteger(L, v);
        return true;
      }
      case FieldKind::UInt16: {
        std::uint16_t v = 0;
        if (!_reader.GetU16(v)) return Short(kind);
        lua_pushinteger(L, v);
        return true;
      }
      case FieldKind::Int32: {
        std::int32_t v = 0;
        if (!_reader.GetI32(v)) return Short(kind);
        lua_pushinteger(L, v);
        return true;
      }
      case FieldKind::UInt32: {
        std::uint32_t v = 0;
        if (!_reader.GetU32(v)) return Short(kind);
        // Widened before it is pushed, so values above the int32 range, such as 4294967295, stay
        // positive.
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return true;
      }
      case FieldKind::Int64: {
        std::int64_t v = 0;
        if (!_reader.GetI64(v)) return Short(kind);
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return true;
      }
      case FieldKind::Float: {
        float v = 0;
        if (!_reader.GetF32(v)) return Short(kind);
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return true;
      }
      case FieldKind::Double: {
        double v = 0;
        if (!_reader.GetF64(v)) return Short(kind);
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return true;
      }
      case FieldKind::String: {
        std::string_view v;
        if (!_reader.GetString(v)) return Short(kind);
        // Lua copies the bytes with their given length, so zero bytes inside the text survive and
        // the payload may go away afterwards.
        lua_pushlstring(L, v.data(), v.size());
        return true;
      }
      case FieldKind::Message:
        return Message(_defs[message], depth + 1);
    }
    return Fail("unknown field kind");
  }

  lua_State* L;
  int _keys;
  const std::vector<MessageDef>& _defs;
  wire::PayloadReader _reader;
  DecodeFailure& _failure;
};

}  // namespace

// Entry 0 gives the message name and each deeper entry adds a field. Steps {Bag, items, element 1}
// and {Item, count} read "Bag.items[2].count: ...", since elements are kept from 0 and shown from
// 1. The steps point at definitions, so call this before the registry changes.
std::string DecodeFailure::Text() const {
  std::string text;
  if (path[0].message != nullptr) text = path[0].message->name;
  for (int d = 1; d <= depth && d <= kMaxMessageDepth; ++d) {
    const Step& step = path[d];
    if (step.message == nullptr || step.field < 0) break;
    text += "." + step.message->fields[static_cast<std::size_t>(step.field)].name;
    if (step.element >= 0) text += "[" + std::to_string(step.element + 1) + "]";
  }
  return text + ": " + detail;
}

// Everything is read, checked and built in locals, and the members change only after the last step
// that can fail. A refused set of definitions therefore leaves the previous one working.
bool ProtocolRegistry::Register(lua_State* L, int index, std::string& error) {
  const int base = lua_gettop(L);
  const int idx = lua_absindex(L, index);
  // The reader needs six slots at its deepest: a definition, its key and value, a field, and that
  // field's key and value.
  if (!lua_checkstack(L, 16)) {
    error = "the Lua stack is exhausted";
    return false;
  }
  std::vector<RawDef> raw;
  DefinitionReader reader(L, error);
  const bool read = reader.ReadAll(idx, raw);
  // All text has been copied out by now, so whatever a failed read left on the stack can go.
  lua_settop(L, base);
  if (!read) return false;

  std::vector<MessageDef> defs(raw.size());
  std::unordered_map<std::string, std::uint32_t> byName;
  std::unordered_map<std::int32_t, std::uint32_t> byCmd;
  // Every message name is collected before any field is looked at, so a field may use a message
  // defined later in the array.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const RawDef& r = raw[i];
    if (!ValidName(r.name)) {
      error = "message name '" + r.name + "' may not contain brackets or spaces";
      return false;
    }
    // Such a message could not be used as a field's type, because built-in names are tried first
    // there.
    if (FindScalar(r.name) != nullptr) {
      error = "message name '" + r.name + "' is the name of a field type";
      return false;
    }
    if (!byName.emplace(r.name, static_cast<std::uint32_t>(i)).second) {
      error = "message " + r.name + " is defined twice";
      return false;
    }
    if (r.hasCmd) {
      // emplace leaves an existing entry alone, so on a clash it still points at the message that
      // took the id first, and the text can name both.
      const auto [at, fresh] = byCmd.emplace(r.cmd, static_cast<std::uint32_t>(i));
      if (!fresh) {
        error =
            "messages " + raw[at->second].name + " and " + r.name + " share the command id " + std::to_string(r.cmd);
        return false;
      }
    }
    defs[i].name = r.name;
    defs[i].hasCmd = r.hasCmd;
    defs[i].cmd = r.cmd;
  }

  std::vector<std::string> keyNames;
  // Numbers each distinct field name once across all messages. If two messages both have a field
  // called count, they share one number and one Lua string.
  std::unordered_map<std::string, int> keyOf;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::unordered_set<std::string> seen;
    for (const RawField& rf : raw[i].fields) {
      const std::string where = raw[i].name + "." + rf.name;
      if (!ValidName(rf.name)) {
        error = "field name '" + where + "' may not contain brackets or spaces";
        return false;
      }
      if (!seen.insert(rf.name).second) {
        error = "field " + where + " is defined twice";
        return false;
      }
      FieldDef f;
      f.name = rf.name;
      std::string_view type = rf.type;
      // "int32[]" becomes an array of "int32". "int32[][]" loses one pair and is refused below for
      // the bracket left over, and so is a bare "[]", which is too short to be stripped.
      if (type.size() > 2 && type.ends_with("[]")) {
        f.array = true;
        type.remove_suffix(2);
      }
      if (type.find_first_of("[]") != std::string_view::npos) {
        error =
            "field " + where + ": type '" + rf.type + "' is not supported (arrays of arrays need a message between)";
        return false;
      }
      if (const Scalar* s = FindScalar(type)) {
        f.kind = s->kind;
      } else if (auto at = byName.find(std::string(type)); at != byName.end()) {
        f.kind = FieldKind::Message;
        f.message = at->second;
      } else {
        error = "field " + where + ": unknown type '" + rf.type + "'";
        return false;
      }
      // Numbers start at 1 to match the positions at which BuildKeys stores the names.
      auto [key, fresh] = keyOf.emplace(rf.name, static_cast<int>(keyNames.size()) + 1);
      if (fresh) keyNames.push_back(rf.name);
      f.key = key->second;
      defs[i].fields.push_back(std::move(f));
    }
  }

  // A message that holds itself without an array between has no finite encoding; the
  // same walk works out each message's smallest encoding for the decoder's array check.
  enum class Mark : std::uint8_t { None, Open, Done };
  std::vector<Mark> marks(defs.size(), Mark::None);
  std::vector<std::uint32_t> trail;
  // Depth-first walk in which Open means the message is on the current trail, so meeting it again
  // is a loop. Array fields are not followed, because an empty array ends the nesting. The lambda
  // is passed to itself since it has no name to call.
  auto visit = [&](auto&& self, std::uint32_t m) -> bool {
    if (marks[m] == Mark::Done) return true;
    if (marks[m] == Mark::Open || trail.size() > static_cast<std::size_t>(kMaxMessageDepth)) {
      std::string route;
      for (std::uint32_t t : trail) route += defs[t].name + " > ";
      error =
          marks[m] == Mark::Open
              ? "message " + defs[m].name + " contains itself without an array between (" + route + defs[m].name + ")"
              : "messages nest deeper than " + std::to_string(kMaxMessageDepth) + " levels (" + route + "...)";
      return false;
    }
    marks[m] = Mark::Open;
    trail.push_back(m);
    std::size_t size = 0;
    for (const FieldDef& f : defs[m].fields) {
      if (f.array) {
        // An empty array is just its count. A message with an int32, a string and an array
        // therefore has a smallest size of 4 + 4 + 4 = 12.
        size += 4;
      } else if (f.kind == FieldKind::Message) {
        if (!self(self, f.message)) return false;
        size += defs[f.message].minSize;
      } else {
        size += ElementMinSize(defs, f.kind, 0);
      }
    }
    trail.pop_back();
    // Set before the mark becomes Done, so any message that finds this one finished can add its
    // size at once.
    defs[m].minSize = size;
    marks[m] = Mark::Done;
    return true;
  };
  for (std::uint32_t m = 0; m < defs.size(); ++m)
    if (!visit(visit, m)) return false;

  KeysBuild build{keyNames.data(), keyNames.size(), LUA_NOREF};
  lua_pushcfunction(L, &BuildKeys);
  lua_pushlightuserdata(L, &build);
  const int rc = lua_pcall(L, 1, 0, 0);
  lua_settop(L, base);
  if (rc != LUA_OK) {
    error = "out of Lua memory while registering the definitions";
    return false;
  }

  // The old keys table is released only once the new one is in place.
  const int oldKeys = _keysRef;
  _defs = std::move(defs);
  _byCmd = std::move(byCmd);
  _byName.resize(_defs.size());
  // Holds indices sorted by name, so FindByName can search with a string_view and build no
  // std::string.
  for (std::uint32_t i = 0; i < _byName.size(); ++i) _byName[i] = i;
  std::sort(_byName.begin(), _byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return _defs[a].name < _defs[b].name; });
  _keysRef = build.ref;
  Unref(L, oldKeys);
  return true;
}

void ProtocolRegistry::Reset(lua_State* L) {
  Unref(L, _keysRef);
  // Forgetting the number matters because Lua hands freed references out again; a second Reset
  // would otherwise release someone else's entry.
  _keysRef = LUA_NOREF;
  _defs.clear();
  _byCmd.clear();
  _byName.clear();
}

const MessageDef* ProtocolRegistry::FindByCmd(std::int32_t cmd) const {
  const auto at = _byCmd.find(cmd);
  return at == _byCmd.end() ? nullptr : &_defs[at->second];
}

// lower_bound stops at the first name that is not less than the one wanted, which may be a
// different name or the end, so equality is tested separately.
const MessageDef* ProtocolRegistry::FindByName(std::string_view name) const {
  const auto at = std::lower_bound(_byName.begin(), _byName.end(), name,
                                   [&](std::uint32_t i, std::string_view n) { return _defs[i].name < n; });
  return at != _byName.end() && _defs[*at].name == name ? &_defs[*at] : nullptr;
}

bool ProtocolRegistry::Encode(lua_State* L, int index, const MessageDef& def, std::size_t maxBytes,
                              std::vector<unsigned char>& out, std::string& error) const {
  const int base = lua_gettop(L);
  // Made absolute because the keys table pushed below would shift a relative index.
  const int idx = lua_absindex(L, index);
  if (!lua_checkstack(L, 4)) {
    error = def.name + ": the Lua stack is exhausted";
    return false;
  }
  if (lua_type(L, idx) != LUA_TTABLE) {
    error = def.name + ": table expected, got " + Describe(L, idx);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, _keysRef);
  const int keys = lua_gettop(L);
  Encoder encoder(L, keys, _defs, maxBytes, out, error);
  const bool ok = encoder.Message(idx, def, 1);
  // Completes the path that the encoder built, for example "Bag" and ".items[2].count: int32
  // expected, got nil".
  if (!ok) error = def.name + error;
  lua_settop(L, base);
  return ok;
}

bool ProtocolRegistry::PushDecoded(lua_State* L, const MessageDef& def, const unsigned char* data, std::size_t size,
                                   DecodeFailure& failure) const noexcept {
  const int base = lua_gettop(L);
  // Filled in before anything can fail, so even the earliest fault is reported with the message's
  // name.
  failure.path[0] = {&def, -1, -1};
  failure.depth = 0;
  if (!lua_checkstack(L, 4)) {
    failure.failed = true;
    std::snprintf(failure.detail, sizeof failure.detail, "the Lua stack is exhausted");
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, _keysRef);
  const int keys = lua_gettop(L);
  Decoder decoder(L, keys, _defs, data, size, failure);
  // Finish makes sense only after a complete message, and the short-circuit keeps it from
  // overwriting the detail of an earlier failure.
  if (!decoder.Message(def, 1) || !decoder.Finish()) {
    lua_settop(L, base);
    return false;
  }
  // Takes the keys table out from under the result, so the caller finds one new value on top of
  // the stack.
  lua_remove(L, keys);
  return true;
}

}  // namespace ravelin
