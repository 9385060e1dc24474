/*
 * Builds the scripting reference by registering the real export surface in a temporary Lua state
 * and reading the result back, so the pages follow the bindings. The functions that the framework
 * calls in the scripts can't be read from the bindings, so they stand in a table here and reach
 * the writers inside the reference options. GenerateApiReference joins the two, and reads the
 * state while it is still open.
 */
#include "exports/ApiReference.h"

#include <string_view>
#include <utility>

#include "engine/Engine.h"
#include "exports/ExportSurface.h"
#include "luabind/MainState.h"

namespace client {

// The strings of a row are the name, the parameters, the result type and the description. The
// closing flag is true for __G__TRACEBACK__ alone, the one true global. The table is kept by hand,
// so a change to what a caller passes or reads needs the same change here.
std::vector<lua::ScriptFunction> ScriptFunctions() {
  // In the order a run meets them. Arguments and results are what the callers in core/,
  // native/, input/ and voice/ pass and read.
  return {
      {"Init", "", "", "Once, by the loading state, right after the scripts have loaded.", false},
      {"Preload", "", "integer", "Once, by the loading state, after Init: returns the total number of preload items.",
       false},
      {"UpdatePreload", "", "integer",
       "Every frame of the loading state until the count it returns reaches Preload's total.", false},
      {"Start", "", "", "Once, by the playing state, when play begins.", false},
      {"Update", "", "", "Every frame during play (looked up once, when main has loaded).", false},
      {"OnPause", "paused: boolean", "", "The application is paused (true) or resumed (false).", false},
      {"OnFocus", "hasFocus: boolean", "", "The application gains or loses the focus.", false},
      {"OnQuit", "", "", "The application quits.", false},
      {"OnAppLowMemory", "", "", "The engine reports low memory.", false},
      {"OnDownloadFail", "bundleName: string, url: string", "", "A resource download failed during play.", false},
      {"OnSdkEvent", "event: string, params: table<string, string>", "",
       "At most one queued platform SDK event a frame during play (params empty when it has none).", false},
      {"OnWidgetClicked", "x: number, y: number", "",
       "Every click on a UI object whose click listener a script added, before the listener's own callback.", false},
      {"ImVoiceCallback", "paramList: string", "", "A voice chat result addressed to the scripts, one a frame.", false},
      {"OnEventIdleTooLong", "", "",
       "No scene touch for longer than the picking camera's idle limit while idle checking is on.", false},
      {"OnReload", "moduleName: string", "",
       "Under gameclient --watch, after a changed module has been loaded again in place of the old one.", false},
      {"__G__TRACEBACK__", "err: string", "",
       "A Lua error reported after the scripts have loaded (a true global, not a field of the main table).", true},
  };
}

lua::ReferenceOptions ApiReferenceOptions() {
  lua::ReferenceOptions o;
  o.title = "Lua API reference";
  o.intro =
      "Every class, member, property, static and raw function, enumeration and extension operation that the "
      "scripts can reach, with its Lua types, as the registrations record them. Written by `gcapidoc` "
      "(see `docs/scripting.md`); the editor annotations of the same registrations are in `docs/lua/api.lua`.\n\n"
      "Types: `integer` and `number` are Lua numbers (an integer parameter refuses a fraction), `string` also "
      "carries byte arrays, `T[]` is a sequence, `table<K, V>` a table, `T?` may be nil (a trailing one may be "
      "left out), `A|B` either, `fun(...)` a Lua function that the framework calls back. Instance members are "
      "called with `:` (`obj:Name()`), statics with `.` (`Class.Name()`); out-parameters come back as extra "
      "results. A property is read and written as a field (`obj.Name`, `obj.Name = v`).";
  // The description below tells script authors to write this name in an annotation, so the two
  // have to change together.
  o.scriptTable = "MainTable";
  o.scriptTableDoc =
      "The table that the module `main` returns: the framework calls these of its fields by name (a missing one is "
      "logged as \"ScriptManager : Function {0} Not Found!\" when called). Annotate it with `---@type MainTable`.";
  o.scriptFunctions = ScriptFunctions();
  return o;
}

ApiPages GenerateApiReference() {
  ApiPages pages;
  // Declared outside the block so that it outlives the Lua state, whose objects may still refer to
  // the engine while the state closes.
  engine::Engine eng{engine::EngineOptions{}};
  {
    lua::MainState state;
    // Set before Start, so that errors raised while the bindings run are collected too. The text
    // is copied into a string because the view may not outlast the call.
    state.SetErrorDelegate([&pages](std::string_view text) { pages.errors.emplace_back(text); });
    const std::vector<lua::Binding> all = ExportSurfaceBindings();
    state.Start(all, {}, {}, lua::StartOptions{all.size()});
    const lua::ReferenceOptions o = ApiReferenceOptions();
    // The writers and the list need the open state, so they run before the block ends.
    pages.markdown = lua::WriteMarkdownReference(state.GetState(), o);
    pages.annotations = lua::WriteAnnotations(state.GetState(), o);
    pages.registrations = lua::ListRegistrations(state.GetState());
  }
  return pages;
}

}  // namespace client
