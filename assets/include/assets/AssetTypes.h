// Enumerations shared by the asset system's records, requests and scripts.
#pragma once

#include <cstdint>

namespace client {

// The load state of a bundle record or a streaming-asset record. The numbering is the one
// the scripts see.
enum class AssetState : std::int32_t { Unload = 0, Loading = 1, Loaded = 2 };

enum class AssetRequestType : std::int32_t { Asset = 0, Scene = 1, StreamingAsset = 2 };

}  // namespace client
