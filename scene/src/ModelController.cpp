/*
 * Plays a model's animations through the engine animator on the same object, taking clips from the
 * model descriptor as they are first asked for. Init has to run first: it finds the animator and
 * installs the override controller that receives the clips. The play calls then bind the clip and
 * start the state under the same hash. Without an animator they do nothing.
 */
#include "scene/ModelController.h"

#include "assets/ModelDesc.h"
#include "config/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace client {

void ModelController::Init(std::shared_ptr<ModelDesc> modelDesc) {
  _modelDesc = std::move(modelDesc);
  auto go = GetGameObject();
  _animator = go ? go->GetComponent<engine::Animator>() : nullptr;
  if (!_animator) return;
  // An avatar already on the animator wins over the descriptor's.
  if (!_animator->avatar() && _modelDesc) {
    if (auto avatar = _modelDesc->GetAvatar()) _animator->SetAvatar(std::move(avatar));
  }
  // The override controller made below holds no clips yet; hashes left from an earlier Init would
  // make BindAnimationClip skip them.
  _animClipSet.clear();
  auto base = std::dynamic_pointer_cast<engine::AnimatorController>(GameConfig::DefaultAnimatorController());
  // A missing default is only logged, and the override controller is still made. go is not null
  // here, since _animator came from it.
  if (!base)
    engine::Log::Warning("ModelController: " + go->GetName() +
                         ": no default animator controller is set; its animations will not play");
  _runtimeController = std::make_shared<engine::AnimatorOverrideController>(std::move(base), go->GetName());
  _animator->SetOverrideController(_runtimeController);
}

void ModelController::BindAnimationClip(std::uint32_t hash) {
  if (!_modelDesc || !_animator || !_runtimeController || IsBound(hash)) return;
  auto clip = _modelDesc->GetAnimClip(hash);
  if (!clip) return;  // not recorded: the next call tries again
  _runtimeController->SetClip(clip->GetName(), clip);
  _animClipSet.insert(hash);
}

void ModelController::PlayAnimation(std::uint32_t id, float speed, float duration) {
  if (!_animator) return;
  BindAnimationClip(id);
  _animator->SetSpeed(speed);
  if (duration > 0.0f)
    _animator->CrossFadeInFixedTime(id, duration);
  else
    _animator->Play(id);
}

void ModelController::ReplayAnimation(std::uint32_t id, float speed, float duration) {
  if (!_animator) return;
  BindAnimationClip(id);
  _animator->SetSpeed(speed);
  // Layer 0 and time 0 are given explicitly, so the state starts from its beginning.
  if (duration > 0.0f)
    _animator->CrossFadeInFixedTime(id, duration, 0, 0.0f);
  else
    _animator->Play(id, 0, 0.0f);
}

bool ModelController::IsAnimationEnd() const {
  // A missing animator or a state hash of 0 counts as not ended; a time of 0.99 is false, 1.0
  // true.
  return _animator && _animator->currentStateHash() != 0 && _animator->currentNormalizedTime() >= 1.0f;
}

void ModelController::SetAlwaysAnimate(bool value) {
  if (_animator)
    _animator->SetCullingMode(value ? engine::AnimatorCullingMode::AlwaysAnimate
                                    : engine::AnimatorCullingMode::CullCompletely);
}

void ModelController::SetAnimatorController(std::shared_ptr<engine::AnimatorController> controller) {
  if (_animator) _animator->SetController(std::move(controller));
}

void ModelController::SetAnimatorEnabled(bool isEnabled) {
  if (_animator) _animator->SetEnabled(isEnabled);
}

}  // namespace client
