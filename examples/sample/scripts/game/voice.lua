-- The voice message: once play has begun the sample logs in to the voice chat, records a
-- short message (the client's "VoiceRecordWav" setting names the WAV it comes from on a
-- machine without a microphone), shows the recognised text in the panel, plays the message
-- back from its URL, and says every answer line it gets.
local util = require("game.util")
local say = util.say

local M = {}
local vm
local hud
local cfg
local state = "off"  -- off, login, ready, recording, waiting, playing, done
local startedAt = 0

local function dir() return (AssetConfig.PersistentDataPath:gsub("/$", "")) .. "/voice" end

function M.Start(config, panel)
  cfg, hud = config, panel
  local VoiceManager = util.class("VoiceManager")
  if not VoiceManager then
    state = "done"
    return
  end
  vm = VoiceManager.GetInstance()
  vm:Init(cfg.appId, dir(), false)
  if not vm:IsInitSuccess() then
    say("voice: the voice chat did not start")
    state = "done"
    return
  end
  vm:Login(cfg.uid, cfg.name, cfg.serverId)
  state = "login"
end

function M.Step(frame)
  if state == "login" and vm:IsLoginSuccess() then
    state = "ready"
  elseif state == "ready" and frame >= cfg.afterFrames then
    local path = dir() .. "/message.ogg"
    if vm:StartRecord(cfg.recordId, path) then
      say("voice: recording message %d to %s", cfg.recordId, path)
      state, startedAt = "recording", frame
    else
      state = "done"
    end
  elseif state == "recording" and frame >= startedAt + cfg.recordFrames then
    vm:StopRecord()
    state = "waiting"
    hud.SetText("voice", "recognising...")
  end
end

-- "1|id|1|ms" the recording, "2|id|1|url|text" what was heard (or "2|id|0|why"), "3" the
-- end of the playback.
function M.OnLine(line)
  say("voice line %s", line)
  local kind, id, ok, a, b = line:match("^(%d)|?(-?%d*)|?(%d*)|?([^|]*)|?(.*)$")
  if kind == "1" and ok ~= "1" then
    hud.SetText("voice", "recording failed: " .. a)
    state = "done"
  elseif kind == "2" and ok == "1" then
    hud.SetText("voice", "heard: " .. b)
    say("voice: message %s heard as \"%s\", playing %s", id, b, a)
    vm:PlayFromUrl(a)
    state = "playing"
  elseif kind == "2" then
    hud.SetText("voice", "not recognised: " .. a)
    state = "done"
  elseif kind == "3" then
    say("voice: playback ended")
    state = "done"
  end
end

function M.Done() return state == "done" end

return M
