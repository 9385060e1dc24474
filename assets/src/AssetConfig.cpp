/*
 * Builds the two base directories, each ending in a slash so a relative name can follow directly.
 */
#include "assets/AssetConfig.h"

#include "engine/Application.h"

namespace client {

std::string AssetConfig::StreamingAssetsPath() { return engine::Application::streamingAssetsPath() + "/android/"; }

std::string AssetConfig::PersistentDataPath() { return engine::Application::persistentDataPath() + "/"; }

}  // namespace client
