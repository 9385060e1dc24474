// ModelController: plays a model instance's animations by hash. Every instance gets its
// own override controller over the game's default animator controller, whose states hold
// placeholder clips named like the model clips that should play there; a clip is bound
// (swapped in for its placeholder) the first time it is asked for.
//
// Added to every new model instance by ModelDesc::CreateModelObj (InstallModelScene).
// Without an animator on the instance's root every operation does nothing.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/Animator.h"
#include "engine/Component.h"

namespace client {

class ModelDesc;

class ModelController final : public engine::Component {
 public:
  static constexpr const char* kTypeName = "ModelController";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  void Init(std::shared_ptr<ModelDesc> modelDesc);
  void BindAnimationClip(std::uint32_t hash);
  // Cross-fades over duration seconds when it is above 0, else plays at once; a state
  // that already plays goes on.
  void PlayAnimation(std::uint32_t id, float speed, float duration);
  // The same, restarting the state from its beginning.
  void ReplayAnimation(std::uint32_t id, float speed, float duration);
  // Whether the current state has played through once; false without an animator.
  bool IsAnimationEnd() const;
  void SetAlwaysAnimate(bool value);
  void SetAnimatorController(std::shared_ptr<engine::AnimatorController> controller);
  void SetAnimatorEnabled(bool isEnabled);

  bool IsBound(std::uint32_t hash) const { return _animClipSet.count(hash) != 0; }
  const std::shared_ptr<engine::AnimatorOverrideController>& GetRuntimeController() const { return _runtimeController; }

 private:
  std::shared_ptr<ModelDesc> _modelDesc;
  std::shared_ptr<engine::Animator> _animator;
  std::shared_ptr<engine::AnimatorOverrideController> _runtimeController;
  std::unordered_set<std::uint32_t> _animClipSet;
};

}  // namespace client
