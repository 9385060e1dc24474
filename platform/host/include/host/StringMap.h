// The string map handed to host methods: the host side builds a java.util.HashMap from
// it with one put(key, value) per entry, in this order.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// Entries keep the order in which their keys were first put; putting a key again replaces
// its value where it stands, as put does on the host side. The maps are a handful of
// entries, so a flat list beats a tree or a hash here.
class StringMap {
 public:
  using Entry = std::pair<std::string, std::string>;
  using const_iterator = std::vector<Entry>::const_iterator;

  StringMap() = default;
  // Puts each entry in turn (a repeated key keeps its first place and its last value).
  StringMap(std::initializer_list<Entry> entries);

  void Put(std::string key, std::string value);
  // The value of `key`, or nullptr when the map has no such key.
  const std::string* Get(std::string_view key) const;
  bool Contains(std::string_view key) const { return Get(key) != nullptr; }
  void Clear() { _entries.clear(); }

  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }

  // The keys in order.
  std::vector<std::string> Keys() const;

  friend bool operator==(const StringMap&, const StringMap&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace host
