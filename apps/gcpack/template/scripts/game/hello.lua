-- What the button does. Run the client with --scripts and --watch and edit this file: the
-- client reloads the module while the game runs, and the next tap uses the new text.
local M = {}

function M.Greeting()
  return "Hello from @PROJECT@! Tap the button."
end

function M.OnTap(taps)
  return string.format("Tapped %d time%s", taps, taps == 1 and "" or "s")
end

return M
