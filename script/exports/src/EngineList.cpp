// The engine's own types as the scripts see them: the start of the engine list, which runs
// before the framework's classes. Only what the engine really has is bound; the rest of
// the list (scene objects, components, cameras, rendering, input, physics, time, ...) is
// not registered yet, and a script that reaches for it finds nil.
//
// The classes live under the global table "engine", as they do in C++, so that they never
// take a plain name from the scripts' own globals.
#include <glm/vec2.hpp>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/WebRequest.h"
#include "luabind/Luabind.h"
#include "script/ExportSurface.h"

namespace client {

namespace {

// The base of every engine object. Registered first, so that any engine object the
// framework hands out (a texture, a transform, a UI component) reaches the scripts as a
// proxy, with its own class when that is registered and as an Object otherwise.
void RegisterObject(lua_State* L) {
  // The name can be read and written, the instance number only read. Each class that names Object
  // as its base inherits both. RegisterGameObject later opens this same class again to add its
  // static functions.
  lua::Class<engine::Object>(L, "engine.Object")
      .Property("name", &engine::Object::GetName, &engine::Object::SetName)
      .Method("GetInstanceID", &engine::Object::GetInstanceID);
}

void RegisterApplication(lua_State* L) {
  // The enums stand before the class whose properties return them, so the values have their names
  // by the time a script reads one.
  lua::Enum<engine::RuntimePlatform>(L, "engine.RuntimePlatform")
      .Value("Android", engine::RuntimePlatform::Android)
      .Value("IPhonePlayer", engine::RuntimePlatform::IPhonePlayer)
      .Value("LinuxPlayer", engine::RuntimePlatform::LinuxPlayer);
  lua::Enum<engine::NetworkReachability>(L, "engine.NetworkReachability")
      .Value("NotReachable", engine::NetworkReachability::NotReachable)
      .Value("ReachableViaCarrierDataNetwork", engine::NetworkReachability::ReachableViaCarrierDataNetwork)
      .Value("ReachableViaLocalAreaNetwork", engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // These properties have a getter and no setter: a script can read the target frame rate but not
  // change it here.
  lua::Class<engine::Application>(L, "engine.Application")
      .Static("Quit", &engine::Application::Quit)
      .StaticProperty("platform", &engine::Application::platform)
      .StaticProperty("internetReachability", &engine::Application::internetReachability)
      .StaticProperty("targetFrameRate", &engine::Application::targetFrameRate);
}

// The 2D vector of the UI manager's sizes. A value: each read is a copy.
void RegisterVector2(lua_State* L) {
  // A script cannot change one side of a size in place: it takes the vector, changes it and
  // assigns the whole back.
  lua::Class<glm::vec2>(L, "engine.Vector2")
      .Constructor<>()
      .Constructor<float, float>()
      .Field("x", &glm::vec2::x)
      .Field("y", &glm::vec2::y);
}

// A form for HttpRequest.CreatePostRequest.
void RegisterWebForm(lua_State* L) {
  lua::Class<engine::WebForm>(L, "engine.WebForm").Constructor<>().Method("AddField", &engine::WebForm::AddField);
}

// What the entry component's services pass: an unstarted frame routine, the handle of a
// started one and a component type. A script that replaces those services receives them.
void RegisterRoutines(lua_State* L) {
  // A script can ask whether the routine is valid and pass it on. Nothing here lets it run or look
  // inside one.
  lua::Class<engine::Routine>(L, "engine.Routine").Method("IsValid", &engine::Routine::IsValid);
  // The empty constructor lets a script that stands in for a service return a handle of its own.
  // The id can only be read, so a script cannot make an existing handle point at another routine.
  lua::Class<engine::RoutineHandle>(L, "engine.RoutineHandle")
      .Constructor<>()
      .ReadOnlyField("id", &engine::RoutineHandle::id)
      .Method("IsValid", &engine::RoutineHandle::IsValid);
  // Only the type's name is visible. The value itself is what GameObject.AddComponent takes in its
  // second form.
  lua::Class<engine::ComponentType>(L, "engine.ComponentType").ReadOnlyField("name", &engine::ComponentType::name);
}

}  // namespace

std::vector<lua::Binding> EngineListBindings() {
  return {
      {"engine.01.Object", &RegisterObject},
      {"engine.02.Application", &RegisterApplication},
      {"engine.03.Vector2", &RegisterVector2},
      {"engine.04.WebForm", &RegisterWebForm},
      {"engine.05.Routines", &RegisterRoutines},
  };
}

}  // namespace client
