-- The area of interest: a few things on the map and the player's view as a watcher. The
-- grid tells, at each Update, what came into the view and what left it; the sample moves
-- things in and out over a few seconds of play and logs what the watcher sees.
local util = require("game.util")

local M = { steps = 0, changes = 0 }  -- changes: counts the enters and leaves

local aoi
local watcher = 0
local ids = {}       -- object name -> object id
local names = {}     -- user number -> name
local seen = {}      -- object id -> true while in view
local objUser = {}   -- object id -> user number

local function onEnter(w, obj, objType, userData)
  if w ~= watcher then return end
  seen[obj] = true
  objUser[obj] = userData
  M.changes = M.changes + 1
  util.say("aoi: the player sees the %s (object %d, type %d)", names[userData] or "?", obj, objType)
end

local function onLeave(w, obj, objType, userData)
  if w ~= watcher then return end
  seen[obj] = nil
  M.changes = M.changes + 1
  util.say("aoi: the %s left the player's view (object %d, type %d)", names[userData] or "?", obj, objType)
end

function M.Start(cfg)
  local AoiManager = util.class("AoiManager")
  if not AoiManager then M.steps = math.huge; return end
  aoi = AoiManager.GetInstance()
  aoi:InitAoiInfo(cfg.width, cfg.height, cfg.zoneWidth, cfg.zoneHeight)
  aoi:RegisterLuaHandler(onEnter, onLeave)
  for i, o in ipairs(cfg.objects) do
    names[i] = o.name
    ids[o.name] = aoi:AddObj(o.x, o.y, o.type, i)
  end
  local mask = 0
  for _, t in pairs(cfg.types) do mask = mask | (1 << t) end
  local p = cfg.player
  watcher = aoi:AddWatcher(p.x, p.y, p.w, p.h, mask)
  util.say("aoi: %d objects on a %dx%d map, the player watching %dx%d around (%d, %d)", #cfg.objects, cfg.width,
           cfg.height, p.w, p.h, p.x, p.y)
  aoi:Update()
end

-- One step of the story every call: the wolf comes close, the merchant walks away, then
-- the view is listed as the grid has it.
function M.Step()
  if aoi == nil or M.steps >= 3 then return end
  M.steps = M.steps + 1
  if M.steps == 1 then
    aoi:UpdateObj(ids.wolf, 560, 530)
  elseif M.steps == 2 then
    aoi:UpdateObj(ids.merchant, 80, 940)
  else
    aoi:GetAoiZoneObjs(watcher, function(_, list)
      local parts = {}
      for _, o in ipairs(list) do parts[#parts + 1] = string.format("%s at (%d, %d)", names[o.userData] or "?", o.x, o.y) end
      util.say("aoi: in view now: %s", #parts > 0 and table.concat(parts, ", ") or "nothing")
    end)
  end
  aoi:Update()
end

function M.Done() return M.steps >= 3 end

-- The names of what the player's view holds now, in name order.
function M.Seen()
  local list = {}
  for obj in pairs(seen) do list[#list + 1] = names[objUser[obj]] or "?" end
  table.sort(list)
  return list
end

function M.InView()
  local n = 0
  for _ in pairs(seen) do n = n + 1 end
  return n
end

return M
