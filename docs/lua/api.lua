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

---How a tweener runs its cycles after the first.
---@enum tween.LoopType
tween.LoopType = {
  ---From the start again.
  Restart = 0,
  ---Backwards every other cycle.
  Yoyo = 1,
  ---On from where the last cycle ended.
  Incremental = 2,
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

---The bridge to ravelin's area-of-interest service: objects, watchers and the enter and leave handlers.
---@class AoiManager
AoiManager = {}

---@return AoiManager
function AoiManager.New() end

---The one area-of-interest bridge.
---@return AoiManager
function AoiManager.GetInstance() end

---Adds an object; its id.
---@param x integer
---@param y integer
---@param type integer
---@param userData integer
---@return integer
function AoiManager:AddObj(x, y, type, userData) end

---Adds a watcher of a rectangle for object types in mask; its id.
---@param x integer
---@param y integer
---@param w integer
---@param h integer
---@param mask integer
---@return integer
function AoiManager:AddWatcher(x, y, w, h, mask) end

---Removes every object and watcher.
function AoiManager:Clear() end

---Removes an object.
---@param id integer
function AoiManager:DelObj(id) end

---Removes a watcher.
---@param id integer
function AoiManager:DelWatcher(id) end

---Calls handler with the objects a watcher sees.
---@param id integer
---@param handler any
function AoiManager:GetAoiZoneObjs(id, handler) end

---A text listing the watchers, or nil.
---@return string?
function AoiManager:GetWatcherListInfo() end

---The map and zone sizes.
---@param mapW integer
---@param mapH integer
---@param zoneW integer
---@param zoneH integer
function AoiManager:InitAoiInfo(mapW, mapH, zoneW, zoneH) end

---The Lua functions called when objects enter or leave a watcher.
---@param onEnter any
---@param onLeave any
function AoiManager:RegisterLuaHandler(onEnter, onLeave) end

---Runs the service's pending enter and leave handlers.
function AoiManager:Update() end

---Moves an object.
---@param id integer
---@param x integer
---@param y integer
function AoiManager:UpdateObj(id, x, y) end

---Moves a watcher.
---@param id integer
---@param x integer
---@param y integer
function AoiManager:UpdateWatcher(id, x, y) end

---The application lifecycle the entry component drives: start, frames, pause, focus, quit.
---@class AppDelegate
AppDelegate = {}

---Makes a delegate (the entry component has its own).
---@return AppDelegate
function AppDelegate.New() end

---Stops the managers and closes the databases.
function AppDelegate:Destroy() end

---True on the first start of a newly installed application package (before FirstEnter has reset the local data).
---@return boolean
function AppDelegate:IsFirstEnterGame() end

---Tells the scripts ("OnFocus") that the application gained or lost the focus.
---@param hasFocus boolean
function AppDelegate:OnFocus(hasFocus) end

---Tells the scripts ("OnPause") that the application is paused or resumed.
---@param paused boolean
function AppDelegate:OnPause(paused) end

---Tells the scripts ("OnQuit") that the application quits.
function AppDelegate:OnQuit() end

---Starts the managers and enters the Init state.
function AppDelegate:Start() end

---One frame of the asset queue, the voice answers and the current state.
function AppDelegate:Update() end

---The three engine services the entry component binds; a script may replace them with Lua functions.
---@class AppInterface
---@field AddComponent fun(a1: engine.ComponentType): engine.Component Replaces the service that adds a component to the entry component's object. (write only, static)
---@field StartCoroutine fun(a1: engine.Routine): engine.RoutineHandle Replaces the service that starts a frame routine on the entry component. (write only, static)
---@field StopCoroutine fun(a1: engine.RoutineHandle) Replaces the service that stops a frame routine by its handle. (write only, static)
AppInterface = {}

---Makes an instance (the services are static).
---@return AppInterface
function AppInterface.New() end

---An opaque record of a loaded bundle, as GetBundleInfo hands it out.
---@class AssetBundleInfo
local AssetBundleInfo = {}

---The packaged (streaming-assets) and writable (persistent-data) directories, each ending with "/".
---@class AssetConfig
---@field PersistentDataPath string The writable directory, ending with "/". (read only, static)
---@field StreamingAssetsPath string The packaged directory ("{streaming assets}/android/"). (read only, static)
AssetConfig = {}

---A data asset of a bundle that maps object names to the bundle's engine objects.
---@class AssetDesc : engine.Object
---@field AssetName string The asset name of the default descriptor of a bundle. (read only, static)
---@field Name string The asset name descriptors are stored under ("asset_desc"). (read only, static)
AssetDesc = {}

---Makes an empty descriptor.
---@return AssetDesc
function AssetDesc.New() end

---The audio clip of that name, or nil.
---@param name string
---@return engine.AudioClip
function AssetDesc:GetAudioClip(name) end

---The font of that name, or nil.
---@param name string
---@return engine.Font
function AssetDesc:GetFont(name) end

---The scene-object template of that name, or nil.
---@param name string
---@return engine.GameObjectTemplate
function AssetDesc:GetGameObject(name) end

---The material of that name, or nil.
---@param name string
---@return engine.Material
function AssetDesc:GetMaterial(name) end

---The mesh of that name, or nil.
---@param name string
---@return engine.Mesh
function AssetDesc:GetMesh(name) end

---The object of that name, or nil.
---@param name string
---@return engine.Object
function AssetDesc:GetObj(name) end

---The object of that name, or nil (as GetObj).
---@param name string
---@return engine.Object
function AssetDesc:GetObject(name) end

---The text asset of that name, or nil.
---@param name string
---@return engine.TextAsset
function AssetDesc:GetTextAsset(name) end

---The texture of that name, or nil.
---@param name string
---@return engine.Texture2D
function AssetDesc:GetTexture(name) end

---Builds the name lookup from the descriptor's entries (done on first use otherwise).
function AssetDesc:Init() end

---Asynchronous loads of bundles, assets, scenes and packaged files through one task queue, polled by request id.
---@class AssetManager
AssetManager = {}

---Makes a manager (use GetInstance).
---@return AssetManager
function AssetManager.New() end

---The one asset manager.
---@return AssetManager
function AssetManager.GetInstance() end

---A loaded animator controller, or nil.
---@param bundle string
---@param asset string
---@return engine.AnimatorController
function AssetManager:GetAnimatorController(bundle, asset) end

---A loaded asset descriptor, or nil.
---@param bundle string
---@param asset string
---@return AssetDesc
function AssetManager:GetAssetDesc(bundle, asset) end

---A loaded asset of any type, or nil.
---@param bundle string
---@param asset string
---@return engine.Object
function AssetManager:GetAssetObj(bundle, asset) end

---A loaded audio clip, or nil.
---@param bundle string
---@param asset string
---@return engine.AudioClip
function AssetManager:GetAudioClip(bundle, asset) end

---The record of a bundle, or nil.
---@param bundle string
---@return AssetBundleInfo
function AssetManager:GetBundleInfo(bundle) end

---The number of bundle records.
---@return integer
function AssetManager:GetBundleNum() end

---The next finished request id and its success flag, or 0 when none has finished (the queue is shared by all callers).
---@return integer
---@return boolean
function AssetManager:GetFinishRequest() end

---A loaded font, or nil.
---@param bundle string
---@param asset string
---@return engine.Font
function AssetManager:GetFont(bundle, asset) end

---A loaded scene-object template, or nil.
---@param bundle string
---@param asset string
---@return engine.GameObjectTemplate
function AssetManager:GetGameObject(bundle, asset) end

---A loaded material, or nil.
---@param bundle string
---@param asset string
---@return engine.Material
function AssetManager:GetMaterial(bundle, asset) end

---A loaded mesh, or nil.
---@param bundle string
---@param asset string
---@return engine.Mesh
function AssetManager:GetMesh(bundle, asset) end

---A loaded model descriptor, or nil.
---@param bundle string
---@param asset string
---@return ModelDesc
function AssetManager:GetModelDesc(bundle, asset) end

---Loaded navigation-mesh data, or nil.
---@param bundle string
---@param asset string
---@return engine.NavMeshData
function AssetManager:GetNavMeshData(bundle, asset) end

---A loaded effect descriptor, or nil.
---@param bundle string
---@param asset string
---@return EffectDesc
function AssetManager:GetParticleDesc(bundle, asset) end

---The text of a packaged file read by LoadStreamingAssetAsync, or nil.
---@param path string
---@return string?
function AssetManager:GetSAssetText(path) end

---A packaged picture read by LoadStreamingAssetAsync, as a texture, or nil.
---@param path string
---@return engine.Texture2D
function AssetManager:GetSAssetTexture(path) end

---A loaded shader descriptor, or nil.
---@param bundle string
---@param asset string
---@return ShaderDesc
function AssetManager:GetShaderDesc(bundle, asset) end

---The number of queued and running tasks.
---@return integer
function AssetManager:GetTaskNum() end

---A loaded text asset, or nil.
---@param bundle string
---@param asset string
---@return engine.TextAsset
function AssetManager:GetTextAsset(bundle, asset) end

---A loaded texture, or nil.
---@param bundle string
---@param asset string
---@return engine.Texture2D
function AssetManager:GetTexture2D(bundle, asset) end

---Starts loading an asset (downloading its bundle first when download is true and it is not current); the request id, 0 when refused.
---@param bundle string
---@param asset string
---@param download? boolean
---@return integer
function AssetManager:LoadAssetAsync(bundle, asset, download) end

---Starts loading a scene of a bundle additively; the request id.
---@param bundle string
---@param scene string
---@param download? boolean
---@return integer
function AssetManager:LoadSceneAsync(bundle, scene, download) end

---Starts reading a packaged file; the request id.
---@param path string
---@return integer
function AssetManager:LoadStreamingAssetAsync(path) end

---How many tasks may run at once (5 by default).
---@param count integer
function AssetManager:SetMaxTaskNum(count) end

---Releases a request; a bundle no request uses is unloaded by a queued task.
---@param reqID integer
function AssetManager:Unload(reqID) end

---Queues the release of engine assets nothing refers to.
function AssetManager:UnloadUnusedAsset() end

---Replaces the dependency list of a bundle; true on success, false for wrong arguments.
---@param bundle string
---@param dependencies string[]
---@return boolean
function AssetManager:InitDependency(bundle, dependencies) end

---Resolves resource files to the downloaded copy first and the packaged one otherwise, over the file-list database.
---@class AssetPathCache
AssetPathCache = {}

---Makes a cache (use GetInstance).
---@return AssetPathCache
function AssetPathCache.New() end

---The one cache.
---@return AssetPathCache
function AssetPathCache.GetInstance() end

---Forgets the resolved paths, so the next lookups ask the database again.
function AssetPathCache:ClearPathCache() end

---Closes the file-list database.
function AssetPathCache:CloseDB() end

---Creates the file-list database with its table.
function AssetPathCache:CreateDB() end

---Deletes the file-list database (a new package starts afresh).
function AssetPathCache:DropDB() end

---The file of a bundle: the downloaded copy when recorded, else the packaged one.
---@param bundleName string
---@return string
function AssetPathCache:GetBundlePath(bundleName) end

---The recorded CRC of a file, in decimal, or nil.
---@param bundleName string
---@return string?
function AssetPathCache:GetFileCrc(bundleName) end

---The path of the file list in use.
---@return string
function AssetPathCache:GetFileListPath() end

---Opens the file-list database "game.ndb" and reads its records.
function AssetPathCache:InitDB() end

---Reads the packaged file list "filelist.db".
function AssetPathCache:InitFileList() end

---Records a stored file in the database; false on failure.
---@param bundleName string
---@param path string
---@param crc string
---@param size integer
---@return boolean
function AssetPathCache:UpdateDBCache(bundleName, path, crc, size) end

---Click, press, release, move and long-press listener of a scene object or UI object.
---@class ClickEventTriggerListener : engine.Component
---@field _onClick fun(a1: number, a2: number) Called with x, y on a click. (write only)
---@field _onLongPress fun(a1: integer) Called with the repeat count while a press is held. (write only)
---@field _onLongPressEnd fun() Called when a long press ends. (write only)
---@field _onMove fun(a1: number, a2: number) Called with x, y on a move. (write only)
---@field _onTouchDown fun(a1: number, a2: number) Called with x, y on a press. (write only)
---@field _onTouchUp fun(a1: number, a2: number) Called with x, y on a release. (write only)
---@field _passEvent boolean Events also go on to the objects below. (read/write)
---@field _touchEnabled boolean The listener reacts. (read/write)
ClickEventTriggerListener = {}

---The click listener of an object, added when it has none.
---@param transform engine.Transform
---@return ClickEventTriggerListener
function ClickEventTriggerListener.Get(transform) end

---Calls the click callback as a click would.
function ClickEventTriggerListener:InvokeClick() end

---Handles a move.
---@param eventData engine.AxisEventData
function ClickEventTriggerListener:OnMove(eventData) end

---Handles a click as the pointer-event system would.
---@param eventData engine.PointerEventData
function ClickEventTriggerListener:OnPointerClick(eventData) end

---Handles a press.
---@param eventData engine.PointerEventData
function ClickEventTriggerListener:OnPointerDown(eventData) end

---Handles a release.
---@param eventData engine.PointerEventData
function ClickEventTriggerListener:OnPointerUp(eventData) end

---Hands an event on to the objects below.
---@param eventData engine.PointerEventData
function ClickEventTriggerListener:PassEvent(eventData) end

---Whether events also go on to the objects below.
---@param enabled boolean
function ClickEventTriggerListener:PassEventEnabled(enabled) end

---Switches the listener on or off.
---@param enabled boolean
function ClickEventTriggerListener:SetTouchEnabled(enabled) end

---Drag listener (begin, move, end) of a scene object or UI object.
---@class DragEventTriggerListener : engine.Component
---@field _onDrag fun(a1: number, a2: number) Called with x, y at each drag step. (write only)
---@field _onDragBegin fun(a1: number, a2: number) Called with x, y when a drag starts. (write only)
---@field _onDragEnd fun(a1: number, a2: number) Called with x, y when a drag ends. (write only)
---@field _touchEnabled boolean The listener reacts. (read/write)
DragEventTriggerListener = {}

---The drag listener of an object, added when it has none.
---@param transform engine.Transform
---@return DragEventTriggerListener
function DragEventTriggerListener.Get(transform) end

---Handles the start of a drag: calls _onDragBegin with the pointer's x, y.
---@param eventData engine.PointerEventData
function DragEventTriggerListener:OnBeginDrag(eventData) end

---Handles a drag step: calls _onDrag with x, y.
---@param eventData engine.PointerEventData
function DragEventTriggerListener:OnDrag(eventData) end

---Handles the end of a drag: calls _onDragEnd with x, y.
---@param eventData engine.PointerEventData
function DragEventTriggerListener:OnEndDrag(eventData) end

---Switches the listener on or off.
---@param enabled boolean
function DragEventTriggerListener:SetTouchEnabled(enabled) end

---An effect's descriptor: its template, loop flag and life time.
---@class EffectDesc : engine.Object
EffectDesc = {}

---Makes an empty descriptor.
---@return EffectDesc
function EffectDesc.New() end

---Instantiates the effect; its transform.
---@return engine.Transform
function EffectDesc:CreateEffectObj() end

---Seconds the effect lasts.
---@return number
function EffectDesc:GetLifeTime() end

---The effect loops.
---@return boolean
function EffectDesc:IsLoop() end

---The bundles the effect needs.
---@param self EffectDesc
---@return boolean
---@return string[]
function EffectDesc:GetDependentBundleList(self) end

---Scene picking on the camera: watches for touches and reports idle time to the scripts.
---@class EventCamera : engine.Component
---@field LayerMask integer The layers that picking hits. (read only)
EventCamera = {}

---Turns the idle watch on with a limit of dur seconds (then "OnEventIdleTooLong" is called), or off.
---@param enable boolean
---@param dur integer
function EventCamera:CheckEventIdle(enable, dur) end

---The layers that picking hits.
---@param mask integer
function EventCamera:SetLayerMask(mask) end

---Pointer listener of a scene object: clicks, presses, releases, moves and drags.
---@class EventTriggerListener : engine.Component
---@field _onClick fun() Called on a click. (write only)
---@field _onDrag fun(a1: number, a2: number) Called with x, y at each drag step. (write only)
---@field _onDragBegin fun(a1: number, a2: number) Called with x, y when a drag starts. (write only)
---@field _onDragEnd fun(a1: number, a2: number) Called with x, y when a drag ends. (write only)
---@field _onMove fun(a1: number, a2: number) Called with x, y on a move. (write only)
---@field _onTouchDown fun(a1: number, a2: number) Called with x, y on a press. (write only)
---@field _onTouchUp fun(a1: number, a2: number) Called with x, y on a release. (write only)
---@field _touchEnabled boolean The listener reacts. (read/write)
EventTriggerListener = {}

---The pointer listener of an object, added when it has none.
---@param transform engine.Transform
---@return EventTriggerListener
function EventTriggerListener.Get(transform) end

---Calls the click callback as a click would.
function EventTriggerListener:InvokeClick() end

---Handles the start of a drag.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnBeginDrag(eventData) end

---Handles a drag step.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnDrag(eventData) end

---Handles the end of a drag.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnEndDrag(eventData) end

---Handles a move.
---@param eventData engine.AxisEventData
function EventTriggerListener:OnMove(eventData) end

---Handles a click.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnPointerClick(eventData) end

---Handles a press.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnPointerDown(eventData) end

---Handles a release.
---@param eventData engine.PointerEventData
function EventTriggerListener:OnPointerUp(eventData) end

---Switches the listener on or off.
---@param enabled boolean
function EventTriggerListener:SetTouchEnabled(enabled) end

---The frame-rate counter component added when "ShowFPS" is set.
---@class FPSMonitor : engine.Component
FPSMonitor = {}

---Whole-file reads and writes and path joining.
---@class FileUtils
FileUtils = {}

---Joins two paths with one "/".
---@param a string
---@param b string
---@return string
function FileUtils.CombinePath(a, b) end

---The bytes of a file; empty when unreadable.
---@param path string
---@return string
function FileUtils.GetFileData(path) end

---Reads a file (or URL) on a later frame and hands the bytes to callback.
---@param path string
---@param callback fun(a1: string)
function FileUtils.GetFileDataAsync(path, callback) end

---The bytes of a file, or nil when unreadable.
---@param path string
---@return string?
function FileUtils.GetFileRawData(path) end

---The text of a file, or nil.
---@param path string
---@return string?
function FileUtils.GetStringFromFile(path) end

---Writes a file whole; false on failure.
---@param path string
---@param text string
---@return boolean
function FileUtils.WriteStringToFile(path, text) end

---The entry component that drives the application.
---@class GameClient : engine.Component
GameClient = {}

---The client configuration (packaged) and the server configuration (from the server information), as strings.
---@class GameConfig
---@field DefaultAnimatorController engine.Object The animator controller models get when theirs is missing. (read/write, static)
---@field DefaultAssetDesc AssetDesc The default asset descriptor (UI font, material descriptor), set by the Init state. (read/write, static)
---@field HttpSecretKey string The key that signs the server-information request (a setting with a default). (read only, static)
GameConfig = {}

---Makes an instance (the members are static).
---@return GameConfig
function GameConfig.New() end

---Sets one server configuration value.
---@param key string
---@param value string
function GameConfig.AddServerConfig(key, value) end

---Empties the server configuration.
function GameConfig.ClearServerConfig() end

---A client configuration value, or default.
---@param key string
---@param default string
---@return string
function GameConfig.GetClientConfig(key, default) end

---A client configuration value as a boolean ("true"/"false"), or default.
---@param key string
---@param default boolean
---@return boolean
function GameConfig.GetClientConfigBool(key, default) end

---A client configuration value as an integer, or default.
---@param key string
---@param default integer
---@return integer
function GameConfig.GetClientConfigInt(key, default) end

---The URL of the server-information service.
---@return string
function GameConfig.GetRootUrl() end

---A server configuration value, or nil.
---@param key string
---@return string?
function GameConfig.GetServerConfig(key) end

---Replaces the server configuration with the members of a JSON object.
---@param json string
---@param p2 string
function GameConfig.SetServerConfig(json, p2) end

---Fixed keys of the configuration and the boot screens' texts.
---@class GameConstants
---@field DitchIdKey string The client configuration key of the distribution channel id. (read only, static)
---@field GameModeDev string The game mode value of development builds. (read only, static)
---@field GameModeKey string The client configuration key of the game mode. (read only, static)
---@field LoadingWords string[] The 13 boot texts by index (1-based in Lua). (read only, static)
GameConstants = {}

---The boot and play states by number (Init 0 ... Loading 7, Playing 8).
---@class GameStateMachine
GameStateMachine = {}

---Makes a machine (use GetInstance).
---@return GameStateMachine
function GameStateMachine.New() end

---The one state machine.
---@return GameStateMachine
function GameStateMachine.GetInstance() end

---Registers a state under its number.
---@param id integer
---@param state any
function GameStateMachine:AddState(id, state) end

---Leaves the current state and enters the one of that number.
---@param id integer
function GameStateMachine:ChangeState(id) end

---Runs one frame of the current state.
function GameStateMachine:Update() end

---Device, text, cipher, checksum, timing and host-activity helpers.
---@class GameTool
GameTool = {}

---Makes an instance (the members are static).
---@return GameTool
function GameTool.New() end

---Saves a screenshot of the next frame under "/sdcard/DCIM".
function GameTool.CaptureScreenshot() end

---Ordinal comparison: negative, 0 or positive.
---@param a string
---@param b string
---@return integer
function GameTool.CompareString(a, b) end

---Puts a text on the clipboard.
---@param text string
function GameTool.CopyToClipboard(text) end

---The bytes with their first dataLen deciphered by the native cipher.
---@param data string
---@param dataLen integer
---@param seed integer
---@return string
function GameTool.DecryptData(data, dataLen, seed) end

---The bytes with their first dataLen enciphered by the native cipher.
---@param data string
---@param dataLen integer
---@param seed integer
---@return string
function GameTool.EncryptData(data, dataLen, seed) end

---The resource CRC of the first len bytes, continuing from crc.
---@param bytes string
---@param len integer
---@param crc integer
---@return integer
function GameTool.GetCRC32(bytes, len, crc) end

---The device's identifier.
---@return string
function GameTool.GetDeviceID() end

---A rough device class; this build always reports 3 (high).
---@return integer
function GameTool.GetDevicePerformanceLevel() end

---Its IPv4 and IPv6 addresses (nil for a family without one).
---@param hostName string
---@return string?
---@return string?
function GameTool.GetIpAddress(hostName) end

---The MD5 of bytes, 32 hex digits.
---@param bytes string
---@return string
function GameTool.GetMD5(bytes) end

---The MD5 of a text's UTF-8 bytes, 32 hex digits.
---@param text string
---@return string
function GameTool.GetMD5FromUtf8(text) end

---The height of the screen's notch in pixels (0 without one).
---@return integer
function GameTool.GetNotchHeight() end

---The screen brightness, 0 to 1.
---@return number
function GameTool.GetScreenBrightValue() end

---Milliseconds of a steady clock.
---@return integer
function GameTool.GetTimeMs() end

---Seconds since 1970 (UTC).
---@return integer
function GameTool.GetTimeStamp() end

---Hands the allocator's free memory back to the system (the C++ side has no collected heap).
function GameTool.RunGC() end

---The screen brightness, 0 to 1.
---@param value number
function GameTool.SetScreenBrightValue(value) end

---Asks the host to show its quit dialogue.
function GameTool.ShowQuitAlert() end

---Starts the stopwatch.
function GameTool.StartWatch() end

---Stops the stopwatch and logs the elapsed time.
function GameTool.StopWatch() end

---An integer read as unsigned 64-bit, in decimal.
---@param value integer
---@return string
function GameTool.ToU64String(value) end

---Calls a method of the host activity by name with string arguments.
---@param funcName string
---@param ... string
---@return boolean
function GameTool:CallAndroidFunc(funcName, ...) end

---Calls a method of the host activity by name; its boolean answer.
---@param funcName string
---@param ... string
---@return boolean
---@return boolean
function GameTool:CallAndroidFuncBool(funcName, ...) end

---Calls a method of the host activity by name; its text answer.
---@param funcName string
---@param ... string
---@return boolean
---@return string
function GameTool:CallAndroidFuncString(funcName, ...) end

---HTTP GET and POST requests whose answers come back to Lua functions on a later frame.
---@class HttpRequest
HttpRequest = {}

---Sends a GET; onSuccess gets the body, onFail the error text.
---@param url string
---@param onSuccess fun(a1: string)
---@param onFail fun(a1: string)
function HttpRequest.CreateGetRequest(url, onSuccess, onFail) end

---Sends a POST of a form; onSuccess gets the body, onFail the error text.
---@param url string
---@param form engine.WebForm
---@param onSuccess fun(a1: string)
---@param onFail fun(a1: string)
function HttpRequest.CreatePostRequest(url, form, onSuccess, onFail) end

---Opens a URL in the system's browser.
---@param url string
function HttpRequest.OpenUrlOnDefaultBrowser(url) end

---The boot loading screen, as InitModule hands it out.
---@class InitLoadingView
local InitLoadingView = {}

---The boot screens: the loading view and the message box, with the resources they were made from.
---@class InitModule
---@field InitLoadingView InitLoadingView The boot loading view, or nil when closed. (read only)
---@field InitMsgBox InitMsgBox The boot message box, or nil. (read only)
InitModule = {}

---The one boot module.
---@return InitModule
function InitModule.GetInstance() end

---The one boot module (as GetInstance).
---@return InitModule
function InitModule.New() end

---Closes the boot loading view.
function InitModule:CloseLoadingView() end

---Shows the boot message box and gives it.
---@return InitMsgBox
function InitModule:ShowMsgBox() end

---Releases the boot UI package and picture.
function InitModule:UnloadInitRes() end

---The boot message box, as InitModule hands it out.
---@class InitMsgBox
local InitMsgBox = {}

---Turns JSON text into Lua tables.
---@class JsonConverter
JsonConverter = {}

---Parses JSON text into Lua values: true and the value, or false and the error with its position.
---@param json string
---@return boolean
---@return any
function JsonConverter.ParseJsonToLua(json) end

---The Lua profiler of ravelin: time spent per Lua function, saved as a text table and a Chrome trace.
---@class LuaProfile
LuaProfile = {}

---Makes a profiler (use GetInstance).
---@return LuaProfile
function LuaProfile.New() end

---The one profiler.
---@return LuaProfile
function LuaProfile.GetInstance() end

---Attaches a labelled value to the profile.
---@param key string
---@param value string
function LuaProfile:AddUserData(key, value) end

---The profiled time in milliseconds (0 without a profiler).
---@return integer
function LuaProfile:GetProfileTime() end

---Writes "{PersistentDataPath}profile_{frame}.txt" and its Chrome trace "profile_{frame}.json".
function LuaProfile:Save() end

---Starts profiling the main Lua state.
function LuaProfile:Start() end

---Stops profiling.
function LuaProfile:Stop() end

---A model's descriptor: its template, avatar parts, materials and animation lengths.
---@class ModelDesc : engine.Object
ModelDesc = {}

---Makes an empty descriptor.
---@return ModelDesc
function ModelDesc.New() end

---Puts an avatar part on a model, sharing its skeleton.
---@param model engine.Transform
---@param part engine.Transform
function ModelDesc:ChangeAvatar(model, part) end

---Builds the descriptor's lookups (done on first use otherwise).
function ModelDesc:CheckInit() end

---A new copy of the model's material.
---@return engine.Material
function ModelDesc:CreateMaterial() end

---Instantiates the model; its transform.
---@return engine.Transform
function ModelDesc:CreateModelObj() end

---The length in seconds of the clip of that name hash, or 0.
---@param hash integer
---@return number
function ModelDesc:GetAnimTime(hash) end

---The path of the mesh object inside the model.
---@return string
function ModelDesc:GetMeshObjPath() end

---The model's template.
---@return engine.GameObjectTemplate
function ModelDesc:GetModelObj() end

---The material for showing the model in the UI.
---@return engine.Material
function ModelDesc:GetUIMaterial() end

---The bundles the model needs.
---@param self ModelDesc
---@return boolean
---@return string[]
function ModelDesc:GetDependentBundleList(self) end

---The bridge to the game server through ravelin: connections, protocol messages, the heart beat.
---@class NetManager
---@field NetPtr any The native library's network handle. (read only)
NetManager = {}

---@return NetManager
function NetManager.New() end

---The one network bridge.
---@return NetManager
function NetManager.GetInstance() end

---Connects and waits; the connection id (negative on failure).
---@param ip string
---@param port integer
---@return integer
function NetManager:Connect(ip, port) end

---Starts a connection; its id, the connect handler reports the result.
---@param ip string
---@param port integer
---@param timeout integer
---@return integer
function NetManager:ConnectAsyn(ip, port, timeout) end

---Closes a connection.
---@param id integer
function NetManager:Disconnect(id) end

---The Lua functions the network calls.
---@param onConnect any
---@param onDisconnect any
---@param onReceive any
function NetManager:RegisterLuaHandler(onConnect, onDisconnect, onReceive) end

---Switches the heart beat on or off, with its period.
---@param isEnable boolean
---@param duration integer
---@param durationTimeSec integer
function NetManager:SetHeartBeatEnable(isEnable, duration, durationTimeSec) end

---The connection and command the heart beat sends.
---@param netId integer
---@param cmdId integer
function NetManager:SetHeartBeatInfo(netId, cmdId) end

---Starts the native network library and its update thread.
function NetManager:Start() end

---Stops the threads and the library.
function NetManager:Stop() end

---Pumps the network: runs the scripts' handlers of what arrived.
function NetManager:Update() end

---Registers protocol definitions with the native library (arguments as the library reads them).
---@param ... any
---@return boolean
function NetManager:RegisterLuaProtocal(...) end

---Sends a protocol message over a connection (arguments as the library reads them).
---@param ... any
---@return boolean
function NetManager:SendProtocal(...) end

---A camera component that hands its pre-render and image-render hooks to Lua.
---@class PostEffector : engine.Component
PostEffector = {}

---Runs the pre-render callback.
function PostEffector:OnPreRender() end

---Runs the image callback.
---@param src engine.RenderTexture
---@param dst engine.RenderTexture
function PostEffector:OnRenderImage(src, dst) end

---Called before the camera renders.
---@param callback fun()
function PostEffector:SetPreRenderCallback(callback) end

---Called with the source and destination render textures after the camera renders; returns the texture to show.
---@param callback fun(a1: engine.RenderTexture, a2: engine.RenderTexture): engine.RenderTexture
function PostEffector:SetRenderImageCallback(callback) end

---The resource update: version, file list, comparison and the prioritised downloads of changed files.
---@class ResDownloadMgr
---@field DataCurLength integer Bytes of the current file received so far. (read only)
---@field DownloadCurLength integer Bytes of the batch received so far. (read only)
---@field DownloadCurNum integer Files of the batch stored so far. (read only)
---@field DownloadRate number The batch's smoothed rate in bytes a second. (read only)
---@field DownloadSecondsLeft number Seconds left for the batch; negative while no rate is known. (read only)
---@field DownloadTotalLength integer Bytes of the whole batch. (read only)
---@field DownloadTotalNum integer Files in the batch. (read only)
---@field HasNewFileNeedDownload boolean The comparison found files to download. (read only)
---@field IsCompareFileListFinish boolean The comparison has ended. (read only)
---@field IsCompareFileListSuccess boolean The comparison succeeded. (read only)
---@field IsGetFileListFinish boolean The file-list fetch has ended. (read only)
---@field IsGetFileListSuccess boolean The file-list fetch succeeded. (read only)
---@field IsGetVersionFinish boolean The version fetch has ended. (read only)
---@field IsGetVersionSuccess boolean The version fetch succeeded. (read only)
---@field LastSpaceFree integer Bytes free when the last batch was refused for want of space. (read only)
---@field LastSpaceNeeded integer Bytes the last batch refused for want of space needed. (read only)
---@field NewVersion integer The version number the server announced. (read only)
---@field _getFileListRetryCount integer How many times a failed file-list fetch is retried. (read/write)
ResDownloadMgr = {}

---The one update manager.
---@return ResDownloadMgr
function ResDownloadMgr.GetInstance() end

---The one update manager (as GetInstance).
---@return ResDownloadMgr
function ResDownloadMgr.New() end

---Raises the priority of one file.
---@param bundleName string
---@param priority integer
function ResDownloadMgr:AddPriority(bundleName, priority) end

---Raises the priority of every file under a path.
---@param prefix string
---@param priority integer
function ResDownloadMgr:AddPriorityByPath(prefix, priority) end

---Bytes of the download tasks at or above a priority.
---@param priority integer
---@return integer
function ResDownloadMgr:GetDownloadLengthByPriority(priority) end

---Bytes of all download tasks.
---@return integer
function ResDownloadMgr:GetTotalDownloadLength() end

---Downloads one file next; false when it has no task.
---@param bundleName string
---@return boolean
function ResDownloadMgr:InsertDownloadTask(bundleName) end

---True when the file still has a download task.
---@param bundleName string
---@return boolean
function ResDownloadMgr:NeedDownload(bundleName) end

---How many hand-over routines run.
---@param count integer
function ResDownloadMgr:SetCoroutineNum(count) end

---The installed resource version the comparison starts from.
---@param version integer
function ResDownloadMgr:SetCurVersion(version) end

---Starts comparing the fetched file list with the installed files; poll IsCompareFileListFinish.
function ResDownloadMgr:StartCompareFileList() end

---Starts downloading the tasks at or above a priority.
---@param priority integer
function ResDownloadMgr:StartDownload(priority) end

---Starts fetching the file list of NewVersion; poll IsGetFileListFinish.
function ResDownloadMgr:StartGetFileList() end

---Starts fetching the version number; poll IsGetVersionFinish.
function ResDownloadMgr:StartGetVersion() end

---The names of every download task in the manager's order.
---@param self ResDownloadMgr
---@return boolean
---@return string[]
function ResDownloadMgr:GetDownloadList(self) end

---The bridge to the publisher's platform SDK behind the host activity.
---@class SdkHelper
SdkHelper = {}

---Makes a helper (use GetInstance).
---@return SdkHelper
function SdkHelper.New() end

---The one SDK helper.
---@return SdkHelper
function SdkHelper.GetInstance() end

---Sends an event with string parameters to the platform SDK.
---@param event string
---@param params any
function SdkHelper:DoSdkEvent(event, params) end

---The distribution channel id: the client configuration value under GameConstants.DitchIdKey, or "".
---@return string
function SdkHelper:GetDitchId() end

---The tag of the platform SDK the host carries.
---@return string
function SdkHelper:GetSdkTag() end

---One platform SDK event: its name and its string parameters.
---@class SdkHelper.SdkEvent
---@field _event string The event's name. (read/write)
---@field _params table<string, string>? The event's parameters, or nil. (read/write)
SdkHelper.SdkEvent = {}

---Makes an empty event.
---@return SdkHelper.SdkEvent
function SdkHelper.SdkEvent.New() end

---A bundle's shaders by name.
---@class ShaderDesc : engine.Object
ShaderDesc = {}

---Makes an empty descriptor.
---@return ShaderDesc
function ShaderDesc.New() end

---A shader by name, or nil.
---@param name string
---@return engine.Shader
function ShaderDesc:GetShader(name) end

---The rows of a query, read one at a time.
---@class SqliteRowReader
local SqliteRowReader = {}

---Ends the query.
function SqliteRowReader:Close() end

---The number of columns.
---@return integer
function SqliteRowReader:FieldCount() end

---The column as a number.
---@param column integer
---@return number
function SqliteRowReader:GetDouble(column) end

---The column as a 32-bit integer.
---@param column integer
---@return integer
function SqliteRowReader:GetInt32(column) end

---The column as a 64-bit integer.
---@param column integer
---@return integer
function SqliteRowReader:GetInt64(column) end

---The name of a column (0-based).
---@param column integer
---@return string
function SqliteRowReader:GetName(column) end

---The column as text.
---@param column integer
---@return string
function SqliteRowReader:GetString(column) end

---The column in its own type (nil for NULL).
---@param column integer
---@return nil|integer|number|string
function SqliteRowReader:GetValue(column) end

---The query has ended.
---@return boolean
function SqliteRowReader:IsClosed() end

---The column of this row is NULL.
---@param column integer
---@return boolean
function SqliteRowReader:IsDBNull(column) end

---Moves to the next row; false after the last.
---@return boolean
function SqliteRowReader:Read() end

---A SQLite database that a script opens, queries and changes.
---@class SqliteTool
SqliteTool = {}

---Makes a closed database handle.
---@return SqliteTool
function SqliteTool.New() end

---Closes the database.
function SqliteTool:CloseDB() end

---Runs a statement; false on error.
---@param sql string
---@return boolean
---@overload fun(self: SqliteTool, sql: string, params: (nil|integer|number|string)[]): boolean
function SqliteTool:ExecuteCmd(sql) end

---Runs a query; its rows, or nil on error.
---@param sql string
---@return SqliteRowReader
---@overload fun(self: SqliteTool, sql: string, params: (nil|integer|number|string)[]): SqliteRowReader
function SqliteTool:ExecuteQuery(sql) end

---Opens (or creates) a database; false on failure.
---@param path string
---@return boolean
function SqliteTool:OpenDB(path) end

---UI packages with use counts, pooled UI panels and components, UI textures and sounds.
---@class UIManager
---@field ResolutionSize engine.Vector2 The design resolution of the UI. (read/write, static)
---@field UISize engine.Vector2 The UI's size on this screen after content scaling. (read/write, static)
UIManager = {}

---The one UI manager.
---@return UIManager
function UIManager.GetInstance() end

---The one UI manager (as GetInstance).
---@return UIManager
function UIManager.New() end

---Parents a transform under "_UIRoot", keeping its local position, rotation and scale.
---@param transform engine.Transform
function UIManager:AddToUIRoot(transform) end

---Adds a UI package from its bundle, or counts one more use of it.
---@param packageName string
function UIManager:AddUIPackage(packageName) end

---Disposes of a component made by CreateUIComponent.
---@param transform engine.Transform
---@param component uitk.GComponent
function UIManager:CloseUIComponent(transform, component) end

---Closes a panel and returns it to the pool.
---@param transform engine.Transform
---@param component uitk.GComponent
function UIManager:CloseUIPanel(transform, component) end

---Makes a component outside any panel; its transform and component.
---@param packageName string
---@param layoutName string
---@return engine.Transform
---@return uitk.GComponent
function UIManager:CreateUIComponent(packageName, layoutName) end

---Opens a pooled panel of a component; fitScreen: 0 none, 1 fit the screen size, 2 fit the width and centre vertically, 3 fit the height and centre horizontally. Returns its transform, component and panel.
---@param packageName string
---@param layoutName string
---@param sortingOrder integer
---@param fitScreen integer
---@return engine.Transform
---@return uitk.GComponent
---@return uitk.UIPanel
function UIManager:CreateUIPanel(packageName, layoutName, sortingOrder, fitScreen) end

---The stage camera that draws the UI.
---@return engine.Camera
function UIManager:GetCamera() end

---Plays a sound of a UI package once, at full volume.
---@param packageName string
---@param soundName string
---@overload fun(self: UIManager, packageName: string, soundName: string, volumeScale: number)
function UIManager:PlayUIAudio(packageName, soundName) end

---Counts one use less; the package goes at zero.
---@param packageName string
function UIManager:RemoveUIPackage(packageName) end

---Shows a picture file or URL on a scene object; its width and height.
---@param gameObject engine.GameObject
---@param url string
---@return number
---@return number
function UIManager:SetTexture(gameObject, url) end

---Persistent user values (strings, integers, booleans) in a database of the writable directory.
---@class UserRecord
UserRecord = {}

---Makes a store (use GetInstance).
---@return UserRecord
function UserRecord.New() end

---The one user record store.
---@return UserRecord
function UserRecord.GetInstance() end

---Closes the store's database.
function UserRecord:CloseDB() end

---A stored boolean, or default (false).
---@param key string
---@param default? boolean
---@return boolean
function UserRecord:GetBool(key, default) end

---A stored integer, or default (0).
---@param key string
---@param default? integer
---@return integer
function UserRecord:GetInt(key, default) end

---A stored string, or default ("").
---@param key string
---@param default? string
---@return string
function UserRecord:GetString(key, default) end

---Opens the store's database.
function UserRecord:InitDB() end

---Stores a boolean.
---@param key string
---@param value boolean
function UserRecord:SetBool(key, value) end

---Stores an integer.
---@param key string
---@param value integer
function UserRecord:SetInt(key, value) end

---Stores a string.
---@param key string
---@param value string
function UserRecord:SetString(key, value) end

---Voice messages: recorded, recognised and uploaded, or played from a URL, with answers to "ImVoiceCallback".
---@class VoiceManager
VoiceManager = {}

---The one voice manager.
---@return VoiceManager
function VoiceManager.GetInstance() end

---The one voice manager (as GetInstance).
---@return VoiceManager
function VoiceManager.New() end

---Starts the voice SDK with its working directory.
---@param appId integer
---@param path string
---@param isDebug boolean
function VoiceManager:Init(appId, path, isDebug) end

---The voice SDK has started.
---@return boolean
function VoiceManager:IsInitSuccess() end

---The player is logged in to the voice service.
---@return boolean
function VoiceManager:IsLoginSuccess() end

---Logs in to the voice service (after a successful Init).
---@param uid string
---@param name string
---@param serverId string
function VoiceManager:Login(uid, name, serverId) end

---Logs out of the voice service.
function VoiceManager:Logout() end

---Plays a voice message from its URL.
---@param url string
function VoiceManager:PlayFromUrl(url) end

---Starts recording a message into savePath; false when it cannot.
---@param recordId integer
---@param savePath string
---@return boolean
function VoiceManager:StartRecord(recordId, savePath) end

---Stops playing.
function VoiceManager:StopPlay() end

---Stops recording; the recognised text and upload come to "ImVoiceCallback".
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

---Tweens one after another, side by side or at set times, with pauses and callbacks.
---@class tween.Sequence
tween.Sequence = {}

---An empty sequence whose time starts now.
---@return tween.Sequence
function tween.Sequence.New() end

---Puts a tween after everything so far.
---@param tweener tween.Tweener
---@return tween.Sequence
function tween.Sequence:Append(tweener) end

---Calls a function after everything so far.
---@param callback fun()
---@return tween.Sequence
function tween.Sequence:AppendCallback(callback) end

---Leaves a pause after everything so far.
---@param seconds number
---@return tween.Sequence
function tween.Sequence:AppendInterval(seconds) end

---Seconds from the start to the end of the last step.
---@return number
function tween.Sequence:Duration() end

---Puts a tween at a time, in seconds from the sequence's start.
---@param at number
---@param tweener tween.Tweener
---@return tween.Sequence
function tween.Sequence:Insert(at, tweener) end

---Calls a function at a time.
---@param at number
---@param callback fun()
---@return tween.Sequence
function tween.Sequence:InsertCallback(at, callback) end

---Some step still runs or waits.
---@return boolean
function tween.Sequence:IsActive() end

---Puts a tween at the start of the last one added.
---@param tweener tween.Tweener
---@return tween.Sequence
function tween.Sequence:Join(tweener) end

---Stops every step; with complete each first jumps to its end.
---@param complete? boolean
function tween.Sequence:Kill(complete) end

---Called once when the last step has ended.
---@param callback fun()
---@return tween.Sequence
function tween.Sequence:OnComplete(callback) end

---Pauses every step.
---@return tween.Sequence
function tween.Sequence:Pause() end

---Resumes every step.
---@return tween.Sequence
function tween.Sequence:Play() end

---Sets the time scale of every step.
---@param scale number
---@return tween.Sequence
function tween.Sequence:SetTimeScale(scale) end

---The number of steps.
---@return integer
function tween.Sequence:StepCount() end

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

---A set of settings to give several tweeners at once (Tweener:SetAs).
---@class tween.TweenParams
---@field delay number Seconds before the first cycle. (read/write)
---@field ease integer A tween.Ease value. (read/write)
---@field loopType integer A tween.LoopType value. (read/write)
---@field loops integer Cycles in all; -1 forever. (read/write)
---@field timeScale number The tweener's own time scale. (read/write)
tween.TweenParams = {}

---The library's defaults: QuadOut, no delay, one loop, Restart, time scale 1.
---@return tween.TweenParams
function tween.TweenParams.New() end

---Settings of every tween made from now on.
---@class tween.TweenSettings
---@field defaultEase integer The ease a new tweener starts with (a tween.Ease value; QuadOut at first). (read/write, static)
---@field timeScale number Scales the time of every tween (1 at first; 0 holds them all). (read/write, static)
tween.TweenSettings = {}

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

---How its cycles run (a tween.LoopType value).
---@return integer
function tween.Tweener:LoopType() end

---Cycles in all, -1 forever (0 once the tweener has gone).
---@return integer
function tween.Tweener:Loops() end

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

---Takes the ease, delay, loops and time scale of a tween.TweenParams.
---@param params tween.TweenParams
---@return tween.Tweener
function tween.Tweener:SetAs(params) end

---@param p1 number
---@return tween.Tweener
function tween.Tweener:SetDelay(p1) end

---@param p1 integer
---@return tween.Tweener
function tween.Tweener:SetEase(p1) end

---Cycles in all (-1 forever) and how they run (a tween.LoopType value; Restart).
---@param loops integer
---@param loopType? integer
---@return tween.Tweener
function tween.Tweener:SetLoops(loops, loopType) end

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

