/*
 * Keeps a small ordered map in a flat vector, where both storing and lookup scan for an equal key.
 */
#include "host/StringMap.h"

namespace host {

StringMap::StringMap(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Put(e.first, e.second);
}

void StringMap::Put(std::string key, std::string value) {
  for (Entry& e : _entries) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  _entries.emplace_back(std::move(key), std::move(value));
}

// The pointer aims into the vector, so a Put of a new key or a Clear may leave it dangling.
const std::string* StringMap::Get(std::string_view key) const {
  for (const Entry& e : _entries) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

std::vector<std::string> StringMap::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const Entry& e : _entries) keys.push_back(e.first);
  return keys;
}

}  // namespace host
