#include "core/NativeMessage.h"

#include <array>

namespace client {
namespace {

struct Rule {
  std::string_view word;
  bool prefix;          // begins with the word, or equals it
  std::string_view key; // parameter key; empty for kinds without a value
};

// Tried in order; the first that matches decides.
constexpr std::array<Rule, 9> kRules = {{
    {"LoginSuccess", true, "account"},
    {"LoginFail", false, ""},
    {"AuthSuccess", true, "code"},
    {"AuthFail", false, ""},
    {"SwitchAccount", false, ""},
    {"LogoutSuccess", false, ""},
    {"LogoutFail", false, ""},
    {"PayLimit", true, "limit"},
    {"AntiSign", true, "anti_info"},
}};

}  // namespace

NativeMessage NativeMessage::Parse(std::string_view msg) {
  for (const Rule& r : kRules) {
    const bool match = r.prefix ? msg.starts_with(r.word) : msg == r.word;
    if (!match) continue;
    NativeMessage m{Kind::Event, std::string(r.word), std::nullopt};
    if (!r.key.empty()) {
      const auto hash = msg.find('#');
      const std::string_view value = hash == std::string_view::npos ? msg : msg.substr(hash + 1);
      m.params = std::map<std::string, std::string>{{std::string(r.key), std::string(value)}};
    }
    return m;
  }
  if (msg == "QuitGame") return NativeMessage{Kind::Quit, {}, std::nullopt};
  return NativeMessage{};
}

}  // namespace client
