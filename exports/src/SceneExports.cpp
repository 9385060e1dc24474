#include "SceneExports.h"

#include "assets/ShaderDesc.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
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
}

}  // namespace client
