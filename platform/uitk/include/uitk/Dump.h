// A JSON picture of the UI: kind, name, visibility, text, value and children of every
// object (the runner's --ui-dump writes it).
#pragma once

#include <string>

namespace uitk {

class GObject;

// One object and its descendants.
std::string DumpJson(const GObject& root, bool pretty = true);
// The stage: the root view and every panel, top-most last, with their components.
std::string DumpStageJson(bool pretty = true);

}  // namespace uitk
