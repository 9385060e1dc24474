// Writes the registrations of a state as a Markdown reference and as Lua annotations.
//
// Both writers walk the same model, built once from the class records: each class with its
// own members (inherited ones are listed on the base), each member with its overloads'
// Lua signatures. Output is sorted by name throughout, so that it depends on the
// registrations alone and not on the order in which lists ran, and a checked-in copy
// can be compared byte for byte.
#include "luabind/Reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Internal.h"
#include "luabind/detail/Core.h"

namespace lua {

namespace {

using detail::ClassRecord;
using detail::Member;
using detail::MemberKind;
using detail::Ns;
using detail::StateData;

// ---- types --------------------------------------------------------------------------

std::string TypeText(const StateData& d, const TypeDesc& t);

std::string EnumName(const StateData& d, const std::type_info* type) {
  for (const auto& [name, e] : d.enums)
    if (e.type != nullptr && type != nullptr && *e.type == *type) return name;
  return "integer";
}

// A type that needs parentheses before "[]" or "?".
bool Compound(const TypeDesc& t) { return t.kind == TypeDesc::Kind::Union || t.kind == TypeDesc::Kind::Function; }

std::string Wrapped(const StateData& d, const TypeDesc& t) {
  std::string s = TypeText(d, t);
  return Compound(t) ? "(" + s + ")" : s;
}

std::string FunctionText(const StateData& d, const TypeDesc& t) {
  std::string s = "fun(";
  for (std::size_t i = 1; i < t.items.size(); ++i) {
    if (i > 1) s += ", ";
    s += fmt::format("a{}: {}", i, TypeText(d, t.items[i]));
  }
  s += ")";
  if (!t.items.empty() && t.items[0].kind != TypeDesc::Kind::Nil) s += ": " + TypeText(d, t.items[0]);
  return s;
}

std::string TypeText(const StateData& d, const TypeDesc& t) {
  using K = TypeDesc::Kind;
  switch (t.kind) {
    case K::Any:
      return "any";
    case K::Nil:
      return "nil";
    case K::Boolean:
      return "boolean";
    case K::Integer:
      return "integer";
    case K::Number:
      return "number";
    case K::String:
    case K::Bytes:
      return "string";
    case K::List:
      return t.items.empty() ? "any[]" : Wrapped(d, t.items[0]) + "[]";
    case K::Map:
      return t.items.size() < 2 ? "table"
                                : fmt::format("table<{}, {}>", TypeText(d, t.items[0]), TypeText(d, t.items[1]));
    case K::Optional:
      return t.items.empty() ? "any" : Wrapped(d, t.items[0]) + "?";
    case K::Union: {
      std::string s;
      for (const auto& i : t.items) s += (s.empty() ? "" : "|") + TypeText(d, i);
      return s;
    }
    case K::Object: {
      if (t.type == nullptr) return "any";
      const ClassRecord* r = d.Find(*t.type);
      return r != nullptr ? r->name : "any";
    }
    case K::Enum:
      return EnumName(d, t.type);
    case K::Function:
      return FunctionText(d, t);
  }
  return "any";
}

// ---- the model ----------------------------------------------------------------------

struct Param {
  std::string name;
  std::string type;
  bool optional = false;
};

struct Callable {
  std::vector<Param> params;         // without self
  std::vector<std::string> results;  // Lua types
  std::string doc;                   // without the parameter names
};

enum class Kind : std::uint8_t { Constructor, Static, StaticProperty, Method, Extension, Property, Raw, RawStatic };

struct Entry {
  std::string name;
  Kind kind = Kind::Method;
  std::vector<Callable> overloads;  // callables
  std::string type;                 // properties
  bool read = false, write = false;
  std::string doc;
};

struct ClassModel {
  const ClassRecord* rec = nullptr;
  std::vector<Entry> entries;  // sorted by kind, then name
};

// "(bundle, asset) Loads..." gives {"bundle", "asset"} and "Loads...".
std::pair<std::vector<std::string>, std::string> SplitNames(std::string_view doc) {
  std::vector<std::string> names;
  if (doc.empty() || doc.front() != '(') return {names, std::string(doc)};
  const auto close = doc.find(')');
  if (close == std::string_view::npos) return {names, std::string(doc)};
  std::string_view list = doc.substr(1, close - 1);
  while (!list.empty()) {
    const auto comma = list.find(',');
    std::string_view one = list.substr(0, comma);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    names.emplace_back(one);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  std::string_view rest = doc.substr(close + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {names, std::string(rest)};
}

bool ValidIdentifier(const std::string& s) {
  if (s.empty() || (std::isdigit(static_cast<unsigned char>(s[0])) != 0)) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

Callable MakeCallable(const StateData& d, const detail::OverloadBase& ov, bool skipSelf) {
  const detail::Signature sig = ov.Describe();
  auto [names, doc] = SplitNames(ov.doc);
  Callable c;
  c.doc = doc;
  std::size_t first = skipSelf && !sig.params.empty() ? 1 : 0;
  for (std::size_t i = first; i < sig.params.size(); ++i) {
    const std::size_t k = i - first;
    Param p;
    p.name = k < names.size() && ValidIdentifier(names[k]) ? names[k] : fmt::format("p{}", k + 1);
    const TypeDesc& t = sig.params[i];
    if (t.kind == TypeDesc::Kind::Optional && !t.items.empty()) {
      p.optional = true;
      p.type = TypeText(d, t.items[0]);
    } else {
      p.type = TypeText(d, t);
    }
    c.params.push_back(std::move(p));
  }
  for (const auto& r : sig.results) c.results.push_back(TypeText(d, r));
  return c;
}

// The type of a property from its getter (the result) or its setter (the value parameter).
std::string PropertyType(const StateData& d, const Member* getter, const Member* setter) {
  if (getter != nullptr && !getter->overloads.empty()) {
    const auto sig = getter->overloads.front()->Describe();
    if (!sig.results.empty()) return TypeText(d, sig.results.front());
  }
  if (setter != nullptr && !setter->overloads.empty()) {
    const auto sig = setter->overloads.front()->Describe();
    if (!sig.params.empty()) return TypeText(d, sig.params.back());
  }
  return "any";
}

std::string FirstDoc(const Member* m) {
  if (m == nullptr) return {};
  if (!m->doc.empty()) return m->doc;
  for (const auto& o : m->overloads)
    if (!o->doc.empty()) return o->doc;
  return {};
}

int KindOrder(Kind k) { return static_cast<int>(k); }

ClassModel BuildClass(const StateData& d, const ClassRecord* rec) {
  ClassModel cm;
  cm.rec = rec;
  const auto& inst = rec->own[static_cast<int>(Ns::Instance)];
  const auto& setters = rec->own[static_cast<int>(Ns::Setter)];
  const auto& statics = rec->own[static_cast<int>(Ns::Static)];
  const auto& sgetters = rec->own[static_cast<int>(Ns::StaticGetter)];
  const auto& ssetters = rec->own[static_cast<int>(Ns::StaticSetter)];

  auto callables = [&](const Member* m, bool skipSelf) {
    std::vector<Callable> out;
    for (const auto& o : m->overloads) out.push_back(MakeCallable(d, *o, skipSelf));
    return out;
  };
  auto raw = [&](const Member* m, Kind k) {
    Entry e;
    e.name = m->cls->name == rec->name ? m->name.substr(rec->name.size() + 1) : m->name;
    e.kind = k;
    Callable c;
    // Raw parameters are given as "name: type" (or "name?: type") in one string.
    std::string_view list = m->rawParams;
    while (!list.empty()) {
      const auto comma = list.find(',');
      std::string_view one = list.substr(0, comma);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      const auto colon = one.find(':');
      Param p;
      p.name = std::string(one.substr(0, colon));
      if (!p.name.empty() && p.name.back() == '?') {
        p.optional = true;
        p.name.pop_back();
      }
      p.type = colon == std::string_view::npos ? "any" : std::string(one.substr(colon + 1));
      while (!p.type.empty() && p.type.front() == ' ') p.type.erase(0, 1);
      c.params.push_back(std::move(p));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
    std::string_view res = m->rawResults;
    while (!res.empty()) {
      const auto comma = res.find(',');
      std::string one(res.substr(0, comma));
      while (!one.empty() && one.front() == ' ') one.erase(0, 1);
      if (!one.empty()) c.results.push_back(one);
      if (comma == std::string_view::npos) break;
      res.remove_prefix(comma + 1);
    }
    c.doc = m->doc;
    e.doc = m->doc;
    e.overloads.push_back(std::move(c));
    return e;
  };

  for (const auto& [name, m] : statics) {
    if (m->raw != nullptr) {
      cm.entries.push_back(raw(m, Kind::RawStatic));
      continue;
    }
    Entry e;
    e.name = name;
    e.kind = !m->inherit && name == "New" ? Kind::Constructor : Kind::Static;
    e.overloads = callables(m, false);
    e.doc = FirstDoc(m);
    cm.entries.push_back(std::move(e));
  }
  std::set<std::string> staticProps;
  for (const auto& [name, m] : sgetters) staticProps.insert(name);
  for (const auto& [name, m] : ssetters) staticProps.insert(name);
  for (const auto& name : staticProps) {
    const Member* g = sgetters.contains(name) ? sgetters.find(name)->second : nullptr;
    const Member* s = ssetters.contains(name) ? ssetters.find(name)->second : nullptr;
    Entry e;
    e.name = name;
    e.kind = Kind::StaticProperty;
    e.read = g != nullptr;
    e.write = s != nullptr;
    e.type = PropertyType(d, g, s);
    e.doc = FirstDoc(g).empty() ? FirstDoc(s) : FirstDoc(g);
    cm.entries.push_back(std::move(e));
  }
  std::set<std::string> props;
  for (const auto& [name, m] : inst) {
    if (m->kind == MemberKind::Getter) {
      props.insert(name);
      continue;
    }
    if (m->raw != nullptr) {
      cm.entries.push_back(raw(m, Kind::Raw));
      continue;
    }
    Entry e;
    e.name = name;
    e.overloads = callables(m, true);
    e.kind = std::any_of(m->overloads.begin(), m->overloads.end(), [](const auto& o) { return o->extension; })
                 ? Kind::Extension
                 : Kind::Method;
    e.doc = FirstDoc(m);
    cm.entries.push_back(std::move(e));
  }
  for (const auto& [name, m] : setters) props.insert(name);
  for (const auto& name : props) {
    const Member* g = nullptr;
    if (auto it = inst.find(name); it != inst.end() && it->second->kind == MemberKind::Getter) g = it->second;
    const Member* s = setters.contains(name) ? setters.find(name)->second : nullptr;
    Entry e;
    e.name = name;
    e.kind = Kind::Property;
    e.read = g != nullptr;
    e.write = s != nullptr;
    e.type = PropertyType(d, g, s);
    e.doc = FirstDoc(g).empty() ? FirstDoc(s) : FirstDoc(g);
    cm.entries.push_back(std::move(e));
  }
  std::stable_sort(cm.entries.begin(), cm.entries.end(), [](const Entry& a, const Entry& b) {
    if (KindOrder(a.kind) != KindOrder(b.kind)) return KindOrder(a.kind) < KindOrder(b.kind);
    return a.name < b.name;
  });
  return cm;
}

std::vector<ClassModel> BuildAll(const StateData& d) {
  std::vector<const ClassRecord*> recs;
  for (const auto& [t, r] : d.classes) recs.push_back(r.get());
  std::sort(recs.begin(), recs.end(), [](const ClassRecord* a, const ClassRecord* b) { return a->name < b->name; });
  std::vector<ClassModel> out;
  for (const ClassRecord* r : recs) out.push_back(BuildClass(d, r));
  return out;
}

// The description of an entry, or of its first described overload.
std::string DocOf(const Entry& e) {
  if (!e.overloads.empty())
    for (const auto& c : e.overloads)
      if (!c.doc.empty()) return c.doc;
  auto [names, doc] = SplitNames(e.doc);
  return doc;
}

std::string ParamList(const Callable& c) {
  std::string s;
  for (const auto& p : c.params) {
    if (!s.empty()) s += ", ";
    s += p.name + (p.optional ? "?" : "") + ": " + p.type;
  }
  return s;
}

std::string ResultList(const Callable& c) {
  std::string s;
  for (const auto& r : c.results) s += (s.empty() ? "" : ", ") + r;
  return s;
}

std::string Access(const Entry& e) {
  if (e.read && e.write) return "read/write";
  return e.read ? "read only" : "write only";
}

const char* KindLabel(Kind k) {
  switch (k) {
    case Kind::Constructor:
      return "constructor";
    case Kind::Static:
      return "static";
    case Kind::StaticProperty:
      return "static property";
    case Kind::Method:
      return "method";
    case Kind::Extension:
      return "extension";
    case Kind::Property:
      return "property";
    case Kind::Raw:
      return "raw method";
    case Kind::RawStatic:
      return "raw static";
  }
  return "member";
}

bool IsCallable(Kind k) { return k != Kind::Property && k != Kind::StaticProperty; }
bool IsInstance(Kind k) { return k == Kind::Method || k == Kind::Extension || k == Kind::Raw; }

// ---- Markdown -----------------------------------------------------------------------

std::string Cell(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += '\\';
    if (c == '\n') c = ' ';
    out += c;
  }
  return out;
}

std::string Anchor(const std::string& name) {
  std::string a;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') a += static_cast<char>(std::tolower(c));
  return a;
}

}  // namespace

std::string WriteMarkdownReference(lua_State* L, const ReferenceOptions& o) {
  const StateData& d = detail::Data(L);
  const std::vector<ClassModel> classes = BuildAll(d);
  std::ostringstream out;
  out << "# " << o.title << "\n\n";
  out << "<!-- Generated from the registrations; do not edit. -->\n\n";
  if (!o.intro.empty()) out << o.intro << "\n\n";

  std::size_t members = 0, described = 0;
  for (const auto& c : classes)
    for (const auto& e : c.entries) {
      ++members;
      if (!DocOf(e).empty()) ++described;
    }
  out << fmt::format("{} classes, {} members ({} described), {} enumerations.\n\n", classes.size(), members, described,
                     d.enums.size());

  if (!o.scriptFunctions.empty()) {
    out << "## Script functions\n\n";
    if (!o.scriptTableDoc.empty()) out << o.scriptTableDoc << "\n\n";
    out << "| Function | Arguments | Result | Called |\n|---|---|---|---|\n";
    for (const auto& f : o.scriptFunctions)
      out << "| `" << f.name << "`" << (f.global ? " (global)" : "") << " | " << Cell(f.params.empty() ? "-" : f.params)
          << " | " << Cell(f.results.empty() ? "-" : f.results) << " | " << Cell(f.doc) << " |\n";
    out << "\n";
  }

  out << "## Classes\n\n";
  for (const auto& c : classes) out << "[" << c.rec->name << "](#" << Anchor(c.rec->name) << ") ";
  out << "\n\n";
  for (const auto& c : classes) {
    out << "### " << c.rec->name << "\n\n";
    if (!c.rec->doc.empty()) out << c.rec->doc << "\n\n";
    std::vector<std::string> notes;
    if (c.rec->base != nullptr)
      notes.push_back("Inherits the members of [" + c.rec->base->name + "](#" + Anchor(c.rec->base->name) + ").");
    if (!c.rec->published) notes.push_back("No class table: objects of it reach the scripts only as results.");
    if (c.rec->engine) notes.push_back("An engine object: the proxy goes dead when the object is destroyed.");
    for (const auto& n : notes) out << n << " ";
    if (!notes.empty()) out << "\n\n";
    if (c.entries.empty()) {
      out << "No members of its own.\n\n";
      continue;
    }
    out << "| Member | Kind | Lua type | Description |\n|---|---|---|---|\n";
    for (const auto& e : c.entries) {
      if (IsCallable(e.kind)) {
        for (std::size_t i = 0; i < e.overloads.size(); ++i) {
          const Callable& cl = e.overloads[i];
          const std::string sep = IsInstance(e.kind) ? ":" : ".";
          const std::string res = ResultList(cl);
          // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "(" + ... + ")".
          std::string signature = "(";
          signature += ParamList(cl);
          signature += ')';
          if (!res.empty()) {
            signature += ": ";
            signature += res;
          }
          out << "| `" << sep << e.name << "` | " << KindLabel(e.kind) << " | `" << Cell(signature) << "` | "
              << Cell(i == 0 ? (cl.doc.empty() ? DocOf(e) : cl.doc) : cl.doc) << " |\n";
        }
      } else {
        out << "| `" << (e.kind == Kind::StaticProperty ? "." : "") << e.name << "` | " << KindLabel(e.kind) << " ("
            << Access(e) << ") | `" << Cell(e.type) << "` | " << Cell(DocOf(e)) << " |\n";
      }
    }
    out << "\n";
  }

  out << "## Enumerations\n\n";
  for (const auto& [name, e] : d.enums) {
    out << "### " << name << "\n\n";
    if (!e.doc.empty()) out << e.doc << "\n\n";
    out << "| Name | Value | Description |\n|---|---|---|\n";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      if (!seen.insert(e.values[i].first).second) continue;
      out << "| `" << e.values[i].first << "` | " << e.values[i].second << " | " << Cell(e.valueDocs[i]) << " |\n";
    }
    out << "\n";
  }
  return out.str();
}

namespace {

void Comment(std::ostringstream& out, const std::string& doc) {
  if (!doc.empty()) out << "---" << doc << "\n";
}

std::string FunType(const Callable& c, const std::string& self) {
  std::string s = "fun(";
  bool first = true;
  if (!self.empty()) {
    s += "self: " + self;
    first = false;
  }
  for (const auto& p : c.params) {
    if (!first) s += ", ";
    first = false;
    s += p.name + (p.optional ? "?" : "") + ": " + p.type;
  }
  s += ")";
  const std::string r = ResultList(c);
  if (!r.empty()) s += ": " + r;
  return s;
}

void WriteCallable(std::ostringstream& out, const std::string& owner, const Entry& e) {
  const Callable& main = e.overloads.front();
  Comment(out, main.doc.empty() ? DocOf(e) : main.doc);
  for (const auto& p : main.params) out << "---@param " << p.name << (p.optional ? "?" : "") << " " << p.type << "\n";
  for (const auto& r : main.results) out << "---@return " << r << "\n";
  const bool inst = IsInstance(e.kind);
  for (std::size_t i = 1; i < e.overloads.size(); ++i)
    out << "---@overload " << FunType(e.overloads[i], inst ? owner : std::string()) << "\n";
  std::string names;
  for (const auto& p : main.params) names += (names.empty() ? "" : ", ") + p.name;
  out << "function " << owner << (inst ? ":" : ".") << e.name << "(" << names << ") end\n\n";
}

}  // namespace

std::string WriteAnnotations(lua_State* L, const ReferenceOptions& o) {
  const StateData& d = detail::Data(L);
  const std::vector<ClassModel> classes = BuildAll(d);
  std::ostringstream out;
  out << "---@meta\n";
  out << "-- " << o.title << ": annotations for Lua language servers, generated from the registrations.\n";
  out << "-- Do not edit; regenerate instead.\n\n";

  // Tables that only hold classes or enumerations ("uitk" of "uitk.GObject").
  std::set<std::string> named;
  for (const auto& c : classes) named.insert(c.rec->name);
  std::set<std::string> prefixes;
  auto addPrefixes = [&](const std::string& name) {
    for (auto dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1))
      if (!named.contains(name.substr(0, dot))) prefixes.insert(name.substr(0, dot));
  };
  for (const auto& c : classes) addPrefixes(c.rec->name);
  for (const auto& [name, e] : d.enums) addPrefixes(name);
  for (const auto& p : prefixes) out << p << " = {}\n";
  if (!prefixes.empty()) out << "\n";

  for (const auto& [name, e] : d.enums) {
    Comment(out, e.doc);
    out << "---@enum " << name << "\n" << name << " = {\n";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      if (!seen.insert(e.values[i].first).second) continue;
      if (!e.valueDocs[i].empty()) out << "  ---" << e.valueDocs[i] << "\n";
      out << "  " << e.values[i].first << " = " << e.values[i].second << ",\n";
    }
    out << "}\n\n";
  }

  for (const auto& c : classes) {
    const std::string& name = c.rec->name;
    Comment(out, c.rec->doc);
    out << "---@class " << name;
    if (c.rec->base != nullptr) out << " : " << c.rec->base->name;
    out << "\n";
    for (const auto& e : c.entries) {
      if (IsCallable(e.kind)) continue;
      std::string doc = DocOf(e);
      std::string access = "(";
      access += Access(e);
      if (e.kind == Kind::StaticProperty) access += ", static";
      access += ')';
      out << "---@field " << e.name << " " << e.type << " " << (doc.empty() ? access : doc + " " + access) << "\n";
    }
    // A class without a global table is declared as a local, for its methods to hang on.
    std::string owner = name;
    if (c.rec->published) {
      out << name << " = {}\n\n";
    } else {
      owner = name;
      std::replace(owner.begin(), owner.end(), '.', '_');
      out << "local " << owner << " = {}\n\n";
    }
    for (const auto& e : c.entries)
      if (IsCallable(e.kind)) WriteCallable(out, owner, e);
  }

  if (!o.scriptFunctions.empty()) {
    Comment(out, o.scriptTableDoc);
    out << "---@class " << o.scriptTable << "\n";
    for (const auto& f : o.scriptFunctions) {
      if (f.global) continue;
      out << "---@field " << f.name << "? fun(" << f.params << ")" << (f.results.empty() ? "" : ": " + f.results) << " "
          << f.doc << "\n";
    }
    out << "\n";
    for (const auto& f : o.scriptFunctions) {
      if (!f.global) continue;
      Comment(out, f.doc);
      std::string names;
      std::string_view list = f.params;
      while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view one = list.substr(0, comma);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        const auto colon = one.find(':');
        out << "---@param " << one.substr(0, colon) << " "
            << (colon == std::string_view::npos ? "any" : std::string(one.substr(colon + 2))) << "\n";
        names += (names.empty() ? "" : ", ") + std::string(one.substr(0, colon));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      out << "function " << f.name << "(" << names << ") end\n\n";
    }
  }
  return out.str();
}

std::vector<std::string> ListRegistrations(lua_State* L) {
  const StateData& d = detail::Data(L);
  std::set<std::string> all;
  for (const auto& [t, r] : d.classes) {
    all.insert(r->name);
    for (const auto& ns : r->own)
      for (const auto& [name, m] : ns) all.insert(r->name + "." + name);
  }
  for (const auto& [name, e] : d.enums) {
    all.insert(name);
    for (const auto& [v, n] : e.values) all.insert(name + "." + v);
  }
  return {all.begin(), all.end()};
}

}  // namespace lua
