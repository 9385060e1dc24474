#include "SceneExports.h"

#include "assets/ShaderDesc.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "scene/ImageEffects.h"
#include "scene/PostEffector.h"

namespace client {

void RegisterShaderDesc(lua_State* L) {
  lua::Class<ShaderDesc, engine::Object>(L, "ShaderDesc").Constructor<>().Method("GetShader", &ShaderDesc::GetShader);
}

void RegisterPostEffector(lua_State* L) {
  // A Lua function given as a callback becomes a PreRenderDelegate (no arguments) or a
  // RenderImageDelegate (the two render textures; its first result is read as a render
  // texture) through the binding layer's bridge; nil clears the callback.
  lua::Class<PostEffector, engine::Component>(L, "PostEffector")
      .Method("SetPreRenderCallback", &PostEffector::SetPreRenderCallback)
      .Method("SetRenderImageCallback", &PostEffector::SetRenderImageCallback)
      .Method("OnPreRender", &PostEffector::OnPreRender)
      .Method("OnRenderImage", &PostEffector::OnRenderImage);
  // The shipped post effects beside the scripts' own hook: a script adds one to a camera
  // by name and switches it with `enabled`.
  lua::Class<BlurEffect, engine::Component>(L, "BlurEffect")
      .Property("radius", &BlurEffect::GetRadius, &BlurEffect::SetRadius);
  lua::Class<ColorGradeEffect, engine::Component>(L, "ColorGradeEffect")
      .Property("exposure", &ColorGradeEffect::GetExposure, &ColorGradeEffect::SetExposure)
      .Property("contrast", &ColorGradeEffect::GetContrast, &ColorGradeEffect::SetContrast)
      .Property("saturation", &ColorGradeEffect::GetSaturation, &ColorGradeEffect::SetSaturation)
      .Method("SetColorFilter", &ColorGradeEffect::SetColorFilter);
}

}  // namespace client
