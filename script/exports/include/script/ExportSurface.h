// The framework's own classes as the scripts see them.
//
//   client::RegisterExportSurface();   // in main, before the engine starts
//
// The script folder sits below the classes it would export, so the registrations live in
// this folder above everything and are handed to ScriptManager::SetBindings. Calling the
// function is also what keeps the linker from dropping them from the static library.
#pragma once

#include <vector>

#include "luabind/Registration.h"

namespace client {

// The registration functions, one per exported class, in the order the scripts' surface
// lists them. Their keys are numbered so that any sorted list keeps that order.
std::vector<lua::Binding> ExportSurfaceBindings();

// Installs ExportSurfaceBindings() as the script manager's bindings. Takes effect at the
// next ScriptManager::Start.
void RegisterExportSurface();

}  // namespace client
