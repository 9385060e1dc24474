// Pieces shared by the layer's sources only.
#pragma once

#include <string>
#include <string_view>

#include "luabind/detail/Core.h"

namespace lua::detail {

// The error of a failed C++ frame, waiting to be raised in Lua once that frame is gone.
void SetPendingError(std::string text);
// Raises the pending error (with the caller's position). Called only from frames that own
// nothing with a destructor, because lua_error leaves by longjmp.
int RaisePendingError(lua_State* L);

// Metamethods of proxies and class tables (State.cpp), installed by Class.cpp.
int BoxGc(lua_State* L);
int BoxToString(lua_State* L);
int InstanceIndex(lua_State* L);     // upvalue 1: lookup table
int InstanceNewIndex(lua_State* L);  // upvalues: setters, lookup, ClassRecord*
int ClassIndex(lua_State* L);        // upvalues: static getters, lookup
int ClassNewIndex(lua_State* L);     // upvalues: static setters, static getters, ClassRecord*
int ClassCall(lua_State* L);

// Pushes the state's error handler and returns its index.
int PushErrorHandler(lua_State* L);

// The message handler of protected calls: adds the stack trace and reports the error.
int MessageHandler(lua_State* L);

}  // namespace lua::detail
