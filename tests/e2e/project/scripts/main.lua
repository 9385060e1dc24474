-- The scripts of the end-to-end boot suite: they say what the boot left on the content
-- server, ask for one bundle that the boot did not fetch once play has begun, and say how
-- that went. Every line starts with "e2e: " so that the suite can find it.
local game = {}

local bundle = "ondemand/e2e.ab"
local askAt = 5
local frames = 0
local req = 0

local function say(fmt, ...) print("e2e: " .. string.format(fmt, ...)) end

function game.Init() say("Init") end

function game.Start()
  local mgr = ResDownloadMgr.GetInstance()
  local _, names = mgr:GetDownloadList()
  table.sort(names)
  say("left on the server: [%s]", table.concat(names, " "))
  say("Start")
end

function game.Update()
  frames = frames + 1
  local assets = AssetManager.GetInstance()
  if frames == askAt then
    if ResDownloadMgr.GetInstance():NeedDownload(bundle) then
      say("asking for %s", bundle)
      req = assets:LoadAssetAsync(bundle, "greeting", true)
    else
      say("%s is not on the server's list", bundle)
    end
  end
  if req ~= 0 then
    local id, ok = assets:GetFinishRequest()
    if id == req then
      say("%s %s", bundle, ok and "loaded" or "not loaded")
      assets:Unload(req)
      req = 0
    end
  end
end

function game.OnDownloadFail(name, url) say("download of %s failed (%s)", name, url) end

return game
