-- The loading screen's items: each an asset loaded asynchronously, counted when its
-- request comes off the asset manager's finish queue. The requests are kept (not
-- unloaded), so their bundles stay loaded for play: the HUD's package reads its
-- descriptor from the loaded bundle.
local util = require("game.util")

local M = {}

local pending = {}   -- request id -> item
local done = 0
local total = 0
M.requests = {}      -- "bundle/asset" -> request id, for the items that loaded

function M.Start(items)
  local am = AssetManager.GetInstance()
  for _, item in ipairs(items) do
    local id = am:LoadAssetAsync(item.bundle, item.asset)
    pending[id] = item
    total = total + 1
  end
  return total
end

-- Called once a frame by the loading state until it returns the total. The finish queue
-- is shared: ids that are not ours are dropped, as the queue expects of its readers.
function M.Poll()
  local am = AssetManager.GetInstance()
  while true do
    local id, ok = am:GetFinishRequest()
    if id == 0 then break end
    local item = pending[id]
    if item then
      pending[id] = nil
      done = done + 1
      if ok then
        M.requests[item.bundle .. "/" .. item.asset] = id
      else
        am:Unload(id)
      end
      util.say("preloaded %s/%s: %s (%d of %d)", item.bundle, item.asset, ok and "ok" or "FAILED", done, total)
    end
  end
  return done
end

function M.Loaded(bundle, asset) return M.requests[bundle .. "/" .. asset] ~= nil end

return M
