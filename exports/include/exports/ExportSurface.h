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

// The engine list: the engine's own types (EngineList.cpp). Keys "engine.NN.Name".
std::vector<lua::Binding> EngineListBindings();
// The custom list: the framework's classes, one function per class of the scripts'
// surface, in its order. Keys "custom.NN.Name", numbered by the class's place in that
// surface, so that any sorted list keeps the order (gaps are classes not built yet).
std::vector<lua::Binding> CustomListBindings();
// The lists in the order the VM runs them: the engine list, then the custom list (the
// framework's classes take engine classes as their bases).
std::vector<lua::Binding> ExportSurfaceBindings();

// Installs ExportSurfaceBindings() as the script manager's bindings. Takes effect at the
// next ScriptManager::Start.
void RegisterExportSurface();

}  // namespace client
