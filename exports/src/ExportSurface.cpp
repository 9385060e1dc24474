// The registration functions of the framework's exported classes. Each binds exactly the
// members the scripts are written against; a member whose C++ counterpart is not built yet
// is left out rather than faked, so a script that reaches for it reads nil.
#include "exports/ExportSurface.h"

#include "InputExports.h"
#include "ModelExports.h"
#include "ModuleLua.h"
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
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/AppDelegate.h"
#include "core/FPSMonitor.h"
#include "core/GameClient.h"
#include "core/GameStateMachine.h"
#include "core/InitModule.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WebRequest.h"
#include "files/FileUtils.h"
#include "files/JsonConverter.h"
#include "luabind/Luabind.h"
#include "net/AoiManager.h"
#include "net/NetManager.h"
#include "script/ScriptManager.h"
#include "sdk/GameToolScreenshot.h"
#include "sdk/SdkHelper.h"
#include "tools/GameTool.h"
#include "ui/UIManager.h"
#include "uitk/GComponent.h"
#include "uitk/UIPanel.h"
#include "update/AssetPathCache.h"
#include "update/HttpRequest.h"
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
  // The vector is filled anew on each call and returned by value, so nothing a script does to the
  // sequence it received can reach GameConstants or GameConfig.
  std::vector<std::string> words;
  // GameConstants::LoadingWords only sets how many texts there are; the text itself comes from
  // GameConfig::GetLoadingWord, which is where a project's own wording gets in. The order must
  // stay as it is because scripts pick a text by position: GetLoadingWord(0) becomes entry 1 in
  // Lua, GetLoadingWord(12) entry 13.
  for (std::size_t i = 0; i < GameConstants::LoadingWords.size(); ++i) words.push_back(GameConfig::GetLoadingWord(i));
  // RegisterGameConstants binds this function as a static property, so a script reads LoadingWords
  // like a field although each read runs the loop above. A script that needs several texts does
  // better to keep the sequence in a local.
  return words;
}

// The download flag defaults to false in C++; the scripts may leave it out the same way.
std::int32_t LoadAssetAsync(AssetManager& self, const std::string& bundle, const std::string& asset,
                            std::optional<bool> download) {
  // An omitted flag arrives as an empty optional and becomes false, so a script that passes only
  // bundle and asset asks for a load without a download. The request id goes back unchanged,
  // including the 0 that stands for a refused request.
  return self.LoadAssetAsync(bundle, asset, download.value_or(false));
}
// The scene form of the adapter above. The manager comes in as an explicit first parameter, which
// lets Method bind a free function as if it were a member: the script still writes
// manager:LoadSceneAsync(bundle, scene).
std::int32_t LoadSceneAsync(AssetManager& self, const std::string& bundle, const std::string& asset,
                            std::optional<bool> download) {
  // Only the missing flag is filled in here; queueing and the choice of request id stay with the
  // manager. The result has to be kept by the script, since Unload and GetFinishRequest both speak
  // of requests by this id.
  return self.LoadSceneAsync(bundle, asset, download.value_or(false));
}

// The three GetUser adapters make the default optional for scripts. They have names of their own,
// but RegisterUserRecord binds them as GetString, GetInt and GetBool, so a change to a signature
// here changes what the scripts may pass.
std::string GetUserString(UserRecord& self, const std::string& key, std::optional<std::string> def) {
  // A default given by the script is passed on as it is; the fallback is used only when the
  // argument was left out.
  return self.GetString(key, def.value_or(""));
}
// The default is a 32-bit integer like the stored value. With a default of 5, a key that has no
// value gives 5; with the default left out it gives 0, which a script cannot tell from a stored 0.
std::int32_t GetUserInt(UserRecord& self, const std::string& key, std::optional<std::int32_t> def) {
  return self.GetInt(key, def.value_or(0));
}
// With the default left out, a missing key and a stored false look the same to the script. A
// script that must tell them apart can ask twice, once with true and once with false: a stored
// value gives the same answer both times.
bool GetUserBool(UserRecord& self, const std::string& key, std::optional<bool> def) {
  return self.GetBool(key, def.value_or(false));
}

// GetCRC32(bytes, len, crc) over the first len bytes. A len past the end of the string
// would read beyond it, so it stops at the end; a len of 0 or below gives crc unchanged.
std::uint64_t GetCRC32(const std::vector<std::uint8_t>& bytes, std::int32_t len, std::uint64_t crc) {
  // The comparison is made in 64 bits so that neither side is cut before the smaller one is
  // chosen. For 10 bytes, a len of 20 gives n = 10 and a len of 4 gives n = 4; a len of -3 stays
  // -3, as only the upper end is limited here.
  const auto n = std::min<std::int64_t>(len, static_cast<std::int64_t>(bytes.size()));
  // Narrowing n back to 32 bits loses nothing, because n is never greater than len, which was a
  // 32-bit value to begin with. The crc argument is the running value: to checksum data in two
  // pieces, a script passes the result of the first call as crc of the second.
  return GameTool::GetCRC32(bytes.data(), static_cast<std::int32_t>(n), crc);
}

// The two addresses and nothing else: nil for a family without one (and both nil for a
// name that does not resolve, which GameTool logs).
std::tuple<std::optional<std::string>, std::optional<std::string>> GetIpAddress(const std::string& hostName) {
  // Both start empty, and an optional that is still empty when the function returns reaches the
  // script as nil.
  std::optional<std::string> ipv4;
  std::optional<std::string> ipv6;
  // GameTool fills the two optionals as out-parameters, a shape that has no counterpart in a Lua
  // call. This is the reason for the adapter: it turns them into results.
  GameTool::GetIpAddress(hostName, ipv4, ipv6);
  // The positions are fixed, IPv4 first and IPv6 second, even when one is absent. A host with only
  // an IPv6 address gives nil and then the text, so a script must test the two results separately
  // and not stop at the first nil.
  return {std::move(ipv4), std::move(ipv6)};
}

// The cipher works on a buffer in place; a Lua string cannot change, so the scripts get the
// changed bytes back as the result. Beyond dataLen the bytes stay as they were; a dataLen
// past the end changes nothing (GameTool logs why) and the bytes come back unchanged.
std::vector<std::uint8_t> EncryptData(std::vector<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  // The span covers the whole buffer, not just its first dataLen bytes, so that GameTool can
  // compare dataLen with the real size. Cutting the span down here would take that check away from
  // it.
  GameTool::EncryptData(std::span<std::uint8_t>(data), dataLen, seed);
  // The parameter is this function's own copy, so it can be changed in place and is then moved
  // into the result without another copy. The result has as many bytes as the input, whatever
  // dataLen was.
  return data;
}
// The reverse of EncryptData, with the same treatment of the buffer. A script has to give the
// dataLen and seed that were used for enciphering. For 100 bytes with a dataLen of 16, only bytes
// 0 to 15 go through the cipher and bytes 16 to 99 come back as they were.
std::vector<std::uint8_t> DecryptData(std::vector<std::uint8_t> data, std::uint32_t dataLen, std::uint32_t seed) {
  GameTool::DecryptData(std::span<std::uint8_t>(data), dataLen, seed);
  return data;
}

// The raw member of the update manager: true, then the names of every download task in
// the manager's order as a sequence. Like every raw function it reads its own self; a C++
// exception here (a self that is not the manager) still becomes a Lua error.
int GetDownloadList(lua_State* L) {
  // No argument has been converted or checked before a raw function runs, so self is taken from
  // stack position 1 by hand. That is where Lua puts the object of a call written with a colon.
  auto* self = lua::Get<ResDownloadMgr*>(L, 1);
  // Get can yield a null pointer, for example when the function is called with a dot and nil as
  // its argument. The check must come before anything uses self; ArgumentError names argument 1 so
  // that the script's author sees which value was wrong.
  if (self == nullptr) throw lua::ArgumentError(1, "ResDownloadMgr expected, got nil");
  // Results are pushed in the order the script receives them, so the flag has to go first: local
  // ok, names = mgr:GetDownloadList().
  lua::Push(L, true);
  lua::Push(L, self->GetDownloadList());
  // Lua takes this number as the count of values at the top of the stack that are results. It must
  // match the two pushes above; returning 1 would hand over the list alone, in the place of the
  // flag.
  return 2;
}

// The UI manager hands its objects back as out-parameters: they come to the script as
// extra results, in order.
std::tuple<std::shared_ptr<engine::Transform>, std::shared_ptr<uitk::GComponent>, std::shared_ptr<uitk::UIPanel>>
CreateUIPanel(UIManager& self, const std::string& packageName, const std::string& layoutName, std::int32_t sortingOrder,
              std::int32_t fitScreen) {
  // The manager answers with one UIPanelResult, a plain C++ struct that has no registration on
  // this surface. Taking it apart into a tuple spares the scripts a class of their own for it.
  UIPanelResult r = self.CreateUIPanel(packageName, layoutName, sortingOrder, fitScreen);
  // Moving the shared pointers out of the local struct passes the ownership on without touching
  // the reference counts. The order of transform, component and panel is part of the contract:
  // CloseUIPanel takes the first two back, so a script has to keep them even if it only works with
  // the panel.
  return {std::move(r.transform), std::move(r.gcomponent), std::move(r.gpanel)};
}
// The counterpart of CreateUIPanel for a component outside any panel, hence two results and no
// third. Both are needed again for CloseUIComponent, which takes the transform and the component
// in this same order.
std::tuple<std::shared_ptr<engine::Transform>, std::shared_ptr<uitk::GComponent>> CreateUIComponent(
    UIManager& self, const std::string& packageName, const std::string& layoutName) {
  UIComponentResult r = self.CreateUIComponent(packageName, layoutName);
  return {std::move(r.transform), std::move(r.gcomponent)};
}

// AssetDesc names engine::Object as its base, so the objects it describes and the descriptor
// itself fit wherever an engine object is expected. GetObj and GetObject are two names for one
// function; a change to AssetDesc::GetObj therefore shows under both.
void RegisterAssetDesc(lua_State* L) {
  // The typed getters take a name and give nil when there is no such object, so a script has to
  // test the result before using it. Init is optional for correctness, as the lookup is built on
  // first use; calling it early only decides when that work happens.
  lua::Class<AssetDesc, engine::Object>(
      L, "AssetDesc", "A data asset of a bundle that maps object names to the bundle's engine objects.")
      .Constructor<>("Makes an empty descriptor.")
      .Method("Init", &AssetDesc::Init,
              "Builds the name lookup from the descriptor's entries (done on first use otherwise).")
      .Method("GetObj", &AssetDesc::GetObj, "(name) The object of that name, or nil.")
      // The generic lookup: the proxy already carries the object's own class, so the
      // scripts' form of it is the untyped one.
      .Method("GetObject", &AssetDesc::GetObj, "(name) The object of that name, or nil (as GetObj).")
      .Method("GetGameObject", &AssetDesc::GetGameObject, "(name) The scene-object template of that name, or nil.")
      .Method("GetMaterial", &AssetDesc::GetMaterial, "(name) The material of that name, or nil.")
      .Method("GetTexture", &AssetDesc::GetTexture, "(name) The texture of that name, or nil.")
      .Method("GetMesh", &AssetDesc::GetMesh, "(name) The mesh of that name, or nil.")
      .Method("GetAudioClip", &AssetDesc::GetAudioClip, "(name) The audio clip of that name, or nil.")
      .Method("GetFont", &AssetDesc::GetFont, "(name) The font of that name, or nil.")
      .Method("GetTextAsset", &AssetDesc::GetTextAsset, "(name) The text asset of that name, or nil.")
      .StaticField("Name", &AssetDesc::Name, "The asset name descriptors are stored under (\"asset_desc\").")
      .StaticField("AssetName", &AssetDesc::AssetName, "The asset name of the default descriptor of a bundle.");
}

// Engine components with nothing of their own for the scripts.
void RegisterFPSMonitor(lua_State* L) {
  // A class without members is still registered with its base, so that a script holding the
  // component can use what engine::Component offers and can name the class.
  lua::Class<FPSMonitor, engine::Component>(L, "FPSMonitor",
                                            "The frame-rate counter component added when \"ShowFPS\" is set.");
}
// No constructor is bound, here or for FPSMonitor: both are components, and a component belongs to
// a scene object instead of standing alone.
void RegisterGameClient(lua_State* L) {
  lua::Class<GameClient, engine::Component>(L, "GameClient", "The entry component that drives the application.");
}

// Forwards only. What scripts see of the AOI manager is decided in RegisterAoiManager, so members
// are added or removed there; this wrapper merely gives the binding table a function to point at.
void RegisterAoi(lua_State* L) { RegisterAoiManager(L); }

// The three services the entry component binds. A script may replace them with Lua
// functions (bridged as the delegate types); it cannot read them back.
void RegisterAppInterface(lua_State* L) {
  // The services are static, so a replacement holds for the whole application and not just for the
  // script or instance that set it. Because they are write-only, a script cannot save the previous
  // service and put it back later; it should replace one only if it means to keep the replacement.
  lua::Class<AppInterface>(
      L, "AppInterface",
      "The three engine services the entry component binds; a script may replace them with Lua functions.")
      .Constructor<>("Makes an instance (the services are static).")
      .StaticWriteOnly("StartCoroutine", &AppInterface::StartCoroutine,
                       "Replaces the service that starts a frame routine on the entry component.")
      .StaticWriteOnly("StopCoroutine", &AppInterface::StopCoroutine,
                       "Replaces the service that stops a frame routine by its handle.")
      .StaticWriteOnly("AddComponent", &AppInterface::AddComponent,
                       "Replaces the service that adds a component to the entry component's object.");
}

// These are the same calls the entry component makes on its own delegate. A delegate made by a
// script is a separate object, and its Start, Update and Destroy act on the managers the running
// application is using, so calling them from a script repeats real lifecycle steps.
void RegisterAppDelegate(lua_State* L) {
  // Start comes first, Update once a frame, Destroy last. OnPause and OnFocus carry the new state
  // as a flag, so one script handler serves both directions: OnPause(true) on pausing,
  // OnPause(false) on resuming. OnQuit has no argument.
  lua::Class<AppDelegate>(L, "AppDelegate",
                          "The application lifecycle the entry component drives: start, frames, pause, focus, quit.")
      .Constructor<>("Makes a delegate (the entry component has its own).")
      .Method("Start", &AppDelegate::Start, "Starts the managers and enters the Init state.")
      .Method("Update", &AppDelegate::Update, "One frame of the asset queue, the voice answers and the current state.")
      .Method("Destroy", &AppDelegate::Destroy, "Stops the managers and closes the databases.")
      .Method("OnPause", &AppDelegate::OnPause,
              "(paused) Tells the scripts (\"OnPause\") that the application is paused or resumed.")
      .Method("OnFocus", &AppDelegate::OnFocus,
              "(hasFocus) Tells the scripts (\"OnFocus\") that the application gained or lost the focus.")
      .Method("OnQuit", &AppDelegate::OnQuit, "Tells the scripts (\"OnQuit\") that the application quits.")
      .Method("IsFirstEnterGame", &AppDelegate::IsFirstEnterGame,
              "True on the first start of a newly installed application package (before FirstEnter has reset the local "
              "data).");
}

// Both the constructor and GetInstance are bound. A cache a script constructs is a different
// object from the shared one and does not share its resolved paths, so scripts that want the paths
// the application uses have to go through GetInstance.
void RegisterAssetPathCache(lua_State* L) {
  // The packaged list (InitFileList) and the database of downloaded files (InitDB) are read by
  // separate calls, and GetBundlePath draws on both. The database must be open before
  // UpdateDBCache can record a file. GetFileCrc gives the number as decimal text, so it is
  // compared as a string or converted first.
  lua::Class<AssetPathCache>(L, "AssetPathCache",
                             "Resolves resource files to the downloaded copy first and the packaged one otherwise, "
                             "over the file-list database.")
      .Constructor<>("Makes a cache (use GetInstance).")
      .Static("GetInstance", &AssetPathCache::GetInstance, "The one cache.")
      .Method("InitFileList", &AssetPathCache::InitFileList, "Reads the packaged file list \"filelist.db\".")
      .Method("InitDB", &AssetPathCache::InitDB, "Opens the file-list database \"game.ndb\" and reads its records.")
      .Method("CreateDB", &AssetPathCache::CreateDB, "Creates the file-list database with its table.")
      .Method("DropDB", &AssetPathCache::DropDB, "Deletes the file-list database (a new package starts afresh).")
      .Method("CloseDB", &AssetPathCache::CloseDB, "Closes the file-list database.")
      .Method("GetFileListPath", &AssetPathCache::GetFileListPath, "The path of the file list in use.")
      .Method("GetBundlePath", &AssetPathCache::GetBundlePath,
              "(bundleName) The file of a bundle: the downloaded copy when recorded, else the packaged one.")
      .Method("GetFileCrc", &AssetPathCache::GetFileCrc, "(bundleName) The recorded CRC of a file, in decimal, or nil.")
      .Method("UpdateDBCache", &AssetPathCache::UpdateDBCache,
              "(bundleName, path, crc, size) Records a stored file in the database; false on failure.")
      .Method("ClearPathCache", &AssetPathCache::ClearPathCache,
              "Forgets the resolved paths, so the next lookups ask the database again.");
}

// Both directories are bound through functions with no setter beside them, so scripts can read the
// paths but have no way to redirect them.
void RegisterAssetConfig(lua_State* L) {
  // Since each path already ends with "/", a script appends a relative name directly:
  // PersistentDataPath .. "a.db". Adding another "/" would double it, unless the join goes through
  // FileUtils.CombinePath.
  lua::Class<AssetConfig>(
      L, "AssetConfig",
      "The packaged (streaming-assets) and writable (persistent-data) directories, each ending with \"/\".")
      .StaticProperty("StreamingAssetsPath", &AssetConfig::StreamingAssetsPath,
                      "The packaged directory (\"{streaming assets}/android/\").")
      .StaticProperty("PersistentDataPath", &AssetConfig::PersistentDataPath,
                      "The writable directory, ending with \"/\".");
}

// Two classes are registered here, the record first, so that the type GetBundleInfo hands out is
// already known when the manager that returns it is bound. LoadAssetAsync and LoadSceneAsync are
// bound to the adapters at the top and not to the members, which is what makes their download
// argument optional.
void RegisterAssetManager(lua_State* L) {
  // GetBundleInfo's record reaches the scripts as an opaque handle: no class table and no
  // members, since the manager's Reset frees the records that a borrowed proxy points at.
  lua::Class<AssetBundleInfo>(L, "AssetBundleInfo", lua::Hidden{},
                              "An opaque record of a loaded bundle, as GetBundleInfo hands it out.");
  // A load runs in steps: LoadAssetAsync gives an id, GetFinishRequest later reports that id with
  // its success flag, then a typed getter fetches the asset by bundle and asset name, and Unload
  // gives the id back. The getters start no load themselves. The id 0 means refused when it comes
  // from a load and nothing finished when it comes from GetFinishRequest. The three descriptor
  // getters are templates, so their type has to be written out before an address can be taken.
  lua::Class<AssetManager>(
      L, "AssetManager",
      "Asynchronous loads of bundles, assets, scenes and packaged files through one task queue, polled by request id.")
      .Constructor<>("Makes a manager (use GetInstance).")
      .Static("GetInstance", &AssetManager::GetInstance, "The one asset manager.")
      .Method("GetTaskNum", &AssetManager::GetTaskNum, "The number of queued and running tasks.")
      .Method("SetMaxTaskNum", &AssetManager::SetMaxTaskNum, "(count) How many tasks may run at once (5 by default).")
      .Method("LoadAssetAsync", &LoadAssetAsync,
              "(bundle, asset, download) Starts loading an asset (downloading its bundle first when download is true "
              "and it is not current); the request id, 0 when refused.")
      .Method("LoadSceneAsync", &LoadSceneAsync,
              "(bundle, scene, download) Starts loading a scene of a bundle additively; the request id.")
      .Method("LoadStreamingAssetAsync", &AssetManager::LoadStreamingAssetAsync,
              "(path) Starts reading a packaged file; the request id.")
      .Method("Unload", &AssetManager::Unload,
              "(reqID) Releases a request; a bundle no request uses is unloaded by a queued task.")
      .Method("UnloadUnusedAsset", &AssetManager::UnloadUnusedAsset,
              "Queues the release of engine assets nothing refers to.")
      .Method("GetFinishRequest", &AssetManager::GetFinishRequest,
              "The next finished request id and its success flag, or 0 when none has finished (the queue is shared by "
              "all callers).")
      .Method("GetBundleNum", &AssetManager::GetBundleNum, "The number of bundle records.")
      .Method("GetBundleInfo", &AssetManager::GetBundleInfo, "(bundle) The record of a bundle, or nil.")
      .Method("GetAssetObj", &AssetManager::GetAssetObj, "(bundle, asset) A loaded asset of any type, or nil.")
      .Method("GetTexture2D", &AssetManager::GetTexture2D, "(bundle, asset) A loaded texture, or nil.")
      .Method("GetMaterial", &AssetManager::GetMaterial, "(bundle, asset) A loaded material, or nil.")
      .Method("GetGameObject", &AssetManager::GetGameObject, "(bundle, asset) A loaded scene-object template, or nil.")
      .Method("GetFont", &AssetManager::GetFont, "(bundle, asset) A loaded font, or nil.")
      .Method("GetMesh", &AssetManager::GetMesh, "(bundle, asset) A loaded mesh, or nil.")
      .Method("GetTextAsset", &AssetManager::GetTextAsset, "(bundle, asset) A loaded text asset, or nil.")
      .Method("GetNavMeshData", &AssetManager::GetNavMeshData, "(bundle, asset) Loaded navigation-mesh data, or nil.")
      .Method("GetAudioClip", &AssetManager::GetAudioClip, "(bundle, asset) A loaded audio clip, or nil.")
      .Method("GetAnimatorController", &AssetManager::GetAnimatorController,
              "(bundle, asset) A loaded animator controller, or nil.")
      .Method("GetAssetDesc", &AssetManager::GetAssetDesc, "(bundle, asset) A loaded asset descriptor, or nil.")
      .Method("GetSAssetText", &AssetManager::GetSAssetText,
              "(path) The text of a packaged file read by LoadStreamingAssetAsync, or nil.")
      .Method("GetSAssetTexture", &AssetManager::GetSAssetTexture,
              "(path) A packaged picture read by LoadStreamingAssetAsync, as a texture, or nil.")
      .Method("GetModelDesc", &AssetManager::GetModelDesc<ModelDesc>,
              "(bundle, asset) A loaded model descriptor, or nil.")
      .Method("GetParticleDesc", &AssetManager::GetParticleDesc<EffectDesc>,
              "(bundle, asset) A loaded effect descriptor, or nil.")
      .Method("GetShaderDesc", &AssetManager::GetShaderDesc<ShaderDesc>,
              "(bundle, asset) A loaded shader descriptor, or nil.")
      .Raw("InitDependency", &AssetManagerLua::InitDependency,
           "Replaces the dependency list of a bundle; true on success, false for wrong arguments.",
           "bundle: string, dependencies: string[]", "boolean");
}

// Everything here is static, so there is one configuration for the whole application and an
// instance made by a script carries no settings of its own.
void RegisterGameConfig(lua_State* L) {
  // SetServerConfig replaces the whole set, so values put in with AddServerConfig before it are
  // gone afterwards; the order has to be set first, then add. The client getters take a default,
  // while GetServerConfig does not and gives nil for an unknown key. The setter of
  // DefaultAssetDesc is a template and needs its type named to be bound.
  lua::Class<GameConfig>(
      L, "GameConfig",
      "The client configuration (packaged) and the server configuration (from the server information), as strings.")
      .Constructor<>("Makes an instance (the members are static).")
      .Static("GetClientConfig", &GameConfig::GetClientConfig,
              "(key, default) A client configuration value, or default.")
      .Static("GetClientConfigInt", &GameConfig::GetClientConfigInt,
              "(key, default) A client configuration value as an integer, or default.")
      .Static("GetClientConfigBool", &GameConfig::GetClientConfigBool,
              "(key, default) A client configuration value as a boolean (\"true\"/\"false\"), or default.")
      .Static("SetServerConfig", &GameConfig::SetServerConfig,
              "(json) Replaces the server configuration with the members of a JSON object.")
      .Static("AddServerConfig", &GameConfig::AddServerConfig, "(key, value) Sets one server configuration value.")
      .Static("GetServerConfig", &GameConfig::GetServerConfig, "(key) A server configuration value, or nil.")
      .Static("ClearServerConfig", &GameConfig::ClearServerConfig, "Empties the server configuration.")
      .Static("GetRootUrl", &GameConfig::GetRootUrl, "The URL of the server-information service.")
      .StaticField("HttpSecretKey", &GameConfig::HttpSecretKey,
                   "The key that signs the server-information request (a setting with a default).")
      .StaticProperty("DefaultAnimatorController", &GameConfig::DefaultAnimatorController,
                      &GameConfig::SetDefaultAnimatorController,
                      "The animator controller models get when theirs is missing.")
      .StaticProperty("DefaultAssetDesc", &GameConfig::DefaultAssetDesc, &GameConfig::SetDefaultAssetDesc<AssetDesc>,
                      "The default asset descriptor (UI font, material descriptor), set by the Init state.");
}

// GameStateID is not part of the surface: the scripts name a state by its number
// (Loading 7, Playing 8), which is what AddState and ChangeState take.
void RegisterGameStateMachine(lua_State* L) {
  // A state has to be registered with AddState before ChangeState can enter it by number. Update
  // runs the current state only, so a state that was left gets no more frames. As with the other
  // managers, a machine made with the constructor is separate from the one GetInstance gives and
  // knows none of its states.
  lua::Class<GameStateMachine>(L, "GameStateMachine",
                               "The boot and play states by number (Init 0 ... Loading 7, Playing 8).")
      .Constructor<>("Makes a machine (use GetInstance).")
      .Static("GetInstance", &GameStateMachine::GetInstance, "The one state machine.")
      .Method("Update", &GameStateMachine::Update, "Runs one frame of the current state.")
      .Method("AddState", &GameStateMachine::AddState, "(id, state) Registers a state under its number.")
      .Method("ChangeState", &GameStateMachine::ChangeState,
              "(id) Leaves the current state and enters the one of that number.");
}

// Forwards only, like RegisterAoi: the members scripts see are chosen in RegisterNetManager.
void RegisterNet(lua_State* L) { RegisterNetManager(L); }

// New gives the one instance, as GetInstance does: a second update manager made by a script
// would be freed by the collector while its version and file-list routines and its
// downloaders' threads still refer to it.
void RegisterResDownloadMgr(lua_State* L) {
  // The update is a chain of polled steps: SetCurVersion, StartGetVersion, StartGetFileList,
  // StartCompareFileList, StartDownload. Each fetch or comparison must show its Finish property
  // before its Success property means anything, and the file list is fetched for NewVersion, so
  // the version has to be there first. Priorities select at or above: StartDownload(5) takes tasks
  // of priority 5 and 7 but not 3. The progress properties are bound without setters;
  // _getFileListRetryCount is bound as a data field.
  lua::Class<ResDownloadMgr>(
      L, "ResDownloadMgr",
      "The resource update: version, file list, comparison and the prioritised downloads of changed files.")
      .Static("New", &ResDownloadMgr::GetInstance, "The one update manager (as GetInstance).")
      .Static("GetInstance", &ResDownloadMgr::GetInstance, "The one update manager.")
      .Method("GetTotalDownloadLength", &ResDownloadMgr::GetTotalDownloadLength, "Bytes of all download tasks.")
      .Method("GetDownloadLengthByPriority", &ResDownloadMgr::GetDownloadLengthByPriority,
              "(priority) Bytes of the download tasks at or above a priority.")
      .Method("SetCurVersion", &ResDownloadMgr::SetCurVersion,
              "(version) The installed resource version the comparison starts from.")
      .Method("StartGetVersion", &ResDownloadMgr::StartGetVersion,
              "Starts fetching the version number; poll IsGetVersionFinish.")
      .Method("StartGetFileList", &ResDownloadMgr::StartGetFileList,
              "Starts fetching the file list of NewVersion; poll IsGetFileListFinish.")
      .Method("StartCompareFileList", &ResDownloadMgr::StartCompareFileList,
              "Starts comparing the fetched file list with the installed files; poll IsCompareFileListFinish.")
      .Method("StartDownload", &ResDownloadMgr::StartDownload,
              "(priority) Starts downloading the tasks at or above a priority.")
      .Method("SetCoroutineNum", &ResDownloadMgr::SetCoroutineNum, "(count) How many hand-over routines run.")
      .Method("AddPriority", &ResDownloadMgr::AddPriority, "(bundleName, priority) Raises the priority of one file.")
      .Method("AddPriorityByPath", &ResDownloadMgr::AddPriorityByPath,
              "(prefix, priority) Raises the priority of every file under a path.")
      .Method("NeedDownload", &ResDownloadMgr::NeedDownload,
              "(bundleName) True when the file still has a download task.")
      .Method("InsertDownloadTask", &ResDownloadMgr::InsertDownloadTask,
              "(bundleName) Downloads one file next; false when it has no task.")
      .Field("_getFileListRetryCount", &ResDownloadMgr::_getFileListRetryCount,
             "How many times a failed file-list fetch is retried.")
      .Property("NewVersion", &ResDownloadMgr::NewVersion, "The version number the server announced.")
      .Property("IsGetVersionFinish", &ResDownloadMgr::IsGetVersionFinish, "The version fetch has ended.")
      .Property("IsGetVersionSuccess", &ResDownloadMgr::IsGetVersionSuccess, "The version fetch succeeded.")
      .Property("IsGetFileListFinish", &ResDownloadMgr::IsGetFileListFinish, "The file-list fetch has ended.")
      .Property("IsGetFileListSuccess", &ResDownloadMgr::IsGetFileListSuccess, "The file-list fetch succeeded.")
      .Property("IsCompareFileListFinish", &ResDownloadMgr::IsCompareFileListFinish, "The comparison has ended.")
      .Property("IsCompareFileListSuccess", &ResDownloadMgr::IsCompareFileListSuccess, "The comparison succeeded.")
      .Property("HasNewFileNeedDownload", &ResDownloadMgr::HasNewFileNeedDownload,
                "The comparison found files to download.")
      .Property("DataCurLength", &ResDownloadMgr::DataCurLength, "Bytes of the current file received so far.")
      .Property("DownloadCurLength", &ResDownloadMgr::DownloadCurLength, "Bytes of the batch received so far.")
      .Property("DownloadTotalLength", &ResDownloadMgr::DownloadTotalLength, "Bytes of the whole batch.")
      .Property("DownloadCurNum", &ResDownloadMgr::DownloadCurNum, "Files of the batch stored so far.")
      .Property("DownloadTotalNum", &ResDownloadMgr::DownloadTotalNum, "Files in the batch.")
      // The batch's smoothed rate (bytes a second) and seconds left (negative while no
      // rate is known), and the figures of the last batch refused for space.
      .Property("DownloadRate", &ResDownloadMgr::DownloadRate, "The batch's smoothed rate in bytes a second.")
      .Property("DownloadSecondsLeft", &ResDownloadMgr::DownloadSecondsLeft,
                "Seconds left for the batch; negative while no rate is known.")
      .Property("LastSpaceNeeded", &ResDownloadMgr::LastSpaceNeeded,
                "Bytes the last batch refused for want of space needed.")
      .Property("LastSpaceFree", &ResDownloadMgr::LastSpaceFree,
                "Bytes free when the last batch was refused for want of space.")
      .Raw("GetDownloadList", &GetDownloadList, "The names of every download task in the manager's order.",
           "self: ResDownloadMgr", "boolean, string[]");
}

// New gives the one instance, as GetInstance does: the manager is a singleton whose
// constructor is private, and a second one would own no stage. SetTexture's width and
// height come back as extra results: local w, h = ui:SetTexture(go, url).
void RegisterUIManager(lua_State* L) {
  using PlayAudio = void (UIManager::*)(const std::string&, const std::string&);
  using PlayAudioScaled = void (UIManager::*)(const std::string&, const std::string&, float);
  // Panels and packages are counted or pooled, so every opening call needs its closing partner: a
  // package added twice with AddUIPackage stays until RemoveUIPackage has been called twice.
  // PlayUIAudio is bound twice under one name. The casts above pick one overload each, since the
  // bare member name would be ambiguous, and the script's argument count decides between them: two
  // arguments play at full volume, three use volumeScale.
  lua::Class<UIManager>(L, "UIManager",
                        "UI packages with use counts, pooled UI panels and components, UI textures and sounds.")
      .Static("New", &UIManager::GetInstance, "The one UI manager (as GetInstance).")
      .Static("GetInstance", &UIManager::GetInstance, "The one UI manager.")
      .Method("GetCamera", &UIManager::GetCamera, "The stage camera that draws the UI.")
      .Method("CreateUIPanel", &CreateUIPanel,
              "(packageName, layoutName, sortingOrder, fitScreen) Opens a pooled panel of a component; fitScreen: 0 "
              "none, 1 fit the screen size, 2 fit the width and centre vertically, 3 fit the height and centre "
              "horizontally. Returns its transform, component and panel.")
      .Method("CloseUIPanel", &UIManager::CloseUIPanel,
              "(transform, component) Closes a panel and returns it to the pool.")
      .Method("CreateUIComponent", &CreateUIComponent,
              "(packageName, layoutName) Makes a component outside any panel; its transform and component.")
      .Method("CloseUIComponent", &UIManager::CloseUIComponent,
              "(transform, component) Disposes of a component made by CreateUIComponent.")
      .Method("AddToUIRoot", &UIManager::AddToUIRoot,
              "(transform) Parents a transform under \"_UIRoot\", keeping its local position, rotation and scale.")
      .Method("AddUIPackage", &UIManager::AddUIPackage,
              "(packageName) Adds a UI package from its bundle, or counts one more use of it.")
      .Method("RemoveUIPackage", &UIManager::RemoveUIPackage,
              "(packageName) Counts one use less; the package goes at zero.")
      .Method("SetTexture", &UIManager::SetTexture,
              "(gameObject, url) Shows a picture file or URL on a scene object; its width and height.")
      .Method("PlayUIAudio", static_cast<PlayAudio>(&UIManager::PlayUIAudio),
              "(packageName, soundName) Plays a sound of a UI package once, at full volume.")
      .Method(
          "PlayUIAudio", static_cast<PlayAudioScaled>(&UIManager::PlayUIAudio),
          "(packageName, soundName, volumeScale) Plays a sound of a UI package once, scaled by volumeScale (0 to 1).")
      .StaticField("ResolutionSize", &UIManager::ResolutionSize, "The design resolution of the UI.")
      .StaticField("UISize", &UIManager::UISize, "The UI's size on this screen after content scaling.");
}

// The setters are bound straight to the members, while the three getters go through the GetUser
// adapters so that their default may be left out.
void RegisterUserRecord(lua_State* L) {
  // InitDB has to open the database before values are read or stored, and CloseDB ends that. The
  // typed pairs belong together: a value written with SetInt is meant to be read with GetInt.
  lua::Class<UserRecord>(
      L, "UserRecord", "Persistent user values (strings, integers, booleans) in a database of the writable directory.")
      .Constructor<>("Makes a store (use GetInstance).")
      .Static("GetInstance", &UserRecord::GetInstance, "The one user record store.")
      .Method("InitDB", &UserRecord::InitDB, "Opens the store's database.")
      .Method("CloseDB", &UserRecord::CloseDB, "Closes the store's database.")
      .Method("SetString", &UserRecord::SetString, "(key, value) Stores a string.")
      .Method("GetString", &GetUserString, "(key, default) A stored string, or default (\"\").")
      .Method("SetInt", &UserRecord::SetInt, "(key, value) Stores an integer.")
      .Method("GetInt", &GetUserInt, "(key, default) A stored integer, or default (0).")
      .Method("SetBool", &UserRecord::SetBool, "(key, value) Stores a boolean.")
      .Method("GetBool", &GetUserBool, "(key, default) A stored boolean, or default (false).");
}

// No constructor is bound, as there is nothing here but fixed values that belong to the class
// itself.
void RegisterGameConstants(lua_State* L) {
  // The keys are meant for GameConfig.GetClientConfig: a script reads the mode with GameModeKey
  // and compares the answer with GameModeDev. LoadingWords is a property and not a field because
  // its texts can come from the configuration, so it is bound to the function that asks for them
  // and not to the constant array.
  lua::Class<GameConstants>(L, "GameConstants", "Fixed keys of the configuration and the boot screens' texts.")
      .StaticField("GameModeKey", &GameConstants::GameModeKey, "The client configuration key of the game mode.")
      .StaticField("GameModeDev", &GameConstants::GameModeDev, "The game mode value of development builds.")
      .StaticField("DitchIdKey", &GameConstants::DitchIdKey,
                   "The client configuration key of the distribution channel id.")
      .StaticProperty("LoadingWords", &LoadingWords, "The 13 boot texts by index (1-based in Lua).");
}

// The two boot screens travel to the scripts as objects only: their classes are not part
// of the surface, so they are registered without a class table and without members.
// New gives the one instance, as GetInstance does: InitModule is a singleton whose
// constructor is private, and the boot screens it holds exist once.
void RegisterInitModule(lua_State* L) {
  // Registered before InitModule, whose InitLoadingView property gives out objects of this type.
  // Hidden keeps the class name from the scripts, so they can hold the view and compare it with
  // nil but cannot make one.
  lua::Class<InitLoadingView>(L, "InitLoadingView", lua::Hidden{},
                              "The boot loading screen, as InitModule hands it out.");
  // Registered ahead of InitModule for the same reason: both ShowMsgBox and the InitMsgBox
  // property hand out this type.
  lua::Class<InitMsgBox>(L, "InitMsgBox", lua::Hidden{}, "The boot message box, as InitModule hands it out.");
  // Neither property has a setter, so scripts change the screens through the methods alone. After
  // CloseLoadingView the InitLoadingView property is nil, so a script should read the property
  // again instead of keeping an earlier result. UnloadInitRes releases what the screens were made
  // from and therefore belongs at the end, once they are no longer shown.
  lua::Class<InitModule>(
      L, "InitModule",
      "The boot screens: the loading view and the message box, with the resources they were made from.")
      .Static("New", &InitModule::GetInstance, "The one boot module (as GetInstance).")
      .Static("GetInstance", &InitModule::GetInstance, "The one boot module.")
      .Method("ShowMsgBox", &InitModule::ShowMsgBox, "Shows the boot message box and gives it.")
      .Method("CloseLoadingView", &InitModule::CloseLoadingView, "Closes the boot loading view.")
      .Method("UnloadInitRes", &InitModule::UnloadInitRes, "Releases the boot UI package and picture.")
      .Property("InitLoadingView", &InitModule::GetInitLoadingView, "The boot loading view, or nil when closed.")
      .Property("InitMsgBox", &InitModule::GetInitMsgBox, "The boot message box, or nil.");
}

// The readers differ in how they report failure, and a script has to choose by that: GetFileData
// gives an empty result for an unreadable file as well as for a file of zero bytes, while
// GetFileRawData gives nil only for the unreadable one.
void RegisterFileUtils(lua_State* L) {
  // GetFileDataAsync is the one call here that does not finish before it returns: its callback
  // runs on a later frame, so code that needs the bytes belongs inside the callback.
  // WriteStringToFile replaces what the file held, so adding to a file means reading it, joining
  // the texts and writing the result.
  lua::Class<FileUtils>(L, "FileUtils", "Whole-file reads and writes and path joining.")
      .Static("GetFileDataAsync", &FileUtils::GetFileDataAsync,
              "(path, callback) Reads a file (or URL) on a later frame and hands the bytes to callback.")
      .Static("GetFileData", &FileUtils::GetFileData, "(path) The bytes of a file; empty when unreadable.")
      .Static("GetFileRawData", &FileUtils::GetFileRawData, "(path) The bytes of a file, or nil when unreadable.")
      .Static("GetStringFromFile", &FileUtils::GetStringFromFile, "(path) The text of a file, or nil.")
      .Static("WriteStringToFile", &FileUtils::WriteStringToFile, "(path, text) Writes a file whole; false on failure.")
      .Static("CombinePath", &FileUtils::CombinePath, "(a, b) Joins two paths with one \"/\".");
}

// GetMD5, GetTimeStamp and CompareString are cast to the signatures named below, because an
// overloaded name has no single address to bind. If one of those signatures changes in GameTool,
// the cast stops compiling instead of quietly binding another overload.
void RegisterGameTool(lua_State* L) {
  using Md5 = std::string (*)(std::string_view);
  using Stamp = std::int32_t (*)();
  using Compare = std::int32_t (*)(const std::string&, const std::string&);
  // EncryptData, DecryptData, GetIpAddress and GetCRC32 without a class prefix are the adapters at
  // the top, not GameTool's own functions. CaptureScreenshot is shown under GameTool although
  // another class implements it. The three CallAndroidFunc forms are raw since they take any
  // number of string arguments, which a fixed C++ signature cannot express. The Bool and String
  // forms return two values, with a flag ahead of the answer.
  lua::Class<GameTool>(L, "GameTool", "Device, text, cipher, checksum, timing and host-activity helpers.")
      .Constructor<>("Makes an instance (the members are static).")
      .Static("ToU64String", &GameTool::ToU64String, "(value) An integer read as unsigned 64-bit, in decimal.")
      .Static("GetMD5", static_cast<Md5>(&GameTool::GetMD5), "(bytes) The MD5 of bytes, 32 hex digits.")
      .Static("GetMD5FromUtf8", &GameTool::GetMD5FromUtf8, "(text) The MD5 of a text's UTF-8 bytes, 32 hex digits.")
      .Static("EncryptData", &EncryptData,
              "(data, dataLen, seed) The bytes with their first dataLen enciphered by the native cipher.")
      .Static("DecryptData", &DecryptData,
              "(data, dataLen, seed) The bytes with their first dataLen deciphered by the native cipher.")
      .Static("GetDeviceID", &GameTool::GetDeviceID, "The device's identifier.")
      .Static("RunGC", &GameTool::RunGC,
              "Hands the allocator's free memory back to the system (the C++ side has no collected heap).")
      .Static("GetTimeStamp", static_cast<Stamp>(&GameTool::GetTimeStamp), "Seconds since 1970 (UTC).")
      .Static("GetIpAddress", &GetIpAddress, "(hostName) Its IPv4 and IPv6 addresses (nil for a family without one).")
      .Static("CompareString", static_cast<Compare>(&GameTool::CompareString),
              "(a, b) Ordinal comparison: negative, 0 or positive.")
      .Static("GetCRC32", &GetCRC32, "(bytes, len, crc) The resource CRC of the first len bytes, continuing from crc.")
      .Static("StartWatch", &GameTool::StartWatch, "Starts the stopwatch.")
      .Static("StopWatch", &GameTool::StopWatch, "Stops the stopwatch and logs the elapsed time.")
      .Static("GetTimeMs", &GameTool::GetTimeMs, "Milliseconds of a steady clock.")
      .Static("ShowQuitAlert", &GameTool::ShowQuitAlert, "Asks the host to show its quit dialogue.")
      .Static("SetScreenBrightValue", &GameTool::SetScreenBrightValue, "(value) The screen brightness, 0 to 1.")
      .Static("GetScreenBrightValue", &GameTool::GetScreenBrightValue, "The screen brightness, 0 to 1.")
      .Static("GetDevicePerformanceLevel", &GameTool::GetDevicePerformanceLevel,
              "A rough device class; this build always reports 3 (high).")
      .Static("CaptureScreenshot", &GameToolScreenshot::CaptureScreenshot,
              "Saves a screenshot of the next frame under \"/sdcard/DCIM\".")
      .Static("GetNotchHeight", &GameTool::GetNotchHeight,
              "The height of the screen's notch in pixels (0 without one).")
      .Static("CopyToClipboard", &GameTool::CopyToClipboard, "(text) Puts a text on the clipboard.")
      .Raw("CallAndroidFunc", &GameToolLua::CallAndroidFunc,
           "Calls a method of the host activity by name with string arguments.", "funcName: string, ...: string",
           "boolean")
      .Raw("CallAndroidFuncBool", &GameToolLua::CallAndroidFuncBool,
           "Calls a method of the host activity by name; its boolean answer.", "funcName: string, ...: string",
           "boolean, boolean")
      .Raw("CallAndroidFuncString", &GameToolLua::CallAndroidFuncString,
           "Calls a method of the host activity by name; its text answer.", "funcName: string, ...: string",
           "boolean, string");
}

// The text forms are the scripts' (a Lua function takes the body as a string); the byte
// forms would tie with them on every call from Lua and are not exported.
void RegisterHttpRequest(lua_State* L) {
  using Get = void (*)(const std::string&, HttpRequest::HttpLuaCallback, HttpRequest::HttpLuaCallback);
  using Post =
      void (*)(const std::string&, const engine::WebForm&, HttpRequest::HttpLuaCallback, HttpRequest::HttpFailCallback);
  // Both calls return nothing, and the answer comes only through the callbacks, so a script must
  // not expect a result on the next line. The casts choose the overloads that take Lua callbacks,
  // and they must match the types exactly: the GET form uses HttpLuaCallback for success and
  // failure alike, while the POST form takes HttpFailCallback for the failure.
  lua::Class<HttpRequest>(L, "HttpRequest",
                          "HTTP GET and POST requests whose answers come back to Lua functions on a later frame.")
      .Static("CreateGetRequest", static_cast<Get>(&HttpRequest::CreateGetRequest),
              "(url, onSuccess, onFail) Sends a GET; onSuccess gets the body, onFail the error text.")
      .Static("CreatePostRequest", static_cast<Post>(&HttpRequest::CreatePostRequest),
              "(url, form, onSuccess, onFail) Sends a POST of a form; onSuccess gets the body, onFail the error text.")
      .Static("OpenUrlOnDefaultBrowser", &HttpRequest::OpenUrlOnDefaultBrowser,
              "(url) Opens a URL in the system's browser.");
}

// The binding is raw because the type of the result depends on the text: a JSON object becomes a
// table, a number a number, and no single C++ return type covers them.
void RegisterJsonConverter(lua_State* L) {
  // The leading boolean cannot be dropped in favour of testing the value. The text "false" parses
  // correctly and gives true, false, whereas broken text gives false and an error message; only
  // the first result tells the two apart.
  lua::Class<JsonConverter>(L, "JsonConverter", "Turns JSON text into Lua tables.")
      .Raw("ParseJsonToLua_s", &JsonConverterLua::ParseJsonToLua,
           "Parses JSON text into Lua values: true and the value, or false and the error with its position.",
           "json: string", "boolean, any");
}

// ExecuteQuery hands back a row reader: registered without a class table (it is not part
// of the surface), with the members a script needs to walk the rows. Statement parameters
// are a sequence of numbers, strings and nothing else: {1, "name"}.
void RegisterSqliteTool(lua_State* L) {
  // Registered before SqliteTool, whose ExecuteQuery returns this type. Read moves to a row, so it
  // comes before the getters, the first row included: while rows:Read() do ... end, then
  // rows:Close(). Columns count from 0 even though Lua sequences start at 1, so for a FieldCount
  // of 3 the valid columns are 0, 1 and 2. GetValue gives nil for NULL; with the typed getters a
  // script asks IsDBNull first.
  lua::Class<SqliteRowReader>(L, "SqliteRowReader", lua::Hidden{}, "The rows of a query, read one at a time.")
      .Method("Read", &SqliteRowReader::Read, "Moves to the next row; false after the last.")
      .Method("Close", &SqliteRowReader::Close, "Ends the query.")
      .Method("IsClosed", &SqliteRowReader::IsClosed, "The query has ended.")
      .Method("FieldCount", &SqliteRowReader::FieldCount, "The number of columns.")
      .Method("GetName", &SqliteRowReader::GetName, "(column) The name of a column (0-based).")
      .Method("IsDBNull", &SqliteRowReader::IsDBNull, "(column) The column of this row is NULL.")
      .Method("GetInt32", &SqliteRowReader::GetInt32, "(column) The column as a 32-bit integer.")
      .Method("GetInt64", &SqliteRowReader::GetInt64, "(column) The column as a 64-bit integer.")
      .Method("GetDouble", &SqliteRowReader::GetDouble, "(column) The column as a number.")
      .Method("GetString", &SqliteRowReader::GetString, "(column) The column as text.")
      .Method("GetValue", &SqliteRowReader::GetValue, "(column) The column in its own type (nil for NULL).");
  using Cmd = bool (SqliteTool::*)(const std::string&);
  using CmdWith = bool (SqliteTool::*)(const std::string&, const SqlParams&);
  using Query = std::shared_ptr<SqliteRowReader> (SqliteTool::*)(const std::string&);
  using QueryWith = std::shared_ptr<SqliteRowReader> (SqliteTool::*)(const std::string&, const SqlParams&);
  // The constructor only makes a handle, and OpenDB has to succeed before a query or a statement
  // can run. Each operation is bound twice, without and with parameters, and the casts select the
  // member for each. Failure is reported by the result, nil from ExecuteQuery and false from
  // ExecuteCmd, so a script has to check it: a query that merely finds no rows still gives a
  // reader, whose first Read is false.
  lua::Class<SqliteTool>(L, "SqliteTool", "A SQLite database that a script opens, queries and changes.")
      .Constructor<>("Makes a closed database handle.")
      .Method("OpenDB", &SqliteTool::OpenDB, "(path) Opens (or creates) a database; false on failure.")
      .Method("CloseDB", &SqliteTool::CloseDB, "Closes the database.")
      .Method("ExecuteQuery", static_cast<Query>(&SqliteTool::ExecuteQuery),
              "(sql) Runs a query; its rows, or nil on error.")
      .Method("ExecuteQuery", static_cast<QueryWith>(&SqliteTool::ExecuteQuery),
              "(sql, params) Runs a query with bound parameters ({1, \"name\"}); its rows, or nil on error.")
      .Method("ExecuteCmd", static_cast<Cmd>(&SqliteTool::ExecuteCmd), "(sql) Runs a statement; false on error.")
      .Method("ExecuteCmd", static_cast<CmdWith>(&SqliteTool::ExecuteCmd),
              "(sql, params) Runs a statement with bound parameters; false on error.");
}

}  // namespace

// Each entry pairs a name with a registration function taking a lua_State*. A class needs both its
// function and a row here: without the row nothing in this list registers it. Where a class takes
// another as its base, the base's row belongs earlier, which is why the toolkit rows stay at the
// top. A new framework class is best added after them.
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
      {"custom.00.9.0.6.UitkTypes", &RegisterUitkTypes},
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

// Joins the three lists into the whole surface. The result is built anew on each call and belongs
// to the caller.
std::vector<lua::Binding> ExportSurfaceBindings() {
  // The engine list has to stay in front: classes of the custom list name engine types as bases,
  // such as engine::Object for AssetDesc and engine::Component for FPSMonitor and GameClient.
  std::vector<lua::Binding> all = EngineListBindings();
  // The temporary vector lives until the loop ends, so its entries can be taken by reference and
  // moved out. Appending keeps the order inside each list, which the rows of CustomListBindings
  // depend on.
  for (auto& b : TweenListBindings()) all.push_back(std::move(b));
  // Added last, because these classes build on what the lists before them register.
  for (auto& b : CustomListBindings()) all.push_back(std::move(b));
  return all;
}

// The one function here that puts the surface into effect; the others only describe it. It has to
// run before the script manager asks for its bindings.
void RegisterExportSurface() {
  // Only the address of the function is handed over. The list is not built at this point but when
  // the script manager calls the function, so nothing is registered in a Lua state yet when this
  // line returns.
  ScriptManager::SetBindings(&ExportSurfaceBindings);
  ConnectScriptEvents();
}

}  // namespace client
