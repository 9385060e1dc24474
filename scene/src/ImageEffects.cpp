/*
 * Hands the camera's image to the engine's blur and colour grade passes with each component's
 * current settings, and registers factories so that both components can be added by type name.
 */
#include "scene/ImageEffects.h"

#include "engine/Assets.h"
#include "engine/GameObject.h"

namespace client {

void BlurEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                               const std::shared_ptr<engine::RenderTexture>& dst) {
  engine::Graphics::Blur(src.get(), dst.get(), _radius);
}

void ColorGradeEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& src,
                                     const std::shared_ptr<engine::RenderTexture>& dst) {
  engine::Graphics::ColorGrade(src.get(), dst.get(), _grade);
}

namespace {
template <class T>
void RegisterByName() {
  // A name that is already registered keeps its factory, so calling RegisterImageEffects again
  // changes nothing.
  if (engine::ComponentRegistry::IsRegistered(T::kTypeName)) return;
  engine::ComponentRegistry::Register(
      T::kTypeName,
      [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
        return go.AddComponent<T>();
      });
}
}  // namespace

void RegisterImageEffects() {
  RegisterByName<BlurEffect>();
  RegisterByName<ColorGradeEffect>();
}

}  // namespace client
