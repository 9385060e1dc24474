// The API reference of a state's registrations: a Markdown page and an annotation file for
// Lua language servers (---@class, ---@field, ---@param, ---@return), both written from what
// the registration functions recorded (names, kinds, Lua types read from the C++ types,
// descriptions). Nothing here is written by hand, so the reference cannot drift from what
// the scripts can call; the functions the host calls on the scripts are not registrations
// and are handed in as ScriptFunction entries.
//
//   lua::ReferenceOptions o;
//   o.title = "Lua API reference";
//   std::string md = lua::WriteMarkdownReference(L, o);
//   std::string meta = lua::WriteAnnotations(L, o);
#pragma once

#include <string>
#include <vector>

#include "luabind/LuaApi.h"

namespace lua {

// A function the host calls on the scripts: a field of the table a module returns (the
// group names that table), or a global.
struct ScriptFunction {
  std::string name;
  std::string params;   // Lua-typed, "name: string, params: table<string, string>"
  std::string results;  // "integer", or empty
  std::string doc;      // when and by whom it is called
  bool global = false;  // a true Lua global rather than a field of the group's table
};

struct ReferenceOptions {
  std::string title = "Lua API reference";
  std::string intro;           // Markdown paragraphs under the title
  std::string scriptTable;     // the class name of the table the script functions belong to
  std::string scriptTableDoc;  // its one-line description
  std::vector<ScriptFunction> scriptFunctions;
};

std::string WriteMarkdownReference(lua_State* L, const ReferenceOptions& options);
std::string WriteAnnotations(lua_State* L, const ReferenceOptions& options);

// Every registration by name: "Class" for a class, "Class.member" for each of its own
// members, "Enum" and "Enum.Value" for enumerations. Sorted. What a reference must cover.
std::vector<std::string> ListRegistrations(lua_State* L);

}  // namespace lua
