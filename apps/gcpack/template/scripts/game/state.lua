-- What must outlive a reload: a module's top level runs again when its file is reloaded,
-- so the game keeps its state here, in a module that it seldom edits.
return {
  taps = 0,
  label = nil,  -- the panel's text field, once the panel is open
}
