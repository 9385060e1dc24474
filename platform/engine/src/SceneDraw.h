// The render phase's scene: a camera's view of the renderers, culled, sorted and handed
// to the renderer as one scene list (render/SceneList.h).
#pragma once

#include <string_view>

#include "render/Renderer.h"

namespace engine {

class Camera;
class Material;

// Fills the engine's scene list with what the camera sees and draws it into the current
// target within viewport (pixels from the top-left corner). Renderers are seen when they
// are enabled, on an active object, on a layer the camera's culling mask holds, with a
// live mesh whose bounds reach into the view, and for each live material; the particle
// systems the camera sees join them as transparent items (ParticleSystem::AddToScene).
void DrawSceneRenderers(const Camera& camera, render::Renderer& renderer, const int viewport[4]);

// The built-in program a shader name resolves to (see docs/rendering.md): "Unlit",
// "Unlit/Transparent", "SimpleLit" and "PlanarShadow" by name, and the sample's
// "ui_default" as Unlit/Transparent; any other name (or none) is SimpleLit in an opaque
// queue and Unlit/Transparent in a transparent one.
render::SceneProgram SceneProgramForShader(std::string_view shaderName, int renderQueue);

// What the renderer draws for an engine material.
render::SceneMaterial ToSceneMaterial(Material& material);

}  // namespace engine
