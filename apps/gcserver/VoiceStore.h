// gcserver's voice service: the voice chat SDK uploads each recorded message here (POST of
// the Ogg Opus bytes to the service path) and gets back the URL the message is served at
// (GET "<path>/<id>.ogg"). Messages live in memory for the life of the server; the oldest
// go first beyond the count limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace gcserver {

class VoiceStore {
 public:
  static constexpr std::size_t kMaxBytes = 4 << 20;  // a minute of voice is about 200 KB
  static constexpr std::size_t kMaxMessages = 1024;

  // The message's name ("<n>.ogg"), or nullopt with a reason (empty, too large, not Ogg).
  std::optional<std::string> Put(std::string bytes, std::string& reason);
  std::optional<std::string> Get(const std::string& name) const;
  std::size_t Size() const;

 private:
  mutable std::mutex _mutex;
  std::map<std::uint64_t, std::string> _messages;
  std::uint64_t _next = 1;
};

}  // namespace gcserver
