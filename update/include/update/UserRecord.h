// UserRecord: small values that survive a restart (the installed resource version
// "ResVersion", the application date "AppDate", and whatever the scripts keep), held in
// the engine's persistent preference store.
//
// A boolean is stored as the integer 1 or 0. A getter returns the stored value when the
// key holds one of its kind and the caller's default otherwise: a key that is missing, or
// that holds a value of another kind (a string read with GetInt), has no value to give.
// The engine writes the store to disk when it shuts down.
//
// Main thread only, like the preference store.
#pragma once

#include <cstdint>
#include <string>

#include "base/Singleton.h"

namespace client {

class UserRecord : public Singleton<UserRecord> {
 public:
  // Public because the scripts may construct one; every instance sees the same store.
  UserRecord() = default;

  // The preference store needs no opening or closing; both exist for the callers at
  // start and shut-down, which treat every store alike.
  void InitDB() {}
  void CloseDB() {}

  void SetString(const std::string& key, const std::string& value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  void SetInt(const std::string& key, std::int32_t value);
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
  void SetBool(const std::string& key, bool value);
  // True for a stored integer other than 0, false for 0, else the default.
  bool GetBool(const std::string& key, bool defaultValue = false);
};

}  // namespace client
