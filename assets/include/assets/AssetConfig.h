// The two directories that resource files live in. Paths are formed by appending a
// relative path to one of them, so both end in "/".
//
// They are read from the running engine on every call rather than frozen once: tests and
// tools make more than one engine in a process, each with its own directories. They are
// the same strings that AssetPathCache puts in front of its relative paths.
#pragma once

#include <string>

namespace client {

class AssetConfig {
 public:
  // The packaged files: the engine's streaming-assets directory + "/android/".
  static std::string StreamingAssetsPath();
  // The writable directory: the engine's persistent-data directory + "/".
  static std::string PersistentDataPath();

  AssetConfig() = delete;
};

}  // namespace client
