// The binding layer as a whole.
#pragma once

#include "luabind/Class.h"
#include "luabind/Function.h"
#include "luabind/MainState.h"
#include "luabind/Ref.h"
#include "luabind/Registration.h"
#include "luabind/Stack.h"
