// The game connection's wire format as the client receives it: the byte stream cut into
// frames (in pieces of the sizes a socket might deliver), each payload decoded into a Lua
// table by the message definitions the scripts registered, the failure text of a payload
// that does not decode, and the decoded table encoded again.
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ProtocolLua.h"
#include "ProtocolWire.h"

namespace {

// Every field kind, arrays, nesting and recursion: what a game's definitions hold.
constexpr const char* kDefinitions = R"(
return {
  { name = "Vec2", fields = { { name = "x", type = "float" }, { name = "y", type = "float" } } },
  { name = "Item", fields = {
      { name = "id", type = "uint32" }, { name = "tags", type = "string[]" }, { name = "pos", type = "Vec2" } } },
  { id = 1, name = "Bag", fields = {
      { name = "flag", type = "bool" }, { name = "i8", type = "int8" }, { name = "u8", type = "uint8" },
      { name = "i16", type = "int16" }, { name = "u16", type = "uint16" }, { name = "i32", type = "int32" },
      { name = "u32", type = "uint32" }, { name = "i64", type = "int64" }, { name = "f", type = "float" },
      { name = "d", type = "double" }, { name = "s", type = "string" }, { name = "items", type = "Item[]" },
      { name = "nums", type = "int32[]" }, { name = "flags", type = "bool[]" }, { name = "where", type = "Vec2" } } },
  { id = 2, name = "Tree", fields = { { name = "label", type = "string" }, { name = "kids", type = "Tree[]" } } },
  { id = 3, name = "Empty", fields = {} },
  { id = -7, name = "Text", fields = { { name = "lines", type = "string[]" }, { name = "d", type = "double[]" } } },
}
)";

struct World {
  lua_State* L = nullptr;
  ravelin::ProtocolRegistry registry;
};

World& TheWorld() {
  static World* w = [] {
    auto* world = new World;
    world->L = luaL_newstate();
    luaL_openlibs(world->L);
    if (luaL_dostring(world->L, kDefinitions) != LUA_OK) fuzzsupport::Fail("the definitions do not load");
    std::string error;
    if (!world->registry.Register(world->L, -1, error)) fuzzsupport::Fail("the definitions do not register: " + error);
    lua_settop(world->L, 0);
    return world;
  }();
  return *w;
}

struct Decode {
  const ravelin::ProtocolRegistry* registry;
  const ravelin::MessageDef* def;
  const unsigned char* data;
  std::size_t size;
  ravelin::DecodeFailure failure;
};

// Protected, as the library runs it: decoding allocates Lua values.
int DecodeInLua(lua_State* L) {
  auto* d = static_cast<Decode*>(lua_touserdata(L, 1));
  if (!d->registry->PushDecoded(L, *d->def, d->data, d->size, d->failure)) lua_pushnil(L);
  return 1;
}

void OnFrame(World& w, std::int32_t cmd, const unsigned char* payload, std::uint32_t length) {
  const ravelin::MessageDef* def = w.registry.FindByCmd(cmd);
  if (def == nullptr) return;
  lua_State* L = w.L;
  Decode d{&w.registry, def, payload, length, {}};
  lua_pushcfunction(L, &DecodeInLua);
  lua_pushlightuserdata(L, &d);
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    // Only a memory error may end the protected call; anything else is a finding.
    fuzzsupport::Fail(std::string("decoding raised a Lua error: ") + lua_tostring(L, -1));
  }
  if (lua_isnil(L, -1)) {
    if (!d.failure.failed) fuzzsupport::Fail("a payload was refused without a reason");
    (void)d.failure.Text();
  } else {
    // What was decoded is a table of the definition's shape, so it must encode again.
    std::vector<unsigned char> again;
    std::string error;
    if (!w.registry.Encode(L, -1, *def, ravelin::wire::MaxPayload(ravelin::wire::kDefaultMaxFrameSize), again, error)) {
      fuzzsupport::Fail("a decoded " + def->name + " does not encode again: " + error);
    }
  }
  lua_settop(L, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheWorld();
  return 0;
}

// The first byte picks the size of the pieces the stream arrives in (1 to 256 bytes), so
// a frame split at every point is tried; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& w = TheWorld();
  const std::size_t piece = std::size_t{data[0]} + 1;
  ++data;
  --size;
  // A small limit as well as the default, so that the refusal of a large frame is reached.
  ravelin::wire::FrameDecoder decoder(piece % 2 == 0 ? ravelin::wire::kDefaultMaxFrameSize : 4096);
  while (size > 0) {
    const std::size_t take = std::min(piece, size);
    const auto status = decoder.Feed(
        data, take, [&](std::int32_t cmd, const unsigned char* p, std::uint32_t n) { OnFrame(w, cmd, p, n); });
    data += take;
    size -= take;
    if (status != ravelin::wire::FrameDecoder::Status::Ok) {
      (void)decoder.FaultText();
      break;
    }
  }
  lua_gc(w.L, LUA_GCCOLLECT, 0);
  return 0;
}
