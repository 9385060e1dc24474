-- A bundle that the boot did not download (its priority is below the client's
-- "DownloadPriority"), asked for during play: the asset manager sees that the content
-- server has a copy the client lacks, has the update manager fetch it at once, and then
-- loads it. Where the file resolves before and after tells whether it came now.
local util = require("game.util")

local M = { state = "waiting" }

local cfg
local reqId = 0
local askedAt = 0
local storedBefore = false

function M.Configure(c) cfg = c end

-- Whether the bundle resolves to a copy in the writable directory, where downloads go.
local function stored()
  local path = AssetPathCache.GetInstance():GetBundlePath(cfg.bundle)
  local dir = AssetConfig.PersistentDataPath
  return path:sub(1, #dir) == dir
end

function M.Ask(frame)
  storedBefore = stored()
  local listed = ""
  local Mgr = util.class("ResDownloadMgr")
  if Mgr then
    listed = Mgr.GetInstance():NeedDownload(cfg.bundle) and " (the update manager lists it to download)"
        or " (the update manager has nothing to fetch for it)"
  end
  util.say("%s %s%s", cfg.bundle, storedBefore and "is stored already" or "is not here yet: asking for it", listed)
  reqId = AssetManager.GetInstance():LoadAssetAsync(cfg.bundle, cfg.asset, true)
  askedAt = frame
  M.state = "asked"
end

-- A finished request off the asset manager's queue (the game hands each one round its
-- parts): true when it was ours.
function M.Finished(id, ok, frame)
  if M.state ~= "asked" or id ~= reqId then return false end
  local am = AssetManager.GetInstance()
  M.state = ok and "loaded" or "failed"
  if not ok then
    util.say("on-demand bundle %s could not be loaded", cfg.bundle)
  elseif not storedBefore and stored() then
    util.say("on-demand bundle %s arrived from the content server and loaded after %d frames", cfg.bundle,
             frame - askedAt)
  else
    util.say("on-demand bundle %s loaded after %d frames (stored by an earlier run)", cfg.bundle, frame - askedAt)
  end
  am:Unload(reqId)
  return true
end

function M.Done() return M.state ~= "waiting" and M.state ~= "asked" end

return M
