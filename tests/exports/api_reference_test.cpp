// The checked-in API reference against the registrations of the whole export surface:
// the pages are what gcapidoc writes today (a registration added or changed without
// regenerating fails here), every registration is in both, and the annotation file loads
// as Lua.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exports/ApiReference.h"
#include "luabind/LuaApi.h"
#include "testsupport/TestSupport.h"

namespace {

using ::testing::HasSubstr;

// Compares the Markdown and Lua annotation pages checked into the source tree with those generated
// in memory from the registrations. The generated set is built once for the suite and shared
// through a static pointer, while both files are read again for each test. One test compares the
// texts whole, and another walks the registration names and searches both files for each. The rest
// pin chosen rows and declarations and have Lua parse the annotations.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ApiReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pages = new client::ApiPages(client::GenerateApiReference()); }
  static void TearDownTestSuite() {
    delete pages;
    pages = nullptr;
  }
  static client::ApiPages* pages;
  // Google Test builds a new fixture object per test, so these reads repeat. A file that cannot be
  // opened reads as an empty string, which then fails the comparisons instead of throwing.
  const std::string md = ReadAll(testsupport::SourceDir() / client::kApiMarkdownPath);
  const std::string meta = ReadAll(testsupport::SourceDir() / client::kApiAnnotationsPath);
};
client::ApiPages* ApiReference::pages = nullptr;

TEST_F(ApiReference, CheckedInPagesAreCurrent) {
  // Generation errors end the test before any text is compared. The streamed front() is evaluated
  // only on failure, when the list has at least one element.
  ASSERT_TRUE(pages->errors.empty()) << pages->errors.front();
  // Compared whole; on a difference, regenerate with: gcapidoc <source dir>
  EXPECT_TRUE(md == pages->markdown) << client::kApiMarkdownPath << " is stale: run gcapidoc";
  // EXPECT_TRUE over == keeps a failure to this short message, where EXPECT_EQ would print both
  // texts.
  EXPECT_TRUE(meta == pages->annotations) << client::kApiAnnotationsPath << " is stale: run gcapidoc";
}

TEST_F(ApiReference, EveryRegistrationIsInBothPages) {
  // Keeps the loop below from passing on an empty or badly shortened list.
  ASSERT_GT(pages->registrations.size(), 1000u);
  // Each class has its section and its ---@class; each member its row in that section and
  // its field or function in the annotations.
  for (const std::string& name : pages->registrations) {
    const bool isClass = md.find("\n### " + name + "\n") != std::string::npos;
    const bool isEnum = meta.find("---@enum " + name + "\n") != std::string::npos;
    if (isEnum) continue;  // its section is under Enumerations
    if (isClass) {
      EXPECT_NE(meta.find("---@class " + name), std::string::npos) << name;
      continue;
    }
    // The last dot splits owner from member, since owners contain dots themselves:
    // engine.Transform.SetParent gives engine.Transform and SetParent.
    const auto dot = name.rfind('.');
    ASSERT_NE(dot, std::string::npos) << name;
    const std::string owner = name.substr(0, dot), member = name.substr(dot + 1);
    const auto section = md.find("\n### " + owner + "\n");
    ASSERT_NE(section, std::string::npos) << "no section for " << owner;
    // Cuts the text at the next class heading, so a member listed under another class does not
    // count. For the last section find returns npos, and substr clamps the huge length to the end
    // of the text.
    const std::string body = md.substr(section, md.find("\n### ", section + 1) - section);
    const bool inMd = body.find("`:" + member + "`") != std::string::npos ||
                      body.find("`." + member + "`") != std::string::npos ||
                      body.find("`" + member + "`") != std::string::npos;
    EXPECT_TRUE(inMd) << name << " is not in " << client::kApiMarkdownPath;
    const bool inMeta = meta.find(owner + ":" + member + "(") != std::string::npos ||
                        meta.find(owner + "." + member + "(") != std::string::npos ||
                        meta.find("  " + member + " = ") != std::string::npos ||
                        meta.find("---@field " + member + " ") != std::string::npos;
    EXPECT_TRUE(inMeta) << name << " is not in " << client::kApiAnnotationsPath;
  }
}

TEST_F(ApiReference, TheMembersNoPageUsedToNameAreDescribed) {
  // Several rows stop partway through the description, so its later words can change without
  // failing here.
  for (const char* row :
       {"| `.Get` | static | `(transform: engine.Transform): ClickEventTriggerListener` |",
        "| `:OnBeginDrag` | method | `(eventData: engine.PointerEventData)` | Handles the start",
        "| `:IsFirstEnterGame` | method | `(): boolean` | True on the first start",
        "| `:GetAnimatorController` | method | `(bundle: string, asset: string): engine.AnimatorController` | A",
        "| `:GetDitchId` | method | `(): string` | The distribution channel id",
        "| `:PlayUIAudio` | method | `(packageName: string, soundName: string, volumeScale: number)` | Plays"})
    EXPECT_THAT(md, HasSubstr(row));
  EXPECT_THAT(md, HasSubstr("fitScreen: 0 none, 1 fit the screen size"));
}

TEST_F(ApiReference, AnnotationsLoadAsLuaAndAnnotateTheScriptFunctions) {
  lua_State* L = luaL_newstate();
  // Loading compiles the chunk without running it, so this checks syntax alone. The leading =
  // makes Lua use api.lua as the chunk name as it stands.
  const int status = luaL_loadbuffer(L, meta.data(), meta.size(), "=api.lua");
  // On failure the message is on top of the stack, and it must be read before lua_close frees it.
  EXPECT_EQ(status, LUA_OK) << lua_tostring(L, -1);
  lua_close(L);
  for (const char* f : {"---@field Init? fun()", "---@field Preload? fun(): integer",
                        "---@field OnSdkEvent? fun(event: string, params: table<string, string>)",
                        "---@field ImVoiceCallback? fun(paramList: string)",
                        "---@field OnReload? fun(moduleName: string)", "function __G__TRACEBACK__(err) end"})
    EXPECT_THAT(meta, HasSubstr(f));
}

}  // namespace
