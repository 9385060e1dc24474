// Compiling a script without running it, for the content tools: the chunk is read as text
// only, the way the script manager loads the game's scripts, so a file that compiles here
// loads in the client.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace client {

class ScriptCompiler {
 public:
  // Keeps one compiler state for all the chunks it checks.
  ScriptCompiler();
  ~ScriptCompiler();
  ScriptCompiler(const ScriptCompiler&) = delete;
  ScriptCompiler& operator=(const ScriptCompiler&) = delete;

  // Nothing when the source compiles; otherwise Lua's message, which names the chunk
  // ("@main.lua" gives "main.lua:3: ..."). An empty message when the compiler had no
  // memory to say more.
  std::optional<std::string> Check(std::string_view source, const std::string& chunkName);
  // False when no compiler state could be made (out of memory).
  bool IsReady() const { return _L != nullptr; }

 private:
  lua_State* _L = nullptr;
};

}  // namespace client
