---@meta
-- Lua API reference: annotations for Lua language servers, generated from the registrations.
-- Do not edit; regenerate instead.

engine = {}
tween = {}
uitk = {}

---@enum engine.AnimatorCullingMode
engine.AnimatorCullingMode = {
  AlwaysAnimate = 0,
  CullUpdateTransforms = 1,
  CullCompletely = 2,
}

---@enum engine.CameraClearFlags
engine.CameraClearFlags = {
  Skybox = 1,
  SolidColor = 2,
  Depth = 3,
  Nothing = 4,
}

---@enum engine.LoadSceneMode
engine.LoadSceneMode = {
  Single = 0,
  Additive = 1,
}

---@enum engine.MoveDirection
engine.MoveDirection = {
  Left = 0,
  Up = 1,
  Right = 2,
  Down = 3,
  None = 4,
}

---@enum engine.NetworkReachability
engine.NetworkReachability = {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
}

---@enum engine.RenderMode
engine.RenderMode = {
  ScreenSpaceOverlay = 0,
  ScreenSpaceCamera = 1,
  WorldSpace = 2,
}

---@enum engine.RuntimePlatform
engine.RuntimePlatform = {
  Android = 0,
  IPhonePlayer = 1,
  LinuxPlayer = 2,
}

---@enum engine.TouchPhase
engine.TouchPhase = {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4,
}

---@enum tween.Ease
tween.Ease = {
  Linear = 0,
  SineIn = 1,
  SineOut = 2,
  SineInOut = 3,
  QuadIn = 4,
  QuadOut = 5,
  QuadInOut = 6,
  CubicIn = 7,
  CubicOut = 8,
  CubicInOut = 9,
  QuartIn = 10,
  QuartOut = 11,
  QuartInOut = 12,
  QuintIn = 13,
  QuintOut = 14,
  QuintInOut = 15,
  ExpoIn = 16,
  ExpoOut = 17,
  ExpoInOut = 18,
  CircIn = 19,
  CircOut = 20,
  CircInOut = 21,
  ElasticIn = 22,
  ElasticOut = 23,
  ElasticInOut = 24,
  BackIn = 25,
  BackOut = 26,
  BackInOut = 27,
  BounceIn = 28,
  BounceOut = 29,
  BounceInOut = 30,
}

---@enum uitk.AlignType
uitk.AlignType = {
  Left = 0,
  Center = 1,
  Right = 2,
}

---@enum uitk.BlendMode
uitk.BlendMode = {
  Normal = 0,
  None = 1,
  Add = 2,
  Multiply = 3,
  Screen = 4,
  Erase = 5,
  Mask = 6,
  Below = 7,
  Off = 8,
  UIModel = 9,
  Custom2 = 10,
  Custom3 = 11,
}

---@enum uitk.ButtonMode
uitk.ButtonMode = {
  Common = 0,
  Check = 1,
  Radio = 2,
}

---@enum uitk.EventType
uitk.EventType = {
  Click = 0,
  ClickLink = 1,
  TouchBegin = 2,
  TouchMove = 3,
  TouchEnd = 4,
  DragStart = 5,
  DragMove = 6,
  DragEnd = 7,
  Drop = 8,
  Changed = 9,
  FocusIn = 10,
  FocusOut = 11,
  Scroll = 12,
  ScrollEnd = 13,
  ClickItem = 14,
  AddedToStage = 15,
  RemovedFromStage = 16,
  GestureBegin = 17,
  GestureAction = 18,
  GestureEnd = 19,
  PositionChanged = 20,
  SizeChanged = 21,
}

---@enum uitk.FillMethod
uitk.FillMethod = {
  None = 0,
  Horizontal = 1,
  Vertical = 2,
  Radial90 = 3,
  Radial180 = 4,
  Radial360 = 5,
}

---@enum uitk.FitScreen
uitk.FitScreen = {
  None = 0,
  FitSize = 1,
  FitWidthAndSetMiddle = 2,
  FitHeightAndSetCenter = 3,
}

---@enum uitk.FlipType
uitk.FlipType = {
  None = 0,
  Horizontal = 1,
  Vertical = 2,
  Both = 3,
}

---@enum uitk.GraphShape
uitk.GraphShape = {
  Empty = 0,
  Rect = 1,
  Ellipse = 2,
}

---@enum uitk.ListLayoutType
uitk.ListLayoutType = {
  SingleColumn = 0,
  SingleRow = 1,
  FlowHorizontal = 2,
  FlowVertical = 3,
}

---@enum uitk.ListSelectionMode
uitk.ListSelectionMode = {
  Single = 0,
  Multiple = 1,
  None = 2,
}

---@enum uitk.LoaderFillType
uitk.LoaderFillType = {
  None = 0,
  Scale = 1,
  ScaleMatchHeight = 2,
  ScaleMatchWidth = 3,
  ScaleFree = 4,
}

---@enum uitk.ObjectKind
uitk.ObjectKind = {
  Object = 0,
  Image = 1,
  Text = 2,
  TextInput = 3,
  Graph = 4,
  Loader = 5,
  Group = 6,
  Component = 7,
  Button = 8,
  ProgressBar = 9,
  Slider = 10,
  ComboBox = 11,
  List = 12,
  Root = 13,
  Container = 14,
}

---@enum uitk.OverflowType
uitk.OverflowType = {
  Visible = 0,
  Hidden = 1,
  Scroll = 2,
}

---@enum uitk.PackageItemType
uitk.PackageItemType = {
  Component = 0,
  Image = 1,
}

---@enum uitk.ProgressTitleType
uitk.ProgressTitleType = {
  Percent = 0,
  ValueAndMax = 1,
  Value = 2,
  Max = 3,
}

---@enum uitk.RenderMode
uitk.RenderMode = {
  ScreenSpaceOverlay = 0,
  ScreenSpaceCamera = 1,
  WorldSpace = 2,
}

---@enum uitk.ScreenMatchMode
uitk.ScreenMatchMode = {
  MatchWidthOrHeight = 0,
  MatchWidth = 1,
  MatchHeight = 2,
}

---@enum uitk.ScrollType
uitk.ScrollType = {
  Horizontal = 0,
  Vertical = 1,
  Both = 2,
}

---@enum uitk.TouchPhase
uitk.TouchPhase = {
  Down = 0,
  Move = 1,
  Up = 2,
}

---@enum uitk.TransitionAction
uitk.TransitionAction = {
  XY = 0,
  Size = 1,
  Scale = 2,
  Pivot = 3,
  Alpha = 4,
  Rotation = 5,
  Color = 6,
  Visible = 7,
  Text = 8,
}

---@enum uitk.VertAlignType
uitk.VertAlignType = {
  Top = 0,
  Middle = 1,
  Bottom = 2,
}

---@class AoiManager
AoiManager = {}

---@return AoiManager
function AoiManager.New() end

---@return AoiManager
function AoiManager.GetInstance() end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@return integer
function AoiManager:AddObj(p1, p2, p3, p4) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@return integer
function AoiManager:AddWatcher(p1, p2, p3, p4, p5) end

function AoiManager:Clear() end

---@param p1 integer
function AoiManager:DelObj(p1) end

---@param p1 integer
function AoiManager:DelWatcher(p1) end

---@param p1 integer
---@param p2 any
function AoiManager:GetAoiZoneObjs(p1, p2) end

---@return string?
function AoiManager:GetWatcherListInfo() end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
function AoiManager:InitAoiInfo(p1, p2, p3, p4) end

---@param p1 any
---@param p2 any
function AoiManager:RegisterLuaHandler(p1, p2) end

function AoiManager:Update() end

---@param p1 integer
---@param p2 integer
---@param p3 integer
function AoiManager:UpdateObj(p1, p2, p3) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
function AoiManager:UpdateWatcher(p1, p2, p3) end

---@class AppDelegate
AppDelegate = {}

---@return AppDelegate
function AppDelegate.New() end

function AppDelegate:Destroy() end

---@return boolean
function AppDelegate:IsFirstEnterGame() end

---@param p1 boolean
function AppDelegate:OnFocus(p1) end

---@param p1 boolean
function AppDelegate:OnPause(p1) end

function AppDelegate:OnQuit() end

function AppDelegate:Start() end

function AppDelegate:Update() end

---@class AppInterface
---@field AddComponent fun(a1: engine.ComponentType): engine.Component (write only, static)
---@field StartCoroutine fun(a1: engine.Routine): engine.RoutineHandle (write only, static)
---@field StopCoroutine fun(a1: engine.RoutineHandle) (write only, static)
AppInterface = {}

---@return AppInterface
function AppInterface.New() end

---@class AssetBundleInfo
local AssetBundleInfo = {}

---@class AssetConfig
---@field PersistentDataPath string (read only, static)
---@field StreamingAssetsPath string (read only, static)
AssetConfig = {}

---@class AssetDesc : engine.Object
---@field AssetName string (read only, static)
---@field Name string (read only, static)
AssetDesc = {}

---@return AssetDesc
function AssetDesc.New() end

---@param p1 string
---@return engine.AudioClip
function AssetDesc:GetAudioClip(p1) end

---@param p1 string
---@return engine.Font
function AssetDesc:GetFont(p1) end

---@param p1 string
---@return engine.GameObjectTemplate
function AssetDesc:GetGameObject(p1) end

---@param p1 string
---@return engine.Material
function AssetDesc:GetMaterial(p1) end

---@param p1 string
---@return engine.Mesh
function AssetDesc:GetMesh(p1) end

---@param p1 string
---@return engine.Object
function AssetDesc:GetObj(p1) end

---@param p1 string
---@return engine.Object
function AssetDesc:GetObject(p1) end

---@param p1 string
---@return engine.TextAsset
function AssetDesc:GetTextAsset(p1) end

---@param p1 string
---@return engine.Texture2D
function AssetDesc:GetTexture(p1) end

function AssetDesc:Init() end

---@class AssetManager
AssetManager = {}

---@return AssetManager
function AssetManager.New() end

---@return AssetManager
function AssetManager.GetInstance() end

---@param p1 string
---@param p2 string
---@return engine.AnimatorController
function AssetManager:GetAnimatorController(p1, p2) end

---@param p1 string
---@param p2 string
---@return AssetDesc
function AssetManager:GetAssetDesc(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.Object
function AssetManager:GetAssetObj(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.AudioClip
function AssetManager:GetAudioClip(p1, p2) end

---@param p1 string
---@return AssetBundleInfo
function AssetManager:GetBundleInfo(p1) end

---@return integer
function AssetManager:GetBundleNum() end

---@return integer
---@return boolean
function AssetManager:GetFinishRequest() end

---@param p1 string
---@param p2 string
---@return engine.Font
function AssetManager:GetFont(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.GameObjectTemplate
function AssetManager:GetGameObject(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.Material
function AssetManager:GetMaterial(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.Mesh
function AssetManager:GetMesh(p1, p2) end

---@param p1 string
---@param p2 string
---@return ModelDesc
function AssetManager:GetModelDesc(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.NavMeshData
function AssetManager:GetNavMeshData(p1, p2) end

---@param p1 string
---@param p2 string
---@return EffectDesc
function AssetManager:GetParticleDesc(p1, p2) end

---@param p1 string
---@return string?
function AssetManager:GetSAssetText(p1) end

---@param p1 string
---@return engine.Texture2D
function AssetManager:GetSAssetTexture(p1) end

---@param p1 string
---@param p2 string
---@return ShaderDesc
function AssetManager:GetShaderDesc(p1, p2) end

---@return integer
function AssetManager:GetTaskNum() end

---@param p1 string
---@param p2 string
---@return engine.TextAsset
function AssetManager:GetTextAsset(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.Texture2D
function AssetManager:GetTexture2D(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3? boolean
---@return integer
function AssetManager:LoadAssetAsync(p1, p2, p3) end

---@param p1 string
---@param p2 string
---@param p3? boolean
---@return integer
function AssetManager:LoadSceneAsync(p1, p2, p3) end

---@param p1 string
---@return integer
function AssetManager:LoadStreamingAssetAsync(p1) end

---@param p1 integer
function AssetManager:SetMaxTaskNum(p1) end

---@param p1 integer
function AssetManager:Unload(p1) end

function AssetManager:UnloadUnusedAsset() end

function AssetManager:InitDependency() end

---@class AssetPathCache
AssetPathCache = {}

---@return AssetPathCache
function AssetPathCache.New() end

---@return AssetPathCache
function AssetPathCache.GetInstance() end

function AssetPathCache:ClearPathCache() end

function AssetPathCache:CloseDB() end

function AssetPathCache:CreateDB() end

function AssetPathCache:DropDB() end

---@param p1 string
---@return string
function AssetPathCache:GetBundlePath(p1) end

---@param p1 string
---@return string?
function AssetPathCache:GetFileCrc(p1) end

---@return string
function AssetPathCache:GetFileListPath() end

function AssetPathCache:InitDB() end

function AssetPathCache:InitFileList() end

---@param p1 string
---@param p2 string
---@param p3 string
---@param p4 integer
---@return boolean
function AssetPathCache:UpdateDBCache(p1, p2, p3, p4) end

---@class ClickEventTriggerListener : engine.Component
---@field _onClick fun(a1: number, a2: number) (write only)
---@field _onLongPress fun(a1: integer) (write only)
---@field _onLongPressEnd fun() (write only)
---@field _onMove fun(a1: number, a2: number) (write only)
---@field _onTouchDown fun(a1: number, a2: number) (write only)
---@field _onTouchUp fun(a1: number, a2: number) (write only)
---@field _passEvent boolean (read/write)
---@field _touchEnabled boolean (read/write)
ClickEventTriggerListener = {}

---@param p1 engine.Transform
---@return ClickEventTriggerListener
function ClickEventTriggerListener.Get(p1) end

function ClickEventTriggerListener:InvokeClick() end

---@param p1 engine.AxisEventData
function ClickEventTriggerListener:OnMove(p1) end

---@param p1 engine.PointerEventData
function ClickEventTriggerListener:OnPointerClick(p1) end

---@param p1 engine.PointerEventData
function ClickEventTriggerListener:OnPointerDown(p1) end

---@param p1 engine.PointerEventData
function ClickEventTriggerListener:OnPointerUp(p1) end

---@param p1 engine.PointerEventData
function ClickEventTriggerListener:PassEvent(p1) end

---@param p1 boolean
function ClickEventTriggerListener:PassEventEnabled(p1) end

---@param p1 boolean
function ClickEventTriggerListener:SetTouchEnabled(p1) end

---@class DragEventTriggerListener : engine.Component
---@field _onDrag fun(a1: number, a2: number) (write only)
---@field _onDragBegin fun(a1: number, a2: number) (write only)
---@field _onDragEnd fun(a1: number, a2: number) (write only)
---@field _touchEnabled boolean (read/write)
DragEventTriggerListener = {}

---@param p1 engine.Transform
---@return DragEventTriggerListener
function DragEventTriggerListener.Get(p1) end

---@param p1 engine.PointerEventData
function DragEventTriggerListener:OnBeginDrag(p1) end

---@param p1 engine.PointerEventData
function DragEventTriggerListener:OnDrag(p1) end

---@param p1 engine.PointerEventData
function DragEventTriggerListener:OnEndDrag(p1) end

---@param p1 boolean
function DragEventTriggerListener:SetTouchEnabled(p1) end

---@class EffectDesc : engine.Object
EffectDesc = {}

---@return EffectDesc
function EffectDesc.New() end

---@return engine.Transform
function EffectDesc:CreateEffectObj() end

---@return number
function EffectDesc:GetLifeTime() end

---@return boolean
function EffectDesc:IsLoop() end

function EffectDesc:GetDependentBundleList() end

---@class EventCamera : engine.Component
---@field LayerMask integer (read only)
EventCamera = {}

---@param p1 boolean
---@param p2 integer
function EventCamera:CheckEventIdle(p1, p2) end

---@param p1 integer
function EventCamera:SetLayerMask(p1) end

---@class EventTriggerListener : engine.Component
---@field _onClick fun() (write only)
---@field _onDrag fun(a1: number, a2: number) (write only)
---@field _onDragBegin fun(a1: number, a2: number) (write only)
---@field _onDragEnd fun(a1: number, a2: number) (write only)
---@field _onMove fun(a1: number, a2: number) (write only)
---@field _onTouchDown fun(a1: number, a2: number) (write only)
---@field _onTouchUp fun(a1: number, a2: number) (write only)
---@field _touchEnabled boolean (read/write)
EventTriggerListener = {}

---@param p1 engine.Transform
---@return EventTriggerListener
function EventTriggerListener.Get(p1) end

function EventTriggerListener:InvokeClick() end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnBeginDrag(p1) end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnDrag(p1) end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnEndDrag(p1) end

---@param p1 engine.AxisEventData
function EventTriggerListener:OnMove(p1) end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnPointerClick(p1) end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnPointerDown(p1) end

---@param p1 engine.PointerEventData
function EventTriggerListener:OnPointerUp(p1) end

---@param p1 boolean
function EventTriggerListener:SetTouchEnabled(p1) end

---@class FPSMonitor : engine.Component
FPSMonitor = {}

---@class FileUtils
FileUtils = {}

---@param p1 string
---@param p2 string
---@return string
function FileUtils.CombinePath(p1, p2) end

---@param p1 string
---@return string
function FileUtils.GetFileData(p1) end

---@param p1 string
---@param p2 fun(a1: string)
function FileUtils.GetFileDataAsync(p1, p2) end

---@param p1 string
---@return string?
function FileUtils.GetFileRawData(p1) end

---@param p1 string
---@return string?
function FileUtils.GetStringFromFile(p1) end

---@param p1 string
---@param p2 string
---@return boolean
function FileUtils.WriteStringToFile(p1, p2) end

---@class GameClient : engine.Component
GameClient = {}

---@class GameConfig
---@field DefaultAnimatorController engine.Object (read/write, static)
---@field DefaultAssetDesc AssetDesc (read/write, static)
---@field HttpSecretKey string (read only, static)
GameConfig = {}

---@return GameConfig
function GameConfig.New() end

---@param p1 string
---@param p2 string
function GameConfig.AddServerConfig(p1, p2) end

function GameConfig.ClearServerConfig() end

---@param p1 string
---@param p2 string
---@return string
function GameConfig.GetClientConfig(p1, p2) end

---@param p1 string
---@param p2 boolean
---@return boolean
function GameConfig.GetClientConfigBool(p1, p2) end

---@param p1 string
---@param p2 integer
---@return integer
function GameConfig.GetClientConfigInt(p1, p2) end

---@return string
function GameConfig.GetRootUrl() end

---@param p1 string
---@return string?
function GameConfig.GetServerConfig(p1) end

---@param p1 string
---@param p2 string
function GameConfig.SetServerConfig(p1, p2) end

---@class GameConstants
---@field DitchIdKey string (read only, static)
---@field GameModeDev string (read only, static)
---@field GameModeKey string (read only, static)
---@field LoadingWords string[] (read only, static)
GameConstants = {}

---@class GameStateMachine
GameStateMachine = {}

---@return GameStateMachine
function GameStateMachine.New() end

---@return GameStateMachine
function GameStateMachine.GetInstance() end

---@param p1 integer
---@param p2 any
function GameStateMachine:AddState(p1, p2) end

---@param p1 integer
function GameStateMachine:ChangeState(p1) end

function GameStateMachine:Update() end

---@class GameTool
GameTool = {}

---@return GameTool
function GameTool.New() end

function GameTool.CaptureScreenshot() end

---@param p1 string
---@param p2 string
---@return integer
function GameTool.CompareString(p1, p2) end

---@param p1 string
function GameTool.CopyToClipboard(p1) end

---@param p1 string
---@param p2 integer
---@param p3 integer
---@return string
function GameTool.DecryptData(p1, p2, p3) end

---@param p1 string
---@param p2 integer
---@param p3 integer
---@return string
function GameTool.EncryptData(p1, p2, p3) end

---@param p1 string
---@param p2 integer
---@param p3 integer
---@return integer
function GameTool.GetCRC32(p1, p2, p3) end

---@return string
function GameTool.GetDeviceID() end

---@return integer
function GameTool.GetDevicePerformanceLevel() end

---@param p1 string
---@return string?
---@return string?
function GameTool.GetIpAddress(p1) end

---@param p1 string
---@return string
function GameTool.GetMD5(p1) end

---@param p1 string
---@return string
function GameTool.GetMD5FromUtf8(p1) end

---@return integer
function GameTool.GetNotchHeight() end

---@return number
function GameTool.GetScreenBrightValue() end

---@return integer
function GameTool.GetTimeMs() end

---@return integer
function GameTool.GetTimeStamp() end

function GameTool.RunGC() end

---@param p1 number
function GameTool.SetScreenBrightValue(p1) end

function GameTool.ShowQuitAlert() end

function GameTool.StartWatch() end

function GameTool.StopWatch() end

---@param p1 integer
---@return string
function GameTool.ToU64String(p1) end

function GameTool:CallAndroidFunc() end

function GameTool:CallAndroidFuncBool() end

function GameTool:CallAndroidFuncString() end

---@class HttpRequest
HttpRequest = {}

---@param p1 string
---@param p2 fun(a1: string)
---@param p3 fun(a1: string)
function HttpRequest.CreateGetRequest(p1, p2, p3) end

---@param p1 string
---@param p2 engine.WebForm
---@param p3 fun(a1: string)
---@param p4 fun(a1: string)
function HttpRequest.CreatePostRequest(p1, p2, p3, p4) end

---@param p1 string
function HttpRequest.OpenUrlOnDefaultBrowser(p1) end

---@class InitLoadingView
local InitLoadingView = {}

---@class InitModule
---@field InitLoadingView InitLoadingView (read only)
---@field InitMsgBox InitMsgBox (read only)
InitModule = {}

---@return InitModule
function InitModule.GetInstance() end

---@return InitModule
function InitModule.New() end

function InitModule:CloseLoadingView() end

---@return InitMsgBox
function InitModule:ShowMsgBox() end

function InitModule:UnloadInitRes() end

---@class InitMsgBox
local InitMsgBox = {}

---@class JsonConverter
JsonConverter = {}

function JsonConverter.ParseJsonToLua() end

---@class LuaProfile
LuaProfile = {}

---@return LuaProfile
function LuaProfile.New() end

---@return LuaProfile
function LuaProfile.GetInstance() end

---@param p1 string
---@param p2 string
function LuaProfile:AddUserData(p1, p2) end

---@return integer
function LuaProfile:GetProfileTime() end

function LuaProfile:Save() end

function LuaProfile:Start() end

function LuaProfile:Stop() end

---@class ModelDesc : engine.Object
ModelDesc = {}

---@return ModelDesc
function ModelDesc.New() end

---@param p1 engine.Transform
---@param p2 engine.Transform
function ModelDesc:ChangeAvatar(p1, p2) end

function ModelDesc:CheckInit() end

---@return engine.Material
function ModelDesc:CreateMaterial() end

---@return engine.Transform
function ModelDesc:CreateModelObj() end

---@param p1 integer
---@return number
function ModelDesc:GetAnimTime(p1) end

---@return string
function ModelDesc:GetMeshObjPath() end

---@return engine.GameObjectTemplate
function ModelDesc:GetModelObj() end

---@return engine.Material
function ModelDesc:GetUIMaterial() end

function ModelDesc:GetDependentBundleList() end

---@class NetManager
---@field NetPtr any (read only)
NetManager = {}

---@return NetManager
function NetManager.New() end

---@return NetManager
function NetManager.GetInstance() end

---@param p1 string
---@param p2 integer
---@return integer
function NetManager:Connect(p1, p2) end

---@param p1 string
---@param p2 integer
---@param p3 integer
---@return integer
function NetManager:ConnectAsyn(p1, p2, p3) end

---@param p1 integer
function NetManager:Disconnect(p1) end

---@param p1 any
---@param p2 any
---@param p3 any
function NetManager:RegisterLuaHandler(p1, p2, p3) end

---@param p1 boolean
---@param p2 integer
---@param p3 integer
function NetManager:SetHeartBeatEnable(p1, p2, p3) end

---@param p1 integer
---@param p2 integer
function NetManager:SetHeartBeatInfo(p1, p2) end

function NetManager:Start() end

function NetManager:Stop() end

function NetManager:Update() end

function NetManager:RegisterLuaProtocal() end

function NetManager:SendProtocal() end

---@class PostEffector : engine.Component
PostEffector = {}

function PostEffector:OnPreRender() end

---@param p1 engine.RenderTexture
---@param p2 engine.RenderTexture
function PostEffector:OnRenderImage(p1, p2) end

---@param p1 fun()
function PostEffector:SetPreRenderCallback(p1) end

---@param p1 fun(a1: engine.RenderTexture, a2: engine.RenderTexture): engine.RenderTexture
function PostEffector:SetRenderImageCallback(p1) end

---@class ResDownloadMgr
---@field DataCurLength integer (read only)
---@field DownloadCurLength integer (read only)
---@field DownloadCurNum integer (read only)
---@field DownloadRate number (read only)
---@field DownloadSecondsLeft number (read only)
---@field DownloadTotalLength integer (read only)
---@field DownloadTotalNum integer (read only)
---@field HasNewFileNeedDownload boolean (read only)
---@field IsCompareFileListFinish boolean (read only)
---@field IsCompareFileListSuccess boolean (read only)
---@field IsGetFileListFinish boolean (read only)
---@field IsGetFileListSuccess boolean (read only)
---@field IsGetVersionFinish boolean (read only)
---@field IsGetVersionSuccess boolean (read only)
---@field LastSpaceFree integer (read only)
---@field LastSpaceNeeded integer (read only)
---@field NewVersion integer (read only)
---@field _getFileListRetryCount integer (read/write)
ResDownloadMgr = {}

---@return ResDownloadMgr
function ResDownloadMgr.GetInstance() end

---@return ResDownloadMgr
function ResDownloadMgr.New() end

---@param p1 string
---@param p2 integer
function ResDownloadMgr:AddPriority(p1, p2) end

---@param p1 string
---@param p2 integer
function ResDownloadMgr:AddPriorityByPath(p1, p2) end

---@param p1 integer
---@return integer
function ResDownloadMgr:GetDownloadLengthByPriority(p1) end

---@return integer
function ResDownloadMgr:GetTotalDownloadLength() end

---@param p1 string
---@return boolean
function ResDownloadMgr:InsertDownloadTask(p1) end

---@param p1 string
---@return boolean
function ResDownloadMgr:NeedDownload(p1) end

---@param p1 integer
function ResDownloadMgr:SetCoroutineNum(p1) end

---@param p1 integer
function ResDownloadMgr:SetCurVersion(p1) end

function ResDownloadMgr:StartCompareFileList() end

---@param p1 integer
function ResDownloadMgr:StartDownload(p1) end

function ResDownloadMgr:StartGetFileList() end

function ResDownloadMgr:StartGetVersion() end

function ResDownloadMgr:GetDownloadList() end

---@class SdkHelper
SdkHelper = {}

---@return SdkHelper
function SdkHelper.New() end

---@return SdkHelper
function SdkHelper.GetInstance() end

---@param p1 string
---@param p2 any
function SdkHelper:DoSdkEvent(p1, p2) end

---@return string
function SdkHelper:GetDitchId() end

---@return string
function SdkHelper:GetSdkTag() end

---@class SdkHelper.SdkEvent
---@field _event string (read/write)
---@field _params table<string, string>? (read/write)
SdkHelper.SdkEvent = {}

---@return SdkHelper.SdkEvent
function SdkHelper.SdkEvent.New() end

---@class ShaderDesc : engine.Object
ShaderDesc = {}

---@return ShaderDesc
function ShaderDesc.New() end

---@param p1 string
---@return engine.Shader
function ShaderDesc:GetShader(p1) end

---@class SqliteRowReader
local SqliteRowReader = {}

function SqliteRowReader:Close() end

---@return integer
function SqliteRowReader:FieldCount() end

---@param p1 integer
---@return number
function SqliteRowReader:GetDouble(p1) end

---@param p1 integer
---@return integer
function SqliteRowReader:GetInt32(p1) end

---@param p1 integer
---@return integer
function SqliteRowReader:GetInt64(p1) end

---@param p1 integer
---@return string
function SqliteRowReader:GetName(p1) end

---@param p1 integer
---@return string
function SqliteRowReader:GetString(p1) end

---@param p1 integer
---@return nil|integer|number|string
function SqliteRowReader:GetValue(p1) end

---@return boolean
function SqliteRowReader:IsClosed() end

---@param p1 integer
---@return boolean
function SqliteRowReader:IsDBNull(p1) end

---@return boolean
function SqliteRowReader:Read() end

---@class SqliteTool
SqliteTool = {}

---@return SqliteTool
function SqliteTool.New() end

function SqliteTool:CloseDB() end

---@param p1 string
---@return boolean
---@overload fun(self: SqliteTool, p1: string, p2: (nil|integer|number|string)[]): boolean
function SqliteTool:ExecuteCmd(p1) end

---@param p1 string
---@return SqliteRowReader
---@overload fun(self: SqliteTool, p1: string, p2: (nil|integer|number|string)[]): SqliteRowReader
function SqliteTool:ExecuteQuery(p1) end

---@param p1 string
---@return boolean
function SqliteTool:OpenDB(p1) end

---@class UIManager
---@field ResolutionSize engine.Vector2 (read/write, static)
---@field UISize engine.Vector2 (read/write, static)
UIManager = {}

---@return UIManager
function UIManager.GetInstance() end

---@return UIManager
function UIManager.New() end

---@param p1 engine.Transform
function UIManager:AddToUIRoot(p1) end

---@param p1 string
function UIManager:AddUIPackage(p1) end

---@param p1 engine.Transform
---@param p2 uitk.GComponent
function UIManager:CloseUIComponent(p1, p2) end

---@param p1 engine.Transform
---@param p2 uitk.GComponent
function UIManager:CloseUIPanel(p1, p2) end

---@param p1 string
---@param p2 string
---@return engine.Transform
---@return uitk.GComponent
function UIManager:CreateUIComponent(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3 integer
---@param p4 integer
---@return engine.Transform
---@return uitk.GComponent
---@return uitk.UIPanel
function UIManager:CreateUIPanel(p1, p2, p3, p4) end

---@return engine.Camera
function UIManager:GetCamera() end

---@param p1 string
---@param p2 string
---@overload fun(self: UIManager, p1: string, p2: string, p3: number)
function UIManager:PlayUIAudio(p1, p2) end

---@param p1 string
function UIManager:RemoveUIPackage(p1) end

---@param p1 engine.GameObject
---@param p2 string
---@return number
---@return number
function UIManager:SetTexture(p1, p2) end

---@class UserRecord
UserRecord = {}

---@return UserRecord
function UserRecord.New() end

---@return UserRecord
function UserRecord.GetInstance() end

function UserRecord:CloseDB() end

---@param p1 string
---@param p2? boolean
---@return boolean
function UserRecord:GetBool(p1, p2) end

---@param p1 string
---@param p2? integer
---@return integer
function UserRecord:GetInt(p1, p2) end

---@param p1 string
---@param p2? string
---@return string
function UserRecord:GetString(p1, p2) end

function UserRecord:InitDB() end

---@param p1 string
---@param p2 boolean
function UserRecord:SetBool(p1, p2) end

---@param p1 string
---@param p2 integer
function UserRecord:SetInt(p1, p2) end

---@param p1 string
---@param p2 string
function UserRecord:SetString(p1, p2) end

---@class VoiceManager
VoiceManager = {}

---@return VoiceManager
function VoiceManager.GetInstance() end

---@return VoiceManager
function VoiceManager.New() end

---@param p1 integer
---@param p2 string
---@param p3 boolean
function VoiceManager:Init(p1, p2, p3) end

---@return boolean
function VoiceManager:IsInitSuccess() end

---@return boolean
function VoiceManager:IsLoginSuccess() end

---@param p1 string
---@param p2 string
---@param p3 string
function VoiceManager:Login(p1, p2, p3) end

function VoiceManager:Logout() end

---@param p1 string
function VoiceManager:PlayFromUrl(p1) end

---@param p1 integer
---@param p2 string
---@return boolean
function VoiceManager:StartRecord(p1, p2) end

function VoiceManager:StopPlay() end

function VoiceManager:StopRecord() end

---@class engine.AnimationClip : engine.Object
---@field frameRate number (read only)
---@field isLooping boolean (read only)
---@field length number (read only)
engine.AnimationClip = {}

---@class engine.Animator : engine.Component
---@field avatar engine.Object (read/write)
---@field controller engine.AnimatorController (read/write)
---@field cullingMode engine.AnimatorCullingMode (read/write)
---@field currentClip engine.AnimationClip (read only)
---@field currentNormalizedTime number (read only)
---@field currentStateHash integer (read only)
---@field lastFadeDuration number (read only)
---@field overrideController engine.AnimatorOverrideController (read/write)
---@field speed number (read/write)
engine.Animator = {}

---@param p1 string
---@return integer
function engine.Animator.StringToHash(p1) end

---@param p1 integer
---@param p2 number
---@param p3? integer
---@param p4? number
---@overload fun(self: engine.Animator, p1: string, p2: number, p3?: integer, p4?: number)
function engine.Animator:CrossFadeInFixedTime(p1, p2, p3, p4) end

---@param p1 integer
---@param p2? integer
---@param p3? number
---@overload fun(self: engine.Animator, p1: string, p2?: integer, p3?: number)
function engine.Animator:Play(p1, p2, p3) end

---@class engine.AnimatorController : engine.Object
engine.AnimatorController = {}

---@class engine.AnimatorOverrideController : engine.Object
---@field runtimeAnimatorController engine.AnimatorController (read only)
engine.AnimatorOverrideController = {}

---@param p1 engine.AnimatorController
---@return engine.AnimatorOverrideController
function engine.AnimatorOverrideController.New(p1) end

---@param p1 string
---@return engine.AnimationClip
function engine.AnimatorOverrideController:GetClip(p1) end

---@param p1 string
---@param p2 engine.AnimationClip
function engine.AnimatorOverrideController:SetClip(p1, p2) end

---@class engine.Application
---@field internetReachability engine.NetworkReachability (read only, static)
---@field platform engine.RuntimePlatform (read only, static)
---@field targetFrameRate integer (read only, static)
engine.Application = {}

function engine.Application.Quit() end

---@class engine.AssetOperation : engine.AsyncOperation
---@field error string (read only)
---@field isSuccess boolean (read only)
engine.AssetOperation = {}

---@class engine.AssetRequest : engine.AssetOperation
---@field asset engine.Object (read only)
engine.AssetRequest = {}

---@class engine.AsyncOperation
---@field allowSceneActivation boolean (read/write)
---@field isDone boolean (read only)
---@field priority integer (read/write)
---@field progress number (read only)
engine.AsyncOperation = {}

---@class engine.AudioClip : engine.Object
---@field channels integer (read only)
---@field frequency integer (read only)
---@field length number (read only)
---@field samples integer (read only)
engine.AudioClip = {}

---@class engine.AudioSource : engine.Component
---@field clip engine.AudioClip (read/write)
---@field isPlaying boolean (read only)
---@field loop boolean (read/write)
---@field playOnAwake boolean (read/write)
---@field time number (read only)
---@field volume number (read/write)
engine.AudioSource = {}

function engine.AudioSource:Play() end

---@param p1 number
function engine.AudioSource:PlayDelayed(p1) end

function engine.AudioSource:Stop() end

---@class engine.AxisEventData
local engine_AxisEventData = {}

---@class engine.BoxCollider : engine.Collider
---@field center engine.Vector3 (read/write)
---@field size engine.Vector3 (read/write)
engine.BoxCollider = {}

---@class engine.Camera : engine.Component
---@field allowHDR boolean (read/write)
---@field allowMSAA boolean (read/write)
---@field backgroundColor engine.Vector4 (read/write)
---@field clearFlags engine.CameraClearFlags (read/write)
---@field cullingMask integer (read/write)
---@field depth number (read/write)
---@field farClipPlane number (read/write)
---@field fieldOfView number (read/write)
---@field nearClipPlane number (read/write)
---@field orthographic boolean (read/write)
---@field orthographicSize number (read/write)
---@field pixelHeight integer (read only)
---@field pixelWidth integer (read only)
---@field targetTexture engine.RenderTexture (read/write)
engine.Camera = {}

---@param p1 integer
---@return boolean
function engine.Camera:CullsLayer(p1) end

---@param p1 engine.Vector3
---@return engine.Vector3
function engine.Camera:ScreenToWorldPoint(p1) end

---@param p1 engine.Vector3
---@return engine.Vector3
function engine.Camera:WorldToScreenPoint(p1) end

---@param p1 number
---@param p2 number
---@return number
---@return number
function engine.Camera:CameraToWorldDir2D(p1, p2) end

---@param p1 number
---@return number
function engine.Camera:GetSceneUIDistance(p1) end

---@param p1 engine.RectTransform
---@param p2 number
---@param p3 number
---@return boolean
function engine.Camera:IsTouchInsideUI(p1, p2, p3) end

---@param p1 engine.Vector3
---@return engine.Ray
---@overload fun(self: engine.Camera, p1: number, p2: number): engine.Ray
function engine.Camera:ScreenPointToRay(p1) end

---@param p1 engine.RectTransform
---@param p2 number
---@param p3 number
---@return number
---@return number
function engine.Camera:ScreenToUIPos(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@return number
---@return number
function engine.Camera:ScreenToWorldPos(p1, p2) end

---@param p1 engine.RenderTexture
function engine.Camera:SetTargetTexture(p1) end

---@param p1 number
function engine.Camera:SetTimeScale(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
---@return number
---@return number
function engine.Camera:WorldToScreenPos(p1, p2, p3) end

---@class engine.Canvas : engine.Component
---@field renderMode engine.RenderMode (read/write)
---@field worldCamera engine.Camera (read/write)
engine.Canvas = {}

---@return engine.Camera
function engine.Canvas:GetWorldCamera() end

---@class engine.CapsuleCollider : engine.Collider
---@field center engine.Vector3 (read/write)
---@field direction integer (read/write)
---@field height number (read/write)
---@field radius number (read/write)
engine.CapsuleCollider = {}

---@class engine.Collider : engine.Component
engine.Collider = {}

---@param p1 engine.Ray
---@param p2 number
---@return boolean
---@return engine.RaycastHit?
function engine.Collider:Raycast(p1, p2) end

---@class engine.Color
---@field a number (read/write)
---@field b number (read/write)
---@field g number (read/write)
---@field r number (read/write)
engine.Color = {}

---@return engine.Color
---@overload fun(p1: number, p2: number, p3: number, p4: number): engine.Color
function engine.Color.New() end

---@class engine.Component : engine.Object
---@field enabled boolean (read/write)
---@field gameObject engine.GameObject (read only)
---@field isActiveAndEnabled boolean (read only)
---@field transform engine.Transform (read only)
engine.Component = {}

---@param p1 string
---@return engine.Component
function engine.Component:GetComponent(p1) end

---@param p1 string
---@return engine.Component[]
function engine.Component:GetComponents(p1) end

function engine.Component:StopAllCoroutines() end

---@param p1 engine.RoutineHandle
function engine.Component:StopCoroutine(p1) end

---@param p1 any
---@return engine.RoutineHandle
function engine.Component:StartCoroutine(p1) end

---@class engine.ComponentType
---@field name string (read only)
engine.ComponentType = {}

---@class engine.Debug
engine.Debug = {}

function engine.Debug.Log() end

function engine.Debug.LogError() end

function engine.Debug.LogWarning() end

---@class engine.EventSystem : engine.Component
---@field current engine.EventSystem (read only, static)
---@field currentSelectedGameObject engine.GameObject (read/write)
engine.EventSystem = {}

---@param p1 engine.MoveDirection
---@return boolean
function engine.EventSystem:SendMove(p1) end

---@class engine.Font : engine.Object
---@field ascent integer (read only)
---@field descent integer (read only)
---@field lineGap integer (read only)
---@field unitsPerEm integer (read only)
engine.Font = {}

---@param p1 integer
---@return boolean
function engine.Font:HasCharacter(p1) end

---@class engine.GUI
engine.GUI = {}

---@param p1 engine.Rect
---@param p2 string
---@param p3 engine.GUIStyle
function engine.GUI.Label(p1, p2, p3) end

---@class engine.GUIStyle
---@field background boolean (read/write)
---@field fontSize integer (read/write)
---@field textColor engine.Color (read/write)
engine.GUIStyle = {}

---@return engine.GUIStyle
function engine.GUIStyle.New() end

---@class engine.GameObject : engine.Object
---@field activeInHierarchy boolean (read only)
---@field activeSelf boolean (read only)
---@field layer integer (read/write)
---@field scene engine.Scene (read only)
---@field transform engine.Transform (read only)
engine.GameObject = {}

---@param p1 string
---@return engine.GameObject
function engine.GameObject.Find(p1) end

---@param p1? string
---@return engine.GameObject
function engine.GameObject.New(p1) end

---@param p1 string
---@return engine.Component
---@overload fun(self: engine.GameObject, p1: engine.ComponentType): engine.Component
function engine.GameObject:AddComponent(p1) end

---@param p1 string
---@return engine.Component
function engine.GameObject:GetComponent(p1) end

---@param p1 string
---@return engine.Component[]
function engine.GameObject:GetComponents(p1) end

---@param p1 boolean
function engine.GameObject:SetActive(p1) end

function engine.GameObject:ClearSkeletonAnimation() end

---@param p1 string
---@param p2 string
---@overload fun(self: engine.GameObject, p1: string, p2: string, p3: string)
---@overload fun(self: engine.GameObject, p1: string, p2: string, p3: string, p4: integer)
function engine.GameObject:PlaySkeletonAnimation(p1, p2) end

function engine.GameObject:Reset() end

---@param p1 integer
---@return integer
---@overload fun(self: engine.GameObject, p1: integer, p2: boolean)
function engine.GameObject:SetLayer(p1) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
function engine.GameObject:SetMapTile(p1, p2, p3) end

---@param p1 engine.Material
function engine.GameObject:SetMaterial(p1) end

---@param p1 engine.Transform
---@param p2 boolean
---@overload fun(self: engine.GameObject, p1: engine.GameObject, p2: boolean)
function engine.GameObject:SetParent(p1, p2) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.GameObject:SetPosition(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.GameObject:SetRotation(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.GameObject:SetScale(p1, p2, p3) end

function engine.GameObject:StopSkeletonAnimation() end

---@class engine.GameObjectTemplate : engine.Object
engine.GameObjectTemplate = {}

---@class engine.Graphic : engine.Component
---@field raycastTarget boolean (read/write)
engine.Graphic = {}

---@class engine.Graphics
engine.Graphics = {}

---@param p1 engine.RenderTexture
---@param p2 engine.RenderTexture
---@return boolean
function engine.Graphics.Blit(p1, p2) end

---@class engine.Input
---@field mousePosition engine.Vector2 (read only, static)
---@field touchCount integer (read only, static)
---@field touchSupported boolean (read only, static)
engine.Input = {}

---@param p1 integer
---@return boolean
function engine.Input.GetMouseButton(p1) end

---@param p1 integer
---@return boolean
function engine.Input.GetMouseButtonDown(p1) end

---@param p1 integer
---@return boolean
function engine.Input.GetMouseButtonUp(p1) end

---@param p1 integer
---@return engine.Touch
function engine.Input.GetTouch(p1) end

---@class engine.LayerMask
engine.LayerMask = {}

---@param p1 integer
---@return string
function engine.LayerMask.LayerToName(p1) end

---@param p1 string
---@return integer
function engine.LayerMask.NameToLayer(p1) end

---@param p1 integer
---@param p2 string
---@return boolean
function engine.LayerMask.SetLayerName(p1, p2) end

function engine.LayerMask.GetMask() end

---@class engine.Material : engine.Object
---@field mainTexture engine.Texture2D (read/write)
---@field renderQueue integer (read/write)
---@field shader engine.Shader (read/write)
---@field shaderKeywords string[] (read only)
---@field shaderName string (read/write)
engine.Material = {}

---@param p1 engine.Shader
---@return engine.Material
---@overload fun(p1: engine.Material): engine.Material
function engine.Material.New(p1) end

---@param p1 string
function engine.Material:DisableKeyword(p1) end

---@param p1 string
function engine.Material:EnableKeyword(p1) end

---@param p1 integer
---@return engine.Vector4
---@overload fun(self: engine.Material, p1: string): engine.Vector4
function engine.Material:GetColor(p1) end

---@param p1 integer
---@return number
---@overload fun(self: engine.Material, p1: string): number
function engine.Material:GetFloat(p1) end

---@param p1 integer
---@return integer
---@overload fun(self: engine.Material, p1: string): integer
function engine.Material:GetInt(p1) end

---@param p1 integer
---@return engine.Texture2D
---@overload fun(self: engine.Material, p1: string): engine.Texture2D
function engine.Material:GetTexture(p1) end

---@param p1 integer
---@return engine.Vector4
---@overload fun(self: engine.Material, p1: string): engine.Vector4
function engine.Material:GetVector(p1) end

---@param p1 integer
---@return boolean
---@overload fun(self: engine.Material, p1: string): boolean
function engine.Material:HasProperty(p1) end

---@param p1 string
---@return boolean
function engine.Material:IsKeywordEnabled(p1) end

---@param p1 integer
---@param p2 engine.Vector4
---@overload fun(self: engine.Material, p1: string, p2: engine.Vector4)
function engine.Material:SetColor(p1, p2) end

---@param p1 integer
---@param p2 number
---@overload fun(self: engine.Material, p1: string, p2: number)
function engine.Material:SetFloat(p1, p2) end

---@param p1 integer
---@param p2 integer
---@overload fun(self: engine.Material, p1: string, p2: integer)
function engine.Material:SetInt(p1, p2) end

---@param p1 integer
---@param p2 engine.Texture2D
---@overload fun(self: engine.Material, p1: string, p2: engine.Texture2D)
function engine.Material:SetTexture(p1, p2) end

---@param p1 integer
---@param p2 engine.Vector4
---@overload fun(self: engine.Material, p1: string, p2: engine.Vector4)
function engine.Material:SetVector(p1, p2) end

---@class engine.Mesh : engine.Object
---@field boundsMax engine.Vector3 (read only)
---@field boundsMin engine.Vector3 (read only)
---@field normals engine.Vector3[] (read only)
---@field triangles integer[] (read only)
---@field uv engine.Vector2[] (read only)
---@field vertices engine.Vector3[] (read only)
engine.Mesh = {}

---@return engine.Mesh
function engine.Mesh.New() end

function engine.Mesh:Clear() end

function engine.Mesh:RecalculateBounds() end

---@param p1 engine.Vector3[]
---@return boolean
function engine.Mesh:SetNormals(p1) end

---@param p1 integer[]
---@return boolean
function engine.Mesh:SetTriangles(p1) end

---@param p1 engine.Vector2[]
---@return boolean
function engine.Mesh:SetUVs(p1) end

---@param p1 engine.Vector3[]
---@return boolean
function engine.Mesh:SetVertices(p1) end

---@class engine.MeshFilter : engine.Component
---@field mesh engine.Mesh (read/write)
---@field sharedMesh engine.Mesh (read/write)
engine.MeshFilter = {}

---@class engine.MeshRenderer : engine.Component
---@field sharedMaterial engine.Material (read/write)
---@field sharedMaterials engine.Material[] (read/write)
engine.MeshRenderer = {}

---@class engine.NavMesh
---@field AllAreas integer (read only, static)
engine.NavMesh = {}

---@param p1 engine.NavMeshData
---@return engine.NavMeshDataInstance
---@return string
function engine.NavMesh.AddNavMeshData(p1) end

---@param p1 engine.NavMeshDataInstance
function engine.NavMesh.RemoveNavMeshData(p1) end

function engine.NavMesh.CalculatePath() end

function engine.NavMesh.DirectlyReachable() end

function engine.NavMesh.SamplePosition() end

---@class engine.NavMeshData : engine.Object
engine.NavMeshData = {}

---@class engine.NavMeshDataInstance
---@field valid boolean (read only)
engine.NavMeshDataInstance = {}

---@return engine.NavMeshDataInstance
function engine.NavMeshDataInstance.New() end

function engine.NavMeshDataInstance:Remove() end

---@class engine.Object
---@field name string (read/write)
engine.Object = {}

---@param p1 engine.GameObject
function engine.Object.DontDestroyOnLoad(p1) end

---@param p1 engine.GameObjectTemplate
---@return engine.GameObject
---@overload fun(p1: engine.GameObjectTemplate, p2: engine.Transform): engine.GameObject
function engine.Object.Instantiate(p1) end

---@return integer
function engine.Object:GetInstanceID() end

function engine.Object.Destroy() end

---@class engine.ParticleSystem : engine.Component
---@field isPaused boolean (read only)
---@field isPlaying boolean (read only)
---@field isStopped boolean (read only)
---@field main engine.ParticleSystem.MainModule (read only)
---@field time number (read only)
engine.ParticleSystem = {}

---@param p1? boolean
function engine.ParticleSystem:Pause(p1) end

---@param p1? boolean
function engine.ParticleSystem:Play(p1) end

---@param p1 number
---@param p2? boolean
---@param p3? boolean
function engine.ParticleSystem:Simulate(p1, p2, p3) end

---@param p1? boolean
function engine.ParticleSystem:Stop(p1) end

---@class engine.ParticleSystem.MainModule
---@field duration number (read/write)
---@field loop boolean (read/write)
---@field simulationSpeed number (read/write)
local engine_ParticleSystem_MainModule = {}

---@class engine.Physics
---@field DefaultRaycastLayers integer (read only, static)
---@field Infinity number (read only, static)
engine.Physics = {}

---@param p1 engine.Ray
---@param p2? number
---@param p3? integer
---@return boolean
---@return engine.RaycastHit?
function engine.Physics.Raycast(p1, p2, p3) end

---@param p1 engine.Ray
---@param p2? number
---@param p3? integer
---@return engine.RaycastHit[]
function engine.Physics.RaycastAll(p1, p2, p3) end

---@class engine.PhysicsRaycaster : engine.Component
---@field eventCamera engine.Camera (read only)
---@field eventMask integer (read/write)
engine.PhysicsRaycaster = {}

---@param p1 integer
function engine.PhysicsRaycaster:SetEventMask(p1) end

---@class engine.PlayerPrefs
engine.PlayerPrefs = {}

function engine.PlayerPrefs.DeleteAll() end

---@param p1 string
function engine.PlayerPrefs.DeleteKey(p1) end

---@param p1 string
---@param p2? number
---@return number
function engine.PlayerPrefs.GetFloat(p1, p2) end

---@param p1 string
---@param p2? integer
---@return integer
function engine.PlayerPrefs.GetInt(p1, p2) end

---@param p1 string
---@param p2? string
---@return string
function engine.PlayerPrefs.GetString(p1, p2) end

---@param p1 string
---@return boolean
function engine.PlayerPrefs.HasKey(p1) end

---@return boolean
function engine.PlayerPrefs.Save() end

---@param p1 string
---@param p2 number
function engine.PlayerPrefs.SetFloat(p1, p2) end

---@param p1 string
---@param p2 integer
function engine.PlayerPrefs.SetInt(p1, p2) end

---@param p1 string
---@param p2 string
function engine.PlayerPrefs.SetString(p1, p2) end

---@class engine.PointerEventData
local engine_PointerEventData = {}

---@class engine.Quaternion
---@field identity engine.Quaternion (read only, static)
---@field eulerAngles engine.Vector3 (read only)
---@field w number (read/write)
---@field x number (read/write)
---@field y number (read/write)
---@field z number (read/write)
engine.Quaternion = {}

---@param p1 number
---@param p2 number
---@param p3 number
---@return engine.Quaternion
function engine.Quaternion.Euler(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@return engine.Quaternion
function engine.Quaternion.New(p1, p2, p3, p4) end

---@class engine.Ray
---@field direction engine.Vector3 (read/write)
---@field origin engine.Vector3 (read/write)
engine.Ray = {}

---@param p1 engine.Vector3
---@param p2 engine.Vector3
---@return engine.Ray
function engine.Ray.New(p1, p2) end

---@param p1 number
---@return engine.Vector3
function engine.Ray:GetPoint(p1) end

---@class engine.RaycastHit
---@field collider engine.Collider (read only)
---@field distance number (read/write)
---@field normal engine.Vector3 (read/write)
---@field point engine.Vector3 (read/write)
---@field transform engine.Transform (read only)
engine.RaycastHit = {}

---@class engine.Rect
---@field height number (read/write)
---@field width number (read/write)
---@field x number (read/write)
---@field y number (read/write)
engine.Rect = {}

---@return engine.Rect
---@overload fun(p1: number, p2: number, p3: number, p4: number): engine.Rect
function engine.Rect.New() end

---@param p1 engine.Vector2
---@return boolean
function engine.Rect:Contains(p1) end

---@class engine.RectTransform : engine.Component
---@field pivot engine.Vector2 (read/write)
---@field rect engine.Rect (read only)
---@field sizeDelta engine.Vector2 (read/write)
engine.RectTransform = {}

---@class engine.RectTransformUtility
engine.RectTransformUtility = {}

---@param p1 engine.RectTransform
---@param p2 engine.Vector2
---@param p3 engine.Camera
---@return boolean
function engine.RectTransformUtility.RectangleContainsScreenPoint(p1, p2, p3) end

---@param p1 engine.RectTransform
---@param p2 engine.Vector2
---@param p3 engine.Camera
---@return boolean
---@return engine.Vector2?
function engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(p1, p2, p3) end

---@param p1 engine.Camera
---@param p2 engine.Vector3
---@return engine.Vector2
function engine.RectTransformUtility.WorldToScreenPoint(p1, p2) end

---@class engine.RenderTexture : engine.Object
---@field active engine.RenderTexture (read/write, static)
---@field height integer (read only)
---@field width integer (read only)
engine.RenderTexture = {}

---@param p1 integer
---@param p2 integer
---@return engine.RenderTexture
function engine.RenderTexture.New(p1, p2) end

---@param p1 engine.Vector4
function engine.RenderTexture:Fill(p1) end

---@param p1 integer
---@param p2 integer
---@return integer
---@return integer
---@return integer
---@return integer
function engine.RenderTexture:GetPixel(p1, p2) end

---@param p1 integer
---@param p2 integer
---@return boolean
function engine.RenderTexture:Resize(p1, p2) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@param p6 integer
function engine.RenderTexture:SetPixel(p1, p2, p3, p4, p5, p6) end

---@class engine.Resources
engine.Resources = {}

---@param p1 string
---@return boolean
function engine.Resources.Exists(p1) end

---@param p1 string
---@param p2? string
---@return engine.Object
function engine.Resources.Load(p1, p2) end

---@param p1 string
---@param p2? string
---@return engine.AssetRequest
function engine.Resources.LoadAsync(p1, p2) end

---@return engine.AssetOperation
function engine.Resources.UnloadUnusedAssets() end

---@class engine.Routine
engine.Routine = {}

---@return boolean
function engine.Routine:IsValid() end

---@class engine.RoutineHandle
---@field id integer (read only)
engine.RoutineHandle = {}

---@return engine.RoutineHandle
function engine.RoutineHandle.New() end

---@return boolean
function engine.RoutineHandle:IsValid() end

---@class engine.Scene : engine.Object
---@field isLoaded boolean (read only)
---@field path string (read only)
---@field rootCount integer (read only)
engine.Scene = {}

---@return engine.GameObject[]
function engine.Scene:GetRootGameObjects() end

---@class engine.SceneManager
---@field sceneCount integer (read only, static)
engine.SceneManager = {}

---@return engine.Scene
function engine.SceneManager.GetActiveScene() end

---@param p1 integer
---@return engine.Scene
function engine.SceneManager.GetSceneAt(p1) end

---@param p1 string
---@return engine.Scene
function engine.SceneManager.GetSceneByName(p1) end

---@param p1 string
---@return engine.Scene
function engine.SceneManager.GetSceneByPath(p1) end

---@param p1 string
---@param p2? engine.LoadSceneMode
---@return engine.SceneOperation
function engine.SceneManager.LoadSceneAsync(p1, p2) end

---@param p1 engine.Scene
---@return boolean
function engine.SceneManager.SetActiveScene(p1) end

---@param p1 string
---@return engine.SceneOperation
---@overload fun(p1: engine.Scene): engine.SceneOperation
function engine.SceneManager.UnloadSceneAsync(p1) end

---@class engine.SceneOperation : engine.AssetOperation
---@field scene engine.Scene (read only)
engine.SceneOperation = {}

---@class engine.Screen
---@field brightness number (read/write, static)
---@field dpi number (read only, static)
---@field height integer (read only, static)
---@field sleepTimeout integer (read/write, static)
---@field width integer (read only, static)
engine.Screen = {}

---@class engine.Selectable : engine.Component
---@field interactable boolean (read/write)
engine.Selectable = {}

---@class engine.Shader : engine.Object
---@field keywords string[] (read only)
---@field renderQueue integer (read only)
engine.Shader = {}

---@param p1 integer
---@return string
function engine.Shader.PropertyName(p1) end

---@param p1 string
---@return integer
function engine.Shader.PropertyToID(p1) end

---@class engine.SleepTimeout
---@field NeverSleep integer (read only, static)
---@field SystemSetting integer (read only, static)
engine.SleepTimeout = {}

---@class engine.SphereCollider : engine.Collider
---@field center engine.Vector3 (read/write)
---@field radius number (read/write)
engine.SphereCollider = {}

---@class engine.TextAsset : engine.Object
---@field bytes string (read only)
---@field text string (read only)
engine.TextAsset = {}

---@class engine.Texture2D : engine.Object
---@field height integer (read only)
---@field width integer (read only)
engine.Texture2D = {}

---@param p1 integer
---@param p2 integer
---@return engine.Texture2D
function engine.Texture2D.New(p1, p2) end

---@param p1 integer
---@param p2 integer
---@return integer
---@return integer
---@return integer
---@return integer
function engine.Texture2D:GetPixel(p1, p2) end

---@param p1 string
---@return boolean
---@return string
function engine.Texture2D:LoadImage(p1) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@param p6 integer
function engine.Texture2D:SetPixel(p1, p2, p3, p4, p5, p6) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@param p6 integer
function engine.Texture2D:ReadPixels(p1, p2, p3, p4, p5, p6) end

---@class engine.Time
---@field deltaTime number (read only, static)
---@field frameCount integer (read only, static)
---@field realtimeSinceStartup number (read only, static)
---@field time number (read only, static)
---@field timeAsDouble number (read only, static)
---@field timeScale number (read/write, static)
---@field unscaledDeltaTime number (read only, static)
---@field unscaledTime number (read only, static)
engine.Time = {}

---@class engine.Touch
---@field deltaPosition engine.Vector2 (read only)
---@field fingerId integer (read only)
---@field phase engine.TouchPhase (read only)
---@field position engine.Vector2 (read only)
engine.Touch = {}

---@class engine.Transform : engine.Component
---@field childCount integer (read only)
---@field eulerAngles engine.Vector3 (read/write)
---@field forward engine.Vector3 (read only)
---@field localPosition engine.Vector3 (read/write)
---@field localRotation engine.Quaternion (read/write)
---@field localScale engine.Vector3 (read/write)
---@field parent engine.Transform (read/write)
---@field position engine.Vector3 (read/write)
---@field right engine.Vector3 (read only)
---@field rotation engine.Quaternion (read/write)
---@field up engine.Vector3 (read only)
engine.Transform = {}

---@param p1 string
---@return engine.Transform
function engine.Transform:Find(p1) end

---@param p1 integer
---@return engine.Transform
function engine.Transform:GetChild(p1) end

---@param p1 engine.Vector3
---@return engine.Vector3
function engine.Transform:InverseTransformPoint(p1) end

---@param p1 engine.Transform
---@overload fun(self: engine.Transform, p1: engine.Transform, p2: boolean)
function engine.Transform:SetParent(p1) end

---@param p1 engine.Vector3
---@return engine.Vector3
function engine.Transform:TransformPoint(p1) end

---@param p1 fun(a1: number, a2: number)
function engine.Transform:AddBoxClickEventListener(p1) end

---@param p1 fun(a1: number, a2: number, a3: number)
function engine.Transform:AddBoxEventListener(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@param p5 number
---@param p6 fun(a1: number, a2: number, a3: number)
function engine.Transform:AddCapsuleEventListener(p1, p2, p3, p4, p5, p6) end

---@param p1 engine.Transform
---@return boolean
---@overload fun(self: engine.Transform, p1: engine.Transform, p2: string): boolean
function engine.Transform:AddChild(p1) end

---@param p1 number
---@param p2 fun(a1: number, a2: number)
function engine.Transform:AddSphereClickEventListener(p1, p2) end

---@param p1 number
---@param p2 fun(a1: number, a2: number, a3: number)
function engine.Transform:AddSphereEventListener(p1, p2) end

function engine.Transform:ClearAllChild() end

function engine.Transform:ClearSkeletonAnimation() end

---@param p1 number
---@param p2 number
---@param p3 boolean
---@return tween.Tweener?
function engine.Transform:DOAlphaF(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@param p5 boolean
---@return tween.Tweener?
function engine.Transform:DOColor(p1, p2, p3, p4, p5) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@return tween.Tweener
function engine.Transform:DOLookAt(p1, p2, p3, p4) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@param p5 boolean
---@return tween.Tweener
function engine.Transform:DOMove(p1, p2, p3, p4, p5) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@param p5 boolean
---@return tween.Tweener
function engine.Transform:DOMoveDelta(p1, p2, p3, p4, p5) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 boolean
---@return tween.Tweener?
function engine.Transform:DOMoveDeltaUI(p1, p2, p3, p4) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 boolean
---@return tween.Tweener?
function engine.Transform:DOMoveUI(p1, p2, p3, p4) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@return tween.Tweener
function engine.Transform:DORotate(p1, p2, p3, p4) end

---@param p1 number
---@param p2 number
---@return tween.Tweener?
function engine.Transform:DORotateUI(p1, p2) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 boolean
---@return tween.Tweener?
function engine.Transform:DOScaleUI(p1, p2, p3, p4) end

---@param p1 string
---@param p2 string
---@param p3? number
---@param p4? integer
---@return tween.Tweener?
function engine.Transform:DOSpriteAnimation(p1, p2, p3, p4) end

function engine.Transform:DisablePostEffect() end

---@return PostEffector
function engine.Transform:EnablePostEffect() end

---@return number
function engine.Transform:GetAudioClipLength() end

---@return number
---@return number
---@return number
function engine.Transform:GetGlobalPosition() end

---@return number
---@return number
---@return number
function engine.Transform:GetGlobalRotation() end

---@return number
---@return number
---@return number
function engine.Transform:GetPosition() end

---@return number
---@return number
---@return number
function engine.Transform:GetRotation() end

---@return number
---@return number
---@return number
function engine.Transform:GetScale() end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:InvokeEventCallback(p1, p2, p3) end

---@return boolean
function engine.Transform:IsAnimationEnd() end

---@param p1 tween.Tweener
---@param p2 boolean
function engine.Transform:KillTweener(p1, p2) end

function engine.Transform:PauseEffect() end

---@param p1 integer
---@param p2 number
---@param p3 number
function engine.Transform:PlayAnimation(p1, p2, p3) end

---@param p1 string
---@param p2 string
---@param p3 number
---@param p4 boolean
function engine.Transform:PlayAudio(p1, p2, p3, p4) end

---@param p1 number
function engine.Transform:PlayEffect(p1) end

---@param p1 string
---@param p2 string
---@param p3? string
---@param p4? integer
function engine.Transform:PlaySkeletonAnimation(p1, p2, p3, p4) end

function engine.Transform:RemoveColliderClickEventListener() end

function engine.Transform:RemoveEventListener() end

---@param p1 integer
---@param p2 number
---@param p3 number
function engine.Transform:ReplayAnimation(p1, p2, p3) end

---@param p1 number
function engine.Transform:ReplayEffect(p1) end

function engine.Transform:ResetPRS() end

---@param p1 integer
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@param p6 integer
---@param p7 integer
---@param p8 integer
---@param p9 number
---@param p10 number
function engine.Transform:RimLightTo(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10) end

---@param p1 boolean
function engine.Transform:SetAlwaysAnimate(p1) end

---@param p1 engine.AnimatorController
function engine.Transform:SetAnimatorController(p1) end

---@param p1 boolean
function engine.Transform:SetAnimatorEnabled(p1) end

---@param p1 number
function engine.Transform:SetAudioVolume(p1) end

---@param p1 engine.Transform
function engine.Transform:SetBillboardCamera(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetBoxColliderCenter(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetBoxColliderSize(p1, p2, p3) end

---@param p1 number
---@param p2 number
function engine.Transform:SetCapsuleCollider(p1, p2) end

---@param p1 boolean
function engine.Transform:SetEffectActive(p1) end

---@param p1 boolean
function engine.Transform:SetFollowEnable(p1) end

---@param p1 engine.Transform
---@overload fun(self: engine.Transform, p1: engine.Transform, p2: boolean, p3: boolean)
function engine.Transform:SetFollowTarget(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetFollowTargetOffset(p1, p2, p3) end

---@param p1 number
function engine.Transform:SetFov(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetGlobalPosition(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetGlobalRotation(p1, p2, p3) end

---@param p1 boolean
function engine.Transform:SetGray(p1) end

---@param p1 integer
---@return integer
---@overload fun(self: engine.Transform, p1: integer, p2: boolean): integer
function engine.Transform:SetLayer(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetLookAt(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetLookDir(p1, p2, p3) end

---@param p1 engine.Material
function engine.Transform:SetMainMaterial(p1) end

---@param p1 integer
---@param p2 integer
---@param p3 integer
function engine.Transform:SetMapTile(p1, p2, p3) end

---@param p1 engine.Material
function engine.Transform:SetMaterial(p1) end

---@param p1 string
---@param p2 string
---@return boolean
function engine.Transform:SetMiniMap(p1, p2) end

---@param p1 boolean
function engine.Transform:SetOcclusion(p1) end

---@param p1 number
---@param p2 number
function engine.Transform:SetPivot(p1, p2) end

---@param p1 number
function engine.Transform:SetPivotX(p1) end

---@param p1 number
function engine.Transform:SetPivotY(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetPosition(p1, p2, p3) end

---@param p1 number
function engine.Transform:SetPositionX(p1) end

---@param p1 number
function engine.Transform:SetPositionY(p1) end

---@param p1 number
function engine.Transform:SetPositionZ(p1) end

---@param p1 boolean
---@param p2 integer
---@param p3 integer
---@param p4 integer
---@param p5 integer
---@param p6 number
function engine.Transform:SetRimLight(p1, p2, p3, p4, p5, p6) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetRotation(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function engine.Transform:SetScale(p1, p2, p3) end

---@param p1 boolean
function engine.Transform:SetShadow(p1) end

---@param p1 engine.Material
function engine.Transform:SetSharedMaterial(p1) end

---@param p1 boolean
function engine.Transform:SetTouchEnabled(p1) end

---@param p1 boolean
function engine.Transform:SetTouchable(p1) end

---@param p1 boolean
function engine.Transform:SetTransparent(p1) end

---@param p1 boolean
function engine.Transform:SetVisible(p1) end

function engine.Transform:StopAudio() end

function engine.Transform:StopSkeletonAnimation() end

---@param p1 engine.Canvas
---@return number
---@return number
function engine.Transform:TransformToCanvasLocalPosition(p1) end

---@class engine.Vector2
---@field x number (read/write)
---@field y number (read/write)
engine.Vector2 = {}

---@return engine.Vector2
---@overload fun(p1: number, p2: number): engine.Vector2
function engine.Vector2.New() end

---@class engine.Vector3
---@field forward engine.Vector3 (read only, static)
---@field one engine.Vector3 (read only, static)
---@field right engine.Vector3 (read only, static)
---@field up engine.Vector3 (read only, static)
---@field zero engine.Vector3 (read only, static)
---@field magnitude number (read only)
---@field normalized engine.Vector3 (read only)
---@field x number (read/write)
---@field y number (read/write)
---@field z number (read/write)
engine.Vector3 = {}

---@return engine.Vector3
---@overload fun(p1: number, p2: number, p3: number): engine.Vector3
function engine.Vector3.New() end

---@param p1 engine.Vector3
---@param p2 engine.Vector3
---@return engine.Vector3
function engine.Vector3.Cross(p1, p2) end

---@param p1 engine.Vector3
---@param p2 engine.Vector3
---@return number
function engine.Vector3.Distance(p1, p2) end

---@param p1 engine.Vector3
---@param p2 engine.Vector3
---@return number
function engine.Vector3.Dot(p1, p2) end

---@param p1 engine.Vector3
---@param p2 engine.Vector3
---@param p3 number
---@return engine.Vector3
function engine.Vector3.Lerp(p1, p2, p3) end

---@class engine.Vector4
---@field a number (read/write)
---@field b number (read/write)
---@field g number (read/write)
---@field r number (read/write)
---@field w number (read/write)
---@field x number (read/write)
---@field y number (read/write)
---@field z number (read/write)
engine.Vector4 = {}

---@return engine.Vector4
---@overload fun(p1: number, p2: number, p3: number, p4: number): engine.Vector4
function engine.Vector4.New() end

---@class engine.WaitForEndOfFrame
engine.WaitForEndOfFrame = {}

---@return engine.WaitForEndOfFrame
function engine.WaitForEndOfFrame.New() end

---@class engine.WaitForSeconds
---@field seconds number (read/write)
engine.WaitForSeconds = {}

---@param p1 number
---@return engine.WaitForSeconds
function engine.WaitForSeconds.New(p1) end

---@class engine.WaitUntil
engine.WaitUntil = {}

---@param p1 fun(): boolean
---@return engine.WaitUntil
function engine.WaitUntil.New(p1) end

---@class engine.WebForm
engine.WebForm = {}

---@return engine.WebForm
function engine.WebForm.New() end

---@param p1 string
---@param p2 string
function engine.WebForm:AddField(p1, p2) end

---@class tween.Tween
tween.Tween = {}

---@return integer
function tween.Tween.ActiveCount() end

---@param p1 number
---@param p2 any
---@return tween.Tweener
function tween.Tween.DelayedCall(p1, p2) end

---@param p1 engine.Object
---@return boolean
function tween.Tween.IsTweening(p1) end

---@param p1 engine.Object
---@param p2? boolean
function tween.Tween.Kill(p1, p2) end

---@param p1? boolean
function tween.Tween.KillAll(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
---@return tween.Tweener
---@overload fun(p1: engine.Vector2, p2: engine.Vector2, p3: number): tween.Tweener
---@overload fun(p1: engine.Vector3, p2: engine.Vector3, p3: number): tween.Tweener
---@overload fun(p1: engine.Vector4, p2: engine.Vector4, p3: number): tween.Tweener
---@overload fun(p1: any, p2: any, p3: number, p4: number): tween.Tweener
---@overload fun(p1: any, p2: any, p3: number, p4: number, p5: number): tween.Tweener
---@overload fun(p1: any, p2: any, p3: number, p4: number, p5: number, p6: number): tween.Tweener
---@overload fun(p1: any, p2: any, p3: number, p4: number, p5: number, p6: number, p7: number): tween.Tweener
function tween.Tween.To(p1, p2, p3) end

---@class tween.Tweener
tween.Tweener = {}

---@return integer
function tween.Tweener:CompletedCycles() end

---@return number
function tween.Tweener:Delay() end

---@return number
function tween.Tweener:Duration() end

---@return number
function tween.Tweener:Elapsed() end

---@return number
---@return number
---@return number
---@return number
function tween.Tweener:GetValue() end

---@return boolean
function tween.Tweener:IsActive() end

---@return boolean
function tween.Tweener:IsPlaying() end

---@param p1? boolean
function tween.Tweener:Kill(p1) end

---@return number
function tween.Tweener:NormalizedTime() end

---@param p1 any
---@return tween.Tweener
function tween.Tweener:OnComplete(p1) end

---@param p1 any
---@return tween.Tweener
function tween.Tweener:OnRepeat(p1) end

---@param p1 any
---@return tween.Tweener
function tween.Tweener:OnUpdate(p1) end

---@return tween.Tweener
function tween.Tweener:Pause() end

---@return tween.Tweener
function tween.Tweener:Play() end

---@param p1 number
---@return tween.Tweener
function tween.Tweener:SetDelay(p1) end

---@param p1 integer
---@return tween.Tweener
function tween.Tweener:SetEase(p1) end

---@param p1 integer
---@param p2? boolean
---@return tween.Tweener
function tween.Tweener:SetRepeat(p1, p2) end

---@param p1 engine.Object
---@return tween.Tweener
function tween.Tweener:SetTarget(p1) end

---@param p1 number
---@return tween.Tweener
function tween.Tweener:SetTimeScale(p1) end

---@class uitk.Controller
---@field name string (read only)
---@field pageCount integer (read only)
---@field pages string[] (read only)
---@field parent uitk.GComponent (read only)
---@field previousIndex integer (read only)
---@field previousPage string? (read only)
---@field selectedIndex integer (read/write)
---@field selectedPage string? (read/write)
uitk.Controller = {}

---@param p1 string
---@return integer
function uitk.Controller:GetPageIndex(p1) end

---@return boolean
function uitk.Controller:IsValid() end

---@class uitk.DragDropManager
---@field dragAgent uitk.GLoader (read only, static)
---@field dragging boolean (read only, static)
uitk.DragDropManager = {}

function uitk.DragDropManager.Cancel() end

---@param p1 uitk.GObject
---@param p2 string
---@param p3? engine.Object
---@param p4? integer
function uitk.DragDropManager.StartDrag(p1, p2, p3, p4) end

---@class uitk.FontManager
uitk.FontManager = {}

---@param p1 string
---@return boolean
function uitk.FontManager.HasFont(p1) end

---@param p1 string
---@param p2 engine.Object
---@param p3? string
function uitk.FontManager.RegisterFont(p1, p2, p3) end

---@param p1 string
function uitk.FontManager.UnregisterFont(p1) end

---@class uitk.GButton : uitk.GComponent
---@field changeStateOnClick boolean (read/write)
---@field down boolean (read only)
---@field icon string (read/write)
---@field selected boolean (read/write)
---@field title string (read/write)
uitk.GButton = {}

---@class uitk.GComboBox : uitk.GComponent
---@field items string[] (read only)
---@field selectedIndex integer (read/write)
---@field value string (read/write)
---@field values string[] (read only)
---@field visibleItemCount integer (read/write)
uitk.GComboBox = {}

---@param p1 fun()
---@overload fun(self: uitk.GComboBox, p1: string, p2: fun())
function uitk.GComboBox:AddChangeListener(p1) end

---@return integer
---@overload fun(self: uitk.GComboBox, p1: string): integer
function uitk.GComboBox:GetSelectedIndex() end

---@param p1 string[]
function uitk.GComboBox:SetItems(p1) end

---@param p1 integer
---@overload fun(self: uitk.GComboBox, p1: string, p2: integer)
function uitk.GComboBox:SetSelectedIndex(p1) end

---@param p1 string[]
function uitk.GComboBox:SetValues(p1) end

---@class uitk.GComponent : uitk.GObject
---@field numChildren integer (read only)
---@field numControllers integer (read only)
---@field numTransitions integer (read only)
---@field opaque boolean (read/write)
uitk.GComponent = {}

---@param p1 string
---@return uitk.GObject
function uitk.GComponent:GetChild(p1) end

---@param p1 integer
---@return uitk.GObject
function uitk.GComponent:GetChildAt(p1) end

---@param p1 uitk.GObject
---@return integer
function uitk.GComponent:GetChildIndex(p1) end

---@param p1 string
---@return uitk.Controller?
function uitk.GComponent:GetController(p1) end

---@param p1 integer
---@return uitk.Controller?
function uitk.GComponent:GetControllerAt(p1) end

---@param p1 string
---@return uitk.Transition?
function uitk.GComponent:GetTransition(p1) end

---@param p1 integer
---@return uitk.Transition?
function uitk.GComponent:GetTransitionAt(p1) end

---@param p1 uitk.GObject
---@param p2? boolean
---@return uitk.GObject
function uitk.GComponent:RemoveChild(p1, p2) end

---@param p1 integer
---@param p2? boolean
---@return uitk.GObject
function uitk.GComponent:RemoveChildAt(p1, p2) end

---@param p1? boolean
function uitk.GComponent:RemoveChildren(p1) end

---@param p1 uitk.GObject
---@param p2 integer
function uitk.GComponent:SetChildIndex(p1, p2) end

---@param p1 string
---@param p2 fun()
function uitk.GComponent:AddChangeListener(p1, p2) end

---@param p1 fun(a1: number, a2: number)
function uitk.GComponent:AddDropListener(p1) end

---@param p1 fun()
function uitk.GComponent:AddScrollEndListener(p1) end

---@param p1 fun()
function uitk.GComponent:AddScrollListener(p1) end

---@param p1 string
---@return integer
function uitk.GComponent:GetPageCount(p1) end

---@param p1 string
---@return integer
function uitk.GComponent:GetPrevisousIndex(p1) end

---@param p1 string
---@return string?
function uitk.GComponent:GetPrevisousPage(p1) end

---@return integer
---@return integer
function uitk.GComponent:GetScrollCurPage() end

---@return number
---@return number
function uitk.GComponent:GetScrollPercent() end

---@return number
---@return number
function uitk.GComponent:GetScrollPos() end

---@param p1 string
---@return integer
function uitk.GComponent:GetSelectedIndex(p1) end

---@param p1 string
---@return string?
function uitk.GComponent:GetSelectedPage(p1) end

---@param p1 string
---@return number
function uitk.GComponent:GetTransitionTimeScale(p1) end

---@return boolean
function uitk.GComponent:IsScrollBottomMost() end

---@return boolean
function uitk.GComponent:IsScrollRightMost() end

---@param p1 string
---@return boolean
function uitk.GComponent:IsTransitionPlaying(p1) end

---@param p1 string
---@overload fun(self: uitk.GComponent, p1: string, p2: fun())
---@overload fun(self: uitk.GComponent, p1: string, p2: integer, p3: number)
---@overload fun(self: uitk.GComponent, p1: string, p2: integer, p3: number, p4: fun())
---@overload fun(self: uitk.GComponent, p1: string, p2: integer, p3: number, p4: number, p5: number, p6: fun())
function uitk.GComponent:PlayTransition(p1) end

---@param p1 string
---@overload fun(self: uitk.GComponent, p1: string, p2: fun())
---@overload fun(self: uitk.GComponent, p1: string, p2: integer, p3: number, p4: fun())
function uitk.GComponent:PlayTransitionReverse(p1) end

---@param p1 boolean
function uitk.GComponent:ScrollBottom(p1) end

---@param p1 boolean
function uitk.GComponent:ScrollTop(p1) end

---@param p1 integer
---@param p2 boolean
function uitk.GComponent:SetScrollCurPageX(p1, p2) end

---@param p1 integer
---@param p2 boolean
function uitk.GComponent:SetScrollCurPageY(p1, p2) end

---@param p1 number
---@param p2 boolean
function uitk.GComponent:SetScrollPercentX(p1, p2) end

---@param p1 number
---@param p2 boolean
function uitk.GComponent:SetScrollPercentY(p1, p2) end

---@param p1 number
---@param p2 boolean
function uitk.GComponent:SetScrollPosX(p1, p2) end

---@param p1 number
---@param p2 boolean
function uitk.GComponent:SetScrollPosY(p1, p2) end

---@param p1 string
---@param p2 integer
function uitk.GComponent:SetSelectedIndex(p1, p2) end

---@param p1 string
---@param p2 string
function uitk.GComponent:SetSelectedPage(p1, p2) end

---@param p1 string
---@param p2 boolean
---@param p3 integer
---@param p4 number
function uitk.GComponent:SetTransitionAutoPlay(p1, p2, p3, p4) end

---@param p1 string
---@param p2 string
---@param p3 fun()
function uitk.GComponent:SetTransitionHook(p1, p2, p3) end

---@param p1 string
---@param p2 boolean
function uitk.GComponent:SetTransitionPause(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3 uitk.GObject
function uitk.GComponent:SetTransitionTarget(p1, p2, p3) end

---@param p1 string
---@param p2 number
function uitk.GComponent:SetTransitionTimeScale(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3 (number|boolean|string)[]
function uitk.GComponent:SetTransitionValue(p1, p2, p3) end

---@param p1 string
---@overload fun(self: uitk.GComponent, p1: string, p2: boolean, p3: boolean)
function uitk.GComponent:StopTransition(p1) end

---@class uitk.GGraph : uitk.GObject
uitk.GGraph = {}

function uitk.GGraph:Clear() end

---@class uitk.GGroup : uitk.GObject
uitk.GGroup = {}

---@class uitk.GImage : uitk.GObject
---@field fillAmount number (read only)
---@field fillClockwise boolean (read only)
---@field fillOrigin integer (read only)
uitk.GImage = {}

function uitk.GImage:SetNativeSize() end

---@param p1 integer
function uitk.GImage:SetBlendMode(p1) end

---@param p1 boolean
function uitk.GImage:SetBlur(p1) end

---@param p1 number
function uitk.GImage:SetFillAmount(p1) end

---@param p1 boolean
function uitk.GImage:SetFillClockwise(p1) end

---@param p1 integer
function uitk.GImage:SetFillMethod(p1) end

---@param p1 integer
function uitk.GImage:SetFillOrigin(p1) end

---@param p1 integer
function uitk.GImage:SetFlipType(p1) end

---@param p1 string
---@param p2? boolean
function uitk.GImage:SetSAssetSprite(p1, p2) end

---@param p1 string
function uitk.GImage:SetShader(p1) end

---@param p1 engine.Texture2D
function uitk.GImage:SetTexture(p1) end

---@param p1 string
---@param p2 fun(a1: string)
function uitk.GImage:SetUrl(p1, p2) end

---@class uitk.GList : uitk.GComponent
---@field columnGap number (read/write)
---@field defaultItem string (read/write)
---@field lineGap number (read/write)
---@field numItems integer (read/write)
---@field selectedIndex integer (read/write)
uitk.GList = {}

---@param p1? string
---@return uitk.GObject
function uitk.GList:AddItemFromPool(p1) end

function uitk.GList:ClearSelection() end

---@return integer[]
function uitk.GList:GetSelection() end

function uitk.GList:RefreshLayout() end

---@param p1 uitk.GObject
function uitk.GList:RemoveChildToPool(p1) end

function uitk.GList:RemoveChildrenToPool() end

---@class uitk.GLoader : uitk.GObject
---@field autoSize boolean (read/write)
---@field url string (read/write)
uitk.GLoader = {}

---@class uitk.GObject : engine.Object
---@field alpha number (read/write)
---@field displayObject engine.GameObject (read only)
---@field draggable boolean (read/write)
---@field enabled boolean (read/write)
---@field grayed boolean (read/write)
---@field height number (read/write)
---@field isDisposed boolean (read only)
---@field onStage boolean (read only)
---@field parent uitk.GComponent (read only)
---@field pivotX number (read only)
---@field pivotY number (read only)
---@field resourceURL string (read only)
---@field rotation number (read/write)
---@field rotationX number (read/write)
---@field rotationY number (read/write)
---@field scaleX number (read/write)
---@field scaleY number (read/write)
---@field sortingOrder integer (read/write)
---@field text string (read/write)
---@field touchable boolean (read/write)
---@field visible boolean (read/write)
---@field width number (read/write)
---@field x number (read/write)
---@field y number (read/write)
---@field z number (read/write)
uitk.GObject = {}

---@param p1? boolean
function uitk.GObject:Center(p1) end

function uitk.GObject:Dispose() end

function uitk.GObject:MakeFullScreen() end

function uitk.GObject:RemoveFromParent() end

---@param p1 number
---@param p2 number
---@param p3 boolean
function uitk.GObject:SetPivot(p1, p2, p3) end

---@param p1 number
---@param p2 number
function uitk.GObject:SetScale(p1, p2) end

---@param p1 number
---@param p2 number
function uitk.GObject:SetSize(p1, p2) end

---@param p1 number
---@param p2 number
function uitk.GObject:SetXY(p1, p2) end

---@param p1? integer
function uitk.GObject:StartDrag(p1) end

function uitk.GObject:StopDrag() end

---@param p1 string
---@param p2 fun()
function uitk.GObject:AddChangeListener(p1, p2) end

---@param p1 uitk.GObject
function uitk.GObject:AddChild(p1) end

---@param p1 uitk.GObject
---@param p2 integer
function uitk.GObject:AddChildAt(p1, p2) end

---@param p1 fun(a1: string)
function uitk.GObject:AddClickLinkListener(p1) end

---@param p1 fun(a1: number, a2: number, a3: boolean)
function uitk.GObject:AddClickListener(p1) end

---@param p1 fun(a1: number, a2: number)
function uitk.GObject:AddDragEndListener(p1) end

---@param p1 fun(a1: number, a2: number)
function uitk.GObject:AddDragMoveListener(p1) end

---@param p1 fun(a1: number, a2: number)
function uitk.GObject:AddDragStartListener(p1) end

---@param p1 fun(a1: number, a2: number)
---@param p2 fun(a1: number, a2: number)
---@return boolean
---@overload fun(self: uitk.GObject, p1: fun(a1: number, a2: number), p2: fun(a1: number, a2: number), p3: fun(a1: number, a2: number)): boolean
---@overload fun(self: uitk.GObject, p1: number, p2: number, p3: fun(a1: number, a2: number), p4: fun(a1: number, a2: number), p5: fun(a1: number, a2: number)): boolean
function uitk.GObject:AddLongPressListener(p1, p2) end

---@param p1 fun(a1: number, a2: number)
---@param p2 fun(a1: number, a2: number)
---@param p3 fun(a1: number, a2: number)
---@return boolean
function uitk.GObject:AddTouchListener(p1, p2, p3) end

---@return number
function uitk.GObject:GetAlpha() end

---@param p1 string
---@return integer
function uitk.GObject:GetPageCount(p1) end

---@return number
---@return number
function uitk.GObject:GetPivot() end

---@return number
---@return number
---@return number
function uitk.GObject:GetPosition() end

---@param p1 string
---@return integer
function uitk.GObject:GetPrevisousIndex(p1) end

---@param p1 string
---@return string?
function uitk.GObject:GetPrevisousPage(p1) end

---@return number
function uitk.GObject:GetProgress() end

---@return number
function uitk.GObject:GetRotation() end

---@return number
---@return number
function uitk.GObject:GetScale() end

---@param p1 string
---@return integer
function uitk.GObject:GetSelectedIndex(p1) end

---@param p1 string
---@return string?
function uitk.GObject:GetSelectedPage(p1) end

---@return number
---@return number
function uitk.GObject:GetSize() end

---@return integer
function uitk.GObject:GetSortingOrder() end

---@return string
function uitk.GObject:GetText() end

---@param p1 string
---@return number
function uitk.GObject:GetTransitionTimeScale(p1) end

---@param p1 number
---@param p2 number
---@return number
---@return number
function uitk.GObject:GlobalToLocal(p1, p2) end

---@return boolean
function uitk.GObject:IsEnabled() end

---@return boolean
function uitk.GObject:IsGray() end

---@return boolean
function uitk.GObject:IsSelected() end

---@return boolean
function uitk.GObject:IsTouchable() end

---@param p1 string
---@return boolean
function uitk.GObject:IsTransitionPlaying(p1) end

---@return boolean
function uitk.GObject:IsVisible() end

---@param p1 number
---@param p2 number
---@return number
---@return number
function uitk.GObject:LocalToGlobal(p1, p2) end

---@param p1 string
---@overload fun(self: uitk.GObject, p1: string, p2: fun())
---@overload fun(self: uitk.GObject, p1: string, p2: integer, p3: number)
---@overload fun(self: uitk.GObject, p1: string, p2: integer, p3: number, p4: fun())
---@overload fun(self: uitk.GObject, p1: string, p2: integer, p3: number, p4: number, p5: number, p6: fun())
function uitk.GObject:PlayTransition(p1) end

---@param p1 string
---@overload fun(self: uitk.GObject, p1: string, p2: fun())
---@overload fun(self: uitk.GObject, p1: string, p2: integer, p3: number, p4: fun())
function uitk.GObject:PlayTransitionReverse(p1) end

function uitk.GObject:RemoveClickListener() end

function uitk.GObject:RemoveLongPressListener() end

function uitk.GObject:RemoveTouchListener() end

---@param p1 number
function uitk.GObject:SetAlpha(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
---@overload fun(self: uitk.GObject, p1: number, p2: number, p3: number, p4: number)
function uitk.GObject:SetColor(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
function uitk.GObject:SetDragBounds(p1, p2, p3, p4) end

---@param p1 boolean
---@param p2? string
---@param p3? uitk.GComponent
function uitk.GObject:SetDragable(p1, p2, p3) end

---@param p1 boolean
function uitk.GObject:SetEnabled(p1) end

---@param p1 boolean
function uitk.GObject:SetGray(p1) end

---@param p1 boolean
function uitk.GObject:SetPivotAsAnchor(p1) end

---@param p1 number
function uitk.GObject:SetPivotX(p1) end

---@param p1 number
function uitk.GObject:SetPivotY(p1) end

---@param p1 number
function uitk.GObject:SetPositionX(p1) end

---@param p1 number
function uitk.GObject:SetPositionY(p1) end

---@param p1 number
function uitk.GObject:SetPositionZ(p1) end

---@param p1 number
function uitk.GObject:SetProgress(p1) end

---@param p1 number
function uitk.GObject:SetRotation(p1) end

---@param p1 number
function uitk.GObject:SetRotationX(p1) end

---@param p1 number
function uitk.GObject:SetRotationY(p1) end

---@param p1 number
function uitk.GObject:SetScaleX(p1) end

---@param p1 number
function uitk.GObject:SetScaleY(p1) end

---@param p1 boolean
function uitk.GObject:SetSelected(p1) end

---@param p1 string
---@param p2 integer
function uitk.GObject:SetSelectedIndex(p1, p2) end

---@param p1 string
---@param p2 string
function uitk.GObject:SetSelectedPage(p1, p2) end

---@param p1 integer
function uitk.GObject:SetSortingOrder(p1) end

---@param p1 string
function uitk.GObject:SetText(p1) end

---@param p1 boolean
function uitk.GObject:SetTouchable(p1) end

---@param p1 string
---@param p2 boolean
---@param p3 integer
---@param p4 number
function uitk.GObject:SetTransitionAutoPlay(p1, p2, p3, p4) end

---@param p1 string
---@param p2 string
---@param p3 fun()
function uitk.GObject:SetTransitionHook(p1, p2, p3) end

---@param p1 string
---@param p2 boolean
function uitk.GObject:SetTransitionPause(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3 uitk.GObject
function uitk.GObject:SetTransitionTarget(p1, p2, p3) end

---@param p1 string
---@param p2 number
function uitk.GObject:SetTransitionTimeScale(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3 (number|boolean|string)[]
function uitk.GObject:SetTransitionValue(p1, p2, p3) end

---@param p1 string
function uitk.GObject:SetUIUrl(p1) end

---@param p1 boolean
function uitk.GObject:SetVisible(p1) end

---@param p1 string
---@overload fun(self: uitk.GObject, p1: string, p2: boolean, p3: boolean)
function uitk.GObject:StopTransition(p1) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@param p5 uitk.GObject
---@return number
---@return number
---@return number
---@return number
function uitk.GObject:TransformRect(p1, p2, p3, p4, p5) end

---@class uitk.GProgressBar : uitk.GComponent
---@field max number (read/write)
---@field min number (read/write)
---@field percent number (read only)
---@field value number (read/write)
uitk.GProgressBar = {}

---@class uitk.GSlider : uitk.GProgressBar
---@field changeOnClick boolean (read/write)
---@field wholeNumbers boolean (read/write)
uitk.GSlider = {}

---@param p1 fun(a1: number)
---@overload fun(self: uitk.GSlider, p1: string, p2: fun())
function uitk.GSlider:AddChangeListener(p1) end

---@param p1 number
function uitk.GSlider:SetMaxValue(p1) end

---@param p1 number
function uitk.GSlider:SetValue(p1) end

---@class uitk.GTextField : uitk.GObject
---@field font string (read/write)
---@field fontSize number (read/write)
---@field singleLine boolean (read/write)
uitk.GTextField = {}

---@class uitk.GTextInput : uitk.GTextField
---@field displayAsPassword boolean (read/write)
---@field editable boolean (read/write)
---@field focused boolean (read only)
---@field maxLength integer (read/write)
---@field promptText string (read/write)
uitk.GTextInput = {}

---@param p1 fun(a1: string)
---@overload fun(self: uitk.GTextInput, p1: string, p2: fun())
function uitk.GTextInput:AddChangeListener(p1) end

---@param p1 fun(a1: string)
function uitk.GTextInput:AddFocusInListener(p1) end

---@param p1 fun(a1: string)
function uitk.GTextInput:AddFocusOutListener(p1) end

---@class uitk.PanelContainer : uitk.GComponent
---@field batching boolean (read/write)
---@field panel uitk.UIPanel (read only)
---@field renderMode uitk.RenderMode (read/write)
uitk.PanelContainer = {}

---@class uitk.RootView : uitk.GComponent
---@field inst uitk.RootView (read only, static)
---@field contentScaleFactor number (read only)
---@field hasAnyPopup boolean (read only)
uitk.RootView = {}

function uitk.RootView:ApplyContentScaleFactor() end

---@param p1? uitk.GObject
function uitk.RootView:HidePopup(p1) end

---@param p1 integer
---@param p2 integer
---@param p3? uitk.ScreenMatchMode
---@overload fun(self: uitk.RootView, p1: number)
function uitk.RootView:SetContentScaleFactor(p1, p2, p3) end

---@param p1 uitk.GObject
---@param p2? uitk.GObject
function uitk.RootView:ShowPopup(p1, p2) end

---@class uitk.Stage
---@field focus uitk.GObject (read only, static)
---@field isTouchOnUI boolean (read only, static)
---@field soundVolume number (read/write, static)
---@field touchCount integer (read only, static)
---@field touchTarget uitk.GObject (read only, static)
uitk.Stage = {}

---@param p1? integer
---@return engine.Vector2
function uitk.Stage.touchPosition(p1) end

---@class uitk.StageCamera : engine.Component
---@field main uitk.StageCamera (read only, static)
---@field cachedCamera engine.Camera (read only)
---@field constantSize boolean (read/write)
---@field unitsPerPixel number (read/write)
uitk.StageCamera = {}

function uitk.StageCamera.Ensure() end

---@class uitk.Transition
---@field autoPlay boolean (read only)
---@field name string (read only)
---@field owner uitk.GComponent (read only)
---@field paused boolean (read/write)
---@field playing boolean (read only)
---@field timeScale number (read/write)
---@field totalDuration number (read only)
uitk.Transition = {}

---@return boolean
function uitk.Transition:IsValid() end

---@param p1? integer
---@param p2? number
---@param p3? fun()
---@overload fun(self: uitk.Transition, p1: fun())
---@overload fun(self: uitk.Transition, p1: integer, p2: number, p3: number, p4: number, p5?: fun())
function uitk.Transition:Play(p1, p2, p3) end

---@param p1? integer
---@param p2? number
---@param p3? fun()
---@overload fun(self: uitk.Transition, p1: fun())
function uitk.Transition:PlayReverse(p1, p2, p3) end

---@param p1 boolean
---@param p2? integer
---@param p3? number
function uitk.Transition:SetAutoPlay(p1, p2, p3) end

---@param p1 string
---@param p2 fun()
---@return boolean
function uitk.Transition:SetHook(p1, p2) end

---@param p1 string
---@param p2 uitk.GObject
---@return boolean
function uitk.Transition:SetTarget(p1, p2) end

---@param p1 string
---@param p2 string
---@return boolean
function uitk.Transition:SetTextValue(p1, p2) end

---@param p1 string
---@param p2 number[]
---@return boolean
function uitk.Transition:SetValue(p1, p2) end

---@param p1 string
---@param p2 boolean
---@return boolean
function uitk.Transition:SetVisibleValue(p1, p2) end

---@param p1? boolean
---@param p2? boolean
function uitk.Transition:Stop(p1, p2) end

---@class uitk.UIPackage
---@field name string (read only)
uitk.UIPackage = {}

---@param p1 string
---@param p2 string
---@return uitk.GObject
function uitk.UIPackage.CreateObject(p1, p2) end

---@param p1 string
---@return uitk.GObject
function uitk.UIPackage.CreateObjectFromURL(p1) end

---@param p1 string
---@return uitk.UIPackage
function uitk.UIPackage.GetByName(p1) end

---@param p1 string
---@param p2 string
---@return string
function uitk.UIPackage.GetItemURL(p1, p2) end

---@return string[]
function uitk.UIPackage.GetPackageNames() end

---@param p1 string
---@return uitk.GObject
function uitk.UIPackage:CreateObject(p1) end

---@return string[]
function uitk.UIPackage:GetComponentNames() end

---@class uitk.UIPanel : engine.Component
---@field componentName string (read/write)
---@field container uitk.PanelContainer (read only)
---@field fitScreen uitk.FitScreen (read/write)
---@field packageName string (read/write)
---@field sortingOrder integer (read only)
---@field ui uitk.GComponent (read only)
uitk.UIPanel = {}

function uitk.UIPanel:CreateUI() end

---@param p1 integer
---@param p2 boolean
function uitk.UIPanel:SetSortingOrder(p1, p2) end

---@class uitk.UISettings
---@field clickDragSensitivity number (read/write, static)
---@field defaultFont string (read/write, static)
---@field doubleClickTime number (read/write, static)
---@field touchDragSensitivity number (read/write, static)
uitk.UISettings = {}

---The table that the module `main` returns: the framework calls these of its fields by name (a missing one is logged as "ScriptManager : Function {0} Not Found!" when called). Annotate it with `---@type MainTable`.
---@class MainTable
---@field Init? fun() Once, by the loading state, right after the scripts have loaded.
---@field Preload? fun(): integer Once, by the loading state, after Init: returns the total number of preload items.
---@field UpdatePreload? fun(): integer Every frame of the loading state until the count it returns reaches Preload's total.
---@field Start? fun() Once, by the playing state, when play begins.
---@field Update? fun() Every frame during play (looked up once, when main has loaded).
---@field OnPause? fun(paused: boolean) The application is paused (true) or resumed (false).
---@field OnFocus? fun(hasFocus: boolean) The application gains or loses the focus.
---@field OnQuit? fun() The application quits.
---@field OnAppLowMemory? fun() The engine reports low memory.
---@field OnDownloadFail? fun(bundleName: string, url: string) A resource download failed during play.
---@field OnSdkEvent? fun(event: string, params: table<string, string>) At most one queued platform SDK event a frame during play (params empty when it has none).
---@field OnWidgetClicked? fun(x: number, y: number) Every click on a UI object whose click listener a script added, before the listener's own callback.
---@field ImVoiceCallback? fun(paramList: string) A voice chat result addressed to the scripts, one a frame.
---@field OnEventIdleTooLong? fun() No scene touch for longer than the picking camera's idle limit while idle checking is on.
---@field OnReload? fun(moduleName: string) Under gameclient --watch, after a changed module has been loaded again in place of the old one.

---A Lua error reported after the scripts have loaded (a true global, not a field of the main table).
---@param err string
function __G__TRACEBACK__(err) end

