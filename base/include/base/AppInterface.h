// The three engine services that plain classes use, bound once by the entry component
// before anything else starts. Every frame routine of the framework runs on the entry
// component through StartCoroutine, and so ends when that component is destroyed.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace client {

// The spelling of the first delegate type is the system's own.
using StartCouroutineFunc = std::function<engine::RoutineHandle(engine::Routine)>;
using StopCoroutineFunc = std::function<void(engine::RoutineHandle)>;
using AddComponentFunc = std::function<std::shared_ptr<engine::Component>(const engine::ComponentType&)>;

class AppInterface {
 public:
  static inline StartCouroutineFunc StartCoroutine;
  static inline StopCoroutineFunc StopCoroutine;
  static inline AddComponentFunc AddComponent;

  // Starts a routine, or drops it (with an error line) while the services are not bound.
  static engine::RoutineHandle Start(engine::Routine routine);
};

}  // namespace client
