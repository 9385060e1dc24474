/*
 * Collects registration functions under named lists and hands them out for a state to run. Add
 * fills a list until GetBindList first reads it; that read sorts and freezes the list, and later
 * additions are refused with a log line. One mutex guards the lists, and Collect joins several in
 * the order asked for.
 */
#include "luabind/Registration.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/Log.h"

namespace lua {

namespace {

struct List {
  std::vector<Binding> entries;
  bool frozen = false;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, List, std::less<>> lists;
};

// Built on first use: additions come from static initialisers of other translation units.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

bool BindRegistry::Add(std::string_view list, std::string_view key, RegisterFunction fn) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.lists.find(list);
  if (it == r.lists.end()) it = r.lists.emplace(std::string(list), List{}).first;
  List& l = it->second;
  if (l.frozen) {
    engine::Log::Error("Lua registration '{}' came after the list '{}' was read; ignored", key, list);
    return false;
  }
  if (fn == nullptr ||
      std::any_of(l.entries.begin(), l.entries.end(), [&](const Binding& b) { return b.key == key; })) {
    engine::Log::Error("Lua registration '{}' in the list '{}' is a duplicate or empty; ignored", key, list);
    return false;
  }
  l.entries.push_back(Binding{std::string(key), fn});
  return true;
}

const std::vector<Binding>& BindRegistry::GetBindList(std::string_view list) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.lists.find(list);
  if (it == r.lists.end()) it = r.lists.emplace(std::string(list), List{}).first;
  List& l = it->second;
  if (!l.frozen) {
    // Static initialisers of different files run in no fixed order, so sorting by key is what
    // makes the order repeatable.
    std::sort(l.entries.begin(), l.entries.end(), [](const Binding& a, const Binding& b) { return a.key < b.key; });
    l.frozen = true;
  }
  // The reference outlives the lock: map nodes do not move when lists are added, and a frozen list
  // no longer changes.
  return l.entries;
}

std::vector<Binding> BindRegistry::Collect(std::initializer_list<std::string_view> lists) {
  std::vector<Binding> out;
  for (std::string_view name : lists) {
    const auto& l = GetBindList(name);
    out.insert(out.end(), l.begin(), l.end());
  }
  return out;
}

}  // namespace lua
