/*
 * Checks uploaded messages, stores them under rising numbers and looks them up by name, with one
 * mutex guarding map and counter.
 */
#include "VoiceStore.h"

#include <charconv>

namespace gcserver {

std::optional<std::string> VoiceStore::Put(std::string bytes, std::string& reason) {
  if (bytes.empty()) {
    reason = "empty message";
    return std::nullopt;
  }
  if (bytes.size() > kMaxBytes) {
    reason = "message too large";
    return std::nullopt;
  }
  // Fewer than four bytes compare unequal here rather than throw.
  if (bytes.compare(0, 4, "OggS") != 0) {
    reason = "not an Ogg stream";
    return std::nullopt;
  }
  std::lock_guard lock(_mutex);
  // Ids only grow, so the map's first entry is the oldest: storing id 1025 evicts id 1.
  const std::uint64_t id = _next++;
  _messages.emplace(id, std::move(bytes));
  while (_messages.size() > kMaxMessages) _messages.erase(_messages.begin());
  return std::to_string(id) + ".ogg";
}

std::optional<std::string> VoiceStore::Get(const std::string& name) const {
  std::uint64_t id = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, id);
  // Parsing stops at the first non-digit, so "12.ogg" gives 12 and leaves ".ogg".
  if (ec != std::errc() || std::string(ptr, end) != ".ogg" || ptr == name.data()) return std::nullopt;
  std::lock_guard lock(_mutex);
  const auto it = _messages.find(id);
  if (it == _messages.end()) return std::nullopt;
  // Copied before the lock is released, so a later eviction cannot affect it.
  return it->second;
}

std::size_t VoiceStore::Size() const {
  std::lock_guard lock(_mutex);
  return _messages.size();
}

}  // namespace gcserver
