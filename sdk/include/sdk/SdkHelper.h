// The bridge to the publisher's platform SDK: SDK events (from host messages, the
// screenshot routine and the scripts) wait in a queue and reach the scripts one per frame
// during play, through the scripts' "OnSdkEvent".
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "base/Singleton.h"

struct lua_State;

namespace lua {
class Ref;
}

namespace client {

// Parameters of an SDK event; none when the event carries no value.
using SdkParams = std::optional<std::map<std::string, std::string>>;

struct SdkEvent {
  std::string _event;
  SdkParams _params;
};

class SdkHelper : public Singleton<SdkHelper> {
 public:
  // The channel that the user data goes to; other channels take none.
  static constexpr const char* kUserDataTag = "brindle";

  // Asks the host for the SDK tag and reads the channel id ("DitchId") of the configuration.
  void Start();
  // Hands the oldest queued event to the scripts' "OnSdkEvent"; one per call. An event
  // stays queued while the scripts are not loaded, so nothing that arrives during the boot
  // is lost.
  void Update();

  // Appends an event to the queue.
  void OnSdkEvent(const std::string& ev, SdkParams param);
  // An event from the scripts: every key and value of the table in its text form. Two keys
  // of one text form (1 and "1") are an error raised to the script, and nothing is queued.
  void DoSdkEvent(const std::string& ev, const lua::Ref& paramTable);
  // To the host's "CallSendUserData", for the "brindle" channel only.
  void SendUserData(const std::map<std::string, std::string>& paramList);

  // The events waiting for the scripts, oldest first.
  const std::deque<SdkEvent>& PendingEvents() const { return _sdkEventList; }
  const std::string& GetSdkTag() const { return _sdkTag; }
  std::string GetDitchId() const { return _ditchId.value_or(""); }

 private:
  std::deque<SdkEvent> _sdkEventList;
  std::string _sdkTag;
  std::optional<std::string> _ditchId;
};

}  // namespace client
