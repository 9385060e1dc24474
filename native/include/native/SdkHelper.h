// The bridge to the publisher's platform SDK: SDK events (from host messages, the
// screenshot routine and the scripts) wait in a queue and reach the scripts one per frame
// during play.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/Singleton.h"

namespace client {

// Parameters of an SDK event; none when the event carries no value.
using SdkParams = std::optional<std::map<std::string, std::string>>;

struct SdkEvent {
  std::string _event;
  SdkParams _params;
};

class SdkHelper : public Singleton<SdkHelper> {
 public:
  // Appends an event to the queue.
  void OnSdkEvent(const std::string& ev, SdkParams param);

  // The events waiting for the scripts, oldest first.
  const std::deque<SdkEvent>& PendingEvents() const { return _sdkEventList; }
  const std::string& GetSdkTag() const { return _sdkTag; }
  std::string GetDitchId() const { return _ditchId.value_or(""); }

  // Not yet built: Start (the tag asked of the host, the channel id from the
  // configuration), Update (one event per frame to the scripts), DoSdkEvent and
  // SendUserData come with the scripting bridge.

 private:
  std::deque<SdkEvent> _sdkEventList;
  std::string _sdkTag;
  std::optional<std::string> _ditchId;
};

}  // namespace client
