// The network group of the C interface: thin forwards to ravelin::Network.
#include <lua.hpp>
#include <mutex>
#include <vector>

#include "Logger.h"
#include "NetworkCore.h"
#include "ravelin/ravelin.h"

namespace {

// No export frees a handle: the client keeps one network for the life of the process. The
// handles stay listed here so that they remain reachable (and leak checkers agree).
std::vector<RavelinNetwork*>& Handles() {
  static auto* handles = new std::vector<RavelinNetwork*>();
  return *handles;
}
std::mutex g_handlesMutex;

bool Check(const RavelinNetwork* net, const char* call) {
  if (net != nullptr) return true;
  ravelin::LogLine(std::string(call) + ": no network handle");
  return false;
}

// Raises the network's pending Lua error in its registered state. This frame owns no C++
// object, so the longjmp of lua_error leaves nothing behind.
[[noreturn]] void RaiseLuaError(RavelinNetwork* net) {
  lua_State* L = net->network.LuaState();
  const std::string& text = net->network.LuaErrorText();
  lua_pushlstring(L, text.data(), text.size());
  lua_error(L);
  __builtin_unreachable();
}

}  // namespace

extern "C" {

RAVELIN_API RavelinNetwork* NetWork_Create(void) {
  auto* net = new RavelinNetwork();
  std::lock_guard lock(g_handlesMutex);
  Handles().push_back(net);
  return net;
}

RAVELIN_API void NetWork_RegisterLuaState(RavelinNetwork* net, struct lua_State* L, int32_t errRef) {
  if (Check(net, "NetWork_RegisterLuaState")) net->network.RegisterLuaState(L, errRef);
}

RAVELIN_API void NetWork_Start(RavelinNetwork* net) {
  if (Check(net, "NetWork_Start")) net->network.Start();
}

RAVELIN_API void NetWork_UpdateThread(RavelinNetwork* net) {
  if (Check(net, "NetWork_UpdateThread")) net->network.RunUpdateThread();
}

RAVELIN_API void NetWork_Update(RavelinNetwork* net) {
  if (Check(net, "NetWork_Update")) net->network.Update();
}

RAVELIN_API void NetWork_RegisterLuaHandler(RavelinNetwork* net, int32_t conHandle, int32_t disHandle,
                                            int32_t rcvHandle) {
  if (Check(net, "NetWork_RegisterLuaHandler")) net->network.RegisterLuaHandlers(conHandle, disHandle, rcvHandle);
}

RAVELIN_API int32_t NetWork_Connect(RavelinNetwork* net, const char* ip, uint16_t port) {
  return Check(net, "NetWork_Connect") ? net->network.Connect(ip, port) : 0;
}

RAVELIN_API int32_t NetWork_ConnectAsyn(RavelinNetwork* net, const char* ip, uint16_t port, uint64_t timeout) {
  return Check(net, "NetWork_ConnectAsyn") ? net->network.ConnectAsync(ip, port, timeout) : 0;
}

RAVELIN_API bool NetWork_Send(RavelinNetwork* net, int32_t id, int32_t cmd, const unsigned char* data,
                              uint32_t datalen) {
  return Check(net, "NetWork_Send") && net->network.Send(id, cmd, data, datalen);
}

RAVELIN_API bool NetWork_RegisterLuaProtocal(RavelinNetwork* net) {
  if (!Check(net, "NetWork_RegisterLuaProtocal")) return false;
  const ravelin::LuaCall result = net->network.RegisterLuaProtocol();
  if (result == ravelin::LuaCall::RaiseError) RaiseLuaError(net);
  return result == ravelin::LuaCall::Ok;
}

RAVELIN_API bool NetWork_SendLuaProtocal(RavelinNetwork* net) {
  if (!Check(net, "NetWork_SendLuaProtocal")) return false;
  const ravelin::LuaCall result = net->network.SendLuaProtocol();
  if (result == ravelin::LuaCall::RaiseError) RaiseLuaError(net);
  return result == ravelin::LuaCall::Ok;
}

RAVELIN_API void NetWork_Disconnect(RavelinNetwork* net, int32_t id) {
  if (Check(net, "NetWork_Disconnect")) net->network.Disconnect(id);
}

RAVELIN_API void NetWork_StopThread(RavelinNetwork* net) {
  if (Check(net, "NetWork_StopThread")) net->network.StopThread();
}

RAVELIN_API void NetWork_Stop(RavelinNetwork* net) {
  if (Check(net, "NetWork_Stop")) net->network.Stop();
}

}  // extern "C"
