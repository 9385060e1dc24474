// The flags of UI objects that decide whether they take touches: a selectable's
// interactable flag and a graphic's raycast-target flag. They are plain settings, kept
// for the scripts that switch touches off (and on) on an object; nothing in the engine
// reads them yet, as the engine has no UI event handling of its own (the UI toolkit's
// stage does its own hit tests).
#pragma once

#include "engine/Component.h"

namespace engine {

class Selectable : public Component {
 public:
  static constexpr const char* kTypeName = "Selectable";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  bool interactable = true;
};

class Graphic : public Component {
 public:
  static constexpr const char* kTypeName = "Graphic";
  const char* TypeName() const override { return kTypeName; }
  bool IsBehaviour() const override { return false; }

  bool raycastTarget = true;
};

}  // namespace engine
