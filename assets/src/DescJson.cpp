/*
 * Reads plain members of a descriptor's JSON into C++ values and builds the error line when one
 * has the wrong type. Parse comes first, because the readers look members up by name and rely on
 * its check that the document is an object. A missing member counts as success; a member that is
 * present with another type, null included, is a failure.
 */
#include "DescJson.h"

namespace client::descjson {

namespace {
// For type "T", name "fire" and member "loop" this gives T fire: "loop", and the callers append
// what is wrong.
std::string Where(const engine::DataAssetSource& source, const char* member) {
  return source.type + " " + source.name + ": \"" + member + "\"";
}
}  // namespace

bool Parse(const engine::DataAssetSource& source, engine::Json& doc, std::string& error) {
  if (engine::JsonError why; !engine::ParseJson(source.json, doc, &why)) {
    error = source.type + " " + source.name + ": not valid JSON: " + why.Text();
    return false;
  }
  if (!doc.is_object()) {
    error = source.type + " " + source.name + ": the data must be a JSON object";
    return false;
  }
  return true;
}

// The list is emptied before the lookup, so a missing member yields an empty list and not the
// caller's old content. If an entry fails, the texts read before it stay in out.
bool Strings(const engine::DataAssetSource& source, const engine::Json& doc, const char* member,
             std::vector<std::string>& out, std::string& error) {
  out.clear();
  const auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = Where(source, member) + " must be a list of texts";
    return false;
  }
  for (const auto& v : (*it)) {
    if (!v.is_string()) {
      error = Where(source, member) + " must be a list of texts";
      return false;
    }
    out.push_back(v.get<std::string>());
  }
  return true;
}

// A missing member leaves out untouched, so the value the caller put there beforehand acts as the
// default. Bool and Number work the same way.
bool String(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, std::string& out,
            std::string& error) {
  const auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_string()) {
    error = Where(source, member) + " must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool Bool(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, bool& out,
          std::string& error) {
  const auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_boolean()) {
    error = Where(source, member) + " must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool Number(const engine::DataAssetSource& source, const engine::Json& doc, const char* member, float& out,
            std::string& error) {
  const auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_number()) {
    error = Where(source, member) + " must be a number";
    return false;
  }
  out = static_cast<float>(it->get<double>());
  return true;
}

}  // namespace client::descjson
