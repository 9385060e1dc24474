// The persistent key-value store of integers, floats and strings.
//
// Kept in "prefs.json" in the writable directory. Save() writes a temporary file and
// renames it over the old one, so a crash during a save keeps the previous store whole.
// The engine saves once more when it shuts down.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, std::int32_t value);
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store now; false (and one error line) when it cannot be written.
  static bool Save();
};

}  // namespace engine
