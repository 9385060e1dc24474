// FlatStringMap: a map from names to texts (and a small flag) with no node per entry.
//
// The path cache, the packaged file list and a comparison's installed CRCs hold tens of
// thousands of names each. A node-based map makes two or three small blocks per entry,
// which cost a lookup a pointer chase or two and, when a map that size is emptied, leave
// the allocator a heap of small blocks to merge. Here every text lives in one buffer, the
// entries in one array and an open-addressed table (linear probing, at most half full)
// holds their positions; clear() keeps all three with their storage.
//
// The views that Find returns stay valid until the next change of the map. No erase: the
// users only add, replace and clear. Not thread-safe.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

class FlatStringMap {
 public:
  struct Value {
    std::string_view text;
    std::uint8_t flag = 0;
  };

  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

  // Room for n entries and about textBytes of names and texts without growing.
  void Reserve(std::size_t n, std::size_t textBytes = 0) {
    _entries.reserve(n);
    if (textBytes > 0) _text.reserve(textBytes);
    if (n * 2 > _slots.size()) Rehash(n);
  }

  // Keeps the storage of all three arrays.
  void clear() {
    _entries.clear();
    _text.clear();
    std::fill(_slots.begin(), _slots.end(), kEmptySlot);
  }

  std::optional<Value> Find(std::string_view key) const { return Find(key, Hash(key)); }
  // The same with the key's Hash computed by the caller, who may need it elsewhere too.
  std::optional<Value> Find(std::string_view key, std::size_t h) const {
    if (_entries.empty()) return std::nullopt;
    const std::uint32_t i = Lookup(key, h);
    if (i == kEmpty) return std::nullopt;
    const Entry& e = _entries[i];
    return Value{std::string_view(_text.data() + e.valueAt, e.valueSize), e.flag};
  }
  bool Contains(std::string_view key) const { return Find(key).has_value(); }

  // Asks the cache for the slot where a lookup of a key of hash h starts. A loop over many
  // keys issues it a few keys ahead, so that the tables' cache misses overlap instead of
  // each stalling its own lookup.
  void Prefetch(std::size_t h) const {
    if (!_slots.empty()) __builtin_prefetch(_slots.data() + (h & (_slots.size() - 1)));
  }

  // The later steps of the same, once the slot has arrived: the entry that the slot names
  // (when its hash half matches), then, once that has arrived, the entry's texts. Issued
  // for a whole batch of keys a step at a time, a lookup's three dependent misses become
  // three rounds of misses that overlap across the batch.
  void PrefetchEntry(std::size_t h) const {
    if (const Entry* e = FirstCandidate(h, false)) __builtin_prefetch(e);
  }
  void PrefetchText(std::size_t h) const {
    if (const Entry* e = FirstCandidate(h, true)) __builtin_prefetch(_text.data() + e->keyAt);
  }

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  // Adds the entry unless the key is there; false (and no change) when it was.
  bool Insert(std::string_view key, std::string_view value, std::uint8_t flag = 0) {
    const std::size_t h = Hash(key);
    if (!_entries.empty() && Lookup(key, h) != kEmpty) return false;
    Add(key, value, flag, h);
    return true;
  }

  // Adds the entry or replaces the text and flag of the one there.
  void Assign(std::string_view key, std::string_view value, std::uint8_t flag = 0) {
    Assign(key, value, flag, Hash(key));
  }
  // The same with the key's Hash given.
  void Assign(std::string_view key, std::string_view value, std::uint8_t flag, std::size_t h) {
    const std::uint32_t i = _entries.empty() ? kEmpty : Lookup(key, h);
    if (i == kEmpty) {
      Add(key, value, flag, h);
      return;
    }
    Entry& e = _entries[i];
    e.flag = flag;
    if (value.size() <= e.valueSize) {
      // In place: a replaced path or CRC is most often as long as the one before.
      if (!value.empty()) std::memmove(_text.data() + e.valueAt, value.data(), value.size());
      e.valueSize = static_cast<std::uint32_t>(value.size());
      return;
    }
    // value may point into _text, which the append can move: copied first.
    const std::string copy(value);
    e.valueAt = static_cast<std::uint32_t>(_text.size());
    e.valueSize = static_cast<std::uint32_t>(copy.size());
    _text.append(copy);
  }

  // Calls f(key, value) for every entry, in the order of adding.
  template <class F>
  void ForEach(F&& f) const {
    for (const Entry& e : _entries)
      f(std::string_view(_text.data() + e.keyAt, e.keySize),
        Value{std::string_view(_text.data() + e.valueAt, e.valueSize), e.flag});
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr std::uint64_t kEmptySlot = 0xFFFFFFFFu;  // position kEmpty, tag 0
  struct Entry {
    std::size_t hash;
    std::uint32_t keyAt, keySize, valueAt, valueSize;
    std::uint8_t flag;
  };
  // A slot: the entry's position in the low half, the upper half of its hash in the high.
  static std::uint64_t Tag(std::size_t h) { return static_cast<std::uint64_t>(h) & 0xFFFFFFFF00000000ull; }

  // The entry in the first slot of hash h, when that slot's hash half is h's (and, with
  // fullHash, the entry's whole hash too); only a hint for the prefetches.
  const Entry* FirstCandidate(std::size_t h, bool fullHash) const {
    if (_slots.empty()) return nullptr;
    const std::uint64_t slot = _slots[h & (_slots.size() - 1)];
    const auto i = static_cast<std::uint32_t>(slot);
    if (i == kEmpty || (slot & 0xFFFFFFFF00000000ull) != Tag(h)) return nullptr;
    const Entry* e = &_entries[i];
    return !fullHash || e->hash == h ? e : nullptr;
  }

  std::uint32_t Lookup(std::string_view key, std::size_t h) const {
    const std::size_t mask = _slots.size() - 1;
    const std::uint64_t tag = Tag(h);
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
      const std::uint64_t slot = _slots[s];
      const auto i = static_cast<std::uint32_t>(slot);
      if (i == kEmpty) return kEmpty;
      if ((slot & 0xFFFFFFFF00000000ull) != tag) continue;
      const Entry& e = _entries[i];
      if (e.hash == h && e.keySize == key.size() && std::memcmp(_text.data() + e.keyAt, key.data(), key.size()) == 0)
        return i;
    }
  }

  void Add(std::string_view key, std::string_view value, std::uint8_t flag, std::size_t h) {
    if ((_entries.size() + 1) * 2 > _slots.size()) Rehash(_entries.size() + 1);
    // key and value may point into _text: both copied in before any entry refers to them.
    const std::string copy = Overlaps(key) || Overlaps(value) ? std::string(key).append(value) : std::string();
    const auto keyAt = static_cast<std::uint32_t>(_text.size());
    if (copy.empty()) {
      _text.append(key);
      _text.append(value);
    } else {
      _text.append(copy);
    }
    _entries.push_back({h, keyAt, static_cast<std::uint32_t>(key.size()),
                        keyAt + static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(value.size()),
                        flag});
    Place(static_cast<std::uint32_t>(_entries.size() - 1));
  }

  bool Overlaps(std::string_view s) const {
    return !s.empty() && !_text.empty() && s.data() >= _text.data() && s.data() < _text.data() + _text.size();
  }

  void Place(std::uint32_t i) {
    const std::size_t mask = _slots.size() - 1;
    std::size_t s = _entries[i].hash & mask;
    while (static_cast<std::uint32_t>(_slots[s]) != kEmpty) s = (s + 1) & mask;
    _slots[s] = Tag(_entries[i].hash) | i;
  }

  // At least twice n slots, a power of two; every entry placed again when they change.
  void Rehash(std::size_t n) {
    std::size_t size = std::max<std::size_t>(16, _slots.size());
    while (size < n * 2) size *= 2;
    if (size == _slots.size()) return;
    _slots.assign(size, kEmptySlot);
    for (std::uint32_t i = 0; i < _entries.size(); ++i) Place(i);
  }

  std::vector<Entry> _entries;
  std::vector<std::uint64_t> _slots;  // Tag(hash) | position in _entries, or kEmptySlot
  std::string _text;                  // every key and text, run together
};

}  // namespace client
