// Message definitions registered by the scripts, and the encoding of Lua tables by them.
//
// Lua errors are raised with a longjmp in the C build of Lua, which must never unwind a
// C++ frame that owns something. So this code keeps to two kinds of Lua calls:
// - reading (encoding, reading the definitions) uses only calls that cannot raise: raw
//   gets, lua_next over keys it was given, type tests and conversions of values that
//   already have the right type; the field names come from a keys table made at
//   registration, so nothing is pushed that would have to be allocated;
// - anything that allocates Lua values (the keys table, decoded tables) runs inside a
//   protected call whose C frames own nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace ravelin {

enum class FieldKind : std::uint8_t {
  Bool,
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  Float,
  Double,
  String,
  Message,
};

struct FieldDef {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  bool array = false;
  std::uint32_t message = 0;  // the nested definition, when kind is Message
  int key = 0;                // where the field's name sits in the keys table
};

struct MessageDef {
  std::string name;
  bool hasCmd = false;  // a definition without a command id only nests in others
  std::int32_t cmd = 0;
  std::vector<FieldDef> fields;
  std::size_t minSize = 0;  // the fewest bytes an encoding of it can take
};

// How deep messages may nest in one payload, on both sides: deep enough for any real
// message, and a bound on the recursion that a hostile payload can cause.
inline constexpr int kMaxMessageDepth = 32;

// Where a decode failed, filled inside the protected call without allocating, and turned
// into text afterwards.
struct DecodeFailure {
  struct Step {
    const MessageDef* message = nullptr;
    int field = -1;
    std::int64_t element = -1;
  };
  bool failed = false;
  const char* reason = "";
  char detail[96] = {};
  int depth = 0;
  Step path[kMaxMessageDepth + 1];

  std::string Text() const;
};

class ProtocolRegistry {
 public:
  ProtocolRegistry() = default;
  ProtocolRegistry(const ProtocolRegistry&) = delete;
  ProtocolRegistry& operator=(const ProtocolRegistry&) = delete;

  // Reads the array of definitions at stack index `index` and, when all of it is sound,
  // replaces the registered set with it. On failure returns false with the reason in
  // `error`; the registered set is unchanged then. The stack is left as it was.
  bool Register(lua_State* L, int index, std::string& error);

  // Forgets every definition (and the keys table in `L`, when given).
  void Reset(lua_State* L);

  const MessageDef* FindByCmd(std::int32_t cmd) const;
  const MessageDef* FindByName(std::string_view name) const;
  bool Empty() const { return _defs.empty(); }

  // Appends the encoding of the table at stack index `index` as `def` to `out`. Stops with
  // false, and the place and reason in `error` ("Login.items[2].count: int32 expected, got
  // string"), at the first value that does not fit, or when the encoding passes
  // `maxBytes`. Never raises a Lua error; the stack is left as it was.
  bool Encode(lua_State* L, int index, const MessageDef& def, std::size_t maxBytes, std::vector<unsigned char>& out,
              std::string& error) const;

  // Pushes the payload decoded as `def`: a table with one key per field. On failure
  // pushes nothing, returns false and fills `failure`. It allocates Lua values, so it must
  // run inside a protected call (a memory error then unwinds only frames that own
  // nothing).
  bool PushDecoded(lua_State* L, const MessageDef& def, const unsigned char* data, std::size_t size,
                   DecodeFailure& failure) const noexcept;

 private:
  std::vector<MessageDef> _defs;
  std::unordered_map<std::int32_t, std::uint32_t> _byCmd;
  std::vector<std::uint32_t> _byName;  // indices of _defs sorted by name
  int _keysRef = -2;                   // LUA_NOREF until something is registered
};

}  // namespace ravelin
