// Groups: a name for a set of siblings. Hiding a group hides its members; moving it moves
// them. A group is never drawn or hit itself.
#pragma once

#include "uitk/GObject.h"

namespace uitk {

class GGroup final : public GObject {
 public:
  GGroup();
  const char* TypeName() const override { return "GGroup"; }
  ObjectKind kind() const override { return ObjectKind::Group; }

  void SetPosition(float x, float y, float z) override;
  GObject* HitTest(glm::vec2) override { return nullptr; }

 protected:
  void HandleVisibleChanged() override;
};

}  // namespace uitk
