-- The walker: a scene object that walks round the crate of the sample's level. The level's
-- bundle (bundles/level: gcpack builds its navigation mesh from level.obj at build time) is
-- loaded during play and its NavMeshData goes into the engine's navigation. A goal marker
-- stands on the far side of the crate with a scene-pick listener, seen through the scene
-- camera (game.scenecam); a tap on it picks it, and when no tap comes for a few seconds the
-- script picks it itself, so the demo walks without a player. The pick asks for a path
-- there, and a Lua frame routine on the walker's transform walks it from corner to corner
-- with tweens. The walker is the level's imported model (bundles/level/walker.gltf, made by
-- tools/make_walker.py): its "walk" clip plays while it moves and "idle" before and after;
-- a client without the model walks a bare object the same way, given a plain body. The
-- same bundle's asset descriptor gives the level its look (the ground and the crate, a
-- marker on the goal), drawn through the scene camera. Before the game quits, the objects
-- are destroyed and the navigation data removed.
local util = require("game.util")
local scenecam = require("game.scenecam")

local M = { state = "waiting" }

local hasModel = false  -- the walker is the imported model (not a bare object)

local cfg
local reqId = 0
local modelReqId = 0  -- the model's descriptor, from the same bundle
local pending = 0     -- requests still to finish before the set-up
local sceneryReq = 0  -- the bundle's asset descriptor: what the level looks like
local sceneryDesc     -- it, once loaded
local scenery         -- the drawn ground and crate
local dressed = {}    -- the objects that have been given their look
local instance        -- the loaded navigation data
local walker, goal    -- the scene objects
local goalX, goalZ    -- where the goal stands
local startedAt = 0
local navLoaded = false
local stopped = false  -- Stop has run: nothing starts again
local pickedBy        -- how the pick in progress came: nil for a tap through the pick camera,
                      -- "script", or "click" (a tap that the event system made a click)
local clickX, clickY  -- that click's screen point

local function say(fmt, ...) util.say("walker: " .. fmt, ...) end

function M.Configure(c) cfg = c end

function M.Load()
  if stopped then return end
  if not (util.class("engine.NavMesh") and util.class("engine.GameObject")) then
    M.state = "failed"
    return
  end
  local am = AssetManager.GetInstance()
  reqId = am:LoadAssetAsync(cfg.bundle, cfg.navmesh)
  M.state = reqId ~= 0 and "loading" or "failed"
  say("loading %s/%s", cfg.bundle, cfg.navmesh)
  if cfg.scenery then sceneryReq = am:LoadAssetAsync(cfg.bundle, cfg.scenery) end
  pending = reqId ~= 0 and 1 or 0
  if cfg.model and reqId ~= 0 then
    modelReqId = am:LoadAssetAsync(cfg.bundle, cfg.model)
    if modelReqId ~= 0 then pending = pending + 1 end
  end
end

-- Plays a clip of the walker's model by name; a bare object has none.
local function play(t, clip, fade)
  if hasModel then t:PlayAnimation(engine.Animator.StringToHash(clip), 1, fade) end
end

-- The level's look, from the bundle's descriptor: the ground and the crate, a plain body on
-- a walker without its model, and a marker on the goal. Each is made once, as soon as both
-- the descriptor and the object it dresses are there; a look that is missing leaves the
-- object as it is.
local function dress()
  if not sceneryDesc then return end
  local function put(name, parent)
    local tpl = sceneryDesc:GetGameObject(name)
    if not tpl then return nil end
    if parent then return engine.Object.Instantiate(tpl, parent.transform) end
    return engine.Object.Instantiate(tpl)
  end
  if not dressed.scenery then
    dressed.scenery = true
    scenery = put("scenery")
    if scenery then say("the ground and the crate are drawn") end
  end
  if walker and not dressed.walker and not hasModel then
    dressed.walker = true
    put("walker_body", walker)
  end
  if goal and not dressed.goal then
    dressed.goal = true
    put("goal_marker", goal)
  end
end

local function distance(ax, az, bx, bz) return math.sqrt((bx - ax) ^ 2 + (bz - az) ^ 2) end

-- The routine: one tween a leg, waited for by its length in game time and then until the
-- tween says it is over, so every corner is logged where the walker really stands.
local function walk(t, corners)
  play(t, "walk", 0)
  for i = 2, #corners do
    local c = corners[i]
    local x, _, z = t:GetPosition()
    local seconds = distance(x, z, c.x, c.z) / cfg.speed
    t:SetLookAt(c.x, c.y, c.z)
    local tween = t:DOMove(c.x, c.y, c.z, seconds, false)
    coroutine.yield(engine.WaitForSeconds(seconds))
    coroutine.yield(engine.WaitUntil(function() return not tween:IsActive() end))
    x, _, z = t:GetPosition()
    if i < #corners then say("reached corner %d of %d at %.1f,%.1f", i, #corners, x, z) end
  end
  play(t, "idle", 0.2)
  local x, _, z = t:GetPosition()
  say("arrived at %.1f,%.1f after %.1f s", x, z, engine.Time.time - startedAt)
  M.state = "arrived"
end

-- Where the touch that is being picked is, in screen pixels from the bottom-left corner:
-- the first finger, or the mouse released this frame where there is no touch screen.
local function touchPoint()
  local Input = engine.Input
  local p = Input.touchCount > 0 and Input.GetTouch(0).position or Input.mousePosition
  return p.x, p.y
end

-- The goal's pick callback. A tap's point lies on the goal's pick sphere, above the ground,
-- so the walk goes to where the goal stands, whichever way it was picked. Only the first
-- pick counts: a finger held on the goal picks it again every frame.
local function onPick(px, py, pz)
  if M.state ~= "ready" then return end
  if pickedBy == "script" then
    say("the goal was picked at %.1f,%.1f", px, pz)
  elseif pickedBy == "click" then
    say("the goal was picked by a tap at %.0f,%.0f (a click through the event system)", clickX, clickY)
  else
    local sx, sy = touchPoint()
    say("the goal was picked by a tap at %.0f,%.0f (the point hit %.1f,%.1f,%.1f)", sx, sy, px, py, pz)
  end
  px, py, pz = goalX, 0, goalZ
  local t = walker.transform
  local x, y, z = t:GetPosition()
  local all = engine.NavMesh.AllAreas
  if engine.NavMesh.DirectlyReachable(x, y, z, px, py, pz, all) then
    say("the crate stands between the walker and the goal")
  end
  local found, corners = engine.NavMesh.CalculatePath(x, y, z, px, py, pz, all)
  if not found then
    say("no path to %.1f,%.1f", px, pz)
    M.state = "failed"
    return
  end
  local parts = {}
  for _, c in ipairs(corners) do parts[#parts + 1] = string.format("%.1f,%.1f", c.x, c.z) end
  say("path of %d corners: %s", #corners, table.concat(parts, " "))
  M.state = "walking"
  startedAt = engine.Time.time
  t:StartCoroutine(function() walk(t, corners) end)
end

-- Picks the goal on the script's behalf: its pick component calls the listener with the
-- point, as a tap through the pick camera would.
local function pickGoal(how)
  pickedBy = how
  util.try("picking the goal", function() goal.transform:InvokeEventCallback(goalX, 0, goalZ) end)
  pickedBy = nil
end

-- Everything from the loaded bundle on; a step that fails is said.
local function setUp()
  local data = AssetManager.GetInstance():GetNavMeshData(cfg.bundle, cfg.navmesh)
  if not data then
    say("%s holds no navigation mesh %s", cfg.bundle, cfg.navmesh)
    return false
  end
  local added, err = engine.NavMesh.AddNavMeshData(data)
  if not added.valid then
    say("the navigation mesh was refused: %s", err)
    return false
  end
  instance = added
  local all = engine.NavMesh.AllAreas
  local ok, sx, sz = engine.NavMesh.SamplePosition(cfg.start.x, cfg.start.z, 2, all)
  local okGoal, gx, gz = engine.NavMesh.SamplePosition(cfg.goal.x, cfg.goal.z, 2, all)
  if not (ok and okGoal) then
    say("the start or the goal is off the navigation mesh")
    return false
  end
  walker = nil
  local desc = cfg.model and AssetManager.GetInstance():GetModelDesc(cfg.bundle, cfg.model)
  local root = desc and desc:CreateModelObj()
  if root then
    walker = root.gameObject
    hasModel = true
    play(root, "idle", 0)
    say("the walker is the model %s", cfg.model)
  else
    if cfg.model then say("%s holds no model %s: a bare object walks", cfg.bundle, cfg.model) end
    walker = engine.GameObject.New("walker")
  end
  walker.transform:SetPosition(sx, 0, sz)
  goal = engine.GameObject.New("goal")
  goal.transform:SetPosition(gx, 0, gz)
  goal.transform:AddSphereEventListener(cfg.goalRadius, onPick)
  goalX, goalZ = gx, gz
  util.try("dressing the level", dress)
  say("navigation mesh loaded; the walker stands at %.1f,%.1f, the goal at %.1f,%.1f", sx, sz, gx, gz)
  M.state = "ready"  -- for the pick
  if scenecam.Make(cfg.camera) then
    -- Aimed at the middle of the goal's pick sphere, where a ray surely hits it.
    local x, y, tapX, tapY = scenecam.ScreenPoint(gx, cfg.goalRadius, gz)
    say("the goal shows at screen point %.0f,%.0f (a tap at %.0f,%.0f from the top-left)", x, y, tapX, tapY)
    if not scenecam.Picks() and scenecam.HasRaycaster() then
      -- Without a pick camera the engine's event system still sees the goal's collider
      -- through the camera's raycaster: a tap on it is a click, which picks the goal.
      say("this client gives the scripts no pick camera: a tap on the goal reaches it as a click")
      goal.transform:AddSphereClickEventListener(cfg.goalRadius, function(x, y)
        clickX, clickY = x, y
        pickGoal("click")
      end)
    end
  end
  -- Without a tap within the wait the script picks the goal itself, so the demo walks with
  -- no player. The routine goes with the goal.
  goal.transform:StartCoroutine(function()
    coroutine.yield(engine.WaitForSeconds(cfg.tapWaitSeconds))
    if M.state ~= "ready" then return end
    say("no tap on the goal within %.0f s", cfg.tapWaitSeconds)
    pickGoal("script")
    if M.state == "ready" then M.state = "failed" end
  end)
  return true
end

-- A finished request off the asset manager's queue: true when it was ours.
function M.Finished(id, ok)
  if id ~= 0 and id == sceneryReq then
    if ok then
      sceneryDesc = AssetManager.GetInstance():GetAssetDesc(cfg.bundle, cfg.scenery)
      util.try("dressing the level", dress)
    else
      say("%s/%s could not be loaded: the level is not drawn", cfg.bundle, cfg.scenery)
    end
    return true
  end
  if M.state ~= "loading" or (id ~= reqId and id ~= modelReqId) then return false end
  pending = pending - 1
  if id == reqId then navLoaded = ok end
  if pending > 0 then return true end  -- the set-up waits for both
  if not navLoaded then
    say("%s could not be loaded", cfg.bundle)
  else
    util.try("setting up the walk", setUp)
  end
  -- The set-up waits for the pick; anything else is a failure, said already.
  if M.state == "loading" then M.state = "failed" end
  return true
end

function M.Done() return M.state == "arrived" or M.state == "failed" end

-- Whether the proxy still reaches a live object (a destroyed one raises on every member).
local function alive(obj) return obj ~= nil and pcall(function() return obj.name end) end

-- Before the game quits: the objects go at the end of this phase (their routine with them),
-- the navigation data and the bundle's request now.
function M.Stop()
  if stopped then return end
  stopped = true
  if alive(walker) then engine.Object.Destroy(walker) end
  if alive(goal) then engine.Object.Destroy(goal) end
  if alive(scenery) then engine.Object.Destroy(scenery) end
  scenecam.Destroy()
  if instance ~= nil then engine.NavMesh.RemoveNavMeshData(instance) end
  if reqId ~= 0 then AssetManager.GetInstance():Unload(reqId) end
  if modelReqId ~= 0 then AssetManager.GetInstance():Unload(modelReqId) end
  if sceneryReq ~= 0 then AssetManager.GetInstance():Unload(sceneryReq) end
  instance, reqId, modelReqId, sceneryReq, sceneryDesc, scenery = nil, 0, 0, 0, nil, nil
  if walker ~= nil then say("the walker and the goal are destroyed") end
end

-- At the quit: the objects destroyed by Stop are gone by now.
function M.Report()
  if walker ~= nil and not alive(walker) and not alive(goal) then say("gone before the quit") end
end

return M
