-- The connection to the game server: its address from the server information, a login
-- through registered message definitions, and a heart beat that the server echoes. With
-- no server there (or none named), the game plays offline.
local util = require("game.util")

local M = { state = "idle", beats = 0 }

local cfg
local net
local connId = 0
local account

-- The messages this game exchanges; the command ids are the game server's.
local definitions = {
  { id = 1, name = "Echo", fields = { { name = "n", type = "int32" } } },
  { id = 2, name = "LoginRequest", fields = { { name = "account", type = "string" }, { name = "version", type = "int32" } } },
  { id = 3, name = "LoginReply", fields = { { name = "result", type = "int32" }, { name = "playerId", type = "int64" },
                                           { name = "message", type = "string" } } },
}

local function login()
  local _, sent = net:SendProtocal(connId, "LoginRequest", { account = account, version = cfg.version })
  util.say("login as %s %s", account, sent and "sent" or "NOT sent")
end

local function onConnect(id, ok, reason)
  if id ~= connId then return end
  if not ok then
    M.state = "offline"
    util.say("cannot reach the game server (%s); playing offline", tostring(reason))
    return
  end
  M.state = "connected"
  util.say("connected to the game server (connection %d)", id)
  login()
  -- Heart beats go out on the connection as the echo command.
  net:SetHeartBeatInfo(connId, cfg.heartBeatCmd)
  net:SetHeartBeatEnable(true, 0, cfg.heartBeatSeconds)
end

local function onDisconnect(id, reason)
  if id ~= connId then return end
  util.say("game connection closed (%s)", tostring(reason))
  M.state = M.state == "closing" and "closed" or "offline"
end

local function onReceive(id, cmd, body, reason)
  if id ~= connId then return end
  if reason then
    util.say("a message of command %d did not match its definition: %s", cmd, reason)
  elseif cmd == 3 then
    if body.result == 0 then
      M.loggedIn = true
      M.loggedInAs = account
      util.say("logged in: player %d (%s)", body.playerId, body.message)
    else
      util.say("login refused (%d: %s)", body.result, body.message)
    end
  elseif cmd == 1 then
    M.beats = M.beats + 1
    if M.beats <= 2 then util.say("heart beat %d echoed by the server", M.beats) end
  end
end

function M.Start(netCfg)
  cfg = netCfg
  account = cfg.account
  local NetManager = util.class("NetManager")
  if not NetManager then M.state = "offline"; return end
  local host = GameConfig.GetServerConfig(cfg.hostKey)
  local port = tonumber(GameConfig.GetServerConfig(cfg.portKey) or "")
  if not host or not port then
    M.state = "offline"
    util.say("the server information names no game server; playing offline")
    return
  end
  net = NetManager.GetInstance()
  net:RegisterLuaHandler(onConnect, onDisconnect, onReceive)
  net:RegisterLuaProtocal(definitions)
  connId = net:ConnectAsyn(host, port, cfg.connectTimeoutMs)
  if connId == 0 then
    M.state = "offline"
    util.say("cannot connect to %s:%d; playing offline", host, port)
    return
  end
  M.state = "connecting"
  util.say("connecting to the game server at %s:%d", host, port)
end

-- The platform SDK told who the player is: a connected game logs in again under that name.
function M.SetAccount(name)
  account = name
  if M.state == "connected" then login() end
end

-- The connection as the panel's status line tells it.
function M.Describe()
  if M.loggedIn then return "online as " .. tostring(M.loggedInAs) end
  if M.state == "connecting" then return "connecting to the game server" end
  if M.state == "connected" then return "connected, logging in" end
  if M.state == "closing" or M.state == "closed" then return "leaving the game server" end
  return M.state  -- "idle" before play, "offline" without a server
end

function M.Online() return M.state == "connected" end

-- Done when the exchange is told: logged in with a beat echoed, or offline.
function M.Done()
  return M.state == "offline" or (M.loggedIn and M.beats >= 1)
end

function M.Stop()
  if net == nil then return end
  net:SetHeartBeatEnable(false, 0, 0)
  if M.state == "connected" then
    M.state = "closing"
    net:Disconnect(connId)
  end
end

return M
