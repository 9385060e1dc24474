---@meta
-- Lua API reference: annotations for Lua language servers, generated from the registrations.
-- Do not edit; regenerate instead.

engine = {}
tween = {}
uitk = {}

---@enum engine.AnimatorCullingMode
engine.AnimatorCullingMode = {
  ---Animates whether seen or not (what every animator does: the mode is only recorded).
  AlwaysAnimate = 0,
  ---Recorded only: the animator still animates when unseen.
  CullUpdateTransforms = 1,
  ---Recorded only: the animator still animates when unseen.
  CullCompletely = 2,
}

---A blend factor: what the drawn colour (a material's "_ColorSrc") or the target's colour ("_ColorDst") is multiplied by before the two are added.
---@enum engine.BlendMode
engine.BlendMode = {
  ---Times 0.
  Zero = 0,
  ---Times 1.
  One = 1,
  ---Times the colour already in the target.
  DstColor = 2,
  ---Times the colour being drawn.
  SrcColor = 3,
  ---Times 1 minus the target's colour.
  OneMinusDstColor = 4,
  ---Times the drawn colour's alpha.
  SrcAlpha = 5,
  ---Times 1 minus the drawn colour.
  OneMinusSrcColor = 6,
  ---Times the target's alpha.
  DstAlpha = 7,
  ---Times 1 minus the target's alpha.
  OneMinusDstAlpha = 8,
  ---Times the smaller of the drawn alpha and 1 minus the target's alpha (alpha itself times 1).
  SrcAlphaSaturate = 9,
  ---Times 1 minus the drawn colour's alpha.
  OneMinusSrcAlpha = 10,
}

---@enum engine.CameraClearFlags
engine.CameraClearFlags = {
  ---Clears to the sky (colour and depth).
  Skybox = 1,
  ---Clears to the background colour (colour and depth).
  SolidColor = 2,
  ---Clears depth only: the image below shows through.
  Depth = 3,
  ---Clears nothing.
  Nothing = 4,
}

---@enum engine.CullMode
engine.CullMode = {
  ---Both faces are drawn.
  Off = 0,
  ---Front faces are not drawn.
  Front = 1,
  ---Back faces are not drawn.
  Back = 2,
}

---@enum engine.LoadSceneMode
engine.LoadSceneMode = {
  ---The loaded scenes (but the persistent one) are unloaded; the new one becomes active.
  Single = 0,
  ---The new scene joins the loaded ones; the active scene stays.
  Additive = 1,
}

---@enum engine.MoveDirection
engine.MoveDirection = {
  ---A move to the left.
  Left = 0,
  ---A move up.
  Up = 1,
  ---A move to the right.
  Right = 2,
  ---A move down.
  Down = 3,
  ---No move.
  None = 4,
}

---@enum engine.NetworkReachability
engine.NetworkReachability = {
  ---No network.
  NotReachable = 0,
  ---Through the mobile data network.
  ReachableViaCarrierDataNetwork = 1,
  ---Through a local network (Wi-Fi or a cable).
  ReachableViaLocalAreaNetwork = 2,
}

---@enum engine.ParticleSystemShapeType
engine.ParticleSystemShapeType = {
  ---From a disc of the shape's radius, spreading by its angle around the object's forward.
  Cone = 0,
  ---Anywhere in a ball of the shape's radius, flying outwards in every direction.
  Sphere = 1,
}

---@enum engine.RenderMode
engine.RenderMode = {
  ---Drawn over the screen, without a camera.
  ScreenSpaceOverlay = 0,
  ---Drawn on the screen through its world camera.
  ScreenSpaceCamera = 1,
  ---Drawn in the scene, through its world camera.
  WorldSpace = 2,
}

---@enum engine.RuntimePlatform
engine.RuntimePlatform = {
  ---An Android device.
  Android = 0,
  ---An iOS device.
  IPhonePlayer = 1,
  ---A Linux desktop (this build's own).
  LinuxPlayer = 2,
}

---@enum engine.ShadowCastingMode
engine.ShadowCastingMode = {
  ---Casts no shadow.
  Off = 0,
  ---Casts a shadow (recorded for the materials that read it: no shadow maps are drawn).
  On = 1,
  ---Casts a shadow from both faces (recorded likewise).
  TwoSided = 2,
  ---Meant to draw only its shadow (recorded likewise).
  ShadowsOnly = 3,
}

---@enum engine.TouchPhase
engine.TouchPhase = {
  ---The finger touched the screen this frame.
  Began = 0,
  ---The finger moved.
  Moved = 1,
  ---The finger is down and did not move.
  Stationary = 2,
  ---The finger left the screen.
  Ended = 3,
  ---The system cancelled the touch.
  Canceled = 4,
}

---The easing curves (QuadOut is the default): Linear, and the Sine, Quad, Cubic, Quart, Quint, Expo and Circ curves (the higher powers steeper); In starts slowly, Out ends slowly, InOut does both; Elastic springs past its ends, Back overshoots, Bounce bounces.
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
  ---Against the left edge.
  Left = 0,
  ---In the middle across.
  Center = 1,
  ---Against the right edge.
  Right = 2,
}

---How a text field sizes itself to its text.
---@enum uitk.AutoSizeType
uitk.AutoSizeType = {
  ---Keeps its size.
  None = 0,
  ---Width and height follow the text.
  Both = 1,
  ---The height follows the wrapped text.
  Height = 2,
  ---The text shrinks to fit.
  Shrink = 3,
}

---@enum uitk.BlendMode
uitk.BlendMode = {
  ---Alpha blended over what is below.
  Normal = 0,
  ---Drawn as Normal by this toolkit.
  None = 1,
  ---Adds its colour to what is below (glows).
  Add = 2,
  ---Multiplies what is below by its colour (darkens).
  Multiply = 3,
  ---Lightens what is below by its colour.
  Screen = 4,
  ---Drawn as Normal by this toolkit.
  Erase = 5,
  ---Drawn as Normal by this toolkit.
  Mask = 6,
  ---Drawn as Normal by this toolkit.
  Below = 7,
  ---Replaces what is below, without blending.
  Off = 8,
  ---Drawn as Normal by this toolkit.
  UIModel = 9,
  ---Drawn as Normal by this toolkit.
  Custom2 = 10,
  ---Drawn as Normal by this toolkit.
  Custom3 = 11,
}

---@enum uitk.ButtonMode
uitk.ButtonMode = {
  ---A push button.
  Common = 0,
  ---Toggles its selected state on each click.
  Check = 1,
  ---Selected by a click; a click does not deselect it.
  Radio = 2,
}

---@enum uitk.EventType
uitk.EventType = {
  ---A tap or click on the object.
  Click = 0,
  ---A click on a link of a text (data: the link).
  ClickLink = 1,
  ---A touch starts on it.
  TouchBegin = 2,
  ---A touch on it moves.
  TouchMove = 3,
  ---A touch on it ends.
  TouchEnd = 4,
  ---A drag of it starts.
  DragStart = 5,
  ---It is dragged.
  DragMove = 6,
  ---A drag of it ends.
  DragEnd = 7,
  ---Something is dropped on it (dataObject: what).
  Drop = 8,
  ---Its value or selection changed.
  Changed = 9,
  ---It gains the keyboard focus.
  FocusIn = 10,
  ---It loses the keyboard focus.
  FocusOut = 11,
  ---Its content scrolls.
  Scroll = 12,
  ---A scroll settles.
  ScrollEnd = 13,
  ---An item of a list is clicked (dataObject: the item).
  ClickItem = 14,
  ---It comes on the stage.
  AddedToStage = 15,
  ---It leaves the stage.
  RemovedFromStage = 16,
  ---A long press begins.
  GestureBegin = 17,
  ---A long press goes on (every interval).
  GestureAction = 18,
  ---A long press ends.
  GestureEnd = 19,
  ---It moved.
  PositionChanged = 20,
  ---It was resized.
  SizeChanged = 21,
}

---@enum uitk.FillMethod
uitk.FillMethod = {
  ---No fill: the whole picture shows.
  None = 0,
  ---Fills across.
  Horizontal = 1,
  ---Fills down or up.
  Vertical = 2,
  ---Fills a quarter turn about a corner.
  Radial90 = 3,
  ---Fills a half turn about an edge's middle.
  Radial180 = 4,
  ---Fills a full turn about the centre.
  Radial360 = 5,
}

---@enum uitk.FitScreen
uitk.FitScreen = {
  ---The component keeps its size (0).
  None = 0,
  ---Sized to the screen (1).
  FitSize = 1,
  ---Fits the screen's width, centred vertically (2).
  FitWidthAndSetMiddle = 2,
  ---Fits the screen's height, centred horizontally (3).
  FitHeightAndSetCenter = 3,
}

---@enum uitk.FlipType
uitk.FlipType = {
  ---As drawn.
  None = 0,
  ---Mirrored left to right.
  Horizontal = 1,
  ---Mirrored top to bottom.
  Vertical = 2,
  ---Mirrored both ways.
  Both = 3,
}

---@enum uitk.GraphShape
uitk.GraphShape = {
  ---Draws nothing.
  Empty = 0,
  ---A rectangle of its size.
  Rect = 1,
  ---An ellipse in its size.
  Ellipse = 2,
  ---A polygon of its points.
  Polygon = 3,
}

---@enum uitk.ListLayoutType
uitk.ListLayoutType = {
  ---One item a row.
  SingleColumn = 0,
  ---One row of items.
  SingleRow = 1,
  ---Rows filled left to right, then down.
  FlowHorizontal = 2,
  ---Columns filled top to bottom, then across.
  FlowVertical = 3,
}

---@enum uitk.ListSelectionMode
uitk.ListSelectionMode = {
  ---A click selects one item.
  Single = 0,
  ---A click toggles an item, several may be selected.
  Multiple = 1,
  ---Clicks select nothing.
  None = 2,
}

---@enum uitk.LoaderFillType
uitk.LoaderFillType = {
  ---At its own size.
  None = 0,
  ---Scaled to fit, keeping its proportions.
  Scale = 1,
  ---Scaled to the loader's height.
  ScaleMatchHeight = 2,
  ---Scaled to the loader's width.
  ScaleMatchWidth = 3,
  ---Stretched to the loader's size.
  ScaleFree = 4,
}

---@enum uitk.ObjectKind
uitk.ObjectKind = {
  ---A plain object (uitk.GObject).
  Object = 0,
  ---A picture (uitk.GImage).
  Image = 1,
  ---A text (uitk.GTextField).
  Text = 2,
  ---An editable text (uitk.GTextInput).
  TextInput = 3,
  ---A shape (uitk.GGraph).
  Graph = 4,
  ---A loader (uitk.GLoader).
  Loader = 5,
  ---A group (uitk.GGroup).
  Group = 6,
  ---A component (uitk.GComponent).
  Component = 7,
  ---A button (uitk.GButton).
  Button = 8,
  ---A progress bar (uitk.GProgressBar).
  ProgressBar = 9,
  ---A slider (uitk.GSlider).
  Slider = 10,
  ---A drop-down list (uitk.GComboBox).
  ComboBox = 11,
  ---A list (uitk.GList).
  List = 12,
  ---The root view (uitk.RootView).
  Root = 13,
  ---A panel's container (uitk.PanelContainer).
  Container = 14,
}

---@enum uitk.OverflowType
uitk.OverflowType = {
  ---Children show beyond its bounds.
  Visible = 0,
  ---Children are clipped to its bounds.
  Hidden = 1,
  ---Children are clipped and scroll (it has a scroll pane).
  Scroll = 2,
}

---@enum uitk.PackageItemType
uitk.PackageItemType = {
  ---A designed component.
  Component = 0,
  ---A sprite.
  Image = 1,
}

---@enum uitk.ProgressTitleType
uitk.ProgressTitleType = {
  ---The title shows the percent.
  Percent = 0,
  ---The title shows value/max.
  ValueAndMax = 1,
  ---The title shows the value.
  Value = 2,
  ---The title shows the maximum.
  Max = 3,
}

---What removing a package does with a resource it loaded.
---@enum uitk.ReleaseMode
uitk.ReleaseMode = {
  ---The package destroys the resource's object.
  Destroy = 0,
  ---The package lets the resource go without destroying it (as None does here).
  Unload = 1,
  ---The package only lets the resource go.
  None = 2,
}

---@enum uitk.RenderMode
uitk.RenderMode = {
  ---Drawn over the screen by the stage camera.
  ScreenSpaceOverlay = 0,
  ---Drawn on the screen through a camera.
  ScreenSpaceCamera = 1,
  ---Drawn in the scene at its object's place.
  WorldSpace = 2,
}

---The kinds of resource a package asks its loader for.
---@enum uitk.ResourceType
uitk.ResourceType = {
  ---The package's description text.
  Description = 0,
  ---An atlas texture.
  Texture = 1,
  ---A sound of its components.
  Sound = 2,
  ---Anything else.
  Other = 3,
}

---@enum uitk.ScreenMatchMode
uitk.ScreenMatchMode = {
  ---Scales by the smaller of the width and height ratios.
  MatchWidthOrHeight = 0,
  ---Scales by the width ratio.
  MatchWidth = 1,
  ---Scales by the height ratio.
  MatchHeight = 2,
}

---@enum uitk.ScrollType
uitk.ScrollType = {
  ---Scrolls across only.
  Horizontal = 0,
  ---Scrolls down only.
  Vertical = 1,
  ---Scrolls both ways.
  Both = 2,
}

---@enum uitk.TouchPhase
uitk.TouchPhase = {
  ---A touch starts.
  Down = 0,
  ---A touch moves.
  Move = 1,
  ---A touch ends.
  Up = 2,
}

---@enum uitk.TransitionAction
uitk.TransitionAction = {
  ---Moves the target (x, y).
  XY = 0,
  ---Sizes it (width, height).
  Size = 1,
  ---Scales it (x, y).
  Scale = 2,
  ---Moves its pivot (x, y).
  Pivot = 3,
  ---Fades it.
  Alpha = 4,
  ---Turns it (degrees).
  Rotation = 5,
  ---Tints it (r, g, b, a).
  Color = 6,
  ---Shows or hides it.
  Visible = 7,
  ---Sets its text.
  Text = 8,
}

---@enum uitk.VertAlignType
uitk.VertAlignType = {
  ---Against the top edge.
  Top = 0,
  ---In the middle down.
  Middle = 1,
  ---Against the bottom edge.
  Bottom = 2,
}

---The bridge to ravelin's area-of-interest service: objects, watchers and the enter and leave handlers.
---@class AoiManager
AoiManager = {}

---Makes a bridge of its own (use GetInstance).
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

---A gaussian blur of a camera's image.
---@class BlurEffect : engine.Component
---@field radius number About how far a pixel's colour spreads, in screen pixels; 0 passes the image through. (read/write)
BlurEffect = {}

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

---A colour grade of a camera's image.
---@class ColorGradeEffect : engine.Component
---@field contrast number Scales each channel about mid-grey (1 leaves the image as it is). (read/write)
---@field exposure number In stops. (read/write)
---@field saturation number Mixes towards the grey of each pixel's luminance (0 grey, 1 as it is). (read/write)
ColorGradeEffect = {}

---Multiplies the channels (1 leaves a channel as it is).
---@param r number
---@param g number
---@param b number
function ColorGradeEffect:SetColorFilter(r, g, b) end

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

---Makes a bridge of its own (use GetInstance).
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

---The distribution channel id: the client configuration value under GameConstants.DitchIdKey, or "".
---@return string
function SdkHelper:GetDitchId() end

---The tag of the platform SDK the host carries.
---@return string
function SdkHelper:GetSdkTag() end

---Sends an event with string parameters to the platform SDK.
---@param event string
---@param params any
function SdkHelper:DoSdkEvent(event, params) end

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
---@field frameRate number Samples a second its curves were made at. (read only)
---@field isLooping boolean It wraps round when played past its end. (read only)
---@field length number Seconds. (read only)
engine.AnimationClip = {}

---@class engine.Animator : engine.Component
---@field avatar engine.Object The avatar object it poses, or nil (kept for scripts; the pose follows the object's children). (read/write)
---@field controller engine.AnimatorController The plain controller whose states it plays, or nil (setting it drops an override controller). (read/write)
---@field cullingMode engine.AnimatorCullingMode A engine.AnimatorCullingMode value. (read/write)
---@field currentClip engine.AnimationClip The clip the current state plays (after overrides), or nil. (read only)
---@field currentNormalizedTime number Progress through the current state (1 per loop). (read only)
---@field currentStateHash integer The hash of the state playing now, 0 when none plays. (read only)
---@field lastFadeDuration number Seconds of the last cross-fade. (read only)
---@field overrideController engine.AnimatorOverrideController The override controller it plays (its base's states with its clips), or nil. (read/write)
---@field speed number Multiplies the game time its states advance by (1 as made). (read/write)
engine.Animator = {}

---The hash of a state name.
---@param name string
---@return integer
function engine.Animator.StringToHash(name) end

---Cross-fades to a state over seconds.
---@param stateHash integer
---@param duration number
---@param layer? integer
---@param fixedTime? number
---@overload fun(self: engine.Animator, stateName: string, duration: number, layer?: integer, fixedTime?: number)
function engine.Animator:CrossFadeInFixedTime(stateHash, duration, layer, fixedTime) end

---Plays a state now.
---@param stateHash integer
---@param layer? integer
---@param normalizedTime? number
---@overload fun(self: engine.Animator, stateName: string, layer?: integer, normalizedTime?: number)
function engine.Animator:Play(stateHash, layer, normalizedTime) end

---@class engine.AnimatorController : engine.Object
engine.AnimatorController = {}

---@class engine.AnimatorOverrideController : engine.Object
---@field runtimeAnimatorController engine.AnimatorController The base controller whose states it plays, or nil. (read only)
engine.AnimatorOverrideController = {}

---Overrides clips of a controller.
---@param controller engine.AnimatorController
---@return engine.AnimatorOverrideController
function engine.AnimatorOverrideController.New(controller) end

---The clip that replaces an original clip of that name, or nil.
---@param name string
---@return engine.AnimationClip
function engine.AnimatorOverrideController:GetClip(name) end

---Replaces the base's clip of that name (nil restores the original).
---@param name string
---@param clip engine.AnimationClip
function engine.AnimatorOverrideController:SetClip(name, clip) end

---@class engine.Application
---@field internetReachability engine.NetworkReachability A engine.NetworkReachability value. (read only, static)
---@field platform engine.RuntimePlatform A engine.RuntimePlatform value. (read only, static)
---@field targetFrameRate integer Frames a second the clock aims at. (read only, static)
engine.Application = {}

---Ends the run after this frame.
function engine.Application.Quit() end

---@class engine.AssetOperation : engine.AsyncOperation
---@field error string Why it failed, or empty. (read only)
---@field isSuccess boolean Done and it found what it was asked for. (read only)
engine.AssetOperation = {}

---@class engine.AssetRequest : engine.AssetOperation
---@field asset engine.Object The loaded object, once done. (read only)
engine.AssetRequest = {}

---@class engine.AsyncOperation
---@field allowSceneActivation boolean A loaded scene becomes active when done (false holds it back). (read/write)
---@field isDone boolean The work has finished (progress is then 1). (read only)
---@field priority integer Higher runs sooner among waiting operations. (read/write)
---@field progress number 0 to 1. (read only)
engine.AsyncOperation = {}

---@class engine.AudioClip : engine.Object
---@field channels integer 1 mono, 2 stereo. (read only)
---@field frequency integer Samples a second of each channel. (read only)
---@field length number Seconds. (read only)
---@field samples integer Samples of each channel: its length times its frequency. (read only)
engine.AudioClip = {}

---@class engine.AudioSource : engine.Component
---@field clip engine.AudioClip The clip it plays, or nil. (read/write)
---@field isPlaying boolean Its clip is playing now. (read only)
---@field loop boolean Starts its clip again at the end. (read/write)
---@field playOnAwake boolean Plays when its object becomes active. (read/write)
---@field time number Seconds into the clip. (read only)
---@field volume number 0 to 1. (read/write)
engine.AudioSource = {}

---Plays its clip from the start.
function engine.AudioSource:Play() end

---Plays after seconds.
---@param delay number
function engine.AudioSource:PlayDelayed(delay) end

---Stops playing.
function engine.AudioSource:Stop() end

---@class engine.AxisEventData
local engine_AxisEventData = {}

---@class engine.BoxCollider : engine.Collider
---@field center engine.Vector3 The box's centre in its object's space. (read/write)
---@field size engine.Vector3 The box's size along each local axis. (read/write)
engine.BoxCollider = {}

---@class engine.Camera : engine.Component
---@field allowHDR boolean Renders in high dynamic range when the target allows. (read/write)
---@field allowMSAA boolean Renders with multisampled anti-aliasing when the target allows. (read/write)
---@field backgroundColor engine.Vector4 The colour a SolidColor clear fills with (RGBA 0 to 1). (read/write)
---@field clearFlags engine.CameraClearFlags A engine.CameraClearFlags value. (read/write)
---@field cullingMask integer The layers it draws. (read/write)
---@field depth number Cameras draw in order of depth. (read/write)
---@field farClipPlane number The farthest distance it draws, in world units. (read/write)
---@field fieldOfView number Degrees. (read/write)
---@field nearClipPlane number The nearest distance it draws, in world units. (read/write)
---@field orthographic boolean Projects without perspective. (read/write)
---@field orthographicSize number Half the view's height in world units. (read/write)
---@field pixelHeight integer The height of its view in pixels of its target. (read only)
---@field pixelWidth integer The width of its view in pixels of its target. (read only)
---@field projectionMatrix engine.Matrix4x4 From camera space to clip space, as it draws. (read only)
---@field rect engine.Vector4 The part of the target it draws into: x, y, width, height as shares (0 to 1) from the bottom left. (read/write)
---@field targetTexture engine.RenderTexture Where it draws (nil: the screen). (read/write)
---@field worldToCameraMatrix engine.Matrix4x4 From the world to camera space (x right, y up, z forward). (read only)
engine.Camera = {}

---It draws that layer.
---@param layer integer
---@return boolean
function engine.Camera:CullsLayer(layer) end

---A screen point (z: distance) in the world.
---@param point engine.Vector3
---@return engine.Vector3
function engine.Camera:ScreenToWorldPoint(point) end

---A world point on the screen (z: distance).
---@param point engine.Vector3
---@return engine.Vector3
function engine.Camera:WorldToScreenPoint(point) end

---A screen direction as a world direction on the ground.
---@param x number
---@param z number
---@return number
---@return number
function engine.Camera:CameraToWorldDir2D(x, z) end

---The distance at which the scene matches the UI's scale.
---@param scaleFactor number
---@return number
function engine.Camera:GetSceneUIDistance(scaleFactor) end

---A screen point falls inside a UI rectangle.
---@param rectTransform engine.RectTransform
---@param x number
---@param y number
---@return boolean
function engine.Camera:IsTouchInsideUI(rectTransform, x, y) end

---The ray through a screen point.
---@param p1 engine.Vector3
---@return engine.Ray
---@overload fun(self: engine.Camera, x: number, y: number): engine.Ray
function engine.Camera:ScreenPointToRay(p1) end

---A screen point in a UI rectangle's space.
---@param rectTransform engine.RectTransform
---@param x number
---@param y number
---@return number
---@return number
function engine.Camera:ScreenToUIPos(rectTransform, x, y) end

---A screen point on the world's ground plane (x, y).
---@param x number
---@param y number
---@return number
---@return number
function engine.Camera:ScreenToWorldPos(x, y) end

---Renders into a render texture (nil: the screen).
---@param rt engine.RenderTexture
function engine.Camera:SetTargetTexture(rt) end

---The engine's time scale.
---@param scale number
function engine.Camera:SetTimeScale(scale) end

---A world point on the screen (x, y).
---@param x number
---@param y number
---@param z number
---@return number
---@return number
function engine.Camera:WorldToScreenPos(x, y, z) end

---@class engine.Canvas : engine.Component
---@field renderMode engine.RenderMode A engine.RenderMode value. (read/write)
---@field worldCamera engine.Camera The camera it is seen through in the screen-space-camera and world-space modes, or nil. (read/write)
engine.Canvas = {}

---The camera it is seen through whatever its mode, or nil.
---@return engine.Camera
function engine.Canvas:GetWorldCamera() end

---@class engine.CapsuleCollider : engine.Collider
---@field center engine.Vector3 The capsule's centre in its object's space. (read/write)
---@field direction integer 0 x, 1 y, 2 z. (read/write)
---@field height number The capsule's length end to end, in local units. (read/write)
---@field radius number The capsule's radius in local units. (read/write)
engine.CapsuleCollider = {}

---@class engine.Collider : engine.Component
engine.Collider = {}

---Whether the ray hits it, and where.
---@param ray engine.Ray
---@param maxDistance number
---@return boolean
---@return engine.RaycastHit?
function engine.Collider:Raycast(ray, maxDistance) end

---@class engine.Color
---@field a number Alpha, 0 to 1. (read/write)
---@field b number Blue, 0 to 1. (read/write)
---@field g number Green, 0 to 1. (read/write)
---@field r number Red, 0 to 1. (read/write)
engine.Color = {}

---Black, transparent.
---@return engine.Color
---@overload fun(r: number, g: number, b: number, a: number): engine.Color
function engine.Color.New() end

---@class engine.Component : engine.Object
---@field enabled boolean Updated and drawn while true. (read/write)
---@field gameObject engine.GameObject Its scene object. (read only)
---@field isActiveAndEnabled boolean Enabled and its object active. (read only)
---@field transform engine.Transform Its object's transform. (read only)
engine.Component = {}

---A component of its object by type name, or nil.
---@param type string
---@return engine.Component
function engine.Component:GetComponent(type) end

---Every component of that type.
---@param type string
---@return engine.Component[]
function engine.Component:GetComponents(type) end

---Stops its frame routines.
function engine.Component:StopAllCoroutines() end

---Stops a frame routine.
---@param handle engine.RoutineHandle
function engine.Component:StopCoroutine(handle) end

---Runs a frame routine (a coroutine) on it; its handle.
---@param routine any
---@return engine.RoutineHandle
function engine.Component:StartCoroutine(routine) end

---@class engine.ComponentType
---@field name string The type's name, as GetComponent takes it. (read only)
engine.ComponentType = {}

---@class engine.Debug
engine.Debug = {}

---Writes its argument to the log as information.
---@param message any
function engine.Debug.Log(message) end

---Writes an error line.
---@param message any
function engine.Debug.LogError(message) end

---Writes a warning line.
---@param message any
function engine.Debug.LogWarning(message) end

---@class engine.EventSystem : engine.Component
---@field current engine.EventSystem The event system. (read only, static)
---@field currentSelectedGameObject engine.GameObject The object that has the UI selection, or nil. (read/write)
engine.EventSystem = {}

---Moves the selection.
---@param direction engine.MoveDirection
---@return boolean
function engine.EventSystem:SendMove(direction) end

---@class engine.Font : engine.Object
---@field ascent integer Font units above the baseline (unitsPerEm scales them). (read only)
---@field descent integer Font units below the baseline (negative below). (read only)
---@field lineGap integer Font units between one line's descent and the next one's ascent. (read only)
---@field unitsPerEm integer Font units in one em (the font size). (read only)
engine.Font = {}

---The font has a glyph for a Unicode code point.
---@param codepoint integer
---@return boolean
function engine.Font:HasCharacter(codepoint) end

---@class engine.GUI
engine.GUI = {}

---Draws a text this frame.
---@param rect engine.Rect
---@param text string
---@param style engine.GUIStyle
function engine.GUI.Label(rect, text, style) end

---@class engine.GUIStyle
---@field background boolean Draws a backing box. (read/write)
---@field fontSize integer Pixels. (read/write)
---@field textColor engine.Color A engine.Color. (read/write)
engine.GUIStyle = {}

---A style of size 12, black text.
---@return engine.GUIStyle
function engine.GUIStyle.New() end

---@class engine.GameObject : engine.Object
---@field activeInHierarchy boolean Active with all its parents. (read only)
---@field activeSelf boolean Its own active flag. (read only)
---@field layer integer Its layer, 0 to 31 (cameras and raycasts pick by layer masks). (read/write)
---@field scene engine.Scene The scene it is in. (read only)
---@field transform engine.Transform Its transform. (read only)
engine.GameObject = {}

---An active object by name, or nil.
---@param name string
---@return engine.GameObject
function engine.GameObject.Find(name) end

---A new, empty scene object in the active scene.
---@param name? string
---@return engine.GameObject
function engine.GameObject.New(name) end

---Adds a component by type name.
---@param type string
---@return engine.Component
---@overload fun(self: engine.GameObject, type: engine.ComponentType): engine.Component
function engine.GameObject:AddComponent(type) end

---A component by type name, or nil.
---@param type string
---@return engine.Component
function engine.GameObject:GetComponent(type) end

---Every component of that type.
---@param type string
---@return engine.Component[]
function engine.GameObject:GetComponents(type) end

---Activates or deactivates it (its children follow).
---@param value boolean
function engine.GameObject:SetActive(value) end

---Removes its skeletal animation.
function engine.GameObject:ClearSkeletonAnimation() end

---Plays the skeletal animation of a loaded bundle.
---@param bundlePath string
---@param objName string
---@overload fun(self: engine.GameObject, bundlePath: string, objName: string, aniName: string)
---@overload fun(self: engine.GameObject, bundlePath: string, objName: string, aniName: string, times: integer)
function engine.GameObject:PlaySkeletonAnimation(bundlePath, objName) end

---Local position, rotation and scale back to zero, none and one.
function engine.GameObject:Reset() end

---Its layer; the layer before.
---@param layer integer
---@return integer
---@overload fun(self: engine.GameObject, layer: integer, changeChildren: boolean)
function engine.GameObject:SetLayer(layer) end

---Its material becomes the map tile's.
---@param resId integer
---@param x integer
---@param y integer
function engine.GameObject:SetMapTile(resId, x, y) end

---Its renderers draw with the material.
---@param material engine.Material
function engine.GameObject:SetMaterial(material) end

---Parents it under a transform (posStay keeps its world position).
---@param parent engine.Transform
---@param posStay boolean
---@overload fun(self: engine.GameObject, parentObj: engine.GameObject, posStay: boolean)
function engine.GameObject:SetParent(parent, posStay) end

---The local position.
---@param x number
---@param y number
---@param z number
function engine.GameObject:SetPosition(x, y, z) end

---Euler degrees.
---@param x number
---@param y number
---@param z number
function engine.GameObject:SetRotation(x, y, z) end

---The local scale.
---@param x number
---@param y number
---@param z number
function engine.GameObject:SetScale(x, y, z) end

---Stops its skeletal animation where it is.
function engine.GameObject:StopSkeletonAnimation() end

---@class engine.GameObjectTemplate : engine.Object
engine.GameObjectTemplate = {}

---@class engine.Graphic : engine.Component
---@field raycastTarget boolean UI touches can hit it. (read/write)
engine.Graphic = {}

---@class engine.Graphics
engine.Graphics = {}

---Copies one render texture into another.
---@param src engine.RenderTexture
---@param dst engine.RenderTexture
---@return boolean
function engine.Graphics.Blit(src, dst) end

---@class engine.Input
---@field mousePosition engine.Vector2 In screen pixels from the bottom left. (read only, static)
---@field touchCount integer Touches down now. (read only, static)
---@field touchSupported boolean The device has a touch screen. (read only, static)
engine.Input = {}

---Held now.
---@param button integer
---@return boolean
function engine.Input.GetMouseButton(button) end

---Pressed this frame.
---@param button integer
---@return boolean
function engine.Input.GetMouseButtonDown(button) end

---Released this frame.
---@param button integer
---@return boolean
function engine.Input.GetMouseButtonUp(button) end

---A touch of this frame.
---@param index integer
---@return engine.Touch
function engine.Input.GetTouch(index) end

---@class engine.LayerMask
engine.LayerMask = {}

---A layer's name; empty for an unnamed or out-of-range layer.
---@param layer integer
---@return string
function engine.LayerMask.LayerToName(layer) end

---The layer of a name, -1 without one.
---@param name string
---@return integer
function engine.LayerMask.NameToLayer(name) end

---Names a layer.
---@param layer integer
---@param name string
---@return boolean
function engine.LayerMask.SetLayerName(layer, name) end

---The mask of the layers of those names.
---@param ... string
---@return integer
function engine.LayerMask.GetMask(...) end

---@class engine.Material : engine.Object
---@field mainTexture engine.Texture2D The texture of its main texture property, or nil. (read/write)
---@field renderQueue integer Its draw order (lower first); its shader's unless set. (read/write)
---@field shader engine.Shader The shader it draws with, or nil. (read/write)
---@field shaderKeywords string[] The keywords switched on. (read only)
---@field shaderName string The name of its shader as the bundle gave it. (read/write)
engine.Material = {}

---A material of a shader.
---@param shader engine.Shader
---@return engine.Material
---@overload fun(material: engine.Material): engine.Material
function engine.Material.New(shader) end

---Switches off a shader keyword.
---@param keyword string
function engine.Material:DisableKeyword(keyword) end

---Switches on a shader keyword (picks the shader's variant).
---@param keyword string
function engine.Material:EnableKeyword(keyword) end

---A colour property by its id.
---@param id integer
---@return engine.Vector4
---@overload fun(self: engine.Material, name: string): engine.Vector4
function engine.Material:GetColor(id) end

---A number property by its id.
---@param id integer
---@return number
---@overload fun(self: engine.Material, name: string): number
function engine.Material:GetFloat(id) end

---An integer property by its id.
---@param id integer
---@return integer
---@overload fun(self: engine.Material, name: string): integer
function engine.Material:GetInt(id) end

---The render texture of a texture property by its id, or nil.
---@param p1 integer
---@return engine.RenderTexture
function engine.Material:GetRenderTexture(p1) end

---A texture property by its id, or nil.
---@param id integer
---@return engine.Texture2D
---@overload fun(self: engine.Material, name: string): engine.Texture2D
function engine.Material:GetTexture(id) end

---A vector property by its id.
---@param id integer
---@return engine.Vector4
---@overload fun(self: engine.Material, name: string): engine.Vector4
function engine.Material:GetVector(id) end

---It has a property of that id.
---@param id integer
---@return boolean
---@overload fun(self: engine.Material, name: string): boolean
function engine.Material:HasProperty(id) end

---A shader keyword is switched on.
---@param keyword string
---@return boolean
function engine.Material:IsKeywordEnabled(keyword) end

---Sets a colour property by its id (RGBA 0 to 1).
---@param id integer
---@param color engine.Vector4
---@overload fun(self: engine.Material, name: string, color: engine.Vector4)
function engine.Material:SetColor(id, color) end

---Sets a number property by its id.
---@param id integer
---@param value number
---@overload fun(self: engine.Material, name: string, value: number)
function engine.Material:SetFloat(id, value) end

---Sets an integer property by its id.
---@param id integer
---@param value integer
---@overload fun(self: engine.Material, name: string, value: integer)
function engine.Material:SetInt(id, value) end

---A texture property by its id draws a render texture.
---@param id integer
---@param texture engine.RenderTexture
---@overload fun(self: engine.Material, name: string, texture: engine.RenderTexture)
function engine.Material:SetRenderTexture(id, texture) end

---Sets a texture property by its id (nil clears it).
---@param id integer
---@param texture engine.Texture2D
---@overload fun(self: engine.Material, name: string, texture: engine.Texture2D)
function engine.Material:SetTexture(id, texture) end

---Sets a vector property by its id.
---@param id integer
---@param value engine.Vector4
---@overload fun(self: engine.Material, name: string, value: engine.Vector4)
function engine.Material:SetVector(id, value) end

---@class engine.Matrix4x4
---@field identity engine.Matrix4x4 Changes nothing. (read only, static)
---@field zero engine.Matrix4x4 Every element 0. (read only, static)
---@field inverse engine.Matrix4x4 The matrix that undoes it. (read only)
---@field m00 number Row 0, column 0. (read/write)
---@field m01 number Row 0, column 1. (read/write)
---@field m02 number Row 0, column 2. (read/write)
---@field m03 number Row 0, column 3 (the translation's x). (read/write)
---@field m10 number Row 1, column 0. (read/write)
---@field m11 number Row 1, column 1. (read/write)
---@field m12 number Row 1, column 2. (read/write)
---@field m13 number Row 1, column 3 (the translation's y). (read/write)
---@field m20 number Row 2, column 0. (read/write)
---@field m21 number Row 2, column 1. (read/write)
---@field m22 number Row 2, column 2. (read/write)
---@field m23 number Row 2, column 3 (the translation's z). (read/write)
---@field m30 number Row 3, column 0. (read/write)
---@field m31 number Row 3, column 1. (read/write)
---@field m32 number Row 3, column 2. (read/write)
---@field m33 number Row 3, column 3. (read/write)
---@field transpose engine.Matrix4x4 Rows and columns swapped. (read only)
engine.Matrix4x4 = {}

---The zero matrix.
---@return engine.Matrix4x4
function engine.Matrix4x4.New() end

---Moves, turns and scales, scale applied first.
---@param position engine.Vector3
---@param rotation engine.Quaternion
---@param scale engine.Vector3
---@return engine.Matrix4x4
function engine.Matrix4x4.TRS(position, rotation, scale) end

---An element (0-based); an error outside 0..3.
---@param row integer
---@param column integer
---@return number
function engine.Matrix4x4:Get(row, column) end

---A column as a engine.Vector4 (3: the translation).
---@param index integer
---@return engine.Vector4
function engine.Matrix4x4:GetColumn(index) end

---A row as a engine.Vector4.
---@param index integer
---@return engine.Vector4
function engine.Matrix4x4:GetRow(index) end

---This matrix times another (other applied first).
---@param other engine.Matrix4x4
---@return engine.Matrix4x4
---@overload fun(self: engine.Matrix4x4, vector: engine.Vector4): engine.Vector4
function engine.Matrix4x4:Multiply(other) end

---A point through the whole matrix, divided by its w (for projections).
---@param point engine.Vector3
---@return engine.Vector3
function engine.Matrix4x4:MultiplyPoint(point) end

---A point moved, turned and scaled (no projection).
---@param point engine.Vector3
---@return engine.Vector3
function engine.Matrix4x4:MultiplyPoint3x4(point) end

---A direction turned and scaled, not moved.
---@param vector engine.Vector3
---@return engine.Vector3
function engine.Matrix4x4:MultiplyVector(vector) end

---Sets an element (0-based); an error outside 0..3.
---@param row integer
---@param column integer
---@param value number
function engine.Matrix4x4:Set(row, column, value) end

---@class engine.Mesh : engine.Object
---@field boundsMax engine.Vector3 The largest corner of its bounding box, in local space. (read only)
---@field boundsMin engine.Vector3 The smallest corner of its bounding box, in local space. (read only)
---@field normals engine.Vector3[] One normal a vertex, or empty. (read only)
---@field triangles integer[] Indices, three per triangle. (read only)
---@field uv engine.Vector2[] One texture coordinate a vertex, or empty. (read only)
---@field version integer Moves on whenever its data changes. (read only)
---@field vertices engine.Vector3[] The vertex positions in local space. (read only)
engine.Mesh = {}

---An empty mesh.
---@return engine.Mesh
function engine.Mesh.New() end

---Removes its vertices, triangles and the rest.
function engine.Mesh:Clear() end

---Tells the renderer its data was changed in place, so it uploads it again.
function engine.Mesh:MarkChanged() end

---Sets the bounds from the vertices.
function engine.Mesh:RecalculateBounds() end

---One per vertex; false otherwise.
---@param normals engine.Vector3[]
---@return boolean
function engine.Mesh:SetNormals(normals) end

---Indices of existing vertices; false otherwise.
---@param triangles integer[]
---@return boolean
function engine.Mesh:SetTriangles(triangles) end

---One per vertex; false otherwise.
---@param uv engine.Vector2[]
---@return boolean
function engine.Mesh:SetUVs(uv) end

---Replaces the vertex positions (engine.Vector3 values) and sets the bounds; false (no change) when that would break its triangles or coordinates.
---@param vertices engine.Vector3[]
---@return boolean
function engine.Mesh:SetVertices(vertices) end

---@class engine.MeshFilter : engine.Component
---@field mesh engine.Mesh Its own copy of the mesh. (read/write)
---@field sharedMesh engine.Mesh The mesh it shares. (read/write)
engine.MeshFilter = {}

---@class engine.MeshRenderer : engine.Renderer
engine.MeshRenderer = {}

---@class engine.NavMesh
---@field AllAreas integer The area mask of every area (-1). (read only, static)
engine.NavMesh = {}

---Loads navigation data: its instance, and an error text when it failed.
---@param data engine.NavMeshData
---@return engine.NavMeshDataInstance
---@return string
function engine.NavMesh.AddNavMeshData(data) end

---Takes an added navigation mesh out of the queries.
---@param instance engine.NavMeshDataInstance
function engine.NavMesh.RemoveNavMeshData(instance) end

---The corners of a path: true and {{x=, y=, z=}, ...}; or false.
---@param sx number
---@param sy number
---@param sz number
---@param dx number
---@param dy number
---@param dz number
---@param areaMask integer
---@return boolean
---@return table?
function engine.NavMesh.CalculatePath(sx, sy, sz, dx, dy, dz, areaMask) end

---Whether a mesh edge blocks the straight move.
---@param sx number
---@param sy number
---@param sz number
---@param dx number
---@param dy number
---@param dz number
---@param areaMask integer
---@return boolean
function engine.NavMesh.DirectlyReachable(sx, sy, sz, dx, dy, dz, areaMask) end

---The nearest point on the mesh within maxDistance of (x, 0, z): true, x, z; or false.
---@param x number
---@param z number
---@param maxDistance number
---@param areaMask integer
---@return boolean
---@return number?
---@return number?
function engine.NavMesh.SamplePosition(x, z, maxDistance, areaMask) end

---@class engine.NavMeshData : engine.Object
engine.NavMeshData = {}

---@class engine.NavMeshDataInstance
---@field valid boolean Its data is still added (false once removed or after a new run). (read only)
engine.NavMeshDataInstance = {}

---An instance that names no added data (never valid).
---@return engine.NavMeshDataInstance
function engine.NavMeshDataInstance.New() end

---Takes its data out of the queries (as NavMesh.RemoveNavMeshData).
function engine.NavMeshDataInstance:Remove() end

---@class engine.Object
---@field name string Its name. (read/write)
engine.Object = {}

---Keeps an object across scene loads.
---@param go engine.GameObject
function engine.Object.DontDestroyOnLoad(go) end

---A new scene object from a template, in the active scene.
---@param template engine.GameObjectTemplate
---@return engine.GameObject
---@overload fun(template: engine.GameObjectTemplate, parent: engine.Transform): engine.GameObject
function engine.Object.Instantiate(template) end

---A number that names the object for its life.
---@return integer
function engine.Object:GetInstanceID() end

---Destroys an object at the end of the phase (after delay seconds of game time when given).
---@param obj engine.Object
---@param delay? number
function engine.Object.Destroy(obj, delay) end

---@class engine.ParticleSystem : engine.Component
---@field emission engine.ParticleSystem.EmissionModule Its rate and bursts. (read only)
---@field isFinished boolean Stopped with no particle left: an effect made of it has ended. (read only)
---@field isPaused boolean Paused. (read only)
---@field isPlaying boolean Playing (neither paused nor stopped). (read only)
---@field isStopped boolean Stopped (its last particles may still be living out). (read only)
---@field main engine.ParticleSystem.MainModule Its main settings. (read only)
---@field overLifetime engine.ParticleSystem.LifetimeModule Colour and size over each particle's life. (read only)
---@field particleCount integer The particles alive. (read only)
---@field randomSeed integer The seed each restart begins from. (read/write)
---@field renderer engine.ParticleSystem.RendererModule How its particles are drawn. (read only)
---@field shape engine.ParticleSystem.ShapeModule Where particles are born and which way they go. (read only)
---@field time number Seconds into its current cycle. (read only)
engine.ParticleSystem = {}

---Removes every particle.
---@param withChildren? boolean
function engine.ParticleSystem:Clear(withChildren) end

---Emits particles at once.
---@param count integer
function engine.ParticleSystem:Emit(count) end

---Pauses it (and its children's systems when withChildren, the default).
---@param withChildren? boolean
function engine.ParticleSystem:Pause(withChildren) end

---Starts or resumes emitting (and its children's systems when withChildren, the default).
---@param withChildren? boolean
function engine.ParticleSystem:Play(withChildren) end

---Advances it by t seconds.
---@param t number
---@param withChildren? boolean
---@param restart? boolean
function engine.ParticleSystem:Simulate(t, withChildren, restart) end

---Ends the emission; the particles live out.
---@param withChildren? boolean
function engine.ParticleSystem:Stop(withChildren) end

---@class engine.ParticleSystem.Burst
---@field count integer Particles it emits at once. (read/write)
---@field time number Seconds into the play. (read/write)
engine.ParticleSystem.Burst = {}

---A burst of count particles at time seconds into the play.
---@param time number
---@param count integer
---@return engine.ParticleSystem.Burst
function engine.ParticleSystem.Burst.New(time, count) end

---@class engine.ParticleSystem.EmissionModule
---@field burstCount integer How many bursts it has. (read only)
---@field enabled boolean It emits (rate and bursts). (read/write)
---@field rateOverTime number Particles a second. (read/write)
engine.ParticleSystem.EmissionModule = {}

---Adds a burst.
---@param time number
---@param count integer
function engine.ParticleSystem.EmissionModule:AddBurst(time, count) end

---Removes every burst.
function engine.ParticleSystem.EmissionModule:ClearBursts() end

---A copy of a burst (0-based); an error outside the list.
---@param index integer
---@return engine.ParticleSystem.Burst
function engine.ParticleSystem.EmissionModule:GetBurst(index) end

---Replaces a burst (0-based); an error outside the list.
---@param index integer
---@param burst engine.ParticleSystem.Burst
function engine.ParticleSystem.EmissionModule:SetBurst(index, burst) end

---@class engine.ParticleSystem.LifetimeModule
---@field enabled boolean Colour and size change over each particle's life. (read/write)
---@field endColor engine.Vector4 Multiplies the start colour by the end of a life (RGBA 0 to 1; alpha 0 fades out). (read/write)
---@field endSize number Multiplies the start size by the end of a life. (read/write)
local engine_ParticleSystem_LifetimeModule = {}

---@class engine.ParticleSystem.MainModule
---@field duration number Seconds of one cycle of emission. (read/write)
---@field gravityModifier number Gravity on the particles, times 9.81 units a second squared, downwards. (read/write)
---@field loop boolean Emits for ever, cycle after cycle. (read/write)
---@field maxParticles integer The most particles alive at once (1 to 10000). (read/write)
---@field simulationSpeed number How fast the system runs (1 as made). (read/write)
---@field startColor engine.Vector4 RGBA 0 to 1. (read/write)
---@field startDelay number Seconds of a play before the first emission. (read/write)
---@field startLifetime number Seconds each particle lives. (read/write)
---@field startSize number World units across. (read/write)
---@field startSpeed number World units a second along the shape's direction. (read/write)
local engine_ParticleSystem_MainModule = {}

---@class engine.ParticleSystem.RendererModule
---@field additive boolean Glows add up; otherwise alpha blended. (read/write)
---@field enabled boolean Its particles are drawn (false: simulated only). (read/write)
---@field texture engine.Texture2D The particles' texture, or nil for a soft round dot. (read/write)
local engine_ParticleSystem_RendererModule = {}

---@class engine.ParticleSystem.ShapeModule
---@field angle number A cone's spread: degrees from the forward axis at its rim. (read/write)
---@field radius number The disc's or sphere's radius, in world units. (read/write)
---@field shapeType engine.ParticleSystemShapeType Cone (from a disc of the radius, around the object's forward) or Sphere. (read/write)
local engine_ParticleSystem_ShapeModule = {}

---@class engine.Physics
---@field DefaultRaycastLayers integer The layer mask of every layer (-1). (read only, static)
---@field Infinity number The largest distance, a raycast's default reach. (read only, static)
engine.Physics = {}

---The nearest hit, if any: true and the hit.
---@param ray engine.Ray
---@param maxDistance? number
---@param layerMask? integer
---@return boolean
---@return engine.RaycastHit?
function engine.Physics.Raycast(ray, maxDistance, layerMask) end

---Every hit, nearest first.
---@param ray engine.Ray
---@param maxDistance? number
---@param layerMask? integer
---@return engine.RaycastHit[]
function engine.Physics.RaycastAll(ray, maxDistance, layerMask) end

---@class engine.PhysicsRaycaster : engine.Component
---@field eventCamera engine.Camera The camera of its object, through which it casts, or nil. (read only)
---@field eventMask integer The layers its raycasts hit. (read/write)
engine.PhysicsRaycaster = {}

---The layers its raycasts hit.
---@param mask integer
function engine.PhysicsRaycaster:SetEventMask(mask) end

---@class engine.PlayerPrefs
engine.PlayerPrefs = {}

---Removes every key.
function engine.PlayerPrefs.DeleteAll() end

---Removes a key.
---@param key string
function engine.PlayerPrefs.DeleteKey(key) end

---The number stored under a key, else default (0 when left out).
---@param key string
---@param default? number
---@return number
function engine.PlayerPrefs.GetFloat(key, default) end

---The integer stored under a key, else default (0 when left out).
---@param key string
---@param default? integer
---@return integer
function engine.PlayerPrefs.GetInt(key, default) end

---The text stored under a key, else default (empty when left out).
---@param key string
---@param default? string
---@return string
function engine.PlayerPrefs.GetString(key, default) end

---A value is stored under the key.
---@param key string
---@return boolean
function engine.PlayerPrefs.HasKey(key) end

---Writes the preferences now (also done at the end of each frame that changed them).
---@return boolean
function engine.PlayerPrefs.Save() end

---Stores a number under a key (kept in "prefs.json" across runs).
---@param key string
---@param value number
function engine.PlayerPrefs.SetFloat(key, value) end

---Stores an integer under a key (kept across runs).
---@param key string
---@param value integer
function engine.PlayerPrefs.SetInt(key, value) end

---Stores a text under a key (kept across runs).
---@param key string
---@param value string
function engine.PlayerPrefs.SetString(key, value) end

---@class engine.PointerEventData
local engine_PointerEventData = {}

---@class engine.Quaternion
---@field identity engine.Quaternion No rotation. (read only, static)
---@field eulerAngles engine.Vector3 The rotation in Euler degrees. (read only)
---@field w number The real part. (read/write)
---@field x number The i part. (read/write)
---@field y number The j part. (read/write)
---@field z number The k part. (read/write)
engine.Quaternion = {}

---The rotation of those Euler degrees.
---@param x number
---@param y number
---@param z number
---@return engine.Quaternion
function engine.Quaternion.Euler(x, y, z) end

---A rotation of those components (not normalised).
---@param x number
---@param y number
---@param z number
---@param w number
---@return engine.Quaternion
function engine.Quaternion.New(x, y, z, w) end

---@class engine.Ray
---@field direction engine.Vector3 Of length 1. (read/write)
---@field origin engine.Vector3 Where it starts, in the world. (read/write)
engine.Ray = {}

---A ray (the direction is normalised).
---@param origin engine.Vector3
---@param direction engine.Vector3
---@return engine.Ray
function engine.Ray.New(origin, direction) end

---The point at a distance along it.
---@param distance number
---@return engine.Vector3
function engine.Ray:GetPoint(distance) end

---@class engine.RaycastHit
---@field collider engine.Collider What it hit. (read only)
---@field distance number From the ray's origin. (read/write)
---@field normal engine.Vector3 The surface normal there. (read/write)
---@field point engine.Vector3 Where it hit, in the world. (read/write)
---@field transform engine.Transform The transform of what it hit. (read only)
engine.RaycastHit = {}

---@class engine.Rect
---@field height number Its extent up. (read/write)
---@field width number Its extent across. (read/write)
---@field x number Its left edge. (read/write)
---@field y number Its bottom edge. (read/write)
engine.Rect = {}

---An empty rectangle.
---@return engine.Rect
---@overload fun(x: number, y: number, width: number, height: number): engine.Rect
function engine.Rect.New() end

---The point lies inside.
---@param point engine.Vector2
---@return boolean
function engine.Rect:Contains(point) end

---@class engine.RectTransform : engine.Component
---@field pivot engine.Vector2 The point it turns and is placed about, as shares of its size (0.5, 0.5 the middle). (read/write)
---@field rect engine.Rect Its rectangle in its own space. (read only)
---@field sizeDelta engine.Vector2 Its width and height in local units. (read/write)
engine.RectTransform = {}

---@class engine.RectTransformUtility
engine.RectTransformUtility = {}

---A screen point (pixels from the bottom left) falls in the rectangle as seen through the camera (nil for an overlay).
---@param rect engine.RectTransform
---@param screenPoint engine.Vector2
---@param camera engine.Camera
---@return boolean
function engine.RectTransformUtility.RectangleContainsScreenPoint(rect, screenPoint, camera) end

---Whether the point is on its plane, and where.
---@param rect engine.RectTransform
---@param screenPoint engine.Vector2
---@param camera engine.Camera
---@return boolean
---@return engine.Vector2?
function engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, screenPoint, camera) end

---A world point in screen pixels through the camera (nil: its x and y).
---@param camera engine.Camera
---@param point engine.Vector3
---@return engine.Vector2
function engine.RectTransformUtility.WorldToScreenPoint(camera, point) end

---@class engine.RenderSettings
---@field ambientLight engine.Vector4 The ambient colour (RGBA 0 to 1, alpha unused). (read/write, static)
---@field lightColor engine.Vector4 The main light's colour (RGBA 0 to 1), times its intensity. (read/write, static)
---@field lightDirection engine.Vector3 The way the main light travels, in world space (kept normalised; zero is ignored). (read/write, static)
---@field lightIntensity number The main light's strength (1 by default). (read/write, static)
engine.RenderSettings = {}

---@class engine.RenderTexture : engine.Object
---@field active engine.RenderTexture The render target read-backs read. (read/write, static)
---@field height integer Pixels. (read only)
---@field width integer Pixels. (read only)
engine.RenderTexture = {}

---A render texture of that size in pixels.
---@param width integer
---@param height integer
---@return engine.RenderTexture
function engine.RenderTexture.New(width, height) end

---Sets every pixel to a colour (RGBA 0 to 1).
---@param color engine.Vector4
function engine.RenderTexture:Fill(color) end

---r, g, b, a.
---@param x integer
---@param y integer
---@return integer
---@return integer
---@return integer
---@return integer
function engine.RenderTexture:GetPixel(x, y) end

---A new size in pixels, its pixels cleared; false (and no change) for a size out of range.
---@param width integer
---@param height integer
---@return boolean
function engine.RenderTexture:Resize(width, height) end

---Sets a pixel (0-based, from the bottom left) to a colour of 0 to 255 components.
---@param x integer
---@param y integer
---@param r integer
---@param g integer
---@param b integer
---@param a integer
function engine.RenderTexture:SetPixel(x, y, r, g, b, a) end

---@class engine.Renderer : engine.Component
---@field receiveShadows boolean Shadows fall on it. (read/write)
---@field shadowCastingMode engine.ShadowCastingMode A engine.ShadowCastingMode value. (read/write)
---@field sharedMaterial engine.Material Its first material, shared with others that use it, or nil. (read/write)
---@field sharedMaterials engine.Material[] Its materials, one a sub-mesh. (read/write)
engine.Renderer = {}

---@class engine.Resources
engine.Resources = {}

---A resource of that path is in the resources table.
---@param path string
---@return boolean
function engine.Resources.Exists(path) end

---A built-in resource, or nil.
---@param path string
---@param type? string
---@return engine.Object
function engine.Resources.Load(path, type) end

---Loads a built-in resource on a later frame.
---@param path string
---@param type? string
---@return engine.AssetRequest
function engine.Resources.LoadAsync(path, type) end

---Releases assets nothing refers to.
---@return engine.AssetOperation
function engine.Resources.UnloadUnusedAssets() end

---@class engine.Routine
engine.Routine = {}

---It still holds a routine to start.
---@return boolean
function engine.Routine:IsValid() end

---@class engine.RoutineHandle
---@field id integer The started routine's number, 0 for none. (read only)
engine.RoutineHandle = {}

---A handle that names no routine.
---@return engine.RoutineHandle
function engine.RoutineHandle.New() end

---It names a started routine (its id is not 0).
---@return boolean
function engine.RoutineHandle:IsValid() end

---@class engine.Scene : engine.Object
---@field isLoaded boolean Its objects have been loaded. (read only)
---@field path string The path it was loaded from. (read only)
---@field rootCount integer How many objects without a parent it has. (read only)
engine.Scene = {}

---Its objects without a parent.
---@return engine.GameObject[]
function engine.Scene:GetRootGameObjects() end

---@class engine.SceneManager
---@field sceneCount integer How many scenes are loaded. (read only, static)
engine.SceneManager = {}

---The scene new objects go into.
---@return engine.Scene
function engine.SceneManager.GetActiveScene() end

---A loaded scene by place (0-based), or nil.
---@param index integer
---@return engine.Scene
function engine.SceneManager.GetSceneAt(index) end

---A loaded scene by name, or nil.
---@param name string
---@return engine.Scene
function engine.SceneManager.GetSceneByName(name) end

---A loaded scene by path, or nil.
---@param path string
---@return engine.Scene
function engine.SceneManager.GetSceneByPath(path) end

---Loads a built-in scene (a engine.LoadSceneMode; Single by default).
---@param name string
---@param mode? engine.LoadSceneMode
---@return engine.SceneOperation
function engine.SceneManager.LoadSceneAsync(name, mode) end

---Makes a loaded scene the active one; false when it is not loaded.
---@param scene engine.Scene
---@return boolean
function engine.SceneManager.SetActiveScene(scene) end

---Unloads a scene by path or name at the start of the next frame; the operation (it fails for the last loaded scene).
---@param name string
---@return engine.SceneOperation
---@overload fun(scene: engine.Scene): engine.SceneOperation
function engine.SceneManager.UnloadSceneAsync(name) end

---@class engine.SceneOperation : engine.AssetOperation
---@field scene engine.Scene The scene it loads. (read only)
engine.SceneOperation = {}

---@class engine.Screen
---@field brightness number 0 to 1. (read/write, static)
---@field dpi number The screen's dots an inch. (read only, static)
---@field height integer Pixels. (read only, static)
---@field sleepTimeout integer A engine.SleepTimeout value. (read/write, static)
---@field width integer Pixels. (read only, static)
engine.Screen = {}

---@class engine.Selectable : engine.Component
---@field interactable boolean It reacts to touches. (read/write)
engine.Selectable = {}

---@class engine.Shader : engine.Object
---@field keywords string[] The keywords it has variants for. (read only)
---@field renderQueue integer Its materials' draw order by default (lower first; 2000 opaque). (read only)
engine.Shader = {}

---The name of a property id.
---@param id integer
---@return string
function engine.Shader.PropertyName(id) end

---The id of a property name.
---@param name string
---@return integer
function engine.Shader.PropertyToID(name) end

---@class engine.SleepTimeout
---@field NeverSleep integer The screen stays on. (read only, static)
---@field SystemSetting integer The system decides. (read only, static)
engine.SleepTimeout = {}

---@class engine.SphereCollider : engine.Collider
---@field center engine.Vector3 The sphere's centre in its object's space. (read/write)
---@field radius number The sphere's radius in local units. (read/write)
engine.SphereCollider = {}

---@class engine.TextAsset : engine.Object
---@field bytes string Its bytes. (read only)
---@field text string Its bytes as a string. (read only)
engine.TextAsset = {}

---@class engine.Texture2D : engine.Object
---@field height integer Pixels. (read only)
---@field width integer Pixels. (read only)
engine.Texture2D = {}

---A new texture (transparent black).
---@param width integer
---@param height integer
---@return engine.Texture2D
function engine.Texture2D.New(width, height) end

---Its r, g, b, a (0 to 255).
---@param x integer
---@param y integer
---@return integer
---@return integer
---@return integer
---@return integer
function engine.Texture2D:GetPixel(x, y) end

---Decodes PNG or JPEG bytes into it; false and the reason when it cannot.
---@param bytes string
---@return boolean
---@return string
function engine.Texture2D:LoadImage(bytes) end

---Sets a pixel (0-based, from the bottom left) to a colour of 0 to 255 components.
---@param x integer
---@param y integer
---@param r integer
---@param g integer
---@param b integer
---@param a integer
function engine.Texture2D:SetPixel(x, y, r, g, b, a) end

---Copies a rectangle of the current render target into the texture at (dstX, dstY).
---@param x integer
---@param y integer
---@param width integer
---@param height integer
---@param dstX integer
---@param dstY integer
function engine.Texture2D:ReadPixels(x, y, width, height, dstX, dstY) end

---@class engine.Time
---@field deltaTime number Seconds of game time of this frame. (read only, static)
---@field frameCount integer Frames since start. (read only, static)
---@field realtimeSinceStartup number Seconds of the clock since start. (read only, static)
---@field time number Seconds of game time since start. (read only, static)
---@field timeAsDouble number The same as a double. (read only, static)
---@field timeScale number How fast game time runs (0 holds it). (read/write, static)
---@field unscaledDeltaTime number This frame's seconds without the time scale. (read only, static)
---@field unscaledTime number Seconds since start without the time scale. (read only, static)
engine.Time = {}

---@class engine.Touch
---@field deltaPosition engine.Vector2 Since the last frame. (read only)
---@field fingerId integer Names the finger for as long as it touches. (read only)
---@field phase engine.TouchPhase A engine.TouchPhase value. (read only)
---@field position engine.Vector2 In screen pixels from the bottom left. (read only)
engine.Touch = {}

---@class engine.Transform : engine.Component
---@field childCount integer How many children it has. (read only)
---@field eulerAngles engine.Vector3 The world rotation in Euler degrees. (read/write)
---@field forward engine.Vector3 Its forward direction in the world. (read only)
---@field localPosition engine.Vector3 The position in its parent. (read/write)
---@field localRotation engine.Quaternion The rotation in its parent. (read/write)
---@field localScale engine.Vector3 The scale in its parent. (read/write)
---@field localToWorldMatrix engine.Matrix4x4 From its local space to the world. (read only)
---@field parent engine.Transform Its parent, or nil. (read/write)
---@field position engine.Vector3 The world position. (read/write)
---@field right engine.Vector3 Its right direction in the world. (read only)
---@field rotation engine.Quaternion The world rotation. (read/write)
---@field up engine.Vector3 Its up direction in the world. (read only)
engine.Transform = {}

---A descendant by a path of names ("arm/hand"), or nil.
---@param path string
---@return engine.Transform
function engine.Transform:Find(path) end

---Its child at a place (0-based).
---@param index integer
---@return engine.Transform
function engine.Transform:GetChild(index) end

---A world point in its own space.
---@param point engine.Vector3
---@return engine.Vector3
function engine.Transform:InverseTransformPoint(point) end

---Parents it, keeping its world position.
---@param parent engine.Transform
---@overload fun(self: engine.Transform, parent: engine.Transform, worldPositionStays: boolean)
function engine.Transform:SetParent(parent) end

---A local point in the world.
---@param point engine.Vector3
---@return engine.Vector3
function engine.Transform:TransformPoint(point) end

---A box collider whose clicks call action(x, y).
---@param action fun(a1: number, a2: number)
function engine.Transform:AddBoxClickEventListener(action) end

---A box that scene picking hits.
---@param callback fun(a1: number, a2: number, a3: number)
function engine.Transform:AddBoxEventListener(callback) end

---A capsule that scene picking hits.
---@param x number
---@param y number
---@param z number
---@param radius number
---@param height number
---@param callback fun(a1: number, a2: number, a3: number)
function engine.Transform:AddCapsuleEventListener(x, y, z, radius, height, callback) end

---Parents another transform under it, keeping the child's local values.
---@param obj engine.Transform
---@return boolean
---@overload fun(self: engine.Transform, obj: engine.Transform, name: string): boolean
function engine.Transform:AddChild(obj) end

---A sphere collider whose clicks call action(x, y).
---@param radius number
---@param action fun(a1: number, a2: number)
function engine.Transform:AddSphereClickEventListener(radius, action) end

---A sphere that scene picking hits; callback gets the hit point x, y, z.
---@param radius number
---@param callback fun(a1: number, a2: number, a3: number)
function engine.Transform:AddSphereEventListener(radius, callback) end

---Destroys its children.
function engine.Transform:ClearAllChild() end

---Removes its skeletal animation.
function engine.Transform:ClearSkeletonAnimation() end

---Does nothing (nil).
---@param a number
---@param duration number
---@param snapping boolean
---@return tween.Tweener?
function engine.Transform:DOAlphaF(a, duration, snapping) end

---Does nothing (nil).
---@param r number
---@param g number
---@param b number
---@param duration number
---@param snapping boolean
---@return tween.Tweener?
function engine.Transform:DOColor(r, g, b, duration, snapping) end

---Tweens the rotation to look at a point.
---@param x number
---@param y number
---@param z number
---@param duration number
---@return tween.Tweener
function engine.Transform:DOLookAt(x, y, z, duration) end

---Tweens the local position.
---@param x number
---@param y number
---@param z number
---@param duration number
---@param snapping boolean
---@return tween.Tweener
function engine.Transform:DOMove(x, y, z, duration, snapping) end

---Tweens the local position by an offset.
---@param x number
---@param y number
---@param z number
---@param duration number
---@param snapping boolean
---@return tween.Tweener
function engine.Transform:DOMoveDelta(x, y, z, duration, snapping) end

---Does nothing (nil).
---@param x number
---@param y number
---@param duration number
---@param snapping boolean
---@return tween.Tweener?
function engine.Transform:DOMoveDeltaUI(x, y, duration, snapping) end

---Accepted for scripts written against it; does nothing (nil).
---@param x number
---@param y number
---@param duration number
---@param snapping boolean
---@return tween.Tweener?
function engine.Transform:DOMoveUI(x, y, duration, snapping) end

---Tweens the local rotation to Euler angles.
---@param x number
---@param y number
---@param z number
---@param duration number
---@return tween.Tweener
function engine.Transform:DORotate(x, y, z, duration) end

---Does nothing (nil).
---@param value number
---@param duration number
---@return tween.Tweener?
function engine.Transform:DORotateUI(value, duration) end

---Does nothing (nil).
---@param x number
---@param y number
---@param duration number
---@param snapping boolean
---@return tween.Tweener?
function engine.Transform:DOScaleUI(x, y, duration, snapping) end

---Does nothing (nil).
---@param bundleName string
---@param aniName string
---@param speed? number
---@param times? integer
---@return tween.Tweener?
function engine.Transform:DOSpriteAnimation(bundleName, aniName, speed, times) end

---Does nothing.
function engine.Transform:DisablePostEffect() end

---Does nothing (nil), for scripts written against it.
---@return PostEffector
function engine.Transform:EnablePostEffect() end

---Seconds of its clip (0 without one).
---@return number
function engine.Transform:GetAudioClipLength() end

---The world position x, y, z.
---@return number
---@return number
---@return number
function engine.Transform:GetGlobalPosition() end

---The world rotation in Euler degrees.
---@return number
---@return number
---@return number
function engine.Transform:GetGlobalRotation() end

---The local position x, y, z.
---@return number
---@return number
---@return number
function engine.Transform:GetPosition() end

---The local rotation in Euler degrees.
---@return number
---@return number
---@return number
function engine.Transform:GetRotation() end

---The local scale x, y, z.
---@return number
---@return number
---@return number
function engine.Transform:GetScale() end

---Calls its pick callback as a hit would.
---@param x number
---@param y number
---@param z number
function engine.Transform:InvokeEventCallback(x, y, z) end

---Its animation has played to its end.
---@return boolean
function engine.Transform:IsAnimationEnd() end

---Kills a tween; with complete it first jumps to its end.
---@param tweener tween.Tweener
---@param complete boolean
function engine.Transform:KillTweener(tweener, complete) end

---Pauses its particle systems.
function engine.Transform:PauseEffect() end

---Plays an animator state by its hash, cross-fading over duration.
---@param id integer
---@param speed number
---@param duration number
function engine.Transform:PlayAnimation(id, speed, duration) end

---Plays a loaded clip on its audio source after delayTime seconds.
---@param bundleName string
---@param assetName string
---@param delayTime number
---@param isLoop boolean
function engine.Transform:PlayAudio(bundleName, assetName, delayTime, isLoop) end

---Plays its particle systems.
---@param speed number
function engine.Transform:PlayEffect(speed) end

---Plays a skeletal animation of a loaded bundle.
---@param bundlePath string
---@param objName string
---@param aniName? string
---@param times? integer
function engine.Transform:PlaySkeletonAnimation(bundlePath, objName, aniName, times) end

---Destroys its object's first collider and its click listener.
function engine.Transform:RemoveColliderClickEventListener() end

---Removes its pick listener.
function engine.Transform:RemoveEventListener() end

---Plays it again from the start.
---@param id integer
---@param speed number
---@param duration number
function engine.Transform:ReplayAnimation(id, speed, duration) end

---Plays them again from the start.
---@param speed number
function engine.Transform:ReplayEffect(speed) end

---Local position, rotation and scale back to zero, none and one.
function engine.Transform:ResetPRS() end

---Tweens the rim light from one colour to another.
---@param sr integer
---@param sg integer
---@param sb integer
---@param sa integer
---@param er integer
---@param eg integer
---@param eb integer
---@param ea integer
---@param power number
---@param duration number
function engine.Transform:RimLightTo(sr, sg, sb, sa, er, eg, eb, ea, power, duration) end

---Animates when not seen.
---@param value boolean
function engine.Transform:SetAlwaysAnimate(value) end

---The controller its animator plays.
---@param controller engine.AnimatorController
function engine.Transform:SetAnimatorController(controller) end

---Switches its animator on or off.
---@param isEnabled boolean
function engine.Transform:SetAnimatorEnabled(isEnabled) end

---0 to 1.
---@param volume number
function engine.Transform:SetAudioVolume(volume) end

---Its billboard faces that camera.
---@param cameraTransform engine.Transform
function engine.Transform:SetBillboardCamera(cameraTransform) end

---Its box collider's centre in local space.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetBoxColliderCenter(x, y, z) end

---Its box collider's size in local space.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetBoxColliderSize(x, y, z) end

---Its capsule collider's radius and height.
---@param radius number
---@param height number
function engine.Transform:SetCapsuleCollider(radius, height) end

---Shows or hides its effect's object.
---@param value boolean
function engine.Transform:SetEffectActive(value) end

---Switches following on or off (adds the follow component when missing).
---@param enable boolean
function engine.Transform:SetFollowEnable(enable) end

---Follows a transform's position.
---@param target engine.Transform
---@overload fun(self: engine.Transform, target: engine.Transform, followRotation: boolean, followScale: boolean)
function engine.Transform:SetFollowTarget(target) end

---The offset from the followed target.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetFollowTargetOffset(x, y, z) end

---Its camera's field of view in degrees.
---@param fov number
function engine.Transform:SetFov(fov) end

---The world position.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetGlobalPosition(x, y, z) end

---The world rotation in Euler degrees.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetGlobalRotation(x, y, z) end

---The grey material state.
---@param isEnable boolean
function engine.Transform:SetGray(isEnable) end

---Its object's layer; the layer before.
---@param layer integer
---@return integer
---@overload fun(self: engine.Transform, layer: integer, changeChildren: boolean): integer
function engine.Transform:SetLayer(layer) end

---Turns it to look at a world point.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetLookAt(x, y, z) end

---Turns it to look along a direction.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetLookDir(x, y, z) end

---Its first renderer's material.
---@param material engine.Material
function engine.Transform:SetMainMaterial(material) end

---Its material becomes the map tile's of bundle "model/map/{resId}/{x}_{y}.ab".
---@param resId integer
---@param x integer
---@param y integer
function engine.Transform:SetMapTile(resId, x, y) end

---Its renderers draw with an instance of the material.
---@param material engine.Material
function engine.Transform:SetMaterial(material) end

---Does nothing (false).
---@param bundlePath string
---@param spriteName string
---@return boolean
function engine.Transform:SetMiniMap(bundlePath, spriteName) end

---The occlusion material state.
---@param isEnable boolean
function engine.Transform:SetOcclusion(isEnable) end

---A rectangle transform's pivot (0 to 1 each).
---@param x number
---@param y number
function engine.Transform:SetPivot(x, y) end

---A rectangle transform's pivot across.
---@param x number
function engine.Transform:SetPivotX(x) end

---A rectangle transform's pivot up.
---@param y number
function engine.Transform:SetPivotY(y) end

---The local position.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetPosition(x, y, z) end

---The local position's x.
---@param x number
function engine.Transform:SetPositionX(x) end

---The local position's y.
---@param y number
function engine.Transform:SetPositionY(y) end

---The local position's z.
---@param z number
function engine.Transform:SetPositionZ(z) end

---The rim light and its colour (0 to 255).
---@param isEnable boolean
---@param r integer
---@param g integer
---@param b integer
---@param a integer
---@param power number
function engine.Transform:SetRimLight(isEnable, r, g, b, a, power) end

---The local rotation in Euler degrees.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetRotation(x, y, z) end

---The local scale.
---@param x number
---@param y number
---@param z number
function engine.Transform:SetScale(x, y, z) end

---Casts a shadow.
---@param isEnable boolean
function engine.Transform:SetShadow(isEnable) end

---Its renderers share the material.
---@param material engine.Material
function engine.Transform:SetSharedMaterial(material) end

---Its click listeners react.
---@param enabled boolean
function engine.Transform:SetTouchEnabled(enabled) end

---Picking reaches it.
---@param value boolean
function engine.Transform:SetTouchable(value) end

---The transparent material state.
---@param isEnable boolean
function engine.Transform:SetTransparent(isEnable) end

---Shows or hides its object.
---@param visible boolean
function engine.Transform:SetVisible(visible) end

---Stops its audio source.
function engine.Transform:StopAudio() end

---Stops its skeletal animation where it is.
function engine.Transform:StopSkeletonAnimation() end

---Its position in a canvas's local space (x, y).
---@param canvas engine.Canvas
---@return number
---@return number
function engine.Transform:TransformToCanvasLocalPosition(canvas) end

---@class engine.Vector2
---@field x number The first component. (read/write)
---@field y number The second component. (read/write)
engine.Vector2 = {}

---A zero vector.
---@return engine.Vector2
---@overload fun(x: number, y: number): engine.Vector2
function engine.Vector2.New() end

---@class engine.Vector3
---@field forward engine.Vector3 The vector (0, 0, 1). (read only, static)
---@field one engine.Vector3 The vector (1, 1, 1). (read only, static)
---@field right engine.Vector3 The vector (1, 0, 0). (read only, static)
---@field up engine.Vector3 The vector (0, 1, 0). (read only, static)
---@field zero engine.Vector3 The vector (0, 0, 0). (read only, static)
---@field magnitude number Its length. (read only)
---@field normalized engine.Vector3 Of length 1 (zero stays zero). (read only)
---@field x number The first component. (read/write)
---@field y number The second component (up). (read/write)
---@field z number The third component (forward). (read/write)
engine.Vector3 = {}

---A zero vector.
---@return engine.Vector3
---@overload fun(x: number, y: number, z: number): engine.Vector3
function engine.Vector3.New() end

---The cross product, at right angles to both.
---@param a engine.Vector3
---@param b engine.Vector3
---@return engine.Vector3
function engine.Vector3.Cross(a, b) end

---The distance between two points.
---@param a engine.Vector3
---@param b engine.Vector3
---@return number
function engine.Vector3.Distance(a, b) end

---The dot product.
---@param a engine.Vector3
---@param b engine.Vector3
---@return number
function engine.Vector3.Dot(a, b) end

---Between a and b (t clamped to 0..1).
---@param a engine.Vector3
---@param b engine.Vector3
---@param t number
---@return engine.Vector3
function engine.Vector3.Lerp(a, b, t) end

---@class engine.Vector4
---@field a number w as alpha. (read/write)
---@field b number z as blue. (read/write)
---@field g number y as green. (read/write)
---@field r number x as a colour's red (0 to 1). (read/write)
---@field w number The fourth component. (read/write)
---@field x number The first component. (read/write)
---@field y number The second component. (read/write)
---@field z number The third component. (read/write)
engine.Vector4 = {}

---A zero vector.
---@return engine.Vector4
---@overload fun(x: number, y: number, z: number, w: number): engine.Vector4
function engine.Vector4.New() end

---@class engine.WaitForEndOfFrame
engine.WaitForEndOfFrame = {}

---A routine waits for the end of the frame.
---@return engine.WaitForEndOfFrame
function engine.WaitForEndOfFrame.New() end

---@class engine.WaitForSeconds
---@field seconds number Seconds of game time the routine waits. (read/write)
engine.WaitForSeconds = {}

---A routine waits this much game time.
---@param seconds number
---@return engine.WaitForSeconds
function engine.WaitForSeconds.New(seconds) end

---@class engine.WaitUntil
engine.WaitUntil = {}

---A routine waits until it returns true.
---@param predicate fun(): boolean
---@return engine.WaitUntil
function engine.WaitUntil.New(predicate) end

---@class engine.WebForm
engine.WebForm = {}

---An empty form.
---@return engine.WebForm
function engine.WebForm.New() end

---Adds a field the request sends.
---@param name string
---@param value string
function engine.WebForm:AddField(name, value) end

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

---Makes tweens and finds them by target.
---@class tween.Tween
tween.Tween = {}

---Tweens running now.
---@return integer
function tween.Tween.ActiveCount() end

---Calls callback after delay seconds.
---@param delay number
---@param callback any
---@return tween.Tweener
function tween.Tween.DelayedCall(delay, callback) end

---An engine object has a running tween.
---@param target engine.Object
---@return boolean
function tween.Tween.IsTweening(target) end

---Kills every tween of an engine object.
---@param target engine.Object
---@param complete? boolean
function tween.Tween.Kill(target, complete) end

---Kills every tween.
---@param complete? boolean
function tween.Tween.KillAll(complete) end

---Tweens a number; read it with GetValue or OnUpdate.
---@param from number
---@param to number
---@param duration number
---@return tween.Tweener
---@overload fun(from: engine.Vector2, to: engine.Vector2, duration: number): tween.Tweener
---@overload fun(from: engine.Vector3, to: engine.Vector3, duration: number): tween.Tweener
---@overload fun(from: engine.Vector4, to: engine.Vector4, duration: number): tween.Tweener
---@overload fun(getter: any, setter: any, x: number, duration: number): tween.Tweener
---@overload fun(getter: any, setter: any, x: number, y: number, duration: number): tween.Tweener
---@overload fun(getter: any, setter: any, x: number, y: number, z: number, duration: number): tween.Tweener
---@overload fun(getter: any, setter: any, x: number, y: number, z: number, w: number, duration: number): tween.Tweener
function tween.Tween.To(from, to, duration) end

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

---A running tween, by handle: does nothing once its tween has ended.
---@class tween.Tweener
tween.Tweener = {}

---Cycles it has finished (0 once the tween has gone).
---@return integer
function tween.Tweener:CompletedCycles() end

---Seconds it waits before its first cycle (0 once gone).
---@return number
function tween.Tweener:Delay() end

---Seconds of one cycle.
---@return number
function tween.Tweener:Duration() end

---Seconds into the current cycle.
---@return number
function tween.Tweener:Elapsed() end

---Its value: x, y, z, w (unused components 0).
---@return number
---@return number
---@return number
---@return number
function tween.Tweener:GetValue() end

---It still runs.
---@return boolean
function tween.Tweener:IsActive() end

---It runs and is not paused.
---@return boolean
function tween.Tweener:IsPlaying() end

---Stops it; with complete it first jumps to its end and completes.
---@param complete? boolean
function tween.Tweener:Kill(complete) end

---How its cycles run (a tween.LoopType value).
---@return integer
function tween.Tweener:LoopType() end

---Cycles in all, -1 forever (0 once the tweener has gone).
---@return integer
function tween.Tweener:Loops() end

---Progress through the cycle, 0 to 1.
---@return number
function tween.Tweener:NormalizedTime() end

---Called with the handle when it ends.
---@param callback any
---@return tween.Tweener
function tween.Tweener:OnComplete(callback) end

---Called with the handle at the end of every cycle but the last.
---@param callback any
---@return tween.Tweener
function tween.Tweener:OnRepeat(callback) end

---Called with the handle after every advance (nil clears).
---@param callback any
---@return tween.Tweener
function tween.Tweener:OnUpdate(callback) end

---Holds it where it is until Play.
---@return tween.Tweener
function tween.Tweener:Pause() end

---Resumes it.
---@return tween.Tweener
function tween.Tweener:Play() end

---Takes the ease, delay, loops and time scale of a tween.TweenParams.
---@param params tween.TweenParams
---@return tween.Tweener
function tween.Tweener:SetAs(params) end

---Waits before its first cycle.
---@param seconds number
---@return tween.Tweener
function tween.Tweener:SetDelay(seconds) end

---A tween.Ease value.
---@param ease integer
---@return tween.Tweener
function tween.Tweener:SetEase(ease) end

---Cycles in all (-1 forever) and how they run (a tween.LoopType value; Restart).
---@param loops integer
---@param loopType? integer
---@return tween.Tweener
function tween.Tweener:SetLoops(loops, loopType) end

---Extra cycles after the first (-1 for ever); yoyo runs every other one backwards.
---@param times integer
---@param yoyo? boolean
---@return tween.Tweener
function tween.Tweener:SetRepeat(times, yoyo) end

---The engine object it animates (for Tween.Kill and IsTweening); it stops when that dies.
---@param target engine.Object
---@return tween.Tweener
function tween.Tweener:SetTarget(target) end

---Its own time scale.
---@param scale number
---@return tween.Tweener
function tween.Tweener:SetTimeScale(scale) end

---A font family of the toolkit.
---@class uitk.BaseFont
---@field name string The family name that texts and the font manager know it by. (read only)
uitk.BaseFont = {}

---Blurs the object.
---@class uitk.BlurFilter : uitk.Filter
---@field blurSize number How far the blur reaches. (read/write)
uitk.BlurFilter = {}

---A blur of size 1.
---@return uitk.BlurFilter
function uitk.BlurFilter.New() end

---Multiplies the object's colours by a 4 x 5 matrix.
---@class uitk.ColorFilter : uitk.Filter
---@field matrix number[] The 20 numbers of the matrix, row by row. (read/write)
uitk.ColorFilter = {}

---The identity matrix.
---@return uitk.ColorFilter
function uitk.ColorFilter.New() end

---A controller of a component (pages that gears follow), by handle.
---@class uitk.Controller
---@field name string Its name in the component (empty once gone). (read only)
---@field pageCount integer The number of its pages (0 once gone). (read only)
---@field pages string[] The page names. (read only)
---@field parent uitk.GComponent Its component, or nil once gone. (read only)
---@field previousIndex integer The page selected before the current one (-1 for none). (read only)
---@field previousPage string? The name of the page selected before, or nil. (read only)
---@field selectedIndex integer The selected page (-1 once gone). (read/write)
---@field selectedPage string? The selected page's name, or nil. (read/write)
uitk.Controller = {}

---The index of a page name, or -1.
---@param page string
---@return integer
function uitk.Controller:GetPageIndex(page) end

---Its component still lives.
---@return boolean
function uitk.Controller:IsValid() end

---Drag and drop with a drag agent.
---@class uitk.DragDropManager
---@field dragAgent uitk.GLoader The loader that carries what is dragged. (read only, static)
---@field dragging boolean A drag and drop is under way. (read only, static)
uitk.DragDropManager = {}

---Ends the drag without a drop.
function uitk.DragDropManager.Cancel() end

---Starts dragging an icon for a source, with data for the drop.
---@param source uitk.GObject
---@param icon string
---@param data? engine.Object
---@param touchId? integer
function uitk.DragDropManager.StartDrag(source, icon, data, touchId) end

---A font family drawn from an engine font.
---@class uitk.DynamicFont : uitk.BaseFont
---@field nativeFont engine.Object The engine font. (read only)
uitk.DynamicFont = {}

---Wraps an engine font under a family name.
---@param name string
---@param font engine.Object
---@return uitk.DynamicFont
function uitk.DynamicFont.New(name, font) end

---An event as its listeners see it; valid while they run, defaults afterwards.
---@class uitk.EventContext
---@field data string The link of a link click, the text of a text input. (read only)
---@field dataObject engine.Object What a drop carries, the item of a list click. (read only)
---@field initiator uitk.GObject Where the event began. (read only)
---@field inputEvent uitk.InputEvent The touch behind it. (read only)
---@field isDefaultPrevented boolean A listener called PreventDefault. (read only)
---@field isPropagationStopped boolean A listener called StopPropagation. (read only)
---@field type integer A uitk.EventType value (-1 once the event is over). (read only)
uitk.EventContext = {}

---Its listeners are still running.
---@return boolean
function uitk.EventContext:IsValid() end

---Cancels what the toolkit would do next (a drag start: no drag).
function uitk.EventContext:PreventDefault() end

---The parents' listeners do not run.
function uitk.EventContext:StopPropagation() end

---A filter drawn over a UI object.
---@class uitk.Filter
uitk.Filter = {}

---Font families by name.
---@class uitk.FontManager
uitk.FontManager = {}

---The font of that family, else the default font, else nil.
---@param name string
---@return uitk.BaseFont
function uitk.FontManager.GetFont(name) end

---A family of that name is registered.
---@param name string
---@return boolean
function uitk.FontManager.HasFont(name) end

---Registers an engine font under a family name (and an alias).
---@param family string
---@param font engine.Object
---@param alias? string
function uitk.FontManager.RegisterFont(family, font, alias) end

---Forgets a family name (texts using it fall back to the default font).
---@param name string
function uitk.FontManager.UnregisterFont(name) end

---A button (common, check or radio).
---@class uitk.GButton : uitk.GComponent
---@field changeStateOnClick boolean A click toggles it. (read/write)
---@field down boolean Pressed now. (read only)
---@field icon string The icon's URL. (read/write)
---@field selected boolean A check or radio button's state. (read/write)
---@field title string The text of its title. (read/write)
uitk.GButton = {}

---A drop-down list.
---@class uitk.GComboBox : uitk.GComponent
---@field items string[] The texts shown. (read only)
---@field selectedIndex integer -1 for none. (read/write)
---@field value string The selected value. (read/write)
---@field values string[] The values behind them. (read only)
---@field visibleItemCount integer Rows its drop-down shows. (read/write)
uitk.GComboBox = {}

---Called when the selection changes.
---@param callback fun()
---@overload fun(self: uitk.GComboBox, controller: string, callback: fun())
function uitk.GComboBox:AddChangeListener(callback) end

---The selected row, -1 for none.
---@return integer
---@overload fun(self: uitk.GComboBox, controller: string): integer
function uitk.GComboBox:GetSelectedIndex() end

---The texts.
---@param items string[]
function uitk.GComboBox:SetItems(items) end

---Selects a row.
---@param index integer
---@overload fun(self: uitk.GComboBox, controller: string, index: integer)
function uitk.GComboBox:SetSelectedIndex(index) end

---The values.
---@param values string[]
function uitk.GComboBox:SetValues(values) end

---A UI object with children, controllers, transitions and scrolling.
---@class uitk.GComponent : uitk.GObject
---@field numChildren integer How many children it has. (read only)
---@field numControllers integer How many controllers it has. (read only)
---@field numTransitions integer How many transitions it has. (read only)
---@field opaque boolean Touches on its empty area hit it. (read/write)
---@field scrollPane uitk.ScrollPane? Its scroll pane, or nil when it does not scroll. (read only)
uitk.GComponent = {}

---Its child of that name, or nil.
---@param name string
---@return uitk.GObject
function uitk.GComponent:GetChild(name) end

---Its child at a place (0-based), or nil.
---@param index integer
---@return uitk.GObject
function uitk.GComponent:GetChildAt(index) end

---Its place, -1 when not a child.
---@param child uitk.GObject
---@return integer
function uitk.GComponent:GetChildIndex(child) end

---Its controller of that name, or nil.
---@param name string
---@return uitk.Controller?
function uitk.GComponent:GetController(name) end

---Its controller at a place (0-based), or nil.
---@param index integer
---@return uitk.Controller?
function uitk.GComponent:GetControllerAt(index) end

---Its transition of that name, or nil.
---@param name string
---@return uitk.Transition?
function uitk.GComponent:GetTransition(name) end

---Its transition at a place, or nil.
---@param index integer
---@return uitk.Transition?
function uitk.GComponent:GetTransitionAt(index) end

---Removes a child (and disposes of it when asked).
---@param child uitk.GObject
---@param dispose? boolean
---@return uitk.GObject
function uitk.GComponent:RemoveChild(child, dispose) end

---Removes the child at a place (and disposes of it when asked).
---@param index integer
---@param dispose? boolean
---@return uitk.GObject
function uitk.GComponent:RemoveChildAt(index, dispose) end

---Removes every child.
---@param dispose? boolean
function uitk.GComponent:RemoveChildren(dispose) end

---Moves a child to a place.
---@param child uitk.GObject
---@param index integer
function uitk.GComponent:SetChildIndex(child, index) end

---Called when the controller's page changes.
---@param controller string
---@param callback fun()
function uitk.GComponent:AddChangeListener(controller, callback) end

---Called with x, y when something is dropped on it.
---@param callback fun(a1: number, a2: number)
function uitk.GComponent:AddDropListener(callback) end

---Called when a scroll ends.
---@param callback fun()
function uitk.GComponent:AddScrollEndListener(callback) end

---Called as it scrolls.
---@param callback fun()
function uitk.GComponent:AddScrollListener(callback) end

---The number of pages.
---@param controller string
---@return integer
function uitk.GComponent:GetPageCount(controller) end

---The page index selected before.
---@param controller string
---@return integer
function uitk.GComponent:GetPrevisousIndex(controller) end

---The page name selected before, or nil.
---@param controller string
---@return string?
function uitk.GComponent:GetPrevisousPage(controller) end

---Its current page (x, y).
---@return integer
---@return integer
function uitk.GComponent:GetScrollCurPage() end

---Its scroll position as fractions (x, y).
---@return number
---@return number
function uitk.GComponent:GetScrollPercent() end

---Its scroll position in pixels (x, y).
---@return number
---@return number
function uitk.GComponent:GetScrollPos() end

---The selected page index of its controller of that name (-1 without one).
---@param controller string
---@return integer
function uitk.GComponent:GetSelectedIndex(controller) end

---The selected page's name, or nil.
---@param controller string
---@return string?
function uitk.GComponent:GetSelectedPage(controller) end

---The time scale of its transition of that name.
---@param name string
---@return number
function uitk.GComponent:GetTransitionTimeScale(name) end

---Scrolled to the bottom.
---@return boolean
function uitk.GComponent:IsScrollBottomMost() end

---Scrolled to the right end.
---@return boolean
function uitk.GComponent:IsScrollRightMost() end

---Its transition of that name is playing (false without one).
---@param name string
---@return boolean
function uitk.GComponent:IsTransitionPlaying(name) end

---Plays its transition of that name once.
---@param name string
---@overload fun(self: uitk.GComponent, name: string, onComplete: fun())
---@overload fun(self: uitk.GComponent, name: string, times: integer, delay: number)
---@overload fun(self: uitk.GComponent, name: string, times: integer, delay: number, onComplete: fun())
---@overload fun(self: uitk.GComponent, name: string, times: integer, delay: number, startTime: number, endTime: number, onComplete: fun())
function uitk.GComponent:PlayTransition(name) end

---Plays it backwards.
---@param name string
---@overload fun(self: uitk.GComponent, name: string, onComplete: fun())
---@overload fun(self: uitk.GComponent, name: string, times: integer, delay: number, onComplete: fun())
function uitk.GComponent:PlayTransitionReverse(name) end

---Scrolls to the bottom.
---@param animated boolean
function uitk.GComponent:ScrollBottom(animated) end

---Scrolls to the top.
---@param animated boolean
function uitk.GComponent:ScrollTop(animated) end

---Scrolls across to a page (0-based).
---@param page integer
---@param animated boolean
function uitk.GComponent:SetScrollCurPageX(page, animated) end

---Scrolls down to a page (0-based).
---@param page integer
---@param animated boolean
function uitk.GComponent:SetScrollCurPageY(page, animated) end

---Scrolls across to a fraction of the overlap (0 to 1).
---@param fraction number
---@param animated boolean
function uitk.GComponent:SetScrollPercentX(fraction, animated) end

---Scrolls down to a fraction of the overlap (0 to 1).
---@param fraction number
---@param animated boolean
function uitk.GComponent:SetScrollPercentY(fraction, animated) end

---Scrolls across to a position in pixels.
---@param x number
---@param animated boolean
function uitk.GComponent:SetScrollPosX(x, animated) end

---Scrolls down to a position in pixels.
---@param y number
---@param animated boolean
function uitk.GComponent:SetScrollPosY(y, animated) end

---Selects a page of its controller of that name.
---@param controller string
---@param index integer
function uitk.GComponent:SetSelectedIndex(controller, index) end

---Selects a page by name.
---@param controller string
---@param page string
function uitk.GComponent:SetSelectedPage(controller, page) end

---Plays it whenever the object comes on the stage.
---@param name string
---@param autoPlay boolean
---@param times integer
---@param delay number
function uitk.GComponent:SetTransitionAutoPlay(name, autoPlay, times, delay) end

---Called when it reaches that label.
---@param name string
---@param label string
---@param callback fun()
function uitk.GComponent:SetTransitionHook(name, label, callback) end

---Holds its transition of that name (paused) or lets it go on.
---@param name string
---@param paused boolean
function uitk.GComponent:SetTransitionPause(name, paused) end

---Plays the item of that label on another object.
---@param name string
---@param label string
---@param target uitk.GObject
function uitk.GComponent:SetTransitionTarget(name, label, target) end

---How fast its transition of that name plays (1 as designed).
---@param name string
---@param scale number
function uitk.GComponent:SetTransitionTimeScale(name, scale) end

---Changes the values of its item of that label.
---@param name string
---@param label string
---@param values (number|boolean|string)[]
function uitk.GComponent:SetTransitionValue(name, label, values) end

---Stops it where it is.
---@param name string
---@overload fun(self: uitk.GComponent, name: string, setToComplete: boolean, processCallback: boolean)
function uitk.GComponent:StopTransition(name) end

---A drawn shape.
---@class uitk.GGraph : uitk.GObject
---@field engineObject uitk.GameObjectWrapper The wrapper whose scene object it shows, or nil (a replaced wrapper leaves it undisposed). (read/write)
---@field lineColor engine.Vector4 Its outline's colour. (read only)
---@field lineSize number Pixels of its outline. (read only)
---@field polygonPoints engine.Vector2[] The points of its last polygon (Clear empties them; only a Polygon shape draws them). (read only)
---@field shape integer What it draws: a uitk.GraphShape value. (read only)
uitk.GGraph = {}

---Draws nothing.
function uitk.GGraph:Clear() end

---An ellipse in its size.
---@param lineSize number
---@param lineColor engine.Vector4
---@param fillColor engine.Vector4
function uitk.GGraph:DrawEllipse(lineSize, lineColor, fillColor) end

---A closed polygon through engine.Vector2 points of its own pixels.
---@param points engine.Vector2[]
---@param lineSize number
---@param lineColor engine.Vector4
---@param fillColor engine.Vector4
function uitk.GGraph:DrawPolygon(points, lineSize, lineColor, fillColor) end

---A rectangle of its size: an outline lineSize pixels wide and a fill (engine.Vector4 colours, 0 to 1).
---@param lineSize number
---@param lineColor engine.Vector4
---@param fillColor engine.Vector4
function uitk.GGraph:DrawRect(lineSize, lineColor, fillColor) end

---Groups objects for layout and visibility.
---@class uitk.GGroup : uitk.GObject
uitk.GGroup = {}

---A picture.
---@class uitk.GImage : uitk.GObject
---@field fillAmount number How much of it shows, 0 to 1. (read only)
---@field fillClockwise boolean A radial fill goes clockwise. (read only)
---@field fillOrigin integer Where the fill starts. (read only)
---@field texture uitk.UITexture The UI texture it shows, or nil. (read/write)
uitk.GImage = {}

---Sizes it to its texture.
function uitk.GImage:SetNativeSize() end

---A uitk.BlendMode value.
---@param mode integer
function uitk.GImage:SetBlendMode(mode) end

---Blurs it (0: no blur).
---@param size boolean
function uitk.GImage:SetBlur(size) end

---0 to 1.
---@param amount number
function uitk.GImage:SetFillAmount(amount) end

---A radial fill goes clockwise.
---@param clockwise boolean
function uitk.GImage:SetFillClockwise(clockwise) end

---A uitk.FillMethod value.
---@param method integer
function uitk.GImage:SetFillMethod(method) end

---Where the fill starts (a uitk.FillMethod's origin index).
---@param origin integer
function uitk.GImage:SetFillOrigin(origin) end

---A uitk.FlipType value.
---@param flip integer
function uitk.GImage:SetFlipType(flip) end

---Shows a packaged picture read by AssetManager.LoadStreamingAssetAsync.
---@param path string
---@param p2? boolean
function uitk.GImage:SetSAssetSprite(path, p2) end

---Draws it with a shader.
---@param shader string
function uitk.GImage:SetShader(shader) end

---Shows an engine texture whole.
---@param texture engine.Texture2D
function uitk.GImage:SetTexture(texture) end

---Shows a sprite of a package by URL.
---@param url string
---@param p2 fun(a1: string)
function uitk.GImage:SetUrl(url, p2) end

---A list of pooled items.
---@class uitk.GList : uitk.GComponent
---@field columnGap number Pixels between columns. (read/write)
---@field defaultItem string The URL of the items AddItemFromPool makes. (read/write)
---@field lineGap number Pixels between rows. (read/write)
---@field numItems integer Setting it adds or removes pooled items. (read/write)
---@field selectedIndex integer -1 for none. (read/write)
uitk.GList = {}

---Adds an item (defaultItem without a URL).
---@param url? string
---@return uitk.GObject
function uitk.GList:AddItemFromPool(url) end

---Deselects every item.
function uitk.GList:ClearSelection() end

---The selected indices.
---@return integer[]
function uitk.GList:GetSelection() end

---Lays the items out again.
function uitk.GList:RefreshLayout() end

---Removes an item into the pool.
---@param child uitk.GObject
function uitk.GList:RemoveChildToPool(child) end

---Removes every item into the pool.
function uitk.GList:RemoveChildrenToPool() end

---Shows a sprite or a texture given at run time.
---@class uitk.GLoader : uitk.GObject
---@field autoSize boolean Sizes itself to what it shows. (read/write)
---@field texture uitk.UITexture The UI texture it shows, or nil. (read/write)
---@field url string What it shows: a "uitk://package/item" sprite. (read/write)
uitk.GLoader = {}

---A UI object: position, size, look, input and the UI extension operations.
---@class uitk.GObject : engine.Object
---@field alpha number Opacity, 0 to 1. (read/write)
---@field displayObject engine.GameObject The scene object that shows it. (read only)
---@field draggable boolean Can be dragged by a touch. (read/write)
---@field enabled boolean Takes input (false also greys a button). (read/write)
---@field filter nil|uitk.BlurFilter|uitk.ColorFilter The filter drawn over it (a blur, a colour matrix), or nil. (read/write)
---@field grayed boolean Drawn grey. (read/write)
---@field height number Height in pixels. (read/write)
---@field isDisposed boolean Has been disposed. (read only)
---@field onStage boolean Is on the stage (under the root view). (read only)
---@field parent uitk.GComponent Its parent component, or nil. (read only)
---@field pivotX number The pivot, 0 to 1 across. (read only)
---@field pivotY number The pivot, 0 to 1 down. (read only)
---@field resourceURL string The "uitk://package/item" URL it was made from. (read only)
---@field rotation number Rotation in degrees. (read/write)
---@field rotationX number Rotation about the horizontal axis, in degrees. (read/write)
---@field rotationY number Rotation about the vertical axis, in degrees. (read/write)
---@field scaleX number Horizontal scale. (read/write)
---@field scaleY number Vertical scale. (read/write)
---@field sortingOrder integer Draw order among its siblings (higher on top). (read/write)
---@field text string Its text (a text field's, a button's title). (read/write)
---@field touchable boolean Takes touches. (read/write)
---@field visible boolean Shown. (read/write)
---@field width number Width in pixels. (read/write)
---@field x number Position from the parent's left, in pixels. (read/write)
---@field y number Position from the parent's top, in pixels. (read/write)
---@field z number Depth offset. (read/write)
uitk.GObject = {}

---Centres it in its parent.
---@param restraint? boolean
function uitk.GObject:Center(restraint) end

---Destroys it and its children; its proxy goes dead.
function uitk.GObject:Dispose() end

---Sizes it to the root view.
function uitk.GObject:MakeFullScreen() end

---Takes it out of its parent.
function uitk.GObject:RemoveFromParent() end

---Sets the pivot (0 to 1); as an anchor the position is the pivot's.
---@param x number
---@param y number
---@param asAnchor boolean
function uitk.GObject:SetPivot(x, y, asAnchor) end

---Scales it.
---@param sx number
---@param sy number
function uitk.GObject:SetScale(sx, sy) end

---Resizes it.
---@param width number
---@param height number
function uitk.GObject:SetSize(width, height) end

---Moves it.
---@param x number
---@param y number
function uitk.GObject:SetXY(x, y) end

---Starts dragging it with a touch (the last one by default).
---@param touchId? integer
function uitk.GObject:StartDrag(touchId) end

---Ends a drag.
function uitk.GObject:StopDrag() end

---Called when the controller's page changes.
---@param controller string
---@param callback fun()
function uitk.GObject:AddChangeListener(controller, callback) end

---Adds a child to a component.
---@param child uitk.GObject
function uitk.GObject:AddChild(child) end

---Adds a child at a place.
---@param child uitk.GObject
---@param index integer
function uitk.GObject:AddChildAt(child, index) end

---Called with the link of a clicked link in its text.
---@param callback fun(a1: string)
function uitk.GObject:AddClickLinkListener(callback) end

---Replaces its click handlers: callback(x, y, isDouble).
---@param callback fun(a1: number, a2: number, a3: boolean)
function uitk.GObject:AddClickListener(callback) end

---Called with x, y when a drag ends.
---@param callback fun(a1: number, a2: number)
function uitk.GObject:AddDragEndListener(callback) end

---Called with x, y as a drag moves.
---@param callback fun(a1: number, a2: number)
function uitk.GObject:AddDragMoveListener(callback) end

---Called with x, y when a drag starts.
---@param callback fun(a1: number, a2: number)
function uitk.GObject:AddDragStartListener(callback) end

---A long press (1.5 s); each called with x, y.
---@param onBegin fun(a1: number, a2: number)
---@param onEnd fun(a1: number, a2: number)
---@return boolean
---@overload fun(self: uitk.GObject, onBegin: fun(a1: number, a2: number), onEnd: fun(a1: number, a2: number), onAction: fun(a1: number, a2: number)): boolean
---@overload fun(self: uitk.GObject, trigger: number, interval: number, onBegin: fun(a1: number, a2: number), onEnd: fun(a1: number, a2: number), onAction: fun(a1: number, a2: number)): boolean
function uitk.GObject:AddLongPressListener(onBegin, onEnd) end

---Replaces its touch handlers, each called with x, y.
---@param onBegin fun(a1: number, a2: number)
---@param onMove fun(a1: number, a2: number)
---@param onEnd fun(a1: number, a2: number)
---@return boolean
function uitk.GObject:AddTouchListener(onBegin, onMove, onEnd) end

---Its opacity.
---@return number
function uitk.GObject:GetAlpha() end

---The number of pages.
---@param controller string
---@return integer
function uitk.GObject:GetPageCount(controller) end

---Its pivot (x, y).
---@return number
---@return number
function uitk.GObject:GetPivot() end

---Its x, y and z.
---@return number
---@return number
---@return number
function uitk.GObject:GetPosition() end

---The page index selected before.
---@param controller string
---@return integer
function uitk.GObject:GetPrevisousIndex(controller) end

---The page name selected before, or nil.
---@param controller string
---@return string?
function uitk.GObject:GetPrevisousPage(controller) end

---A progress bar's or slider's value.
---@return number
function uitk.GObject:GetProgress() end

---Its rotation in degrees.
---@return number
function uitk.GObject:GetRotation() end

---Its horizontal and vertical scale.
---@return number
---@return number
function uitk.GObject:GetScale() end

---The selected page index of its controller of that name (-1 without one).
---@param controller string
---@return integer
function uitk.GObject:GetSelectedIndex(controller) end

---The selected page's name, or nil.
---@param controller string
---@return string?
function uitk.GObject:GetSelectedPage(controller) end

---Its width and height.
---@return number
---@return number
function uitk.GObject:GetSize() end

---Its draw order.
---@return integer
function uitk.GObject:GetSortingOrder() end

---Its text.
---@return string
function uitk.GObject:GetText() end

---The time scale of its transition of that name.
---@param name string
---@return number
function uitk.GObject:GetTransitionTimeScale(name) end

---A stage point in its own pixels.
---@param x number
---@param y number
---@return number
---@return number
function uitk.GObject:GlobalToLocal(x, y) end

---Takes input.
---@return boolean
function uitk.GObject:IsEnabled() end

---Drawn grey.
---@return boolean
function uitk.GObject:IsGray() end

---A selected button.
---@return boolean
function uitk.GObject:IsSelected() end

---Takes touches.
---@return boolean
function uitk.GObject:IsTouchable() end

---Its transition of that name is playing (false without one).
---@param name string
---@return boolean
function uitk.GObject:IsTransitionPlaying(name) end

---Shown.
---@return boolean
function uitk.GObject:IsVisible() end

---A point of its own in stage pixels.
---@param x number
---@param y number
---@return number
---@return number
function uitk.GObject:LocalToGlobal(x, y) end

---Removes the listener of that id, or every listener of the kind without one.
---@param eventType integer
---@param id? integer
---@return boolean
function uitk.GObject:Off(eventType, id) end

---Adds a listener of an event kind (callback gets a uitk.EventContext); its id, or nil when the object sends no such event.
---@param eventType integer
---@param callback fun(a1: uitk.EventContext)
---@return integer?
function uitk.GObject:On(eventType, callback) end

---Plays its transition of that name once.
---@param name string
---@overload fun(self: uitk.GObject, name: string, onComplete: fun())
---@overload fun(self: uitk.GObject, name: string, times: integer, delay: number)
---@overload fun(self: uitk.GObject, name: string, times: integer, delay: number, onComplete: fun())
---@overload fun(self: uitk.GObject, name: string, times: integer, delay: number, startTime: number, endTime: number, onComplete: fun())
function uitk.GObject:PlayTransition(name) end

---Plays it backwards.
---@param name string
---@overload fun(self: uitk.GObject, name: string, onComplete: fun())
---@overload fun(self: uitk.GObject, name: string, times: integer, delay: number, onComplete: fun())
function uitk.GObject:PlayTransitionReverse(name) end

---Removes its click handlers.
function uitk.GObject:RemoveClickListener() end

---Removes its long press.
function uitk.GObject:RemoveLongPressListener() end

---Removes its touch handlers.
function uitk.GObject:RemoveTouchListener() end

---Opacity, 0 to 1.
---@param alpha number
function uitk.GObject:SetAlpha(alpha) end

---Tints an image, a text or a graph (0 to 1).
---@param r number
---@param g number
---@param b number
---@overload fun(self: uitk.GObject, r: number, g: number, b: number, a: number)
function uitk.GObject:SetColor(r, g, b) end

---Keeps a drag inside a rectangle of the stage.
---@param x number
---@param y number
---@param width number
---@param height number
function uitk.GObject:SetDragBounds(x, y, width, height) end

---Drag and drop: with an icon the drag agent carries it.
---@param value boolean
---@param icon? string
---@param parent? uitk.GComponent
function uitk.GObject:SetDragable(value, icon, parent) end

---Whether it takes input (a disabled one is drawn grey and untouchable).
---@param enabled boolean
function uitk.GObject:SetEnabled(enabled) end

---Draws it grey.
---@param gray boolean
function uitk.GObject:SetGray(gray) end

---Whether the position is the pivot's.
---@param asAnchor boolean
function uitk.GObject:SetPivotAsAnchor(asAnchor) end

---The pivot across, 0 to 1.
---@param x number
function uitk.GObject:SetPivotX(x) end

---The pivot down, 0 to 1.
---@param y number
function uitk.GObject:SetPivotY(y) end

---Its x in its parent's pixels.
---@param x number
function uitk.GObject:SetPositionX(x) end

---Its y in its parent's pixels (down).
---@param y number
function uitk.GObject:SetPositionY(y) end

---Its z (depth).
---@param z number
function uitk.GObject:SetPositionZ(z) end

---A progress bar's or slider's value.
---@param value number
function uitk.GObject:SetProgress(value) end

---Its rotation in the plane.
---@param degrees number
function uitk.GObject:SetRotation(degrees) end

---Its rotation about the horizontal axis.
---@param degrees number
function uitk.GObject:SetRotationX(degrees) end

---Its rotation about the vertical axis.
---@param degrees number
function uitk.GObject:SetRotationY(degrees) end

---Its horizontal scale.
---@param scale number
function uitk.GObject:SetScaleX(scale) end

---Its vertical scale.
---@param scale number
function uitk.GObject:SetScaleY(scale) end

---Selects a button.
---@param selected boolean
function uitk.GObject:SetSelected(selected) end

---Selects a page of its controller of that name.
---@param controller string
---@param index integer
function uitk.GObject:SetSelectedIndex(controller, index) end

---Selects a page by name.
---@param controller string
---@param page string
function uitk.GObject:SetSelectedPage(controller, page) end

---Its draw order among its siblings (higher on top).
---@param order integer
function uitk.GObject:SetSortingOrder(order) end

---Sets its text.
---@param text string
function uitk.GObject:SetText(text) end

---Whether touches reach it and its children.
---@param touchable boolean
function uitk.GObject:SetTouchable(touchable) end

---Plays it whenever the object comes on the stage.
---@param name string
---@param autoPlay boolean
---@param times integer
---@param delay number
function uitk.GObject:SetTransitionAutoPlay(name, autoPlay, times, delay) end

---Called when it reaches that label.
---@param name string
---@param label string
---@param callback fun()
function uitk.GObject:SetTransitionHook(name, label, callback) end

---Holds its transition of that name (paused) or lets it go on.
---@param name string
---@param paused boolean
function uitk.GObject:SetTransitionPause(name, paused) end

---Plays the item of that label on another object.
---@param name string
---@param label string
---@param target uitk.GObject
function uitk.GObject:SetTransitionTarget(name, label, target) end

---How fast its transition of that name plays (1 as designed).
---@param name string
---@param scale number
function uitk.GObject:SetTransitionTimeScale(name, scale) end

---Changes the values of its item of that label.
---@param name string
---@param label string
---@param values (number|boolean|string)[]
function uitk.GObject:SetTransitionValue(name, label, values) end

---What a loader (or a button's icon) shows.
---@param url string
function uitk.GObject:SetUIUrl(url) end

---Shows or hides it.
---@param visible boolean
function uitk.GObject:SetVisible(visible) end

---Stops it where it is.
---@param name string
---@overload fun(self: uitk.GObject, name: string, setToComplete: boolean, processCallback: boolean)
function uitk.GObject:StopTransition(name) end

---A rectangle of its own in the target's space.
---@param x number
---@param y number
---@param width number
---@param height number
---@param target uitk.GObject
---@return number
---@return number
---@return number
---@return number
function uitk.GObject:TransformRect(x, y, width, height, target) end

---A progress bar.
---@class uitk.GProgressBar : uitk.GComponent
---@field max number The value of a full bar. (read/write)
---@field min number The value of an empty bar. (read/write)
---@field percent number / (max - min). (read only)
---@field value number Its value, between min and max. (read/write)
uitk.GProgressBar = {}

---A progress bar with a grip the player drags.
---@class uitk.GSlider : uitk.GProgressBar
---@field changeOnClick boolean A click on the bar moves the grip. (read/write)
---@field wholeNumbers boolean Values snap to integers. (read/write)
uitk.GSlider = {}

---Called with the value when it changes.
---@param callback fun(a1: number)
---@overload fun(self: uitk.GSlider, controller: string, callback: fun())
function uitk.GSlider:AddChangeListener(callback) end

---The value of a full bar.
---@param max number
function uitk.GSlider:SetMaxValue(max) end

---Its value (clamped between its min and max).
---@param value number
function uitk.GSlider:SetValue(value) end

---A text.
---@class uitk.GTextField : uitk.GObject
---@field font string The font family. (read/write)
---@field fontSize number Pixels. (read/write)
---@field singleLine boolean Does not wrap. (read/write)
uitk.GTextField = {}

---An editable text.
---@class uitk.GTextInput : uitk.GTextField
---@field displayAsPassword boolean Shows dots. (read/write)
---@field editable boolean The player can change the text. (read/write)
---@field focused boolean Has the keyboard focus. (read only)
---@field maxLength integer Characters at most (0: no limit). (read/write)
---@field promptText string Shown while it is empty. (read/write)
uitk.GTextInput = {}

---Called with the text when it changes.
---@param callback fun(a1: string)
---@overload fun(self: uitk.GTextInput, controller: string, callback: fun())
function uitk.GTextInput:AddChangeListener(callback) end

---Called with the text when it gains the focus.
---@param callback fun(a1: string)
function uitk.GTextInput:AddFocusInListener(callback) end

---Called with the text when it loses the focus.
---@param callback fun(a1: string)
function uitk.GTextInput:AddFocusOutListener(callback) end

---Shows a scene object inside a UI graph (set as its engineObject).
---@class uitk.GameObjectWrapper : engine.Object
---@field cloneMaterial boolean Its target is drawn with copies of its materials. (read only)
---@field host uitk.GGraph The graph it is shown in, or nil. (read only)
---@field target engine.GameObject The scene object it shows, or nil. (read only)
uitk.GameObjectWrapper = {}

---A wrapper of a scene object (or of none).
---@param target? engine.GameObject
---@return uitk.GameObjectWrapper
function uitk.GameObjectWrapper.New(target) end

---Leaves its graph and is destroyed (its proxy goes dead); a target still wrapped is destroyed with it (SetTarget(nil) first keeps it).
function uitk.GameObjectWrapper:Dispose() end

---Shows another object; the old one is moved to its scene's root, not destroyed.
---@param target engine.GameObject
---@param cloneMaterial? boolean
function uitk.GameObjectWrapper:SetTarget(target, cloneMaterial) end

---The touch behind an event, in stage coordinates.
---@class uitk.InputEvent
---@field clickCount integer Clicks in a row of the touch (2 for a double click). (read only)
---@field isDoubleClick boolean The second click in a row within the double-click time. (read only)
---@field touchId integer Which touch (finger or mouse button) it is. (read only)
---@field x number Stage pixels from the left. (read only)
---@field y number Stage pixels from the top. (read only)
uitk.InputEvent = {}

---A press held on an object: GestureBegin after trigger seconds, GestureAction every interval, GestureEnd on release. It lives while the script keeps it.
---@class uitk.LongPressGesture
---@field began boolean The press has been held long enough and not yet released. (read only)
---@field disposed boolean Dispose was called: it no longer listens. (read only)
---@field enabled boolean It reacts to presses (false cancels one under way). (read/write)
---@field holdRangeRadius number Stage pixels the touch may move before it is cancelled. (read/write)
---@field host uitk.GObject The UI object it listens on, or nil once disposed or gone. (read only)
---@field interval number Seconds between actions. (read/write)
---@field once boolean Only the beginning, no actions. (read/write)
---@field trigger number Seconds the press is held before it begins. (read/write)
uitk.LongPressGesture = {}

---A gesture bound to a UI object.
---@param host uitk.GObject
---@return uitk.LongPressGesture
function uitk.LongPressGesture.New(host) end

---Unbinds it from its host.
function uitk.LongPressGesture:Dispose() end

---Removes a listener, or all of the kind.
---@param eventType integer
---@param id? integer
---@return boolean
function uitk.LongPressGesture:Off(eventType, id) end

---Adds a GestureBegin, GestureAction or GestureEnd listener.
---@param eventType integer
---@param callback fun(a1: uitk.EventContext)
---@return integer?
function uitk.LongPressGesture:On(eventType, callback) end

---An item (component or image) of a package, looked up at each use.
---@class uitk.PackageItem
---@field height number Its designed height in pixels (0 once the package has gone). (read only)
---@field name string Its name in the package (empty once the package has gone). (read only)
---@field owner uitk.UIPackage Its package, or nil. (read only)
---@field type integer A uitk.PackageItemType value (-1 once the package has gone). (read only)
---@field url string "uitk://package/item". (read only)
---@field width number Its designed width in pixels (0 once the package has gone). (read only)
uitk.PackageItem = {}

---Its package still has it.
---@return boolean
function uitk.PackageItem:IsValid() end

---An image's UI texture (nil for a component).
---@return uitk.UITexture
function uitk.PackageItem:Load() end

---The container a panel draws its component in.
---@class uitk.PanelContainer : uitk.GComponent
---@field batching boolean Draws in batches. (read/write)
---@field panel uitk.UIPanel Its panel. (read only)
---@field renderMode uitk.RenderMode A uitk.RenderMode value. (read/write)
uitk.PanelContainer = {}

---A rectangle of the toolkit (x, y from the top-left, width, height).
---@class uitk.Rect
---@field height number Pixels down. (read/write)
---@field width number Pixels across. (read/write)
---@field x number The left edge, in pixels. (read/write)
---@field xMax number x + width. (read only)
---@field y number The top edge, in pixels down. (read/write)
---@field yMax number y + height. (read only)
uitk.Rect = {}

---A rectangle.
---@param x number
---@param y number
---@param width number
---@param height number
---@return uitk.Rect
function uitk.Rect.New(x, y, width, height) end

---The point lies inside.
---@param x number
---@param y number
---@return boolean
function uitk.Rect:Contains(x, y) end

---The root of the UI, scaled to the screen.
---@class uitk.RootView : uitk.GComponent
---@field inst uitk.RootView The one root view. (read only, static)
---@field contentScaleFactor number How much the UI is scaled for this screen. (read only)
---@field hasAnyPopup boolean A popup is shown. (read only)
uitk.RootView = {}

---Applies the scale after a screen change.
function uitk.RootView:ApplyContentScaleFactor() end

---Hides a popup, or every popup.
---@param popup? uitk.GObject
function uitk.RootView:HidePopup(popup) end

---Scales the UI from a design resolution by a uitk.ScreenMatchMode.
---@param designWidth integer
---@param designHeight integer
---@param mode? uitk.ScreenMatchMode
---@overload fun(self: uitk.RootView, factor: number)
function uitk.RootView:SetContentScaleFactor(designWidth, designHeight, mode) end

---Shows a popup (beside target when given).
---@param popup uitk.GObject
---@param target? uitk.GObject
function uitk.RootView:ShowPopup(popup, target) end

---The scroll pane of a component whose overflow is Scroll; reads zeros once the component has gone.
---@class uitk.ScrollPane
---@field contentSize engine.Vector2 The size of the content in pixels (width, height as a engine.Vector2). (read only)
---@field currentPageX integer The page shown across, 0-based (page mode). (read only)
---@field currentPageY integer The page shown down, 0-based (page mode). (read only)
---@field isBottomMost boolean Scrolled to the bottom (or nothing to scroll down). (read only)
---@field isDragging boolean A touch drags the content now. (read only)
---@field isRightMost boolean Scrolled to the right end (or nothing to scroll across). (read only)
---@field overlap engine.Vector2 How far the content reaches beyond the view. (read only)
---@field owner uitk.GComponent Its component, or nil once gone. (read only)
---@field pageMode boolean Settles on the nearest page when a drag ends. (read/write)
---@field percX number The horizontal position as a fraction of the overlap. (read only)
---@field percY number The vertical position as a fraction of the overlap. (read only)
---@field posX number The horizontal scroll position in pixels. (read/write)
---@field posY number The vertical scroll position in pixels. (read/write)
---@field scrollType integer A uitk.ScrollType value. (read only)
---@field viewSize engine.Vector2 The size of the visible area in pixels. (read only)
uitk.ScrollPane = {}

---The content is larger than the view.
---@return boolean
function uitk.ScrollPane:CanScroll() end

---Its component still lives.
---@return boolean
function uitk.ScrollPane:IsValid() end

---Removes a listener, or all of the kind.
---@param eventType integer
---@param id? integer
---@return boolean
function uitk.ScrollPane:Off(eventType, id) end

---Adds a Scroll or ScrollEnd listener; its id.
---@param eventType integer
---@param callback fun(a1: uitk.EventContext)
---@return integer?
function uitk.ScrollPane:On(eventType, callback) end

---Scrolls to the bottom end.
---@param animated? boolean
function uitk.ScrollPane:ScrollBottom(animated) end

---Scrolls to the left end.
---@param animated? boolean
function uitk.ScrollPane:ScrollLeft(animated) end

---Scrolls to the right end.
---@param animated? boolean
function uitk.ScrollPane:ScrollRight(animated) end

---Scrolls to the top.
---@param animated? boolean
function uitk.ScrollPane:ScrollTop(animated) end

---Scrolls to a page.
---@param page integer
---@param animated? boolean
function uitk.ScrollPane:SetCurrentPageX(page, animated) end

---Scrolls to a page.
---@param page integer
---@param animated? boolean
function uitk.ScrollPane:SetCurrentPageY(page, animated) end

---Scrolls to a fraction of the overlap.
---@param fraction number
---@param animated? boolean
function uitk.ScrollPane:SetPercX(fraction, animated) end

---Scrolls to a fraction of the overlap.
---@param fraction number
---@param animated? boolean
function uitk.ScrollPane:SetPercY(fraction, animated) end

---Scrolls to a position (animated: over 0.3 s).
---@param x number
---@param animated? boolean
function uitk.ScrollPane:SetPosX(x, animated) end

---Scrolls to a position.
---@param y number
---@param animated? boolean
function uitk.ScrollPane:SetPosY(y, animated) end

---The stage: touches and focus.
---@class uitk.Stage
---@field focus uitk.GObject The object with the keyboard focus, or nil. (read only, static)
---@field isTouchOnUI boolean The touch is over a UI object. (read only, static)
---@field soundVolume number The volume of UI sounds, 0 to 1. (read/write, static)
---@field touchCount integer Touches down now. (read only, static)
---@field touchTarget uitk.GObject The object under the touch, or nil. (read only, static)
uitk.Stage = {}

---Where a touch is, in stage pixels (the last touch by default).
---@param touchId? integer
---@return engine.Vector2
function uitk.Stage.touchPosition(touchId) end

---The camera that draws the UI.
---@class uitk.StageCamera : engine.Component
---@field main uitk.StageCamera The stage camera, or nil. (read only, static)
---@field cachedCamera engine.Camera Its engine camera. (read only)
---@field constantSize boolean Keeps UI sizes in pixels whatever the camera. (read/write)
---@field unitsPerPixel number World units per UI pixel. (read/write)
uitk.StageCamera = {}

---Makes the stage camera when there is none.
function uitk.StageCamera.Ensure() end

---A transition of a component, by handle.
---@class uitk.Transition
---@field autoPlay boolean Plays when its component comes on the stage. (read only)
---@field name string Its name in the component (empty once gone). (read only)
---@field numItems integer How many items its timeline has (0 once gone). (read only)
---@field owner uitk.GComponent Its component, or nil once gone. (read only)
---@field paused boolean Held where it is while playing. (read/write)
---@field playing boolean It is playing (also while paused). (read only)
---@field timeScale number How fast it plays (1 as designed). (read/write)
---@field totalDuration number Seconds. (read only)
uitk.Transition = {}

---A copy of its item at a place (0-based, timeline order), or nil.
---@param index integer
---@return uitk.TransitionItem?
function uitk.Transition:GetItemAt(index) end

---The labels of its items, each once, in timeline order.
---@return string[]
function uitk.Transition:GetLabels() end

---Its component still lives.
---@return boolean
function uitk.Transition:IsValid() end

---Plays it times times (-1 for ever) after delay seconds.
---@param times? integer
---@param delay? number
---@param onComplete? fun()
---@overload fun(self: uitk.Transition, onComplete: fun())
---@overload fun(self: uitk.Transition, times: integer, delay: number, startTime: number, endTime: number, onComplete?: fun())
function uitk.Transition:Play(times, delay, onComplete) end

---Plays it backwards.
---@param times? integer
---@param delay? number
---@param onComplete? fun()
---@overload fun(self: uitk.Transition, onComplete: fun())
function uitk.Transition:PlayReverse(times, delay, onComplete) end

---Plays it times times (-1 for ever) after delay seconds whenever its component comes on the stage (value false stops that).
---@param value boolean
---@param times? integer
---@param delay? number
function uitk.Transition:SetAutoPlay(value, times, delay) end

---Called when it reaches that label.
---@param label string
---@param hook fun()
---@return boolean
function uitk.Transition:SetHook(label, hook) end

---Plays the item of that label on another object.
---@param label string
---@param target uitk.GObject
---@return boolean
function uitk.Transition:SetTarget(label, target) end

---The text its Text item of that label sets; false without one.
---@param label string
---@param text string
---@return boolean
function uitk.Transition:SetTextValue(label, text) end

---The values of its item of that label; false without one.
---@param label string
---@param values number[]
---@return boolean
function uitk.Transition:SetValue(label, values) end

---Whether its Visible item of that label shows the target; false without one.
---@param label string
---@param value boolean
---@return boolean
function uitk.Transition:SetVisibleValue(label, value) end

---Stops it, optionally at its end and with its completion.
---@param setToComplete? boolean
---@param processCallback? boolean
function uitk.Transition:Stop(setToComplete, processCallback) end

---A copy of one item of a transition's timeline, read only.
---@class uitk.TransitionItem
---@field action integer What it changes: a uitk.TransitionAction value. (read only)
---@field boolValue boolean What a Visible item sets. (read only)
---@field duration number Seconds of its tween (0 for an instant item). (read only)
---@field ease integer Its tween's curve: a tween.Ease value. (read only)
---@field endValue number[] Its four numbers at the end of its tween. (read only)
---@field label string Its label (what SetValue, SetHook and SetTarget name), or empty. (read only)
---@field startValue number[] Its four numbers at the start: x, y / width, height / scale / pivot / alpha / degrees / r, g, b, a. (read only)
---@field targetName string The child it acts on; empty for the transition's component. (read only)
---@field textValue string What a Text item sets. (read only)
---@field time number Seconds into the timeline where it starts. (read only)
---@field tween boolean It tweens from startValue to endValue over duration; else it sets startValue. (read only)
uitk.TransitionItem = {}

---A package of designed components and sprites.
---@class uitk.UIPackage
---@field name string The name it was added under. (read only)
uitk.UIPackage = {}

---A new object of a component of an added package, or nil (with a log line).
---@param packageName string
---@param componentName string
---@return uitk.GObject
function uitk.UIPackage.CreateObject(packageName, componentName) end

---A new object from a "uitk://package/item" URL, or nil.
---@param url string
---@return uitk.GObject
function uitk.UIPackage.CreateObjectFromURL(url) end

---An added package, or nil.
---@param name string
---@return uitk.UIPackage
function uitk.UIPackage.GetByName(name) end

---The item of a "uitk://package/item" URL, or nil.
---@param url string
---@return uitk.PackageItem?
function uitk.UIPackage.GetItemByURL(url) end

---The item's URL.
---@param packageName string
---@param itemName string
---@return string
function uitk.UIPackage.GetItemURL(packageName, itemName) end

---The names of the added packages.
---@return string[]
function uitk.UIPackage.GetPackageNames() end

---A new object of a component of this package, or nil.
---@param componentName string
---@return uitk.GObject
function uitk.UIPackage:CreateObject(componentName) end

---The names of its components.
---@return string[]
function uitk.UIPackage:GetComponentNames() end

---An item by name, or nil.
---@param name string
---@return uitk.PackageItem?
function uitk.UIPackage:GetItem(name) end

---A component hosting a UI component on a scene object.
---@class uitk.UIPanel : engine.Component
---@field componentName string The component it shows. (read/write)
---@field container uitk.PanelContainer The container it draws in. (read only)
---@field fitScreen uitk.FitScreen A uitk.FitScreen value. (read/write)
---@field packageName string The package of its component. (read/write)
---@field sortingOrder integer Its draw order among panels (higher on top). (read only)
---@field ui uitk.GComponent Its component, once made. (read only)
uitk.UIPanel = {}

---Makes its component now.
function uitk.UIPanel:CreateUI() end

---Its draw order among panels.
---@param order integer
---@param apply boolean
function uitk.UIPanel:SetSortingOrder(order, apply) end

---The toolkit's settings.
---@class uitk.UISettings
---@field clickDragSensitivity number Pixels a mouse moves before a press becomes a drag. (read/write, static)
---@field defaultFont string The font family texts fall back to. (read/write, static)
---@field doubleClickTime number Seconds within which a second click is a double click. (read/write, static)
---@field touchDragSensitivity number Pixels a touch moves before a press becomes a drag. (read/write, static)
uitk.UISettings = {}

---A rectangle of an engine texture as images and loaders show it.
---@class uitk.UITexture
---@field height number Pixels, as images and loaders size it. (read only)
---@field nativeTexture engine.Object The engine texture. (read only)
---@field rotated boolean Stored turned by 90 degrees in the atlas. (read/write)
---@field scale9Grid uitk.Rect? The middle rectangle that stretches (nine-slice), or nil. (read/write)
---@field tiled boolean Repeated at its own size instead of stretched. (read/write)
---@field uvRect uitk.Rect Its place in the texture (0 to 1, origin at the bottom left). (read only)
---@field width number Pixels, as images and loaders size it. (read only)
uitk.UITexture = {}

---A whole engine texture of that size in pixels.
---@param texture engine.Object
---@param width number
---@param height number
---@return uitk.UITexture
function uitk.UITexture.New(texture, width, height) end

---The size of the picture before trimming.
---@return number
---@return number
function uitk.UITexture:GetSourceSize() end

---The size before trimming.
---@param width number
---@param height number
function uitk.UITexture:SetSourceSize(width, height) end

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

