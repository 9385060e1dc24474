-- The sample game's entry: the table of functions the client calls. Each part of the game
-- is a module of its own (game.*), its settings are in the config bundle (config.sample),
-- and all of them are loaded through the client's module loader.
local cfg = require("config.sample")
local util = require("game.util")
local preload = require("game.preload")
local hud = require("game.hud")
local net = require("game.net")
local aoi = require("game.aoi")
local ondemand = require("game.ondemand")
local walker = require("game.walker")
local voice = require("game.voice")

local say = util.say
local game = {}

local frames = 0
local viewChanges = -1  -- the area of interest's change count the panel shows
local quitting = false

-- Lua errors inside the functions below land here (the client calls this global), and
-- the game goes on.
function __G__TRACEBACK__(msg)
  say("script error: %s", tostring(msg))
end

local function quit(why)
  if quitting then return end
  quitting = true
  net.Stop()
  walker.Stop()
  say("quit by the script after %d frames (%s)", frames, why)
  local Application = util.class("engine.Application")
  if Application and Application.Quit then
    Application.Quit()
  else
    say("the run goes on until the runner's limit")
  end
end

-- A file of the newer resource version (update/files/events.json): where it is read from
-- shows that the hot update stored it.
local function tellEvents()
  local path = AssetPathCache.GetInstance():GetBundlePath("events.json")
  local text = FileUtils.GetStringFromFile(path)
  if not text then
    say("events.json is missing (%s)", path)
    return
  end
  local where = path:sub(1, #AssetConfig.PersistentDataPath) == AssetConfig.PersistentDataPath and "downloaded"
      or "packaged"
  local _, doc = JsonConverter.ParseJsonToLua(text)
  for _, e in ipairs(doc.events or {}) do
    say("event %s from %s to %s (%s events.json)", e.name, e.from, e.to, where)
  end
end

function game.Init()
  say("Init: scripts loaded, resource version %d", hud.ResVersion())
end

-- The number of items the loading screen waits for.
function game.Preload()
  local total = preload.Start(cfg.preload)
  say("Preload of %d items", total)
  return total
end

function game.UpdatePreload()
  return preload.Poll()
end

function game.Start()
  say("Start")
  hud.CloseLoadingView()
  hud.Open(cfg.hud, preload.Loaded("ui/" .. cfg.hud.package .. ".ab", "asset_desc"), function() quit("the quit button") end)
  util.try("reading events.json", tellEvents)
  net.Start(cfg.net)
  aoi.Start(cfg.aoi)
  ondemand.Configure(cfg.ondemand)
  walker.Configure(cfg.walker)
  voice.Start(cfg.voice, hud)
end

-- During play the finish queue is the parts' together: each finished request goes round
-- them, and one nobody claims is dropped, as the queue expects of its readers.
local function takeFinished()
  local am = AssetManager.GetInstance()
  while true do
    local id, ok = am:GetFinishRequest()
    if id == 0 then return end
    if not ondemand.Finished(id, ok, frames) then walker.Finished(id, ok) end
  end
end

function game.Update()
  frames = frames + 1
  if frames == cfg.ondemand.afterFrames then ondemand.Ask(frames) end
  if frames == cfg.walker.afterFrames then walker.Load() end
  takeFinished()
  if frames % 30 == 0 then aoi.Step() end
  voice.Step(frames)
  -- The panel shows the game's state; it is touched only when a text changes.
  if aoi.changes ~= viewChanges then
    viewChanges = aoi.changes
    local seen = aoi.Seen()
    hud.SetText("view", #seen > 0 and "in view: " .. table.concat(seen, ", ") or "nothing in view")
  end
  hud.SetText("status", net.Describe())
  hud.SetStatusColour(net.Online())
  -- The client stops Lua's collector when play begins; the game collects in small steps
  -- at a time of its choosing instead.
  if frames % 45 == 0 then collectgarbage("step", 0) end
  if quitting then return end
  if frames >= cfg.quit.maxFrames then
    quit("time is up")
  elseif frames >= cfg.quit.minFrames and net.Done() and aoi.Done() and ondemand.Done()
      and walker.Done() and voice.Done() then
    quit("every story told")
  end
end

-- Platform SDK events, one a frame during play; a login names the account the game
-- server knows the player by.
function game.OnSdkEvent(name, params)
  local keys = {}
  for k in pairs(params or {}) do keys[#keys + 1] = k end
  table.sort(keys)
  local parts = {}
  for _, k in ipairs(keys) do parts[#parts + 1] = k .. "=" .. tostring(params[k]) end
  say("sdk event %s {%s}", tostring(name), table.concat(parts, ", "))
  if name == "LoginSuccess" and params.account then net.SetAccount(params.account) end
end

-- The voice chat's answers, one a frame.
function game.ImVoiceCallback(line) voice.OnLine(line) end

-- A resource download that failed during play (an on-demand bundle, say).
function game.OnDownloadFail(bundle, url)
  print("sample: download of " .. tostring(bundle) .. " failed (" .. tostring(url) .. ")")
end

function game.OnPause(paused) say("pause %s", tostring(paused)) end
function game.OnFocus(focused) say("focus %s", tostring(focused)) end
function game.OnAppLowMemory() collectgarbage() end
function game.OnQuit()
  -- A run the runner ends (its time limit) has not been through quit(): clean up here.
  walker.Stop()
  walker.Report()
  say("quit after %d frames", frames)
end

return game
