// Reading the stored form of the model and effect descriptors: members that are
// references ({"ref": N}), lists of them, texts and lists of texts. Every reader answers
// false with the reason in error, so a malformed descriptor fails its load with one line
// that names the member.
#pragma once

#include "engine/Json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace client::descjson {

// The object that the value {"ref": N} names, of type T; where names the member for the
// error text and wanted the type.
template <class T>
bool RefValue(const engine::DataAssetSource& source, const engine::Json& v, const std::string& where,
              const char* wanted, std::shared_ptr<T>& out, std::string& error) {
  if (!v.is_object() || !v.contains("ref") || !engine::JsonIsUint(v["ref"])) {
    error = where + " must be {\"ref\": N}";
    return false;
  }
  const unsigned n = v["ref"].get<unsigned>();
  if (n >= source.references.size()) {
    error = where + " names reference " + std::to_string(n) + " of " + std::to_string(source.references.size());
    return false;
  }
  const auto& obj = source.references[n];
  out = std::dynamic_pointer_cast<T>(obj);
  if (!out) {
    error = where + (obj ? std::string(" is a ") + obj->TypeName() + ", not " + wanted : std::string(" is empty"));
    return false;
  }
  return true;
}

// A member that is a reference; missing or null gives none.
template <class T>
bool Ref(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, const char* wanted,
         std::shared_ptr<T>& out, std::string& error) {
  out = nullptr;
  const auto it = doc.find(member);
  if (it == doc.end() || it->is_null()) return true;
  return RefValue<T>(source, (*it), source.type + " " + source.name + ": \"" + member + "\"", wanted, out, error);
}

// A member that is a list of references; missing gives an empty list, a null entry fails.
template <class T>
bool RefList(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, const char* wanted,
             std::vector<std::shared_ptr<T>>& out, std::string& error) {
  out.clear();
  const auto it = doc.find(member);
  if (it == doc.end()) return true;
  const std::string where = source.type + " " + source.name + ": \"" + member + "\"";
  if (!it->is_array()) {
    error = where + " must be a list of {\"ref\": N}";
    return false;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::shared_ptr<T> item;
    if (!RefValue<T>(source, (*it)[i], where + " entry " + std::to_string(i), wanted, item, error)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

bool Strings(const engine::DataAssetSource& source, const engine::Json& doc, const char* member,
             std::vector<std::string>& out, std::string& error);
bool String(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, std::string& out,
            std::string& error);
bool Bool(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, bool& out,
          std::string& error);
bool Number(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, float& out,
            std::string& error);
// Parses the whole JSON text; it must be an object.
bool Parse(const engine::DataAssetSource& source, engine::Json& doc, std::string& error);

}  // namespace client::descjson
