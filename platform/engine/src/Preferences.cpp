#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "PreferenceStore.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace engine {

// File format: one JSON object; each key maps to a pair [type, value] with type "i", "f"
// or "s", so that an integer and a float of the same value read back as what was stored.
// A string that is not UTF-8 (JSON strings are) is stored as "x" with its bytes in hex.

namespace {

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

bool FromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return true;
}

bool IsUtf8(const std::string& s) {
  try {
    (void)Json(s).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace

PreferenceStore::PreferenceStore(std::string directory) : _directory(std::move(directory)) {}

std::string PreferenceStore::FilePath() const {
  return (std::filesystem::path(_directory.empty() ? "." : _directory) / "prefs.json").string();
}

void PreferenceStore::LoadOnce() {
  if (_loaded) return;
  _loaded = true;
  const std::string path = FilePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no store yet
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  Json doc;
  std::string problem;
  if (JsonError why; !ParseJson(text, doc, &why)) {
    problem = fmt::format("{} at offset {}", why.reason, why.offset);
  } else if (!doc.is_object()) {
    problem = "not a JSON object";
  }
  if (!problem.empty()) {
    // Keep the damaged file for whoever wants to look at it rather than overwrite it.
    std::error_code ec;
    std::filesystem::rename(path, path + ".damaged", ec);
    Log::Error("PlayerPrefs: {} is unreadable ({}); starting empty, the file was kept as prefs.json.damaged", path,
               problem);
    return;
  }
  for (const auto& [key, v] : doc.items()) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_string()) continue;
    const std::string& type = v[0].get_ref<const std::string&>();
    const Json& x = v[1];
    std::string bytes;
    if (type == "i" && x.is_number_integer() && x >= std::numeric_limits<std::int32_t>::min() &&
        x <= std::numeric_limits<std::int32_t>::max())
      _values[key] = x.get<std::int32_t>();
    else if (type == "f" && x.is_number())
      _values[key] = static_cast<float>(x.get<double>());
    else if (type == "s" && x.is_string())
      _values[key] = x.get<std::string>();
    else if (type == "x" && x.is_string() && FromHex(x.get_ref<const std::string&>(), bytes))
      _values[key] = std::move(bytes);
  }
}

// The pointer leads into the map. It stays valid while other keys change, but not after this key
// is erased or the store cleared.
const PreferenceStore::Value* PreferenceStore::Find(const std::string& key) {
  LoadOnce();
  auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

void PreferenceStore::Set(const std::string& key, Value value) {
  LoadOnce();
  auto it = _values.find(key);
  // Storing what is already there is no change: a script that sets a value every frame
  // must not rewrite the file every frame.
  if (it != _values.end() && it->second == value) return;
  if (it == _values.end())
    _values.emplace(key, std::move(value));
  else
    it->second = std::move(value);
  _dirty = true;
}

void PreferenceStore::Erase(const std::string& key) {
  LoadOnce();
  // Erasing an absent key changes nothing, and |= keeps the mark of an earlier unsaved change.
  _dirty |= _values.erase(key) > 0;
}

void PreferenceStore::Clear() {
  LoadOnce();
  _dirty |= !_values.empty();
  _values.clear();
}

bool PreferenceStore::Save() {
  LoadOnce();
  Json doc = Json::object();
  for (const auto& [key, value] : _values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      doc[key] = {"i", *i};
    } else if (const auto* f = std::get_if<float>(&value)) {
      doc[key] = {"f", static_cast<double>(*f)};
    } else {
      const auto& s = std::get<std::string>(value);
      doc[key] = IsUtf8(s) ? Json{"s", s} : Json{"x", Hex(s)};
    }
  }
  const std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);

  const std::string path = FilePath();
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    Log::Error("PlayerPrefs: cannot save {}", path);
    return false;
  }
  _dirty = false;
  return true;
}

// Called at the end of every frame, so that what a frame changed survives the process
// being killed right after it; a frame that changed nothing costs one test. A save that
// fails is not retried every frame (that would repeat its error line at the frame rate):
// the next change tries again.
void PreferenceStore::SaveIfChanged() {
  if (!_dirty) return;
  if (!Save()) _dirty = false;
}

namespace {
PreferenceStore& Store() { return Engine::Current().preferences(); }
}  // namespace

// The argument's type picks the variant alternative, and with it the tag in the file.
void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { Store().Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
  const auto* v = Store().Find(key);
  // Types are not converted: a key stored with SetFloat gives the default here, though HasKey is
  // true for it.
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const auto* v = Store().Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const auto* v = Store().Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Store().Find(key) != nullptr; }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().Erase(key); }
void PlayerPrefs::DeleteAll() { Store().Clear(); }
bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace engine
