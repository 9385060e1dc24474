-- The sample's settings. Modules named config.* travel in the config bundle, apart from
-- the game's code, so a content update can change them alone.
return {
  -- Loaded during the loading screen; each counts one step of its bar.
  preload = {
    { bundle = "notes.ab", asset = "motd" },
    { bundle = "ui/sample_hud.ab", asset = "asset_desc" },
  },

  -- The panel shown once play begins (a UI package of the sample's own).
  hud = { package = "sample_hud", layout = "hud", sortingOrder = 3, fitScreen = 1 },

  -- The game server's address comes from the server information, under these keys.
  net = {
    hostKey = "game_host",
    portKey = "game_port",
    connectTimeoutMs = 2000,
    account = "guest",
    version = 1,
    heartBeatSeconds = 1,
    -- The heart beat goes out as the echo command, so every beat comes back and shows the
    -- connection is alive both ways.
    heartBeatCmd = 1,
  },

  -- The area of interest: a 1000 x 1000 map in zones of 100 x 100, the player's view
  -- 300 x 300 around them, and what stands on the map (type, position, name).
  aoi = {
    width = 1000, height = 1000, zoneWidth = 100, zoneHeight = 100,
    player = { x = 500, y = 500, w = 300, h = 300 },
    types = { well = 1, merchant = 2, wolf = 3 },
    objects = {
      { name = "well", type = 1, x = 520, y = 480 },
      { name = "merchant", type = 2, x = 610, y = 560 },
      { name = "wolf", type = 3, x = 900, y = 120 },
    },
  },

  -- Not downloaded by the boot (its priority is below "DownloadPriority"): asked for
  -- during play.
  ondemand = { bundle = "ondemand/winter.ab", asset = "greeting", afterFrames = 45 },

  -- The walker (game.walker): the level's bundle, its navigation mesh and the walker's
  -- model (imported by gcpack from bundles/level/walker.gltf), loaded this many frames into
  -- play (with the descriptor that gives the level its look, scenery); the walk from the
  -- start to the goal, on either side of the crate
  -- (bundles/level/level.obj), at this speed in units a second; the goal's pick radius, and
  -- how long a tap on the goal is waited for before the script picks it itself. The scene
  -- camera looks down on the level from the south; picking hits the physics layers of
  -- pickLayers (1: the default layer, where new objects are).
  walker = {
    bundle = "level.ab", navmesh = "level_nav", model = "walker_desc", scenery = "asset_desc",
    afterFrames = 10,
    start = { x = -6, z = 0 }, goal = { x = 6, z = 0 }, speed = 8, goalRadius = 0.5,
    tapWaitSeconds = 2,
    camera = {
      position = { x = 0, y = 12, z = -12 }, lookAt = { x = 0, y = 0, z = 0 }, fov = 60, far = 100,
      pickLayers = 1,
    },
  },

  -- The voice message (game.voice): the voice chat's application id and the account it
  -- logs in as; recorded this many frames into play for recordFrames frames.
  voice = { appId = 1001, uid = "demo-player", name = "Demo", serverId = "s1", recordId = 1,
            afterFrames = 20, recordFrames = 30 },

  -- Play ends by itself once every story above is told, but never before minFrames and
  -- at the latest after maxFrames (45 frames are one second at the usual rate).
  quit = { minFrames = 135, maxFrames = 900 },
}
