-- What every module of the sample shares: its log line and a careful way to reach the
-- framework. A class the running client does not export (a misspelt name, or a client
-- built from another version than the scripts) reads as nil, and the sample says so once
-- and goes on without that part instead of stopping play with an error.
local M = {}

function M.say(fmt, ...)
  print("sample: " .. string.format(fmt, ...))
end

-- The exported class of that name ("UIManager", "engine.Application"), or nil (said once
-- per name).
local missingSaid = {}
function M.class(name)
  local c = _G
  for part in name:gmatch("[^.]+") do
    if type(c) ~= "table" and type(c) ~= "userdata" then
      c = nil
      break
    end
    c = c[part]
  end
  if c == nil and not missingSaid[name] then
    missingSaid[name] = true
    M.say("%s is not exported by this client; that part is left out", name)
  end
  return c
end

-- Runs fn protected; a failure is told with what was being done, and gives nil.
function M.try(what, fn, ...)
  local results = table.pack(pcall(fn, ...))
  if not results[1] then
    M.say("%s failed: %s", what, tostring(results[2]))
    return nil
  end
  return table.unpack(results, 2, results.n)
end

return M
