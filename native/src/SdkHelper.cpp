/*
 * Appends SDK events to a list in call order.
 */
#include "native/SdkHelper.h"

namespace client {

// Taken by value, so param can be moved into the entry.
void SdkHelper::OnSdkEvent(const std::string& ev, SdkParams param) { _sdkEventList.push_back({ev, std::move(param)}); }

}  // namespace client
