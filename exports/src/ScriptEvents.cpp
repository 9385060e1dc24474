// The one place where the domain libraries meet the script manager: input, the voice
// manager and the SDK bridge know nothing of the scripts and hand their events to hooks,
// which are connected here to the scripts' functions; the network bridges get the script
// manager's state (and the network pump its collector step) from here.
#include <map>
#include <string>

#include "ModuleLua.h"
#include "exports/ExportSurface.h"
#include "input/InputEvents.h"
#include "net/AoiManager.h"
#include "net/NetManager.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "voice/VoiceManager.h"

namespace client {

LuaHost ScriptLuaHost() {
  ScriptManager& scripts = ScriptManager::Instance();
  return LuaHost{scripts.GetLuaState(), scripts.GetErrorHandlerRef()};
}

void ConnectScriptEvents() {
  NetManager::scriptHooks = [] { return NetManagerLua::Hooks(&ScriptLuaHost); };
  // The grid takes its state when it is made (the scripts make it, after the VM started).
  AoiManager::scriptAttach = [](RavelinAoi* aoi) { AoiManagerLua::Attach(ScriptLuaHost())(aoi); };
  InputEvents::widgetClicked = [](float x, float y) {
    ScriptManager::Instance().CallFunction("OnWidgetClicked", x, y);
  };
  InputEvents::eventIdleTooLong = [] { ScriptManager::Instance().CallFunction("OnEventIdleTooLong"); };
  VoiceManager::Instance().SetAnswerSink(
      [](const std::string& line) { ScriptManager::Instance().CallFunction("ImVoiceCallback", line); });
  SdkHelper::Instance().SetEventSink({[] { return ScriptManager::Instance().IsLoadFinish(); },
                                      [](const std::string& ev, const std::map<std::string, std::string>& params) {
                                        // The map converts to a fresh table.
                                        ScriptManager::Instance().CallFunction("OnSdkEvent", ev, params);
                                      }});
}

}  // namespace client
