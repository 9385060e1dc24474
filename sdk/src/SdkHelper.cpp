#include "sdk/SdkHelper.h"

#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "host/Activity.h"
#include "host/StringMap.h"

namespace client {

void SdkHelper::Start() {
  _sdkTag = host::Current()->CallString("GetSdkTag");
  _ditchId = GameConfig::GetClientConfig(std::string(GameConstants::DitchIdKey), "");
}

void SdkHelper::Update() {
  if (_sdkEventList.empty()) return;
  if (!_eventSink.ready || !_eventSink.deliver || !_eventSink.ready()) return;
  SdkEvent ev = std::move(_sdkEventList.front());
  _sdkEventList.pop_front();
  static const std::map<std::string, std::string> kNone;
  _eventSink.deliver(ev._event, ev._params ? *ev._params : kNone);
}

void SdkHelper::OnSdkEvent(const std::string& ev, SdkParams param) { _sdkEventList.push_back({ev, std::move(param)}); }

void SdkHelper::DoSdkEvent(const std::string& ev, std::map<std::string, std::string> params) {
  _sdkEventList.push_back({ev, std::move(params)});
}

void SdkHelper::SendUserData(const std::map<std::string, std::string>& paramList) {
  if (_sdkTag != kUserDataTag) return;
  host::StringMap map;
  for (const auto& [k, v] : paramList) map.Put(k, v);
  host::Current()->Call("CallSendUserData", &map);
}

}  // namespace client
