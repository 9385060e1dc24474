#include "ModelExports.h"

#include <lua.hpp>

#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "luabind/Luabind.h"

namespace client {

namespace {

// Pushes true and the names as an array from 1. The list is only read while pushing, so
// nothing owned by this frame is left for a Lua error to skip.
void PushNames(lua_State* L, const std::vector<std::string>& names) {
  lua_pushboolean(L, 1);
  lua_createtable(L, static_cast<int>(names.size()), 0);
  lua_Integer i = 1;
  for (const auto& name : names) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawseti(L, -2, i++);
  }
}

// desc:GetDependentBundleList() -> true, {names}. Called as a plain function or on
// something that is not a live descriptor, it raises an error that says how to call it.
template <class Desc>
int GetDependentBundleList(lua_State* L) {
  Desc* self = lua::Stack<Desc*>::Get(L, 1);
  if (self == nullptr || !self->IsAlive()) {
    lua_pushfstring(
        L, "%s.GetDependentBundleList: call it as a method on a loaded descriptor (desc:GetDependentBundleList())",
        Desc::kDataType.data());
    return lua_error(L);
  }
  lua_checkstack(L, 4);
  PushNames(L, self->GetDependentBundleList());
  return 2;
}

}  // namespace

void RegisterModelDesc(lua_State* L) {
  lua::Class<ModelDesc, engine::Object>(
      L, "ModelDesc", "A model's descriptor: its template, avatar parts, materials and animation lengths.")
      .Constructor<>("Makes an empty descriptor.")
      .Method("CheckInit", &ModelDesc::CheckInit, "Builds the descriptor's lookups (done on first use otherwise).")
      .Method("CreateModelObj", &ModelDesc::CreateModelObj, "Instantiates the model; its transform.")
      .Method("ChangeAvatar", &ModelDesc::ChangeAvatar,
              "(model, part) Puts an avatar part on a model, sharing its skeleton.")
      .Method("CreateMaterial", &ModelDesc::CreateMaterial, "A new copy of the model's material.")
      .Method("GetUIMaterial", &ModelDesc::GetUIMaterial, "The material for showing the model in the UI.")
      .Method("GetModelObj", &ModelDesc::GetModelObj, "The model's template.")
      .Method("GetMeshObjPath", &ModelDesc::GetMeshObjPath, "The path of the mesh object inside the model.")
      .Method("GetAnimTime", &ModelDesc::GetAnimTime,
              "(hash) The length in seconds of the clip of that name hash, or 0.")
      .Raw("GetDependentBundleList", &GetDependentBundleList<ModelDesc>, "The bundles the model needs.",
           "self: ModelDesc", "boolean, string[]");
}

void RegisterEffectDesc(lua_State* L) {
  lua::Class<EffectDesc, engine::Object>(L, "EffectDesc",
                                         "An effect's descriptor: its template, loop flag and life time.")
      .Constructor<>("Makes an empty descriptor.")
      .Method("CreateEffectObj", &EffectDesc::CreateEffectObj, "Instantiates the effect; its transform.")
      .Method("IsLoop", &EffectDesc::IsLoop, "The effect loops.")
      .Method("GetLifeTime", &EffectDesc::GetLifeTime, "Seconds the effect lasts.")
      .Raw("GetDependentBundleList", &GetDependentBundleList<EffectDesc>, "The bundles the effect needs.",
           "self: EffectDesc", "boolean, string[]");
}

}  // namespace client
