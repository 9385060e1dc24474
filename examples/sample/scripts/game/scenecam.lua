-- The scene camera: the view through which a touch on the screen reaches the level. A scene
-- object with the engine's camera, placed above the level and aimed at it with the scene
-- extension operations, and beside the camera what picking needs: the framework's pick
-- camera (EventCamera), which casts each touch into the colliders on its layers and hands
-- the point hit to the pick listener of the object hit, and the engine's PhysicsRaycaster,
-- through which the event system's pointer events (click listeners on scene objects) see
-- the same colliders. It draws the level below the UI (whose stage camera draws over it),
-- clearing to a sky colour.
local util = require("game.util")

local M = {}

local object       -- the camera's scene object
local camera       -- its Camera component
local picker       -- the EventCamera, when this client lets the scripts add one
local raycaster    -- the PhysicsRaycaster

-- Adds a component by its name; nil (and the failure said once) when the client cannot.
local function add(what, name)
  return util.try("adding " .. what, function() return object:AddComponent(name) end)
end

-- c: position and lookAt ({x, y, z}), fov (degrees), far (clip distance), pickLayers (a
-- physics layer mask: 0 would pick nothing). True once the camera is there.
function M.Make(c)
  if object ~= nil then return camera ~= nil end
  object = engine.GameObject.New("scene camera")
  camera = add("the scene camera", "Camera")
  if camera == nil then return false end
  local t = object.transform
  t:SetPosition(c.position.x, c.position.y, c.position.z)
  t:SetLookAt(c.lookAt.x, c.lookAt.y, c.lookAt.z)
  t:SetFov(c.fov)
  camera.farClipPlane = c.far
  camera.clearFlags = engine.CameraClearFlags.SolidColor
  camera.backgroundColor = engine.Vector4.New(0.42, 0.6, 0.78, 1)
  -- The pick camera takes the camera beside it when it is added, so it comes second.
  picker = add("the pick camera", "EventCamera")
  if picker ~= nil then picker:SetLayerMask(c.pickLayers) end
  raycaster = add("the physics raycaster", "PhysicsRaycaster")
  if raycaster ~= nil then raycaster:SetEventMask(c.pickLayers) end
  return true
end

-- Whether a touch through the camera reaches the pick listeners (EventCamera), and whether
-- it reaches pointer-event listeners (PhysicsRaycaster).
function M.Picks() return picker ~= nil end
function M.HasRaycaster() return raycaster ~= nil end

-- The screen point of a world point: pixels from the bottom-left corner, and the same
-- point as the runner's touch options take it (from the top-left).
function M.ScreenPoint(x, y, z)
  local sx, sy = camera:WorldToScreenPos(x, y, z)
  return sx, sy, sx, engine.Screen.height - sy
end

-- Whether the proxy still reaches a live object (a destroyed one raises on every member).
local function alive(obj) return obj ~= nil and pcall(function() return obj.name end) end

function M.Destroy()
  if alive(object) then engine.Object.Destroy(object) end
  object, camera, picker, raycaster = nil, nil, nil, nil
end

return M
