#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "PreferenceStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace engine {

// File format: one JSON object; each key maps to a pair [type, value] with type "i", "f"
// or "s", so that an integer and a float of the same value read back as what was stored.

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
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  std::string problem;
  if (doc.HasParseError()) {
    problem = fmt::format("{} at offset {}", rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
  } else if (!doc.IsObject()) {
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
  for (auto it = doc.MemberBegin(); it != std::as_const(doc).MemberEnd(); ++it) {
    const auto& v = it->value;
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsString()) continue;
    const std::string key(it->name.GetString(), it->name.GetStringLength());
    const std::string type = v[0].GetString();
    if (type == "i" && v[1].IsInt())
      _values[key] = v[1].GetInt();
    else if (type == "f" && v[1].IsNumber())
      _values[key] = static_cast<float>(v[1].GetDouble());
    else if (type == "s" && v[1].IsString())
      _values[key] = std::string(v[1].GetString(), v[1].GetStringLength());
  }
}

const PreferenceStore::Value* PreferenceStore::Find(const std::string& key) {
  LoadOnce();
  auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

void PreferenceStore::Set(const std::string& key, Value value) {
  LoadOnce();
  _values[key] = std::move(value);
  _dirty = true;
}

void PreferenceStore::Erase(const std::string& key) {
  LoadOnce();
  _dirty |= _values.erase(key) > 0;
}

void PreferenceStore::Clear() {
  LoadOnce();
  _values.clear();
  _dirty = true;
}

bool PreferenceStore::Save() {
  LoadOnce();
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  w.StartObject();
  for (const auto& [key, value] : _values) {
    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    w.StartArray();
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      w.String("i");
      w.Int(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      w.String("f");
      w.Double(static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      w.String("s");
      w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    }
    w.EndArray();
  }
  w.EndObject();

  const std::string path = FilePath();
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok) {
    ok = std::fwrite(buffer.GetString(), 1, buffer.GetSize(), f) == buffer.GetSize();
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

void PreferenceStore::SaveIfChanged() {
  if (_dirty) Save();
}

namespace {
PreferenceStore& Store() { return Engine::Current().preferences(); }
}  // namespace

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { Store().Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
  const auto* v = Store().Find(key);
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
