// The store behind PlayerPrefs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

// Holds typed values by key in memory and mirrors them to a file. Calls that read or change
// _values load the file first.
class PreferenceStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  explicit PreferenceStore(std::string directory);

  const Value* Find(const std::string& key);
  void Set(const std::string& key, Value value);
  void Erase(const std::string& key);
  void Clear();
  bool Save();
  void SaveIfChanged();
  std::string FilePath() const;

 private:
  void LoadOnce();

  std::string _directory;
  std::map<std::string, Value> _values;
  bool _loaded = false;
  // Set when _values may differ from the file; cleared by a successful Save.
  bool _dirty = false;
};

}  // namespace engine
