// The one place that includes Lua's C headers (through their C++ wrapper, which declares
// them extern "C"). Our own headers live under luabind/ so that they never shadow lua.h.
#pragma once

#include <lua.hpp>
