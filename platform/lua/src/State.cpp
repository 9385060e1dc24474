// The per-state data, the error handler, proxies and the dispatch of bound calls.
#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <cstring>

#include "Internal.h"
#include "engine/Log.h"
#include "luabind/Ref.h"

namespace lua::detail {

namespace {

// One per thread, so that a failing call on one thread cannot clobber another's message.
thread_local std::string t_pendingError;

// The extra space is pointer-sized memory attached to each Lua thread. Lua copies the main
// thread's into every new coroutine, so any L of this state finds the same StateData.
StateData*& Slot(lua_State* L) { return *static_cast<StateData**>(lua_getextraspace(L)); }

// The demangled name is allocated with malloc and must go back through free; when demangling fails
// the raw type name is used instead.
std::string Demangle(const std::type_info& t) {
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name != nullptr ? name : t.name();
  std::free(name);
  return out;
}

std::string TypeList(lua_State* L, int from) {
  std::string out;
  for (int i = from; i <= lua_gettop(L); ++i) {
    if (!out.empty()) out += ", ";
    out += Describe(L, i);
  }
  return out;
}

// Turns Lua stack positions into the positions a script author counts. In obj:Move(1, "x") the
// string is at stack index 3, but is reported as argument #2 because self takes index 1. A
// destroyed self is tested first, since the hint about '.' and ':' would mislead there; an index
// of 0 or less means that no single argument is to blame.
std::string FormatArgumentError(const Member& m, const ArgumentError& e) {
  const bool self = m.instance() && e.index() == 1;
  if (const auto* dead = dynamic_cast<const DeadObjectError*>(&e); dead != nullptr && self)
    return fmt::format("{}: the {} object has been destroyed", m.name, dead->className());
  if (e.index() <= 0) return fmt::format("{}: {}", m.name, e.what());
  if (self) return fmt::format("bad self to '{}' ({}); was it called with '.' instead of ':'?", m.name, e.what());
  const int pos = m.instance() ? e.index() - 1 : e.index();
  return fmt::format("bad argument #{} to '{}' ({})", pos, m.name, e.what());
}

// Both counts include self for instance members, so expected 3 and got 2 is shown as "expected 2
// arguments, got 1".
std::string FormatCountError(const Member& m, const ArgumentCountError& e) {
  if (m.instance()) {
    if (e.got == 0) return fmt::format("{}: called without an object; use ':' to call it", m.name);
    return fmt::format("{}: expected {} arguments, got {}", m.name, e.expected - 1, e.got - 1);
  }
  return fmt::format("{}: expected {} arguments, got {}", m.name, e.expected, e.got);
}

// Picks the overload with the highest score for the arguments on the stack; a score of 0 means no
// fit, because best starts there. Self is checked first, so that a wrong object is reported as
// such and not as an overload that does not match.
const OverloadBase* Choose(lua_State* L, const Member& m) {
  const int n = lua_gettop(L);
  if (m.instance()) {
    const Box* self = ToBox(L, 1);
    if (self == nullptr || !ChainHas(self->cls, *m.cls->type)) ThrowTypeError(L, 1, m.cls->name.c_str());
  }
  int best = 0;
  const OverloadBase* chosen = nullptr;
  for (const auto& o : m.overloads) {
    const int s = o->Score(L, n);
    if (s > best) {  // strictly better: ties go to the first registered
      best = s;
      chosen = o.get();
    }
  }
  if (chosen != nullptr) return chosen;
  // None fits. When one alone takes this many arguments, its own conversion says which
  // argument is wrong; otherwise list what was given.
  const OverloadBase* sameCount = nullptr;
  int count = 0;
  for (const auto& o : m.overloads)
    if (o->minArgs <= n && n <= o->maxArgs) {
      sameCount = o.get();
      ++count;
    }
  if (count == 1) return sameCount;
  throw Error("no overload takes (" + TypeList(L, m.instance() ? 2 : 1) + ")");
}

// The C++ side of a bound call. Everything with a destructor (converted arguments, pins on
// engine objects, results, the exception) lives and dies in here; it returns -1 with the
// message set aside when the call failed.
int InvokeGuarded(lua_State* L, const Member& m) noexcept {
  try {
    // A raw member handles the stack itself. A single overload skips the scoring, so that its own
    // Invoke reports a wrong count or type precisely.
    if (m.raw != nullptr) return m.raw(L);
    const OverloadBase* chosen = m.overloads.size() == 1 ? m.overloads.front().get() : Choose(L, m);
    return chosen->Invoke(L);
  } catch (const ArgumentCountError& e) {
    SetPendingError(FormatCountError(m, e));
  } catch (const ArgumentError& e) {
    SetPendingError(FormatArgumentError(m, e));
  } catch (const std::exception& e) {
    SetPendingError(fmt::format("{}: {}", m.name, e.what()));
  } catch (...) {
    SetPendingError(m.name + ": unknown C++ exception");
  }
  return -1;
}

}  // namespace

// ---- state handle and data ----------------------------------------------------------

void StateHandle::Release(int ref) {
  lua_State* l = L.load(std::memory_order_acquire);
  // A closed state has freed its registry already, and the two special values never owned a slot
  // in it.
  if (l == nullptr || ref == LUA_NOREF || ref == LUA_REFNIL) return;
  // luaL_unref changes the registry, which only the owner thread may touch. Other threads queue
  // the number, and the owner frees it at a later drain.
  if (OnOwnerThread()) {
    luaL_unref(l, LUA_REGISTRYINDEX, ref);
    return;
  }
  std::lock_guard lock(_mutex);
  _released.push_back(ref);
  _hasReleased.store(true, std::memory_order_release);
}

// Must run on the owner thread, as it changes the registry. The list is swapped out under the lock
// and freed outside it; the flag is cleared under the same lock, so a Release that comes after the
// swap sets it again and is not lost.
void StateHandle::DrainReleasedNow() {
  std::vector<int> refs;
  {
    std::lock_guard lock(_mutex);
    refs.swap(_released);
    _hasReleased.store(false, std::memory_order_relaxed);
  }
  lua_State* l = L.load(std::memory_order_acquire);
  if (l == nullptr) return;
  for (int r : refs) luaL_unref(l, LUA_REGISTRYINDEX, r);
}

// Makes the calling thread the owner of the state. The unique_ptr holds the data until the slot
// takes it over in the last line; from then on Close is what deletes it.
void Attach(lua_State* L) {
  // Lua leaves the main thread's extra space uninitialised: this must run on a new state.
  auto data = std::make_unique<StateData>();
  data->handle = std::make_shared<StateHandle>();
  data->handle->L.store(L, std::memory_order_release);
  data->handle->owner = std::this_thread::get_id();

  lua_newtable(L);  // the proxy cache, weak in its values so that it never keeps a proxy alive
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  data->cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

  lua_pushcfunction(L, MessageHandler);
  data->handle->errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX);

  Slot(L) = data.release();
}

void Close(lua_State* L) {
  StateData* d = Slot(L);
  // From here on bridges and references see a closed state: finalizers that drop them
  // during lua_close release nothing and call nothing.
  if (d != nullptr) d->handle->L.store(nullptr, std::memory_order_release);
  // Finalizers run inside lua_close and can still reach the data through the slot, so it is
  // deleted afterwards.
  lua_close(L);
  delete d;
}

StateData* TryData(lua_State* L) { return Slot(L); }

StateData& Data(lua_State* L) {
  StateData* d = Slot(L);
  if (d == nullptr) throw Error("this Lua state was not created by the binding layer");
  return *d;
}

// ---- errors -------------------------------------------------------------------------

void SetPendingError(std::string text) { t_pendingError = std::move(text); }

int RaisePendingError(lua_State* L) {
  // Level 1 is the function that raised this error's call, giving a "chunk:line:" prefix, or an
  // empty string when no line is known. The concat then joins prefix and message into one string.
  luaL_where(L, 1);
  lua_pushlstring(L, t_pendingError.data(), t_pendingError.size());
  t_pendingError.clear();  // keeps its capacity: nothing is freed by the longjmp below
  lua_concat(L, 2);
  return lua_error(L);
}

void Report(lua_State* L, std::string_view text) {
  StateData* d = TryData(L);
  if (d == nullptr || !d->onError) {
    engine::Log::Error("Lua: {}", text);
    return;
  }
  if (d->reporting) {
    // The delegate itself ran into an error: reporting it through the delegate again could
    // go on forever.
    engine::Log::Error("Lua error while reporting a Lua error: {}", text);
    return;
  }
  d->reporting = true;
  // Nothing may be thrown out of here: MessageHandler calls this with Lua's C frames below it.
  // Both outcomes reach the line that clears the reporting flag.
  try {
    d->onError(text);
  } catch (const std::exception& e) {
    engine::Log::Error("Lua error delegate failed: {}", e.what());
  } catch (...) {
    engine::Log::Error("Lua error delegate failed");
  }
  d->reporting = false;
}

int MessageHandler(lua_State* L) {
  // Strings and numbers convert directly. Other error values get their __tostring result if that
  // is a string, else a text that names their type.
  const char* msg = lua_tostring(L, 1);
  if (msg == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
      msg = lua_tostring(L, -1);
    else
      msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 leaves this handler out of the trace. The trace has to be taken here, because the
  // failed frames are gone once lua_pcall returns; this is also why callers check only the status
  // and do not report again.
  luaL_traceback(L, L, msg, 1);
  std::size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  Report(L, std::string_view(text, len));
  return 1;
}

// ---- proxies ------------------------------------------------------------------------

Box* ToBox(lua_State* L, int idx) {
  // The size is checked before the magic is read, since userdata of another library may be smaller
  // than a Box. Light userdata has a type of its own and is turned away as well.
  if (lua_type(L, idx) != LUA_TUSERDATA || lua_rawlen(L, idx) < sizeof(Box)) return nullptr;
  auto* b = static_cast<Box*>(lua_touserdata(L, idx));
  return b->magic == Box::kMagic ? b : nullptr;
}

std::string Describe(lua_State* L, int idx) {
  if (const Box* b = ToBox(L, idx)) {
    if (b->kind == BoxKind::Engine) {
      auto o = b->weak.lock();
      // Two tests, because a shared_ptr held elsewhere can keep the memory while the object itself
      // no longer counts as alive.
      if (!o || !o->IsAlive()) return b->cls->name + " (destroyed)";
    }
    return b->cls->name;
  }
  if (lua_type(L, idx) == LUA_TNONE) return "no value";
  return luaL_typename(L, idx);
}

// Prefers the registered name, which scripts know, to the C++ type name.
std::string ClassNameOf(lua_State* L, const std::type_info& t) {
  if (const StateData* d = TryData(L))
    if (const ClassRecord* r = d->Find(t)) return r->name;
  return Demangle(t);
}

void ThrowTypeError(lua_State* L, int idx, const char* expected) {
  throw ArgumentError(idx, fmt::format("{} expected, got {}", expected, Describe(L, idx)));
}

void ThrowMismatch(lua_State* L, int idx, const std::type_info& target) {
  ThrowTypeError(L, idx, ClassNameOf(L, target).c_str());
}

// Reads a proxy as an object of the target class. nil or a missing argument gives an ObjectArg
// with nothing filled in, not an error, so the caller decides whether that is allowed.
ObjectArg ReadObject(lua_State* L, int idx, const std::type_info& target) {
  ObjectArg a;
  if (lua_isnoneornil(L, idx)) return a;
  Box* b = ToBox(L, idx);
  if (b == nullptr) ThrowMismatch(L, idx, target);
  a.box = b;
  if (b->kind == BoxKind::Engine) {
    // The pin keeps the object in memory for as long as the ObjectArg lives, even if its last
    // other owner lets go during the call.
    a.pin = b->weak.lock();
    if (!a.pin || !a.pin->IsAlive()) throw DeadObjectError(idx, b->cls->name);
    a.ptr = a.pin.get();
    // A wrong class does not throw for engine objects: ptr is the engine::Object in any case, and
    // the caller must look at matched. The other kinds throw at the end of the walk below.
    a.matched = ChainHas(b->cls, target);
    return a;
  }
  void* p = b->ptr;
  // Climbs from the proxy's class to the target and converts the pointer at each step, because a
  // base part may lie at another address than the whole object. For a C derived from B derived
  // from A, reading an A takes two conversions.
  for (const ClassRecord* c = b->cls; c != nullptr; c = c->base) {
    if (*c->type == target) {
      a.ptr = p;
      a.matched = true;
      return a;
    }
    p = c->toBase(p);
  }
  ThrowMismatch(L, idx, target);
}

namespace {

const ClassRecord& RequireClass(const StateData& d, const std::type_info& t) {
  const ClassRecord* r = d.Find(t);
  if (r == nullptr) throw Error("class " + Demangle(t) + " is not registered");
  return *r;
}

// Leaves the new userdata on top of the stack. The Box is constructed before the metatable is set,
// so a finalizer cannot meet raw memory. The extra bytes follow directly after the Box and hold
// the value of a value box.
Box* NewBox(lua_State* L, const ClassRecord& cls, std::size_t extra) {
  auto* b = new (lua_newuserdata(L, sizeof(Box) + extra)) Box{};
  b->cls = &cls;
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_setmetatable(L, -2);
  return b;
}

}  // namespace

void PushEngine(lua_State* L, engine::Object* o, const std::type_info& staticType) {
  StateData& d = Data(L);
  CheckStack(L, 4);
  // The cache gives an object the same proxy for as long as scripts hold it, so that == and use as
  // a table key work on identity.
  lua_rawgeti(L, LUA_REGISTRYINDEX, d.cacheRef);
  const auto key = static_cast<lua_Integer>(o->GetInstanceID());
  if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  // Takes off both the miss and the cache table, so that the throws below leave the stack as it
  // was found.
  lua_pop(L, 2);
  // The object's own class when it is registered, so that its own members are there.
  const ClassRecord* cls = d.Find(typeid(*o));
  // An unregistered subclass handed over as a registered Base gets a proxy of Base; if that is
  // unknown too, the plain engine::Object class serves.
  if (cls == nullptr) cls = d.Find(staticType);
  if (cls == nullptr) cls = d.Find(typeid(engine::Object));
  if (cls == nullptr) throw Error("class " + Demangle(staticType) + " is not registered");
  std::weak_ptr<engine::Object> weak = o->weak_from_this();
  if (weak.expired()) throw Error("this " + cls->name + " is not owned by a std::shared_ptr");
  lua_rawgeti(L, LUA_REGISTRYINDEX, d.cacheRef);
  Box* b = NewBox(L, *cls, 0);
  b->kind = BoxKind::Engine;
  // Only a weak pointer is stored here: a proxy does not keep its object alive unless AdoptEngine
  // gives it an owner.
  b->weak = std::move(weak);
  lua_pushvalue(L, -1);
  // The stack holds cache, proxy, copy of the proxy; the cache is therefore at -3, and the copy is
  // popped by the store.
  lua_rawseti(L, -3, key);
  lua_remove(L, -2);
}

void AdoptEngine(lua_State* L, int idx, std::shared_ptr<engine::Object> owner) {
  Box* b = ToBox(L, idx);
  // Only the first owner is taken; other kinds of proxy and values that are no proxy are left as
  // they are.
  if (b != nullptr && b->kind == BoxKind::Engine && !b->owner) b->owner = std::move(owner);
}

namespace {

// Shared and borrowed objects have no instance ID, so their proxies are cached under their
// address. An entry is reused only when class, pointer and kind agree.
void PushAddressed(lua_State* L, std::shared_ptr<void> owner, void* ptr, const std::type_info& type) {
  StateData& d = Data(L);
  CheckStack(L, 4);
  const ClassRecord& cls = RequireClass(d, type);
  lua_rawgeti(L, LUA_REGISTRYINDEX, d.cacheRef);
  if (lua_rawgetp(L, -1, ptr) == LUA_TUSERDATA) {
    Box* b = ToBox(L, -1);
    // An object and its first member can share one address, so the class must match too. If it
    // does not, a new proxy is made and takes over the cache entry.
    if (b != nullptr && b->cls == &cls && b->ptr == ptr && b->kind != BoxKind::Value) {
      if (owner && !b->owner) {  // first seen borrowed, now given with an owner
        b->owner = std::move(owner);
        b->kind = BoxKind::Shared;
      }
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  Box* b = NewBox(L, cls, 0);
  b->ptr = ptr;
  // The kind has to be chosen before the next line, since owner is empty once it is moved from.
  b->kind = owner ? BoxKind::Shared : BoxKind::Borrowed;
  b->owner = std::move(owner);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, ptr);
  lua_remove(L, -2);
}

}  // namespace

void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, const std::type_info& type) {
  PushAddressed(L, std::move(owner), ptr, type);
}

void PushBorrowed(lua_State* L, void* ptr, const std::type_info& type) { PushAddressed(L, nullptr, ptr, type); }

void* NewValueBox(lua_State* L, const std::type_info& type, std::size_t size, std::size_t align) {
  const ClassRecord& cls = RequireClass(Data(L), type);
  CheckStack(L, 2);
  // Lua's memory may be aligned less strictly than the value needs, so align bytes are added as
  // slack. A value of size 24 and alignment 16 reserves 40 bytes, and std::align skips at most 15
  // of them.
  Box* b = NewBox(L, cls, size + align);
  b->kind = BoxKind::Value;
  void* storage = reinterpret_cast<char*>(b) + sizeof(Box);
  std::size_t space = size + align;
  return std::align(align, size, storage, space);
}

void FinishValueBox(lua_State* L, int idx, void* storage, void (*destroy)(void*)) {
  Box* b = ToBox(L, idx);
  // Call this once the value has been built in storage: with both fields set, BoxGc will run
  // destroy on it.
  b->ptr = storage;
  b->destroyValue = destroy;
}

// ---- metamethods --------------------------------------------------------------------

int BoxGc(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (b == nullptr) return 0;
  // The value lives in the same userdata block, so only its destructor runs; Lua frees the memory.
  // Destroying the Box then drops the pointers it holds.
  if (b->kind == BoxKind::Value && b->destroyValue != nullptr && b->ptr != nullptr) b->destroyValue(b->ptr);
  // The bytes cleared below must cover magic, so it has to stay within the first eight bytes of
  // Box.
  void* raw = b;
  b->~Box();
  // A finalized proxy can be reached again (resurrection); it must no longer pass as one.
  std::memset(raw, 0, sizeof(std::uint64_t));
  return 0;
}

int BoxToString(lua_State* L) {
  const Box* b = ToBox(L, 1);
  if (b == nullptr) {
    lua_pushstring(L, "(finalized proxy)");
    return 1;
  }
  bool dead = false;
  const void* address = b->ptr;
  if (b->kind == BoxKind::Engine) {
    auto o = b->weak.lock();
    dead = !o || !o->IsAlive();
    address = o.get();
  }
  if (dead)
    lua_pushfstring(L, "%s (destroyed)", b->cls->name.c_str());
  else
    lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), address);
  return 1;
}

int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  // One table serves both kinds of member: light userdata marks a property's getter, to be run
  // now, while a function is a method and is returned as it is.
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* getter = static_cast<const Member*>(lua_touserdata(L, -1));
    lua_settop(L, 1);
    return DispatchMember(L, getter);
  }
  return 1;  // a method, or nil
}

int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* setter = static_cast<const Member*>(lua_touserdata(L, -1));
    // Lua passes self, key, value. For obj.speed = 5 the stack becomes obj, 5, the same layout as
    // a method call with one argument, so the usual checks apply.
    lua_pop(L, 1);
    lua_remove(L, 2);  // self, value
    return DispatchMember(L, setter);
  }
  lua_pop(L, 1);
  const auto* rec = static_cast<const ClassRecord*>(lua_touserdata(L, lua_upvalueindex(3)));
  // lua_tostring would turn a number key into a string in place and so spoil the lookup below;
  // only real strings are read.
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
  lua_pushvalue(L, 2);
  // No setter was found, so the kind of entry in the lookup table decides the message: a getter
  // means read-only, a function a method, and anything else an unknown name.
  const int t = lua_rawget(L, lua_upvalueindex(2));
  if (t == LUA_TLIGHTUSERDATA) return luaL_error(L, "property '%s' of %s is read-only", key, rec->name.c_str());
  if (t == LUA_TFUNCTION) return luaL_error(L, "cannot assign to method '%s' of %s", key, rec->name.c_str());
  return luaL_error(L, "%s has no member '%s'", rec->name.c_str(), key);
}

int ClassIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* getter = static_cast<const Member*>(lua_touserdata(L, -1));
    // A static getter takes no arguments, so the class table and the key are removed.
    lua_settop(L, 0);
    return DispatchMember(L, getter);
  }
  lua_pop(L, 1);
  // Instance methods are reachable from the class too: Class.Method(obj, ...).
  lua_pushvalue(L, 2);
  // A getter found here belongs to instances and cannot run without an object, so the class
  // answers nil for it.
  if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TFUNCTION) return 1;
  lua_pushnil(L);
  return 1;
}

int ClassNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* setter = static_cast<const Member*>(lua_touserdata(L, -1));
    lua_copy(L, 3, 1);
    lua_settop(L, 1);  // value
    return DispatchMember(L, setter);
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA) {
    const auto* rec = static_cast<const ClassRecord*>(lua_touserdata(L, lua_upvalueindex(3)));
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    return luaL_error(L, "static property '%s' of %s is read-only", key, rec->name.c_str());
  }
  lua_pop(L, 1);
  // The raw store does not enter this metamethod again. Once the field exists in the table, Lua
  // reads and writes it without calling ClassIndex or ClassNewIndex.
  lua_rawset(L, 1);  // scripts may add their own fields to a class table
  return 0;
}

int ClassCall(lua_State* L) {
  lua_pushliteral(L, "New");
  // The raw lookup counts only a New held by this class table itself.
  if (lua_rawget(L, 1) != LUA_TFUNCTION) {
    const auto* rec = static_cast<const ClassRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
    return luaL_error(L, "%s has no constructor", rec->name.c_str());
  }
  // The constructor takes the place of the class table: for Class(1, 2) the stack goes from Class,
  // 1, 2, New to New, 1, 2, and the call passes two arguments.
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// ---- dispatch -----------------------------------------------------------------------

// C++ exceptions must not cross into Lua (Lua is built as C and cannot unwind them), and a
// Lua error is a longjmp that would skip the destructors of every C++ frame it leaves. So
// the call runs in InvokeGuarded, which catches everything; only when its frame (with all
// its locals) is gone does this frame, which owns nothing, raise the Lua error.
int DispatchMember(lua_State* L, const Member* m) {
  const int n = InvokeGuarded(L, *m);
  if (n >= 0) return n;
  return RaisePendingError(L);
}

int MemberThunk(lua_State* L) {
  return DispatchMember(L, static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(1))));
}

}  // namespace lua::detail

// ---- references and calls -----------------------------------------------------------

namespace lua {

Ref::Ref(lua_State* L, int idx) {
  // nil is not stored: the Ref stays empty and later pushes nil.
  if (lua_isnoneornil(L, idx)) return;
  detail::StateData& d = detail::Data(L);
  lua_pushvalue(L, idx);
  _ref = luaL_ref(L, LUA_REGISTRYINDEX);
  _handle = d.handle;
}

Ref::~Ref() { Reset(); }

Ref& Ref::operator=(Ref&& other) noexcept {
  if (this != &other) {
    Reset();
    _handle = std::move(other._handle);
    // Leaves other without a reference, so that the slot is released once and not twice.
    _ref = std::exchange(other._ref, LUA_NOREF);
  }
  return *this;
}

void Ref::Reset() {
  // The handle is shared and can outlive the state; Release then finds no state and does nothing.
  if (_handle && _ref != LUA_NOREF) _handle->Release(_ref);
  _handle.reset();
  _ref = LUA_NOREF;
}

int Ref::Type() const {
  // Reading the type needs the Lua stack, so another thread gets LUA_TNIL and never touches it.
  if (!IsValid() || !_handle->OnOwnerThread()) return LUA_TNIL;
  lua_State* L = _handle->L;
  const int t = lua_rawgeti(L, LUA_REGISTRYINDEX, _ref);
  lua_pop(L, 1);
  return t;
}

void Ref::Push(lua_State* L) const {
  const detail::StateData* d = detail::TryData(L);
  // A registry number means something else in another state, so a foreign Ref pushes nil. Handles
  // are compared, not lua_State pointers, because L may be a coroutine.
  if (!IsValid() || d == nullptr || d->handle != _handle) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, _ref);
}

namespace detail {

// Prepares a call from C++: out and handlerRef are written only when Ok is returned. The thread
// check comes before anything that changes the state, and references queued by other threads are
// freed on the way.
CallStatus BeginCall(const Ref& target, int extraSlots, lua_State** out, int* handlerRef) {
  lua_State* L = target.state();
  if (L == nullptr || target.id() == LUA_NOREF) return CallStatus::NoState;
  StateHandle& h = *Slot(L)->handle;
  if (!h.OnOwnerThread()) {
    engine::Log::Error("Lua: a call from a thread that does not own the Lua state was refused");
    return CallStatus::WrongThread;
  }
  h.DrainReleased();
  // Asks for two slots more than the caller did. lua_checkstack returns false instead of raising,
  // which matters as no protected call is active yet.
  if (!lua_checkstack(L, extraSlots + 2)) {
    Report(L, "Lua stack overflow: cannot call into Lua");
    return CallStatus::LuaError;
  }
  *out = L;
  *handlerRef = h.errorHandlerRef;
  return CallStatus::Ok;
}

int PushErrorHandler(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, Data(L).handle->errorHandlerRef);
  // An absolute index, which stays right while the caller pushes more.
  return lua_gettop(L);
}

namespace {
int GetFieldProtected(lua_State* L) {
  // An __index metamethod may raise an error, so PushField runs this under lua_pcall; the table is
  // at 1 and the key on top.
  lua_gettable(L, 1);
  return 1;
}
}  // namespace

// Both indices must be absolute, as values are pushed before they are used. LUA_TNONE means there
// is no usable field: a value that is not a table leaves the stack unchanged, a failed lookup
// leaves the handler's message on top.
int PushField(lua_State* L, int handlerIdx, int tableIdx, std::string_view name) {
  if (lua_type(L, tableIdx) != LUA_TTABLE) return LUA_TNONE;
  // Without a metatable no script code can run, so a raw read does without the protected call.
  if (!lua_getmetatable(L, tableIdx)) {
    lua_pushlstring(L, name.data(), name.size());
    return lua_rawget(L, tableIdx);
  }
  lua_pop(L, 1);
  lua_pushcfunction(L, GetFieldProtected);
  lua_pushvalue(L, tableIdx);
  lua_pushlstring(L, name.data(), name.size());
  if (lua_pcall(L, 2, 1, handlerIdx) != LUA_OK) return LUA_TNONE;
  return lua_type(L, -1);
}

}  // namespace detail
}  // namespace lua
