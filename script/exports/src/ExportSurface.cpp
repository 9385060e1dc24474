// The registration functions of the framework's exported classes. Each binds exactly the
// members the scripts are written against; a member whose C++ counterpart is not built yet
// is left out rather than faked, so a script that reaches for it reads nil.
#include "script/ExportSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assets/AssetConfig.h"
#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "core/AppDelegate.h"
#include "core/GameConfig.h"
#include "core/GameConstants.h"
#include "core/GameStateMachine.h"
#include "luabind/Luabind.h"
#include "native/AoiManager.h"
#include "native/GameTool.h"
#include "native/GameToolScreenshot.h"
#include "native/NetManager.h"
#include "native/SdkHelper.h"
#include "script/ScriptManager.h"
#include "update/AssetPathCache.h"
#include "update/FileUtils.h"
#include "update/JsonConverter.h"
#include "update/UserRecord.h"

namespace client {

namespace {

// Adapters for members whose C++ form has no Lua conversion of its own: the behaviour is
// the member's, only the argument's shape changes.

// The constants are constexpr views; read-only static properties go through getters.
std::string_view HttpSecretKey() { return GameConfig::HttpSecretKey; }
std::string_view GameModeKey() { return GameConstants::GameModeKey; }
std::string_view GameModeDev() { return GameConstants::GameModeDev; }
std::string_view DitchIdKey() { return GameConstants::DitchIdKey; }

// The boot texts are a fixed array in C++; the scripts read them as a sequence.
std::vector<std::string> LoadingWords() {
  return {GameConstants::LoadingWords.begin(), GameConstants::LoadingWords.end()};
}

// The download flag defaults to false in C++; the scripts may leave it out the same way.
std::int32_t LoadAssetAsync(AssetManager& self, const std::string& bundle, const std::string& asset,
                            std::optional<bool> download) {
  return self.LoadAssetAsync(bundle, asset, download.value_or(false));
}
std::int32_t LoadSceneAsync(AssetManager& self, const std::string& bundle, const std::string& asset,
                            std::optional<bool> download) {
  return self.LoadSceneAsync(bundle, asset, download.value_or(false));
}

std::string GetUserString(UserRecord& self, const std::string& key, std::optional<std::string> def) {
  return self.GetString(key, def.value_or(""));
}
std::int32_t GetUserInt(UserRecord& self, const std::string& key, std::optional<std::int32_t> def) {
  return self.GetInt(key, def.value_or(0));
}
bool GetUserBool(UserRecord& self, const std::string& key, std::optional<bool> def) {
  return self.GetBool(key, def.value_or(false));
}

// Bytes reach C++ as a byte array; the checksum itself is GameTool's.
std::uint64_t GetCRC32(const std::vector<std::uint8_t>& bytes, std::uint64_t crc) {
  return GameTool::GetCRC32(std::span<const std::uint8_t>(bytes), crc);
}

void RegisterAoi(lua_State* L) { RegisterAoiManager(L); }

void RegisterAppDelegate(lua_State* L) {
  lua::Class<AppDelegate>(L, "AppDelegate")
      .Constructor<>()
      .Method("Start", &AppDelegate::Start)
      .Method("Update", &AppDelegate::Update)
      .Method("Destroy", &AppDelegate::Destroy)
      .Method("OnPause", &AppDelegate::OnPause)
      .Method("OnFocus", &AppDelegate::OnFocus)
      .Method("OnQuit", &AppDelegate::OnQuit)
      .Method("IsFirstEnterGame", &AppDelegate::IsFirstEnterGame);
}

void RegisterAssetPathCache(lua_State* L) {
  lua::Class<AssetPathCache>(L, "AssetPathCache")
      .Constructor<>()
      .Static("GetInstance", &AssetPathCache::GetInstance)
      .Method("InitFileList", &AssetPathCache::InitFileList)
      .Method("InitDB", &AssetPathCache::InitDB)
      .Method("CreateDB", &AssetPathCache::CreateDB)
      .Method("DropDB", &AssetPathCache::DropDB)
      .Method("CloseDB", &AssetPathCache::CloseDB)
      .Method("GetFileListPath", &AssetPathCache::GetFileListPath)
      .Method("GetBundlePath", &AssetPathCache::GetBundlePath)
      .Method("GetFileCrc", &AssetPathCache::GetFileCrc)
      .Method("UpdateDBCache", &AssetPathCache::UpdateDBCache)
      .Method("ClearPathCache", &AssetPathCache::ClearPathCache);
}

void RegisterAssetConfig(lua_State* L) {
  lua::Class<AssetConfig>(L, "AssetConfig")
      .StaticProperty("StreamingAssetsPath", &AssetConfig::StreamingAssetsPath)
      .StaticProperty("PersistentDataPath", &AssetConfig::PersistentDataPath);
}

void RegisterAssetManager(lua_State* L) {
  lua::Class<AssetManager>(L, "AssetManager")
      .Constructor<>()
      .Static("GetInstance", &AssetManager::GetInstance)
      .Method("GetTaskNum", &AssetManager::GetTaskNum)
      .Method("SetMaxTaskNum", &AssetManager::SetMaxTaskNum)
      .Method("LoadAssetAsync", &LoadAssetAsync)
      .Method("LoadSceneAsync", &LoadSceneAsync)
      .Method("LoadStreamingAssetAsync", &AssetManager::LoadStreamingAssetAsync)
      .Method("Unload", &AssetManager::Unload)
      .Method("UnloadUnusedAsset", &AssetManager::UnloadUnusedAsset)
      .Method("GetFinishRequest", &AssetManager::GetFinishRequest)
      .Method("GetBundleNum", &AssetManager::GetBundleNum)
      .Method("GetBundleInfo", &AssetManager::GetBundleInfo)
      .Method("GetAssetObj", &AssetManager::GetAssetObj)
      .Method("GetTexture2D", &AssetManager::GetTexture2D)
      .Method("GetMaterial", &AssetManager::GetMaterial)
      .Method("GetGameObject", &AssetManager::GetGameObject)
      .Method("GetFont", &AssetManager::GetFont)
      .Method("GetMesh", &AssetManager::GetMesh)
      .Method("GetTextAsset", &AssetManager::GetTextAsset)
      .Method("GetNavMeshData", &AssetManager::GetNavMeshData)
      .Method("GetAudioClip", &AssetManager::GetAudioClip)
      .Method("GetAnimatorController", &AssetManager::GetAnimatorController)
      .Method("GetAssetDesc", &AssetManager::GetAssetDesc)
      .Method("GetSAssetText", &AssetManager::GetSAssetText)
      .Method("GetSAssetTexture", &AssetManager::GetSAssetTexture)
      .Raw("InitDependency", &AssetManager::InitDependency);
  // GetModelDesc, GetParticleDesc and GetShaderDesc wait for their descriptor classes,
  // which are not built yet.
}

void RegisterGameConfig(lua_State* L) {
  lua::Class<GameConfig>(L, "GameConfig")
      .Constructor<>()
      .Static("GetClientConfig", &GameConfig::GetClientConfig)
      .Static("GetClientConfigInt", &GameConfig::GetClientConfigInt)
      .Static("GetClientConfigBool", &GameConfig::GetClientConfigBool)
      .Static("SetServerConfig", &GameConfig::SetServerConfig)
      .Static("AddServerConfig", &GameConfig::AddServerConfig)
      .Static("GetServerConfig", &GameConfig::GetServerConfig)
      .Static("ClearServerConfig", &GameConfig::ClearServerConfig)
      .Static("GetRootUrl", &GameConfig::GetRootUrl)
      .StaticProperty("HttpSecretKey", &HttpSecretKey)
      .StaticProperty("DefaultAnimatorController", &GameConfig::DefaultAnimatorController,
                      &GameConfig::SetDefaultAnimatorController)
      .StaticProperty("DefaultAssetDesc", &GameConfig::DefaultAssetDesc, &GameConfig::SetDefaultAssetDesc<AssetDesc>);
}

void RegisterGameStateMachine(lua_State* L) {
  lua::Enum<GameStateID>(L, "GameStateID")
      .Value("Init", GameStateID::Init)
      .Value("FirstEnter", GameStateID::FirstEnter)
      .Value("GetServerInfo", GameStateID::GetServerInfo)
      .Value("CheckRes", GameStateID::CheckRes)
      .Value("GetFileList", GameStateID::GetFileList)
      .Value("CompareFileList", GameStateID::CompareFileList)
      .Value("UpdateRes", GameStateID::UpdateRes)
      .Value("Loading", GameStateID::Loading)
      .Value("Playing", GameStateID::Playing);
  lua::Class<GameStateMachine>(L, "GameStateMachine")
      .Constructor<>()
      .Static("GetInstance", &GameStateMachine::GetInstance)
      .Method("Update", &GameStateMachine::Update)
      .Method("AddState", &GameStateMachine::AddState)
      .Method("ChangeState", &GameStateMachine::ChangeState);
}

void RegisterNet(lua_State* L) { RegisterNetManager(L); }

void RegisterSdkHelper(lua_State* L) {
  lua::Class<SdkHelper>(L, "SdkHelper")
      .Constructor<>()
      .Static("GetInstance", &SdkHelper::GetInstance)
      .Method("GetSdkTag", &SdkHelper::GetSdkTag)
      .Method("GetDitchId", &SdkHelper::GetDitchId)
      .Method("DoSdkEvent", &SdkHelper::DoSdkEvent);
}

void RegisterUserRecord(lua_State* L) {
  lua::Class<UserRecord>(L, "UserRecord")
      .Constructor<>()
      .Static("GetInstance", &UserRecord::GetInstance)
      .Method("InitDB", &UserRecord::InitDB)
      .Method("CloseDB", &UserRecord::CloseDB)
      .Method("SetString", &UserRecord::SetString)
      .Method("GetString", &GetUserString)
      .Method("SetInt", &UserRecord::SetInt)
      .Method("GetInt", &GetUserInt)
      .Method("SetBool", &UserRecord::SetBool)
      .Method("GetBool", &GetUserBool);
}

void RegisterGameConstants(lua_State* L) {
  lua::Class<GameConstants>(L, "GameConstants")
      .StaticProperty("GameModeKey", &GameModeKey)
      .StaticProperty("GameModeDev", &GameModeDev)
      .StaticProperty("DitchIdKey", &DitchIdKey)
      .StaticProperty("LoadingWords", &LoadingWords);
}

void RegisterFileUtils(lua_State* L) {
  lua::Class<FileUtils>(L, "FileUtils")
      .Static("GetFileDataAsync", &FileUtils::GetFileDataAsync)
      .Static("GetFileData", &FileUtils::GetFileData)
      .Static("GetFileRawData", &FileUtils::GetFileRawData)
      .Static("GetStringFromFile", &FileUtils::GetStringFromFile)
      .Static("WriteStringToFile", &FileUtils::WriteStringToFile)
      .Static("CombinePath", &FileUtils::CombinePath);
}

void RegisterGameTool(lua_State* L) {
  using Md5 = std::string (*)(std::string_view);
  using Stamp = std::int32_t (*)();
  using Compare = std::int32_t (*)(const std::string&, const std::string&);
  lua::Class<GameTool>(L, "GameTool")
      .Constructor<>()
      .Static("ToU64String", &GameTool::ToU64String)
      .Static("GetMD5", static_cast<Md5>(&GameTool::GetMD5))
      .Static("GetMD5FromUtf8", &GameTool::GetMD5FromUtf8)
      .Static("GetDeviceID", &GameTool::GetDeviceID)
      .Static("RunGC", &GameTool::RunGC)
      .Static("GetTimeStamp", static_cast<Stamp>(&GameTool::GetTimeStamp))
      .Static("GetIpAddress", &GameTool::GetIpAddress)
      .Static("CompareString", static_cast<Compare>(&GameTool::CompareString))
      .Static("GetCRC32", &GetCRC32)
      .Static("StartWatch", &GameTool::StartWatch)
      .Static("StopWatch", &GameTool::StopWatch)
      .Static("GetTimeMs", &GameTool::GetTimeMs)
      .Static("ShowQuitAlert", &GameTool::ShowQuitAlert)
      .Static("SetScreenBrightValue", &GameTool::SetScreenBrightValue)
      .Static("GetScreenBrightValue", &GameTool::GetScreenBrightValue)
      .Static("GetDevicePerformanceLevel", &GameTool::GetDevicePerformanceLevel)
      .Static("CaptureScreenshot", &GameToolScreenshot::CaptureScreenshot)
      .Static("GetNotchHeight", &GameTool::GetNotchHeight)
      .Static("CopyToClipboard", &GameTool::CopyToClipboard)
      .Raw("CallAndroidFunc", &GameTool::CallAndroidFunc)
      .Raw("CallAndroidFuncBool", &GameTool::CallAndroidFuncBool)
      .Raw("CallAndroidFuncString", &GameTool::CallAndroidFuncString);
  // EncryptData and DecryptData change a byte buffer in place, which a Lua string cannot
  // be; they stay out until the scripts get a mutable byte type.
}

void RegisterJsonConverter(lua_State* L) {
  lua::Class<JsonConverter>(L, "JsonConverter").Raw("ParseJsonToLua_s", &JsonConverter::ParseJsonToLua);
}

}  // namespace

std::vector<lua::Binding> ExportSurfaceBindings() {
  return {
      {"custom.01.AoiManager", &RegisterAoi},
      {"custom.02.AppDelegate", &RegisterAppDelegate},
      {"custom.03.AssetConfig", &RegisterAssetConfig},
      {"custom.04.AssetManager", &RegisterAssetManager},
      {"custom.05.AssetPathCache", &RegisterAssetPathCache},
      {"custom.06.GameConfig", &RegisterGameConfig},
      {"custom.07.GameStateMachine", &RegisterGameStateMachine},
      {"custom.08.NetManager", &RegisterNet},
      {"custom.09.SdkHelper", &RegisterSdkHelper},
      {"custom.10.UserRecord", &RegisterUserRecord},
      {"custom.11.GameConstants", &RegisterGameConstants},
      {"custom.12.FileUtils", &RegisterFileUtils},
      {"custom.13.GameTool", &RegisterGameTool},
      {"custom.14.JsonConverter", &RegisterJsonConverter},
  };
}

void RegisterExportSurface() { ScriptManager::SetBindings(&ExportSurfaceBindings); }

}  // namespace client
