/*
 * Parses a descriptor's JSON text and reads single members of it into plain C++ values. Parse
 * comes first and fills the document; the other readers then look up one member each. A missing
 * member counts as success, while a member of the wrong type, JSON null included, fails with an
 * error that names the asset and the member. Callers can therefore chain the readers with || and
 * stop at the first false.
 */
#include "DescJson.h"

#include <rapidjson/error/en.h>

namespace client::descjson {

namespace {
std::string Where(const engine::DataAssetSource& source, const char* member) {
  return source.type + " " + source.name + ": \"" + member + "\"";
}
}  // namespace

bool Parse(const engine::DataAssetSource& source, rapidjson::Document& doc, std::string& error) {
  // The size bounds the parse, so the text needs no terminating zero.
  doc.Parse(source.json.data(), source.json.size());
  if (doc.HasParseError()) {
    error = source.type + " " + source.name + ": not valid JSON: " + rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  if (!doc.IsObject()) {
    error = source.type + " " + source.name + ": the data must be a JSON object";
    return false;
  }
  return true;
}

bool Strings(const engine::DataAssetSource& source, const rapidjson::Value& doc, const char* member,
             std::vector<std::string>& out, std::string& error) {
  // Cleared before the lookup, so a missing member gives an empty list. The single-value readers
  // below instead leave out as the caller set it.
  out.clear();
  const auto it = doc.FindMember(member);
  if (it == doc.MemberEnd()) return true;
  if (!it->value.IsArray()) {
    error = Where(source, member) + " must be a list of texts";
    return false;
  }
  for (const auto& v : it->value.GetArray()) {
    if (!v.IsString()) {
      error = Where(source, member) + " must be a list of texts";
      return false;
    }
    out.emplace_back(v.GetString(), v.GetStringLength());
  }
  return true;
}

bool String(const engine::DataAssetSource& source, const rapidjson::Value& doc, const char* member, std::string& out,
            std::string& error) {
  const auto it = doc.FindMember(member);
  if (it == doc.MemberEnd()) return true;
  if (!it->value.IsString()) {
    error = Where(source, member) + " must be a text";
    return false;
  }
  out.assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

bool Bool(const engine::DataAssetSource& source, const rapidjson::Value& doc, const char* member, bool& out,
          std::string& error) {
  const auto it = doc.FindMember(member);
  if (it == doc.MemberEnd()) return true;
  if (!it->value.IsBool()) {
    error = Where(source, member) + " must be true or false";
    return false;
  }
  out = it->value.GetBool();
  return true;
}

bool Number(const engine::DataAssetSource& source, const rapidjson::Value& doc, const char* member, float& out,
            std::string& error) {
  const auto it = doc.FindMember(member);
  if (it == doc.MemberEnd()) return true;
  if (!it->value.IsNumber()) {
    error = Where(source, member) + " must be a number";
    return false;
  }
  // IsNumber accepts integers too, so 3 and 3.0 both arrive here and give 3.0f.
  out = static_cast<float>(it->value.GetDouble());
  return true;
}

}  // namespace client::descjson
