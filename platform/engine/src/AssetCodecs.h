// Reading the stored form of each asset type. Decoding (any thread) checks the data and
// does the heavy work: images are decoded, JSON is parsed and checked, objects without
// references are made whole. Building (main thread) links an asset to the objects its
// references resolved to and gives the finished object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct AssetEntry;

class DecodedAsset {
 public:
  virtual ~DecodedAsset() = default;
  // refs are the objects of entry.refs, in order. nullptr and error when a reference is
  // not of the kind the asset needs, or a data-asset factory refuses.
  virtual ObjectPtr Build(const AssetEntry& entry, std::span<const ObjectPtr> refs, std::string& error) = 0;
};

// Any thread. The entry gives the type, the name and the number of references; bytes
// are its stored data.
std::unique_ptr<DecodedAsset> DecodeAsset(const AssetEntry& entry, std::string bytes, std::string& error);

// stb_image, for PNG and JPEG: RGBA8 rows from the top. Any thread.
bool DecodeImage(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                 std::string& error);

}  // namespace engine
