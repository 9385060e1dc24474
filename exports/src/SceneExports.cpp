#include "SceneExports.h"

#include "assets/ShaderDesc.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "scene/ImageEffects.h"
#include "scene/PostEffector.h"

namespace client {

void RegisterShaderDesc(lua_State* L) {
  lua::Class<ShaderDesc, engine::Object>(L, "ShaderDesc", "A bundle's shaders by name.")
      .Constructor<>("Makes an empty descriptor.")
      .Method("GetShader", &ShaderDesc::GetShader, "(name) A shader by name, or nil.");
}

void RegisterPostEffector(lua_State* L) {
  // A Lua function given as a callback becomes a PreRenderDelegate (no arguments) or a
  // RenderImageDelegate (the two render textures; its first result is read as a render
  // texture) through the binding layer's bridge; nil clears the callback.
  lua::Class<PostEffector, engine::Component>(
      L, "PostEffector", "A camera component that hands its pre-render and image-render hooks to Lua.")
      .Method("SetPreRenderCallback", &PostEffector::SetPreRenderCallback,
              "(callback) Called before the camera renders.")
      .Method("SetRenderImageCallback", &PostEffector::SetRenderImageCallback,
              "(callback) Called with the source and destination render textures after the camera renders; returns the "
              "texture to show.")
      .Method("OnPreRender", &PostEffector::OnPreRender, "Runs the pre-render callback.")
      .Method("OnRenderImage", &PostEffector::OnRenderImage, "(src, dst) Runs the image callback.");
  // The shipped post effects beside the scripts' own hook: a script adds one to a camera
  // by name and switches it with `enabled`.
  lua::Class<BlurEffect, engine::Component>(L, "BlurEffect", "A gaussian blur of a camera's image.")
      .Property("radius", &BlurEffect::GetRadius, &BlurEffect::SetRadius,
                "About how far a pixel's colour spreads, in screen pixels; 0 passes the image through.");
  lua::Class<ColorGradeEffect, engine::Component>(L, "ColorGradeEffect", "A colour grade of a camera's image.")
      .Property("exposure", &ColorGradeEffect::GetExposure, &ColorGradeEffect::SetExposure, "In stops.")
      .Property("contrast", &ColorGradeEffect::GetContrast, &ColorGradeEffect::SetContrast)
      .Property("saturation", &ColorGradeEffect::GetSaturation, &ColorGradeEffect::SetSaturation)
      .Method("SetColorFilter", &ColorGradeEffect::SetColorFilter,
              "(r, g, b) Multiplies the channels (1 leaves a channel as it is).");
}

}  // namespace client
