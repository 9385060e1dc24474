#include "update/UserRecord.h"

#include "engine/Preferences.h"

namespace client {

// The store's own getters already return the default unless the key holds a value of
// the asked kind, which is exactly the rule above; asking HasKey first would only add a
// second lookup.

void UserRecord::SetString(const std::string& key, const std::string& value) {
  engine::PlayerPrefs::SetString(key, value);
}

std::string UserRecord::GetString(const std::string& key, const std::string& defaultValue) {
  return engine::PlayerPrefs::GetString(key, defaultValue);
}

void UserRecord::SetInt(const std::string& key, std::int32_t value) { engine::PlayerPrefs::SetInt(key, value); }

std::int32_t UserRecord::GetInt(const std::string& key, std::int32_t defaultValue) {
  return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void UserRecord::SetBool(const std::string& key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool UserRecord::GetBool(const std::string& key, bool defaultValue) {
  // Two probes tell "holds 0" from "holds no integer" without a separate lookup of kind.
  const std::int32_t a = engine::PlayerPrefs::GetInt(key, 0);
  if (a != 0) return true;
  return engine::PlayerPrefs::GetInt(key, 1) == 0 ? false : defaultValue;
}

}  // namespace client
