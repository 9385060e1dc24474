// The scene layer's classes as the scripts see them: the shader descriptor and the camera's
// post effects (with their two delegate types, which reach C++ as delegate bridges).
// The custom list of the export surface calls these; engine.Object must be registered
// first (the engine list does it).
#pragma once

struct lua_State;

namespace client {

// ShaderDesc: New, GetShader.
void RegisterShaderDesc(lua_State* L);
// PostEffector: SetPreRenderCallback, SetRenderImageCallback, OnPreRender, OnRenderImage.
// Scripts do not construct it: it is a camera component.
void RegisterPostEffector(lua_State* L);

}  // namespace client
