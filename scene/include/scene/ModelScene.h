// What the scene layer adds to the model descriptors, which live below it in assets/:
// every new model instance gets a ModelController on its root and a material controller
// on its mesh object, and
// ChangeAvatar's new material becomes that controller's main material. Also makes the
// component types of this file's neighbours (Billboard, FollowTarget,
// UIEffectController, EffectController) and the engine's Animator and ParticleSystem
// known to templates.
//
// Call once at start, before the first model is created. Main thread.
#pragma once

namespace client {

void InstallModelScene();

}  // namespace client
