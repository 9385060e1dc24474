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
  lua::Class<ModelDesc, engine::Object>(L, "ModelDesc")
      .Constructor<>()
      .Method("CheckInit", &ModelDesc::CheckInit)
      .Method("CreateModelObj", &ModelDesc::CreateModelObj)
      .Method("ChangeAvatar", &ModelDesc::ChangeAvatar)
      .Method("CreateMaterial", &ModelDesc::CreateMaterial)
      .Method("GetUIMaterial", &ModelDesc::GetUIMaterial)
      .Method("GetModelObj", &ModelDesc::GetModelObj)
      .Method("GetMeshObjPath", &ModelDesc::GetMeshObjPath)
      .Method("GetAnimTime", &ModelDesc::GetAnimTime)
      .Raw("GetDependentBundleList", &GetDependentBundleList<ModelDesc>);
}

void RegisterEffectDesc(lua_State* L) {
  lua::Class<EffectDesc, engine::Object>(L, "EffectDesc")
      .Constructor<>()
      .Method("CreateEffectObj", &EffectDesc::CreateEffectObj)
      .Method("IsLoop", &EffectDesc::IsLoop)
      .Method("GetLifeTime", &EffectDesc::GetLifeTime)
      .Raw("GetDependentBundleList", &GetDependentBundleList<EffectDesc>);
}

}  // namespace client
