// The one place where the domain libraries meet the script manager: input, the voice
// manager and the SDK bridge know nothing of the scripts and hand their events to hooks,
// which are connected here to the scripts' functions; the network bridges get the script
// manager's state from here.
#include <map>
#include <string>

#include "exports/ExportSurface.h"
#include "input/InputEvents.h"
#include "net/NetManager.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "voice/VoiceManager.h"

namespace client {

void ConnectScriptEvents() {
  ScriptLuaHostSource::get = [] {
    ScriptManager& scripts = ScriptManager::Instance();
    return LuaHost{scripts.GetLuaState(), scripts.GetErrorHandlerRef()};
  };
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
