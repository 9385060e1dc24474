-- The play screen: the framework's loading view goes, the sample's own panel comes. The
-- panel is a UI package of the sample (content/ui/sample_hud, built by gcpack ui) whose
-- bundle the preload has loaded.
local util = require("game.util")

local M = {}

local comp         -- the panel's root component, once open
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

-- Sets the text of a named child of the panel; the texts the package was designed with
-- stay where the toolkit's objects are not reachable from the scripts yet.
function M.SetText(name, text)
  if comp == nil then return end
  local ok = util.try("setting the text of " .. name, function()
    local child = comp.GetChild and comp:GetChild(name)
    if child and child.SetText then
      child:SetText(text)
      return true
    end
    return false
  end)
  if not ok and not textsSaid then
    textsSaid = true
    util.say("the panel keeps its designed texts: the UI objects' text operation is not exported yet")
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
    util.say("panel %s/%s opened (sorting order %d, UI size %s)", cfg.package, cfg.layout, cfg.sortingOrder,
             M.UISize(UIManager))
    M.SetText("title", "Sample, resource version " .. tostring(M.ResVersion()))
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
