-- The sample game's entry: the functions the client calls, built only on the Lua
-- standard library so that it runs whatever the framework exports to the scripts.
local game = {}

local preloadTotal = 3
local preloaded = 0
local frames = 0

function game.Init()
  print("sample: Init")
end

-- The number of items the loading screen waits for.
function game.Preload()
  print("sample: Preload of " .. preloadTotal .. " items")
  return preloadTotal
end

-- One item per call, so the loading bar moves over a few frames.
function game.UpdatePreload()
  if preloaded < preloadTotal then preloaded = preloaded + 1 end
  return preloaded
end

function game.Start()
  print("sample: Start")
end

-- Counted so the log shows play goes on; once a second at the usual 45 frames per second.
function game.Update()
  frames = frames + 1
  if frames % 45 == 0 then print("sample: frame " .. frames) end
end

function game.OnSdkEvent(name, args)
  local n = 0
  for _ in pairs(args or {}) do n = n + 1 end
  print("sample: sdk event " .. tostring(name) .. " with " .. n .. " values")
end

function game.OnDownloadFail(bundle, url)
  print("sample: download of " .. tostring(bundle) .. " failed (" .. tostring(url) .. ")")
end

function game.OnPause(paused) print("sample: pause " .. tostring(paused)) end
function game.OnFocus(focused) print("sample: focus " .. tostring(focused)) end
function game.OnAppLowMemory() collectgarbage() end
function game.OnQuit() print("sample: quit after " .. frames .. " frames") end

return game
