/*
 * Forwards routines to the bound starter, giving callers a default handle until one exists.
 */
#include "base/AppInterface.h"

#include "engine/Log.h"

namespace client {

engine::RoutineHandle AppInterface::Start(engine::Routine routine) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (!StartCoroutine) {
    engine::Log::Error("AppInterface: a routine was started before the entry component bound the services");
    return {};
  }
  return StartCoroutine(std::move(routine));
}

}  // namespace client
