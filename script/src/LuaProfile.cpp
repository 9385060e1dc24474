#include "script/LuaProfile.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "assets/AssetConfig.h"
#include "engine/Application.h"
#include "script/ScriptManager.h"

namespace client {

namespace {

// The addresses found so far, one per export, and how they are found.
struct Bindings {
  LuaProfileDll::Resolver resolver;
  void* library = nullptr;  // opened once, never closed
  void* create = nullptr;
  void* start = nullptr;
  void* stop = nullptr;
  void* save = nullptr;
  void* addUserData = nullptr;
  void* getProfileTime = nullptr;
};

Bindings& Table() {
  static Bindings bindings;
  return bindings;
}

void* FromLibrary(const char* name) {
  Bindings& b = Table();
  if (b.library == nullptr) {
    // The client links the library, so this finds the copy already loaded.
    b.library = ::dlopen(LuaProfileDll::DLLNAME, RTLD_NOW | RTLD_LOCAL);
    if (b.library == nullptr) {
      const char* why = ::dlerror();
      throw std::runtime_error(std::string("LuaProfileDll: cannot load ") + LuaProfileDll::DLLNAME + " for " + name +
                               ": " + (why != nullptr ? why : "unknown error"));
    }
  }
  return ::dlsym(b.library, name);
}

template <class Fn>
Fn Bind(void*& slot, const char* name) {
  if (slot == nullptr) {
    Bindings& b = Table();
    slot = b.resolver ? b.resolver(name) : FromLibrary(name);
    if (slot == nullptr) {
      throw std::runtime_error(std::string("LuaProfileDll: ") + LuaProfileDll::DLLNAME + " has no export " + name);
    }
  }
  return reinterpret_cast<Fn>(slot);
}

}  // namespace

void LuaProfileDll::SetResolver(Resolver resolver) {
  Bindings& b = Table();
  void* library = b.library;
  b = Bindings{};
  b.library = library;
  b.resolver = std::move(resolver);
}

RavelinProfile* LuaProfileDll::LuaProfile_Create() {
  return Bind<RavelinProfile* (*)()>(Table().create, "LuaProfile_Create")();
}
void LuaProfileDll::LuaProfile_Start(RavelinProfile* profile, lua_State* L) {
  Bind<void (*)(RavelinProfile*, lua_State*)>(Table().start, "LuaProfile_Start")(profile, L);
}
void LuaProfileDll::LuaProfile_Stop(RavelinProfile* profile) {
  Bind<void (*)(RavelinProfile*)>(Table().stop, "LuaProfile_Stop")(profile);
}
void LuaProfileDll::LuaProfile_Save(RavelinProfile* profile, const char* filePath) {
  Bind<void (*)(RavelinProfile*, const char*)>(Table().save, "LuaProfile_Save")(profile, filePath);
}
void LuaProfileDll::LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value) {
  Bind<void (*)(RavelinProfile*, const char*, const char*)>(Table().addUserData, "LuaProfile_AddUserData")(profile, key,
                                                                                                         value);
}
std::int32_t LuaProfileDll::LuaProfile_GetProfileTime(RavelinProfile* profile) {
  return Bind<std::int32_t (*)(RavelinProfile*)>(Table().getProfileTime, "LuaProfile_GetProfileTime")(profile);
}

LuaProfile::LuaProfile() : LuaProfile([] { return ScriptManager::Instance().GetLuaState(); }) {}

LuaProfile::LuaProfile(std::function<lua_State*()> luaState)
    : _ptr(LuaProfileDll::LuaProfile_Create()), _luaState(std::move(luaState)) {}

void LuaProfile::Start() {
  if (_ptr != nullptr) LuaProfileDll::LuaProfile_Start(_ptr, _luaState());
}

void LuaProfile::Stop() {
  if (_ptr != nullptr) LuaProfileDll::LuaProfile_Stop(_ptr);
}

void LuaProfile::Save() {
  if (_ptr != nullptr) LuaProfileDll::LuaProfile_Save(_ptr, SavePath().c_str());
}

void LuaProfile::AddUserData(const std::string& key, const std::string& value) {
  if (_ptr != nullptr) LuaProfileDll::LuaProfile_AddUserData(_ptr, key.c_str(), value.c_str());
}

int LuaProfile::GetProfileTime() { return _ptr != nullptr ? LuaProfileDll::LuaProfile_GetProfileTime(_ptr) : 0; }

std::string LuaProfile::SavePath() {
  return AssetConfig::PersistentDataPath() + "profile_" + std::to_string(engine::Time::frameCount()) + ".txt";
}

}  // namespace client
