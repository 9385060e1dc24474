// The registration functions of the framework's exported classes. Each binds exactly the
// members the scripts are written against; a member whose C++ counterpart is not built yet
// is left out rather than faked, so a script that reaches for it reads nil.
#include "script/ExportSurface.h"

#include "InputExports.h"
#include "ModelExports.h"
#include "ProfileExports.h"
#include "SceneExports.h"
#include "SceneExtensionExports.h"
#include "TweenExports.h"
#include "UiExtensionExports.h"
#include "UitkExports.h"
#include "VoiceExports.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/AssetBundleInfo.h"
#include "assets/AssetConfig.h"
#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "assets/ShaderDesc.h"
#include "core/AppDelegate.h"
#include "core/AppInterface.h"
#include "core/FPSMonitor.h"
#include "core/GameClient.h"
#include "core/GameConfig.h"
#include "core/GameConstants.h"
#include "core/GameStateMachine.h"
#include "core/InitModule.h"
#include "engine/Component.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WebRequest.h"
#include "luabind/Luabind.h"
#include "native/AoiManager.h"
#include "native/GameTool.h"
#include "native/GameToolScreenshot.h"
#include "native/NetManager.h"
#include "native/SdkHelper.h"
#include "script/ScriptManager.h"
#include "ui/UIManager.h"
#include "uitk/GComponent.h"
#include "uitk/UIPanel.h"
#include "update/AssetPathCache.h"
#include "update/FileUtils.h"
#include "update/HttpRequest.h"
#include "update/JsonConverter.h"
#include "update/ResDownloadMgr.h"
#include "update/SqliteTool.h"
#include "update/UserRecord.h"

namespace client {

namespace {

// Adapters for members whose C++ form has no Lua conversion of its own: the behaviour is
// the member's, only the argument's shape changes.

// The boot texts as the boot shows them (the project's where its configuration gives
// them), as a sequence.
std::vector<std::string> LoadingWords() {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < GameConstants::LoadingWords.size(); ++i) words.push_back(GameConfig::GetLoadingWord(i));
  return words;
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

// GetCRC32(bytes, len, crc) over the first len bytes. A len past the end of the string
// would read beyond it, so it stops at the end; a len of 0 or below gives crc unchanged.
std::uint64_t GetCRC32(const std::vector<std::uint8_t>& bytes, std::int32_t len, std::uint64_t crc) {
  const auto n = std::min<std::int64_t>(len, static_cast<std::int64_t>(bytes.size()));
  return GameTool::GetCRC32(bytes.data(), static_cast<std::int32_t>(n), crc);
}

// The two addresses and nothing else: nil for a family without one (and both nil for a
// name that does not resolve, which GameTool logs).
std::tuple<std::optional<std::string>, std::optional<std::string>> GetIpAddress(const std::string& hostName) {
  std::optional<std::string> ipv4;
  std::optional<std::string> ipv6;
  GameTool::GetIpAddress(hostName, ipv4, ipv6);
  return {std::move(ipv4), std::move(ipv6)};
}

// The cipher works on a buffer in place; a Lua string cannot change, so the scripts get the
// changed bytes back as the result. Beyond dataLen the bytes stay as they were; a dataLen
// past the end changes nothing (GameTool logs why) and the bytes come back unchanged.
std::vector<std::uint8_t> EncryptData(std::vector<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  GameTool::EncryptData(std::span<std::uint8_t>(data), dataLen, seed);
  return data;
}
std::vector<std::uint8_t> DecryptData(std::vector<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  GameTool::DecryptData(std::span<std::uint8_t>(data), dataLen, seed);
  return data;
}

// The raw member of the update manager: true, then the names of every download task in
// the manager's order as a sequence. Like every raw function it reads its own self; a C++
// exception here (a self that is not the manager) still becomes a Lua error.
int GetDownloadList(lua_State* L) {
  auto* self = lua::Get<ResDownloadMgr*>(L, 1);
  if (self == nullptr) throw lua::ArgumentError(1, "ResDownloadMgr expected, got nil");
  lua::Push(L, true);
  lua::Push(L, self->GetDownloadList());
  return 2;
}

// The UI manager hands its objects back as out-parameters: they come to the script as
// extra results, in order.
std::tuple<std::shared_ptr<engine::Transform>, std::shared_ptr<uitk::GComponent>, std::shared_ptr<uitk::UIPanel>>
CreateUIPanel(UIManager& self, const std::string& packageName, const std::string& layoutName,
              std::int32_t sortingOrder, std::int32_t fitScreen) {
  UIPanelResult r = self.CreateUIPanel(packageName, layoutName, sortingOrder, fitScreen);
  return {std::move(r.transform), std::move(r.gcomponent), std::move(r.gpanel)};
}
std::tuple<std::shared_ptr<engine::Transform>, std::shared_ptr<uitk::GComponent>> CreateUIComponent(
    UIManager& self, const std::string& packageName, const std::string& layoutName) {
  UIComponentResult r = self.CreateUIComponent(packageName, layoutName);
  return {std::move(r.transform), std::move(r.gcomponent)};
}

void RegisterAssetDesc(lua_State* L) {
  lua::Class<AssetDesc, engine::Object>(L, "AssetDesc")
      .Constructor<>()
      .Method("Init", &AssetDesc::Init)
      .Method("GetObj", &AssetDesc::GetObj)
      // The generic lookup: the proxy already carries the object's own class, so the
      // scripts' form of it is the untyped one.
      .Method("GetObject", &AssetDesc::GetObj)
      .Method("GetGameObject", &AssetDesc::GetGameObject)
      .Method("GetMaterial", &AssetDesc::GetMaterial)
      .Method("GetTexture", &AssetDesc::GetTexture)
      .Method("GetMesh", &AssetDesc::GetMesh)
      .Method("GetAudioClip", &AssetDesc::GetAudioClip)
      .Method("GetFont", &AssetDesc::GetFont)
      .Method("GetTextAsset", &AssetDesc::GetTextAsset)
      .StaticField("Name", &AssetDesc::Name)
      .StaticField("AssetName", &AssetDesc::AssetName);
}

// Engine components with nothing of their own for the scripts.
void RegisterFPSMonitor(lua_State* L) { lua::Class<FPSMonitor, engine::Component>(L, "FPSMonitor"); }
void RegisterGameClient(lua_State* L) { lua::Class<GameClient, engine::Component>(L, "GameClient"); }

void RegisterAoi(lua_State* L) { RegisterAoiManager(L); }

// The three services the entry component binds. A script may replace them with Lua
// functions (bridged as the delegate types); it cannot read them back.
void RegisterAppInterface(lua_State* L) {
  lua::Class<AppInterface>(L, "AppInterface")
      .Constructor<>()
      .StaticWriteOnly("StartCoroutine", &AppInterface::StartCoroutine)
      .StaticWriteOnly("StopCoroutine", &AppInterface::StopCoroutine)
      .StaticWriteOnly("AddComponent", &AppInterface::AddComponent);
}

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
  // GetBundleInfo's record reaches the scripts as an opaque handle: no class table and no
  // members, since the manager's Reset frees the records that a borrowed proxy points at.
  lua::Class<AssetBundleInfo>(L, "AssetBundleInfo", lua::Hidden{});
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
      .Method("GetModelDesc", &AssetManager::GetModelDesc<ModelDesc>)
      .Method("GetParticleDesc", &AssetManager::GetParticleDesc<EffectDesc>)
      .Method("GetShaderDesc", &AssetManager::GetShaderDesc<ShaderDesc>)
      .Raw("InitDependency", &AssetManager::InitDependency);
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
      .StaticField("HttpSecretKey", &GameConfig::HttpSecretKey)
      .StaticProperty("DefaultAnimatorController", &GameConfig::DefaultAnimatorController,
                      &GameConfig::SetDefaultAnimatorController)
      .StaticProperty("DefaultAssetDesc", &GameConfig::DefaultAssetDesc, &GameConfig::SetDefaultAssetDesc<AssetDesc>);
}

// GameStateID is not part of the surface: the scripts name a state by its number
// (Loading 7, Playing 8), which is what AddState and ChangeState take.
void RegisterGameStateMachine(lua_State* L) {
  lua::Class<GameStateMachine>(L, "GameStateMachine")
      .Constructor<>()
      .Static("GetInstance", &GameStateMachine::GetInstance)
      .Method("Update", &GameStateMachine::Update)
      .Method("AddState", &GameStateMachine::AddState)
      .Method("ChangeState", &GameStateMachine::ChangeState);
}

void RegisterNet(lua_State* L) { RegisterNetManager(L); }

// New gives the one instance, as GetInstance does: a second update manager made by a script
// would be freed by the collector while its version and file-list routines and its
// downloaders' threads still refer to it.
void RegisterResDownloadMgr(lua_State* L) {
  lua::Class<ResDownloadMgr>(L, "ResDownloadMgr")
      .Static("New", &ResDownloadMgr::GetInstance)
      .Static("GetInstance", &ResDownloadMgr::GetInstance)
      .Method("GetTotalDownloadLength", &ResDownloadMgr::GetTotalDownloadLength)
      .Method("GetDownloadLengthByPriority", &ResDownloadMgr::GetDownloadLengthByPriority)
      .Method("SetCurVersion", &ResDownloadMgr::SetCurVersion)
      .Method("StartGetVersion", &ResDownloadMgr::StartGetVersion)
      .Method("StartGetFileList", &ResDownloadMgr::StartGetFileList)
      .Method("StartCompareFileList", &ResDownloadMgr::StartCompareFileList)
      .Method("StartDownload", &ResDownloadMgr::StartDownload)
      .Method("SetCoroutineNum", &ResDownloadMgr::SetCoroutineNum)
      .Method("AddPriority", &ResDownloadMgr::AddPriority)
      .Method("AddPriorityByPath", &ResDownloadMgr::AddPriorityByPath)
      .Method("NeedDownload", &ResDownloadMgr::NeedDownload)
      .Method("InsertDownloadTask", &ResDownloadMgr::InsertDownloadTask)
      .Field("_getFileListRetryCount", &ResDownloadMgr::_getFileListRetryCount)
      .Property("NewVersion", &ResDownloadMgr::NewVersion)
      .Property("IsGetVersionFinish", &ResDownloadMgr::IsGetVersionFinish)
      .Property("IsGetVersionSuccess", &ResDownloadMgr::IsGetVersionSuccess)
      .Property("IsGetFileListFinish", &ResDownloadMgr::IsGetFileListFinish)
      .Property("IsGetFileListSuccess", &ResDownloadMgr::IsGetFileListSuccess)
      .Property("IsCompareFileListFinish", &ResDownloadMgr::IsCompareFileListFinish)
      .Property("IsCompareFileListSuccess", &ResDownloadMgr::IsCompareFileListSuccess)
      .Property("HasNewFileNeedDownload", &ResDownloadMgr::HasNewFileNeedDownload)
      .Property("DataCurLength", &ResDownloadMgr::DataCurLength)
      .Property("DownloadCurLength", &ResDownloadMgr::DownloadCurLength)
      .Property("DownloadTotalLength", &ResDownloadMgr::DownloadTotalLength)
      .Property("DownloadCurNum", &ResDownloadMgr::DownloadCurNum)
      .Property("DownloadTotalNum", &ResDownloadMgr::DownloadTotalNum)
      // The batch's smoothed rate (bytes a second) and seconds left (negative while no
      // rate is known), and the figures of the last batch refused for space.
      .Property("DownloadRate", &ResDownloadMgr::DownloadRate)
      .Property("DownloadSecondsLeft", &ResDownloadMgr::DownloadSecondsLeft)
      .Property("LastSpaceNeeded", &ResDownloadMgr::LastSpaceNeeded)
      .Property("LastSpaceFree", &ResDownloadMgr::LastSpaceFree)
      .Raw("GetDownloadList", &GetDownloadList);
}

void RegisterSdkHelper(lua_State* L) {
  lua::Class<SdkHelper>(L, "SdkHelper")
      .Constructor<>()
      .Static("GetInstance", &SdkHelper::GetInstance)
      .Method("GetSdkTag", &SdkHelper::GetSdkTag)
      .Method("GetDitchId", &SdkHelper::GetDitchId)
      .Method("DoSdkEvent", &SdkHelper::DoSdkEvent);
}

void RegisterSdkEvent(lua_State* L) {
  // A dotted name: the class table sits inside SdkHelper's, registered just before it.
  lua::Class<SdkEvent>(L, "SdkHelper.SdkEvent")
      .Constructor<>()
      .Field("_event", &SdkEvent::_event)
      .Field("_params", &SdkEvent::_params);
}

// New gives the one instance, as GetInstance does: the manager is a singleton whose
// constructor is private, and a second one would own no stage. SetTexture's width and
// height come back as extra results: local w, h = ui:SetTexture(go, url).
void RegisterUIManager(lua_State* L) {
  using PlayAudio = void (UIManager::*)(const std::string&, const std::string&);
  using PlayAudioScaled = void (UIManager::*)(const std::string&, const std::string&, float);
  lua::Class<UIManager>(L, "UIManager")
      .Static("New", &UIManager::GetInstance)
      .Static("GetInstance", &UIManager::GetInstance)
      .Method("GetCamera", &UIManager::GetCamera)
      .Method("CreateUIPanel", &CreateUIPanel)
      .Method("CloseUIPanel", &UIManager::CloseUIPanel)
      .Method("CreateUIComponent", &CreateUIComponent)
      .Method("CloseUIComponent", &UIManager::CloseUIComponent)
      .Method("AddToUIRoot", &UIManager::AddToUIRoot)
      .Method("AddUIPackage", &UIManager::AddUIPackage)
      .Method("RemoveUIPackage", &UIManager::RemoveUIPackage)
      .Method("SetTexture", &UIManager::SetTexture)
      .Method("PlayUIAudio", static_cast<PlayAudio>(&UIManager::PlayUIAudio))
      .Method("PlayUIAudio", static_cast<PlayAudioScaled>(&UIManager::PlayUIAudio))
      .StaticField("ResolutionSize", &UIManager::ResolutionSize)
      .StaticField("UISize", &UIManager::UISize);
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
      .StaticField("GameModeKey", &GameConstants::GameModeKey)
      .StaticField("GameModeDev", &GameConstants::GameModeDev)
      .StaticField("DitchIdKey", &GameConstants::DitchIdKey)
      .StaticProperty("LoadingWords", &LoadingWords);
}

// The two boot screens travel to the scripts as objects only: their classes are not part
// of the surface, so they are registered without a class table and without members.
// New gives the one instance, as GetInstance does: InitModule is a singleton whose
// constructor is private, and the boot screens it holds exist once.
void RegisterInitModule(lua_State* L) {
  lua::Class<InitLoadingView>(L, "InitLoadingView", lua::Hidden{});
  lua::Class<InitMsgBox>(L, "InitMsgBox", lua::Hidden{});
  lua::Class<InitModule>(L, "InitModule")
      .Static("New", &InitModule::GetInstance)
      .Static("GetInstance", &InitModule::GetInstance)
      .Method("ShowMsgBox", &InitModule::ShowMsgBox)
      .Method("CloseLoadingView", &InitModule::CloseLoadingView)
      .Method("UnloadInitRes", &InitModule::UnloadInitRes)
      .Property("InitLoadingView", &InitModule::GetInitLoadingView)
      .Property("InitMsgBox", &InitModule::GetInitMsgBox);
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
      .Static("EncryptData", &EncryptData)
      .Static("DecryptData", &DecryptData)
      .Static("GetDeviceID", &GameTool::GetDeviceID)
      .Static("RunGC", &GameTool::RunGC)
      .Static("GetTimeStamp", static_cast<Stamp>(&GameTool::GetTimeStamp))
      .Static("GetIpAddress", &GetIpAddress)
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
}

// The text forms are the scripts' (a Lua function takes the body as a string); the byte
// forms would tie with them on every call from Lua and are not exported.
void RegisterHttpRequest(lua_State* L) {
  using Get = void (*)(const std::string&, HttpRequest::HttpLuaCallback, HttpRequest::HttpLuaCallback);
  using Post = void (*)(const std::string&, const engine::WebForm&, HttpRequest::HttpLuaCallback,
                        HttpRequest::HttpFailCallback);
  lua::Class<HttpRequest>(L, "HttpRequest")
      .Static("CreateGetRequest", static_cast<Get>(&HttpRequest::CreateGetRequest))
      .Static("CreatePostRequest", static_cast<Post>(&HttpRequest::CreatePostRequest))
      .Static("OpenUrlOnDefaultBrowser", &HttpRequest::OpenUrlOnDefaultBrowser);
}

void RegisterJsonConverter(lua_State* L) {
  lua::Class<JsonConverter>(L, "JsonConverter").Raw("ParseJsonToLua_s", &JsonConverter::ParseJsonToLua);
}

// ExecuteQuery hands back a row reader: registered without a class table (it is not part
// of the surface), with the members a script needs to walk the rows. Statement parameters
// are a sequence of numbers, strings and nothing else: {1, "name"}.
void RegisterSqliteTool(lua_State* L) {
  lua::Class<SqliteRowReader>(L, "SqliteRowReader", lua::Hidden{})
      .Method("Read", &SqliteRowReader::Read)
      .Method("Close", &SqliteRowReader::Close)
      .Method("IsClosed", &SqliteRowReader::IsClosed)
      .Method("FieldCount", &SqliteRowReader::FieldCount)
      .Method("GetName", &SqliteRowReader::GetName)
      .Method("IsDBNull", &SqliteRowReader::IsDBNull)
      .Method("GetInt32", &SqliteRowReader::GetInt32)
      .Method("GetInt64", &SqliteRowReader::GetInt64)
      .Method("GetDouble", &SqliteRowReader::GetDouble)
      .Method("GetString", &SqliteRowReader::GetString)
      .Method("GetValue", &SqliteRowReader::GetValue);
  using Cmd = bool (SqliteTool::*)(const std::string&);
  using CmdWith = bool (SqliteTool::*)(const std::string&, const SqlParams&);
  using Query = std::shared_ptr<SqliteRowReader> (SqliteTool::*)(const std::string&);
  using QueryWith = std::shared_ptr<SqliteRowReader> (SqliteTool::*)(const std::string&, const SqlParams&);
  lua::Class<SqliteTool>(L, "SqliteTool")
      .Constructor<>()
      .Method("OpenDB", &SqliteTool::OpenDB)
      .Method("CloseDB", &SqliteTool::CloseDB)
      .Method("ExecuteQuery", static_cast<Query>(&SqliteTool::ExecuteQuery))
      .Method("ExecuteQuery", static_cast<QueryWith>(&SqliteTool::ExecuteQuery))
      .Method("ExecuteCmd", static_cast<Cmd>(&SqliteTool::ExecuteCmd))
      .Method("ExecuteCmd", static_cast<CmdWith>(&SqliteTool::ExecuteCmd));
}

}  // namespace

std::vector<lua::Binding> CustomListBindings() {
  // Every class of the surface is registered. The UI toolkit's classes and their
  // extension operations come first ("00"): the framework's classes take them as bases.
  return {
      {"custom.00.1.UiObjects", &RegisterUiObjectClasses},
      {"custom.00.2.GObjectExtension", &RegisterGObjectExtension},
      {"custom.00.3.GComponentExtension", &RegisterGComponentExtension},
      {"custom.00.4.GImageExtension", &RegisterGImageExtension},
      {"custom.00.5.GTextExtension", &RegisterGTextExtension},
      {"custom.00.6.GComboBoxExtension", &RegisterGComboBoxExtension},
      {"custom.00.7.GSliderExtension", &RegisterGSliderExtension},
      {"custom.00.8.GObjectListeners", &RegisterGObjectListenerExtension},
      {"custom.00.9.0.1.UitkEnums", &RegisterUitkEnums},
      {"custom.00.9.0.2.UIPackage", &RegisterUitkPackages},
      {"custom.00.9.0.3.UISettings", &RegisterUitkSettings},
      {"custom.00.9.0.4.Stage", &RegisterUitkStage},
      {"custom.00.9.0.5.Controllers", &RegisterUitkControllers},
      {"custom.00.9.1.TransformExtension", &RegisterTransformExtension},
      {"custom.00.9.2.GameObjectExtension", &RegisterGameObjectExtension},
      {"custom.00.9.3.CameraExtension", &RegisterCameraExtension},
      {"custom.00.9.4.Texture2DExtension", &RegisterTexture2DExtension},
      {"custom.00.9.5.PhysicsRaycasterExtension", &RegisterPhysicsRaycasterExtension},
      {"custom.01.AssetDesc", &RegisterAssetDesc},
      {"custom.02.ClickEventTriggerListener", &RegisterClickEventTriggerListener},
      {"custom.03.DragEventTriggerListener", &RegisterDragEventTriggerListener},
      {"custom.04.EffectDesc", &RegisterEffectDesc},
      {"custom.05.EventTriggerListener", &RegisterEventTriggerListener},
      {"custom.06.FPSMonitor", &RegisterFPSMonitor},
      {"custom.07.ShaderDesc", &RegisterShaderDesc},
      {"custom.08.ModelDesc", &RegisterModelDesc},
      {"custom.09.PostEffector", &RegisterPostEffector},
      {"custom.10.AoiManager", &RegisterAoi},
      {"custom.11.AppDelegate", &RegisterAppDelegate},
      {"custom.12.AppInterface", &RegisterAppInterface},
      {"custom.13.AssetConfig", &RegisterAssetConfig},
      {"custom.14.AssetManager", &RegisterAssetManager},
      {"custom.15.AssetPathCache", &RegisterAssetPathCache},
      {"custom.16.GameConfig", &RegisterGameConfig},
      {"custom.17.GameStateMachine", &RegisterGameStateMachine},
      {"custom.18.LuaProfile", &RegisterLuaProfile},
      {"custom.19.NetManager", &RegisterNet},
      {"custom.20.ResDownloadMgr", &RegisterResDownloadMgr},
      {"custom.21.SdkHelper", &RegisterSdkHelper},
      {"custom.22.SdkHelper.SdkEvent", &RegisterSdkEvent},
      {"custom.23.UIManager", &RegisterUIManager},
      {"custom.24.UserRecord", &RegisterUserRecord},
      {"custom.25.VoiceManager", &RegisterVoiceManager},
      {"custom.26.GameClient", &RegisterGameClient},
      {"custom.27.GameConstants", &RegisterGameConstants},
      {"custom.28.InitModule", &RegisterInitModule},
      {"custom.29.FileUtils", &RegisterFileUtils},
      {"custom.30.GameTool", &RegisterGameTool},
      {"custom.31.HttpRequest", &RegisterHttpRequest},
      {"custom.32.JsonConverter", &RegisterJsonConverter},
      {"custom.33.SqliteTool", &RegisterSqliteTool},
      {"custom.34.EventCamera", &RegisterEventCamera},
  };
}

std::vector<lua::Binding> ExportSurfaceBindings() {
  std::vector<lua::Binding> all = EngineListBindings();
  for (auto& b : TweenListBindings()) all.push_back(std::move(b));
  for (auto& b : CustomListBindings()) all.push_back(std::move(b));
  return all;
}

void RegisterExportSurface() { ScriptManager::SetBindings(&ExportSurfaceBindings); }

}  // namespace client
