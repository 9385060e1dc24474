// The scripts' API reference: the Markdown page docs/api.md and the annotation file
// docs/lua/api.lua (for Lua language servers), written from the registrations of the whole
// export surface and the table of script functions the framework calls.
//
//   client::ApiPages pages = client::GenerateApiReference();
//
// gcapidoc writes them into a source tree (or checks that the checked-in ones are current).
#pragma once

#include <string>
#include <vector>

#include "luabind/Reference.h"

namespace client {

inline constexpr const char* kApiMarkdownPath = "docs/api.md";
inline constexpr const char* kApiAnnotationsPath = "docs/lua/api.lua";

// The functions of the main table (and the one global) that the framework calls.
std::vector<lua::ScriptFunction> ScriptFunctions();
lua::ReferenceOptions ApiReferenceOptions();

struct ApiPages {
  std::string markdown;
  std::string annotations;
  std::vector<std::string> registrations;  // lua::ListRegistrations of the state
  std::vector<std::string> errors;         // registrations that failed (none in a sound build)
};

// Starts a Lua state with the whole export surface (over an engine of its own, headless
// and on the virtual clock) and writes both pages from it.
ApiPages GenerateApiReference();

}  // namespace client
