// Internals shared by the binding layer's templates and its sources: the per-state data,
// class records, bound members and the userdata layout of proxies. Code outside
// platform/lua uses the public headers (Class.h, Stack.h, Ref.h, MainState.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "luabind/LuaApi.h"
#include "luabind/TypeDesc.h"

namespace lua {

// Raised by the layer. Inside a bound call it becomes a Lua error once the C++ frame is gone.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A registration function used the layer wrongly: a base class that is not registered yet,
// a name taken by another class, a member registered twice with different kinds.
class RegistrationError : public Error {
 public:
  using Error::Error;
};

// A Lua value that does not convert to what C++ expects at a stack index. The dispatcher
// adds the member's name and the argument's position.
class ArgumentError : public Error {
 public:
  ArgumentError(int index, const std::string& message) : Error(message), _index(index) {}
  int index() const { return _index; }

 private:
  int _index;
};

// Too few Lua arguments for a member (counts include self).
class ArgumentCountError : public Error {
 public:
  ArgumentCountError(int expected, int got) : Error("wrong number of arguments"), expected(expected), got(got) {}
  int expected;
  int got;
};

// A proxy whose engine object has been destroyed (or freed).
class DeadObjectError : public ArgumentError {
 public:
  DeadObjectError(int index, std::string className)
      : ArgumentError(index, "the " + className + " object has been destroyed"), _className(std::move(className)) {}
  const std::string& className() const { return _className; }

 private:
  std::string _className;
};

// Called with the error text (message and stack trace) whenever a protected call fails.
using ErrorDelegate = std::function<void(std::string_view text)>;
// Returns the source of a module by its name (as given to require), or nothing when the
// framework does not have it.
using ModuleLoader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;
// The file a module comes from, as errors and stack traces name its chunk.
using ModuleFileNamer = std::function<std::string(const std::string& name)>;

namespace detail {

// What outlives the state: bridges and references hold this to learn whether the state
// is still there, and to hand back references released on another thread.
struct StateHandle {
  std::atomic<lua_State*> L{nullptr};  // the main thread; null once the state is closing
  std::thread::id owner;               // the thread that created the state, the only one that may use it
  int errorHandlerRef = LUA_NOREF;

  bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }
  // Releases a registry reference now (owner thread) or at the next chance (any other).
  void Release(int ref);
  // Releases what other threads handed back; owner thread only.
  void DrainReleased() {
    if (_hasReleased.load(std::memory_order_acquire)) DrainReleasedNow();
  }

 private:
  void DrainReleasedNow();
  std::mutex _mutex;
  std::vector<int> _released;
  std::atomic<bool> _hasReleased{false};
};

struct Member;

// The namespaces of a class: instance lookup (methods and getters share it, as they do in
// Lua's obj.name), instance setters, statics (the class table itself), static getters and
// static setters.
enum class Ns : std::uint8_t { Instance, Setter, Static, StaticGetter, StaticSetter };
inline constexpr int kNsCount = 5;

enum class MemberKind : std::uint8_t { Method, Getter, Setter, Static, StaticGetter, StaticSetter };

constexpr Ns NsOf(MemberKind k) {
  switch (k) {
    case MemberKind::Method:
    case MemberKind::Getter:
      return Ns::Instance;
    case MemberKind::Setter:
      return Ns::Setter;
    case MemberKind::Static:
      return Ns::Static;
    case MemberKind::StaticGetter:
      return Ns::StaticGetter;
    case MemberKind::StaticSetter:
      return Ns::StaticSetter;
  }
  return Ns::Instance;
}

struct ClassRecord {
  std::string name;  // as the scripts see it, possibly dotted ("UI.Button")
  const std::type_info* type = nullptr;
  ClassRecord* base = nullptr;
  void* (*toBase)(void*) = nullptr;  // this class's pointer to its base's (non-engine classes)
  bool engine = false;               // derives from engine::Object: proxies hold weak references
  bool hasGetters = false;           // its lookup needs a function (__index) rather than a table
  bool published = true;             // has a global class table (not lua::Hidden)
  std::string doc;                   // one line for the API reference
  std::vector<ClassRecord*> children;

  int metatableRef = LUA_NOREF;
  int tableRef[kNsCount] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
  // Members declared on this class, and those in effect (its own over inherited ones). The
  // Lua tables mirror `effective`, flattened so that a method call on a proxy is one table
  // read inside the VM instead of a walk up the bases.
  std::map<std::string, Member*, std::less<>> own[kNsCount];
  std::map<std::string, Member*, std::less<>> effective[kNsCount];
};

// True when the class or one of its bases is `target`.
inline bool ChainHas(const ClassRecord* c, const std::type_info& target) {
  for (; c != nullptr; c = c->base)
    if (*c->type == target) return true;
  return false;
}

// One way to call a member: a typed wrapper of a C++ callable.
class OverloadBase {
 public:
  virtual ~OverloadBase() = default;
  // Reads the arguments, calls, pushes the results and returns their count. Throws on bad
  // arguments or when the callee throws; never raises a Lua error itself.
  virtual int Invoke(lua_State* L) const = 0;
  // How well the arguments on the stack (count n) fit: 0 not at all, higher is better.
  virtual int Score(lua_State* L, int n) const = 0;
  // The Lua types it takes and gives, for the API reference (made on demand: registration
  // pays nothing for it).
  virtual Signature Describe() const = 0;
  int minArgs = 0;  // Lua arguments, self included
  int maxArgs = 0;
  std::string doc;         // one line for the API reference; may start with "(a, b) " naming the parameters
  bool extension = false;  // an operation of another class, registered on this one
};

struct Member {
  std::string name;  // "Class.member", for messages
  const ClassRecord* cls = nullptr;
  MemberKind kind = MemberKind::Method;
  bool inherit = true;          // constructors are not inherited
  lua_CFunction raw = nullptr;  // a raw function reads its own arguments
  std::vector<std::unique_ptr<OverloadBase>> overloads;
  // A raw function has no C++ signature to read: its registration states it, as Lua types
  // ("name: string, n?: integer" and "boolean, string[]").
  std::string doc, rawParams, rawResults;

  bool instance() const {
    return kind == MemberKind::Method || kind == MemberKind::Getter || kind == MemberKind::Setter;
  }
};

// Everything the layer keeps per Lua state. Reached from any thread of the state through
// Lua's extra space, so a bound call finds it without a table lookup.
struct StateData {
  std::shared_ptr<StateHandle> handle;
  int cacheRef = LUA_NOREF;  // weak-valued table: instance id or address -> proxy
  std::unordered_map<std::type_index, std::unique_ptr<ClassRecord>> classes;
  std::unordered_map<std::string, ClassRecord*> classesByName;
  std::vector<std::unique_ptr<Member>> members;
  ErrorDelegate onError;
  ModuleLoader loader;
  ModuleFileNamer fileNamer;
  // Enumeration tables (lua::Enum) by name, with their values in registration order.
  struct EnumRecord {
    std::string name;
    const std::type_info* type = nullptr;
    std::string doc;
    std::vector<std::pair<std::string, std::int64_t>> values;
    std::vector<std::string> valueDocs;
  };
  std::map<std::string, EnumRecord, std::less<>> enums;
  bool reporting = false;  // inside the error delegate: a nested error is only logged

  const ClassRecord* Find(const std::type_info& t) const {
    auto it = classes.find(std::type_index(t));
    return it == classes.end() ? nullptr : it->second.get();
  }
};

enum class BoxKind : std::uint8_t { Engine, Shared, Borrowed, Value };

// The userdata of a proxy. Engine objects are held weakly (their lifetime is the engine's);
// shared objects keep their owner alive; borrowed ones are raw pointers to objects that
// outlive the scripts' use of them (singletons); values live inline after the box.
struct Box {
  static constexpr std::uint64_t kMagic = 0x9e3779b97f4a7c15ull;
  std::uint64_t magic = kMagic;
  const ClassRecord* cls = nullptr;
  void* ptr = nullptr;  // the object as cls's C++ type (not used for engine objects)
  std::weak_ptr<engine::Object> weak;
  std::shared_ptr<void> owner;  // shared objects, and engine objects that a script made
  void (*destroyValue)(void*) = nullptr;
  BoxKind kind = BoxKind::Borrowed;
};
static_assert(alignof(Box) <= alignof(void*), "Lua aligns userdata for pointers and doubles only");

// The layer's data of a state; throws Error when the state was not made by the layer.
StateData& Data(lua_State* L);
StateData* TryData(lua_State* L);

// Makes a plain state usable by the layer; Close is its counterpart (lua_close alone would
// leak the layer's data).
void Attach(lua_State* L);
void Close(lua_State* L);

// Our proxy at the index, or null for anything else (including a proxy already finalized).
Box* ToBox(lua_State* L, int idx);
// "Counter", "Counter (destroyed)", "number"...
std::string Describe(lua_State* L, int idx);
std::string ClassNameOf(lua_State* L, const std::type_info& t);
[[noreturn]] void ThrowMismatch(lua_State* L, int idx, const std::type_info& target);
[[noreturn]] void ThrowTypeError(lua_State* L, int idx, const char* expected);

struct ObjectArg {
  void* ptr = nullptr;                  // null for nil
  std::shared_ptr<engine::Object> pin;  // keeps an engine object alive during the call
  const Box* box = nullptr;
  bool matched = false;  // the proxy's class is the target or derives from it
};
// Reads the proxy at idx as the target class. Nil gives a null pointer; a dead engine object
// throws DeadObjectError; anything else that is not a proxy of the target throws
// ArgumentError. An engine proxy whose registered class does not name the target is still
// returned (as engine::Object*, matched false) so that the caller can try a dynamic cast.
ObjectArg ReadObject(lua_State* L, int idx, const std::type_info& target);

// Pushes the one proxy of an engine object (creating it on first use).
void PushEngine(lua_State* L, engine::Object* o, const std::type_info& staticType);
// Makes the engine proxy at idx an owner of its object.
void AdoptEngine(lua_State* L, int idx, std::shared_ptr<engine::Object> owner);
// Pushes the one proxy of an object kept alive by `owner`.
void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, const std::type_info& type);
// Pushes the one proxy of an object that Lua does not own.
void PushBorrowed(lua_State* L, void* ptr, const std::type_info& type);
// Pushes a new proxy with room for a value of the class; the caller constructs it there and
// then calls FinishValueBox.
void* NewValueBox(lua_State* L, const std::type_info& type, std::size_t size, std::size_t align);
void FinishValueBox(lua_State* L, int idx, void* storage, void (*destroy)(void*));

// Reports an error text through the state's error delegate (or the log when none is set).
void Report(lua_State* L, std::string_view text);

// Registration (Class.cpp).
// `publish` false registers the class without its global table (lua::Hidden).
ClassRecord* RegisterClass(lua_State* L, std::string_view name, const std::type_info& type, bool engine,
                           const std::type_info* base, void* (*toBase)(void*), bool publish = true);
ClassRecord* ReopenClass(lua_State* L, const std::type_info& type);
void AddOverload(lua_State* L, ClassRecord* rec, MemberKind kind, std::string_view name,
                 std::unique_ptr<OverloadBase> overload, bool inherit = true);
// The global table of a (possibly dotted) name, created when missing; gives a registry
// reference to it (the caller releases it).
int OpenTable(lua_State* L, std::string_view name);
// A raw function: a trailing "_s" makes it static and is dropped from the Lua name.
void AddRaw(lua_State* L, ClassRecord* rec, std::string_view name, lua_CFunction fn, std::string_view doc = {},
            std::string_view params = {}, std::string_view results = {});
// Records an enumeration table and its values for the API reference.
StateData::EnumRecord& RecordEnum(lua_State* L, std::string_view name, const std::type_info& type);

// The C function behind every bound member; upvalue 1 is the Member.
int MemberThunk(lua_State* L);
int DispatchMember(lua_State* L, const Member* m);

}  // namespace detail
}  // namespace lua
