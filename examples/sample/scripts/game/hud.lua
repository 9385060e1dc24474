-- The play screen: the framework's loading view goes, the sample's own panel comes. The
-- panel is a UI package of the sample (content/ui/sample_hud, built by gcpack ui) whose
-- bundle the preload has loaded.
local util = require("game.util")

local M = {}

local comp         -- the panel's root component, once open
local shown = {}   -- child name -> the text it shows, as the panel read it back
local textsSaid = false

-- The loading view stays open from the boot into play until the scripts close it; the
-- boot UI's resources go with it, since nothing of the game uses them again.
function M.CloseLoadingView()
  local InitModule = util.class("InitModule")
  if not InitModule then return end
  util.try("closing the loading view", function()
    local init = InitModule.GetInstance()
    init:CloseLoadingView()
    init:UnloadInitRes()
    util.say("loading view closed")
  end)
end

-- Shows a text in a named child of the panel. Called every frame by the game; the panel
-- is touched only when the text changes, and the line tells what the panel now shows (as
-- read back from it). A client without the UI objects' operations leaves the designed
-- texts, and the sample says so once.
function M.SetText(name, text)
  if comp == nil or shown[name] == text then return end
  local ok = util.try("setting the text of " .. name, function()
    local child = comp.GetChild and comp:GetChild(name)
    if not (child and child.SetText) then return false end
    child:SetText(text)
    shown[name] = text
    util.say("panel %s = %s", name, child:GetText())
    return true
  end)
  if not ok and not textsSaid then
    textsSaid = true
    shown[name] = text
    util.say("the panel keeps its designed texts: this client does not export the UI objects' text operation")
  end
end

-- The status line's colour: green while the game server answers, grey otherwise. The
-- colour operation takes the alpha of its last four-component call, so the first call
-- sets it and the others give only red, green and blue.
local colourSet = false
function M.SetStatusColour(online)
  local child = comp and comp.GetChild and comp:GetChild("status")
  if not (child and child.SetColor) then return end
  if not colourSet then
    child:SetColor(0.5, 0.5, 0.5, 1)
    colourSet = true
  end
  if online then child:SetColor(0.2, 0.8, 0.2) else child:SetColor(0.5, 0.5, 0.5) end
  -- The dot beside the line says the same at a glance (a layout without it is fine).
  local dot = comp:GetChild("status_dot")
  if dot and dot.SetColor then
    if online then dot:SetColor(0.2, 0.8, 0.2) else dot:SetColor(0.5, 0.5, 0.5) end
  end
end

-- onQuit runs when the panel's quit button is clicked.
function M.Open(cfg, packageLoaded, onQuit)
  local UIManager = util.class("UIManager")
  if not UIManager then return false end
  if not packageLoaded then
    util.say("the panel's package did not load; no panel")
    return false
  end
  local ui = UIManager.GetInstance()
  return util.try("opening the panel " .. cfg.package .. "/" .. cfg.layout, function()
    ui:AddUIPackage(cfg.package)
    local transform, root = ui:CreateUIPanel(cfg.package, cfg.layout, cfg.sortingOrder, cfg.fitScreen)
    ui:AddToUIRoot(transform)
    comp = root
    -- The panel lies over the whole screen, over the scene; a touch between its pieces is
    -- the scene's (the pick camera leaves every touch on the UI alone), so the panel takes
    -- touches only where it shows something.
    if comp.opaque ~= nil then comp.opaque = false end
    util.say("panel %s/%s opened (sorting order %d, UI size %s)", cfg.package, cfg.layout, cfg.sortingOrder,
             M.UISize(UIManager))
    M.SetText("title", "Sample, resource version " .. tostring(M.ResVersion()))
    if comp.GetSize then
      -- Several results of one operation come back in order.
      local w, h = comp:GetSize()
      util.say("panel size %.0fx%.0f", w, h)
    end
    -- The quit button ends the game at once (otherwise it quits when every story is told).
    local button = comp and comp.GetChild and comp:GetChild("quitBtn")
    if button and button.AddClickListener then
      button:AddClickListener(function() util.say("quit button clicked"); onQuit() end)
    end
    return true
  end) or false
end

function M.UISize(UIManager)
  local size = UIManager.UISize
  if type(size) == "userdata" and size.x then return string.format("%dx%d", size.x, size.y) end
  return "unknown"
end

function M.ResVersion()
  local UserRecord = util.class("UserRecord")
  return UserRecord and UserRecord.GetInstance():GetInt("ResVersion", 0) or 0
end

return M
