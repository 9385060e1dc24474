// The bridge to the publisher's platform SDK: SDK events (from host messages, the
// screenshot routine and the scripts) wait in a queue and reach the scripts one per frame
// during play, through the event sink that the binding side connects to the scripts'
// "OnSdkEvent".
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/Singleton.h"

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
  // Hands the oldest queued event to the sink; one per call. An event stays queued while
  // the sink is not ready (the scripts are not loaded) or not connected, so nothing that
  // arrives during the boot is lost.
  void Update();

  // Where Update hands the events: the binding side (exports, ConnectScriptEvents)
  // connects the scripts' "OnSdkEvent", ready once the scripts are loaded. An event
  // without parameters is handed over with an empty map. Main thread only.
  struct EventSink {
    std::function<bool()> ready;
    std::function<void(const std::string& ev, const std::map<std::string, std::string>& params)> deliver;
  };
  void SetEventSink(EventSink sink) { _eventSink = std::move(sink); }

  // Appends an event to the queue.
  void OnSdkEvent(const std::string& ev, SdkParams param);
  // An event from the scripts, its parameters already in their text form (the binding
  // side reads the scripts' table).
  void DoSdkEvent(const std::string& ev, std::map<std::string, std::string> params);
  // To the host's "CallSendUserData", for the "brindle" channel only.
  void SendUserData(const std::map<std::string, std::string>& paramList);

  // The events waiting for the scripts, oldest first.
  const std::deque<SdkEvent>& PendingEvents() const { return _sdkEventList; }
  const std::string& GetSdkTag() const { return _sdkTag; }
  std::string GetDitchId() const { return _ditchId.value_or(""); }

 private:
  EventSink _eventSink;
  std::deque<SdkEvent> _sdkEventList;
  std::string _sdkTag;
  std::optional<std::string> _ditchId;
};

}  // namespace client
