// Class records: their Lua tables, inheritance and members.
//
// Each class has five tables (instance lookup, setters, the class table of statics, static
// getters, static setters) flattened with what it inherits, a metatable for its proxies and
// one for its class table. Flattening costs work at registration (a member added to a base
// is copied down to the classes that do not hide it) and buys one table read per member
// access at run time, which the VM does without calling C when the class has no properties.
#include <fmt/format.h>

#include "Internal.h"
#include "luabind/Class.h"

namespace lua::detail {

namespace {

const char* KindName(MemberKind k) {
  switch (k) {
    case MemberKind::Method:
      return "method";
    case MemberKind::Getter:
      return "property";
    case MemberKind::Setter:
      return "property setter";
    case MemberKind::Static:
      return "static function";
    case MemberKind::StaticGetter:
      return "static property";
    case MemberKind::StaticSetter:
      return "static property setter";
  }
  return "member";
}

int Idx(Ns ns) { return static_cast<int>(ns); }

// The entry points straight at the Member. StateData::members holds each one by unique_ptr, so its
// address stays the same while that vector grows.
void PushEntry(lua_State* L, Member* m) {
  lua_pushlightuserdata(L, m);
  // Callables are closures; accessors stay light userdata for the metamethods to call.
  if (m->kind == MemberKind::Method || m->kind == MemberKind::Static) lua_pushcclosure(L, MemberThunk, 1);
}

// Updates the C++ map and the Lua table together, because RegisterClass copies inherited members
// from the map while scripts read the table. The write is raw because the class table has a
// metatable whose __newindex would otherwise catch a new key. Takes three stack slots and leaves
// the stack as it found it.
void WriteEntry(lua_State* L, ClassRecord* rec, Ns ns, const std::string& name, Member* m) {
  rec->effective[Idx(ns)][name] = m;
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(ns)]);
  lua_pushlstring(L, name.data(), name.size());
  PushEntry(L, m);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// Both modes refer to the lookup table itself, not a copy, so members added later show up without
// calling this again. It has to run again only when hasGetters changes.
void SetIndexMode(lua_State* L, ClassRecord* rec) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->metatableRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::Instance)]);
  // Without properties the lookup table itself is __index: the VM reads methods from it
  // directly. With properties a getter must be called, which takes a function.
  if (rec->hasGetters) lua_pushcclosure(L, InstanceIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

// Switches the class and its whole subtree to the function lookup. The early return relies on a
// rule: when a class has getters, so do all its descendants. RegisterClass keeps that rule by
// copying the flag from the base to a new class.
void EnableGetters(lua_State* L, ClassRecord* rec) {
  if (rec->hasGetters) return;  // its subclasses have them already
  rec->hasGetters = true;
  SetIndexMode(L, rec);
  for (ClassRecord* c : rec->children) EnableGetters(L, c);
}

// Puts a member into effect on the class and, if it is inheritable, on the descendants that don't
// declare the name themselves. A child with its own entry ends the descent for its whole branch:
// with A > B > C and B declaring "Size", adding A.Size writes to A and leaves B and C alone.
void Apply(lua_State* L, ClassRecord* rec, Ns ns, const std::string& name, Member* m) {
  WriteEntry(L, rec, ns, name, m);
  // This reaches every subclass, including one that hides this very name.
  if (m->kind == MemberKind::Getter) EnableGetters(L, rec);
  if (!m->inherit) return;
  for (ClassRecord* c : rec->children)
    if (!c->own[Idx(ns)].contains(name)) Apply(L, c, ns, name, m);
}

// Stores the referenced table under a dotted global name, creating the tables on the way. For
// "UI.Button" the first turn finds or makes the global UI, and the second finds no further dot and
// sets Button in it. One table, the current parent, is on the stack at the start of each turn.
void PublishGlobal(lua_State* L, std::string_view name, int ref) {
  lua_pushglobaltable(L);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    const std::string part(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) {
      lua_pushlstring(L, part.data(), part.size());
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_rawset(L, -3);
      lua_pop(L, 1);
      return;
    }
    lua_pushlstring(L, part.data(), part.size());
    // Any value that is not a table, nil included, gives way to a new table here.
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      // lua_rawset consumes the key and one copy of the table; the other copy stays on the stack
      // as the next parent.
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    start = dot + 1;
  }
}

// Rejects names with an empty part, such as ".Button", "UI." or "UI..Button", since the loops that
// split at dots would turn that part into an empty key.
bool ValidName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  return name.find("..") == std::string_view::npos;
}

}  // namespace

// Registering the same type under the same name again returns the existing record and ignores the
// other arguments. The name and base checks all come before the first Lua table is made, so a
// rejected registration leaves the state unchanged.
ClassRecord* RegisterClass(lua_State* L, std::string_view name, const std::type_info& type, bool engine,
                           const std::type_info* base, void* (*toBase)(void*), bool publish) {
  StateData& d = Data(L);
  if (auto it = d.classes.find(std::type_index(type)); it != d.classes.end()) {
    if (it->second->name == name) return it->second.get();
    throw RegistrationError(fmt::format("{}: this C++ class is already registered as {}", name, it->second->name));
  }
  if (!ValidName(name)) throw RegistrationError(fmt::format("'{}' is not a class name", name));
  if (d.classesByName.contains(std::string(name)))
    throw RegistrationError(fmt::format("{}: the name is taken by another class", name));
  ClassRecord* baseRec = nullptr;
  if (base != nullptr) {
    auto it = d.classes.find(std::type_index(*base));
    if (it == d.classes.end())
      throw RegistrationError(
          fmt::format("{}: its base class {} must be registered first", name, ClassNameOf(L, *base)));
    baseRec = it->second.get();
  }

  auto owned = std::make_unique<ClassRecord>();
  // The closures made below keep this raw pointer. Moving the unique_ptr into the map at the end
  // does not move the record, so the pointer stays good.
  ClassRecord* rec = owned.get();
  rec->name = std::string(name);
  rec->type = &type;
  rec->base = baseRec;
  rec->toBase = toBase;
  rec->engine = engine;
  rec->published = publish;

  StackGuard guard(L);
  CheckStack(L, 8);
  // The tables come first because the metamethod closures below capture them as upvalues. Later
  // registrations fill these same tables and must not replace them.
  for (int& ref : rec->tableRef) {
    lua_newtable(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
  }

  lua_createtable(L, 0, 6);  // the proxies' metatable
  lua_pushlstring(L, rec->name.data(), rec->name.size());
  lua_setfield(L, -2, "__name");
  // Lua marks a userdata for finalization only if __gc is already in the metatable when that is
  // set on it, so the field has to be in place before the first proxy is made.
  lua_pushcfunction(L, BoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BoxToString);
  lua_setfield(L, -2, "__tostring");
  // The push order fixes the upvalue numbers InstanceNewIndex reads: setters 1, lookup 2, record
  // 3.
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::Setter)]);
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::Instance)]);
  lua_pushlightuserdata(L, rec);
  lua_pushcclosure(L, InstanceNewIndex, 3);
  lua_setfield(L, -2, "__newindex");
  rec->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

  // Lua turns to this metatable only for keys the class table lacks, so a static function is found
  // without a C call.
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::Static)]);  // the class table
  lua_createtable(L, 0, 3);
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::StaticGetter)]);
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::Instance)]);
  lua_pushcclosure(L, ClassIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::StaticSetter)]);
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->tableRef[Idx(Ns::StaticGetter)]);
  lua_pushlightuserdata(L, rec);
  lua_pushcclosure(L, ClassNewIndex, 3);
  lua_setfield(L, -2, "__newindex");
  lua_pushlightuserdata(L, rec);
  lua_pushcclosure(L, ClassCall, 1);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);

  // The base's effective map already holds what it inherited, so copying from one level covers all
  // the ancestors. Joining children then lets Apply and EnableGetters carry later changes of the
  // base down to this class.
  if (baseRec != nullptr) {
    rec->hasGetters = baseRec->hasGetters;
    for (int ns = 0; ns < kNsCount; ++ns)
      for (const auto& [key, m] : baseRec->effective[ns])
        if (m->inherit) WriteEntry(L, rec, static_cast<Ns>(ns), key, m);
    baseRec->children.push_back(rec);
  }
  // Runs after the flag is taken from the base: EnableGetters returns early for a class that
  // already has it and would not install the function.
  SetIndexMode(L, rec);
  if (publish) PublishGlobal(L, rec->name, rec->tableRef[Idx(Ns::Static)]);

  d.classesByName.emplace(rec->name, rec);
  d.classes.emplace(std::type_index(type), std::move(owned));
  return rec;
}

// Walks the name as PublishGlobal does, but opens the last part too instead of assigning it. An
// existing table is reused, so the name of a published class gives its class table.
int OpenTable(lua_State* L, std::string_view name) {
  if (!ValidName(name)) throw RegistrationError(fmt::format("'{}' is not a table name", name));
  StackGuard guard(L);
  CheckStack(L, 4);
  lua_pushglobaltable(L);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    const std::string part(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    lua_pushlstring(L, part.data(), part.size());
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    if (dot == std::string_view::npos) return luaL_ref(L, LUA_REGISTRYINDEX);
    start = dot + 1;
  }
}

// Looks up the exact C++ type; a registered base does not stand in for it. The caller gets a
// record or an exception, not null.
ClassRecord* ReopenClass(lua_State* L, const std::type_info& type) {
  StateData& d = Data(L);
  auto it = d.classes.find(std::type_index(type));
  if (it == d.classes.end())
    throw RegistrationError(
        fmt::format("{} is not registered: register the class before extending it", ClassNameOf(L, type)));
  return it->second.get();
}

namespace {

// The state's data owns the member, and nothing here removes one. A closure that a script saved
// before AddRaw replaced the entry therefore still points at a live Member.
Member* NewMember(StateData& d, ClassRecord* rec, std::string_view name, MemberKind kind, bool inherit) {
  auto m = std::make_unique<Member>();
  m->name = rec->name + "." + std::string(name);
  m->cls = rec;
  m->kind = kind;
  m->inherit = inherit;
  Member* raw = m.get();
  d.members.push_back(std::move(m));
  return raw;
}

}  // namespace

// A further overload joins the existing Member. No Lua table needs touching, since the closures
// here and in subclasses already point at that Member; the inherit argument counts only on the
// first registration.
void AddOverload(lua_State* L, ClassRecord* rec, MemberKind kind, std::string_view name,
                 std::unique_ptr<OverloadBase> overload, bool inherit) {
  StateData& d = Data(L);
  if (name.empty()) throw RegistrationError(rec->name + ": a member needs a name");
  const Ns ns = NsOf(kind);
  auto& own = rec->own[Idx(ns)];
  if (auto it = own.find(name); it != own.end()) {
    Member* m = it->second;
    // Methods and getters share a namespace, so a method "Size" clashes with a getter "Size". A
    // setter has its own namespace and can sit beside the getter.
    if (m->raw != nullptr || m->kind != kind)
      throw RegistrationError(fmt::format("{}.{} is already registered as a {}{}", rec->name, name,
                                          m->raw != nullptr ? "raw " : "", KindName(m->kind)));
    if (kind != MemberKind::Method && kind != MemberKind::Static)
      throw RegistrationError(fmt::format("{}.{}: a {} is registered once", rec->name, name, KindName(kind)));
    m->overloads.push_back(std::move(overload));
    return;
  }
  // Only this class's own members were searched, so a name that a base also declares gets a fresh
  // Member. It hides the inherited overloads as a whole and does not add to them.
  Member* m = NewMember(d, rec, name, kind, inherit);
  m->overloads.push_back(std::move(overload));
  const std::string key(name);
  own[key] = m;
  StackGuard guard(L);
  CheckStack(L, 4);
  Apply(L, rec, ns, key, m);
}

void AddRaw(lua_State* L, ClassRecord* rec, std::string_view name, lua_CFunction fn, std::string_view doc,
            std::string_view params, std::string_view results) {
  StateData& d = Data(L);
  // "Open_s" becomes the static Open. The length test leaves a bare "_s" as a method of that name,
  // so the suffix cannot produce an empty one.
  const bool isStatic = name.size() > 2 && name.ends_with("_s");
  const std::string_view luaName = isStatic ? name.substr(0, name.size() - 2) : name;
  if (luaName.empty() || fn == nullptr)
    throw RegistrationError(rec->name + ": a raw function needs a name and a function");
  const MemberKind kind = isStatic ? MemberKind::Static : MemberKind::Method;
  const Ns ns = NsOf(kind);
  auto& own = rec->own[Idx(ns)];
  // Only a property can trip this check: the static namespace holds a single kind, while the
  // instance one mixes methods and getters.
  if (auto it = own.find(luaName); it != own.end() && it->second->kind != kind)
    throw RegistrationError(
        fmt::format("{}.{} is already registered as a {}", rec->name, luaName, KindName(it->second->kind)));
  // A raw function takes the place of whatever was registered under its name.
  Member* m = NewMember(d, rec, luaName, kind, true);
  m->raw = fn;
  m->doc = std::string(doc);
  m->rawParams = std::string(params);
  m->rawResults = std::string(results);
  const std::string key(luaName);
  own[key] = m;
  StackGuard guard(L);
  CheckStack(L, 4);
  // Also replaces the entry in the subclasses that inherited the earlier one.
  Apply(L, rec, ns, key, m);
}

// Recording a name again keeps the values gathered so far and updates the type. The reference
// stays valid as more enums are added, because std::map does not move its elements.
StateData::EnumRecord& RecordEnum(lua_State* L, std::string_view name, const std::type_info& type) {
  StateData& d = Data(L);
  auto it = d.enums.find(name);
  if (it == d.enums.end()) it = d.enums.emplace(std::string(name), StateData::EnumRecord{}).first;
  it->second.name = std::string(name);
  it->second.type = &type;
  return it->second;
}

}  // namespace lua::detail
