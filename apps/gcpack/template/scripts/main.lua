-- @PROJECT@: the table of script functions the client calls by name. The client runs this
-- module first (require("main")); every other module is loaded with require as well, from
-- the script bundles or, with gameclient --scripts, from the loose files.
--
-- The types of the framework's classes are in types/api.lua, for the editor.
local hello = require("game.hello")
local state = require("game.state")

---@type MainTable
local game = {}

-- The UI package of the play screen (content/ui/game) and its panel.
local PACKAGE = "game"
local LAYOUT = "Main"
local preloadId = 0
local preloaded = false

-- Lua errors inside the functions below land here; the game goes on.
function __G__TRACEBACK__(msg)
  print("@PROJECT@: script error: " .. tostring(msg))
end

local function show(text)
  if state.label then state.label:SetText(text) end
  print("@PROJECT@: " .. text)
end

function game.Init()
  print("@PROJECT@: Init")
end

-- The loading screen waits for this many items; the panel's package is the one.
function game.Preload()
  preloadId = AssetManager.GetInstance():LoadAssetAsync("ui/" .. PACKAGE .. ".ab", "asset_desc")
  return 1
end

-- Called every frame until it gives the total. The finish queue is shared: requests that
-- are not ours are dropped, as the queue expects of its readers.
function game.UpdatePreload()
  local am = AssetManager.GetInstance()
  while true do
    local id, ok = am:GetFinishRequest()
    if id == 0 then break end
    if id == preloadId then
      preloaded = true
      if not ok then print("@PROJECT@: the package " .. PACKAGE .. " did not load") end
    end
  end
  return preloaded and 1 or 0
end

function game.Start()
  -- The boot's loading view stays until the scripts close it.
  local init = InitModule.GetInstance()
  init:CloseLoadingView()
  init:UnloadInitRes()

  local ui = UIManager.GetInstance()
  ui:AddUIPackage(PACKAGE)
  local transform, root = ui:CreateUIPanel(PACKAGE, LAYOUT, 1, 1)
  ui:AddToUIRoot(transform)
  state.label = root:GetChild("label")
  -- The listener looks hello.OnTap up at each tap, so a reloaded game.hello takes effect
  -- at the next one.
  root:GetChild("tapBtn"):AddClickListener(function()
    state.taps = state.taps + 1
    show(hello.OnTap(state.taps))
  end)
  show(hello.Greeting())
end

function game.Update() end

-- A module reloaded by gameclient --watch: its new functions are in place.
function game.OnReload(name)
  print("@PROJECT@: reloaded " .. name)
end

-- The other functions the client calls; each may stay empty.
function game.OnWidgetClicked(x, y) end
function game.OnPause(paused) end
function game.OnFocus(focused) end
function game.OnAppLowMemory() collectgarbage() end
function game.OnDownloadFail(bundle, url) print("@PROJECT@: download of " .. bundle .. " failed (" .. url .. ")") end
function game.OnSdkEvent(name, params) end
function game.ImVoiceCallback(line) end
function game.OnEventIdleTooLong() end
function game.OnQuit() print("@PROJECT@: quit") end

return game
