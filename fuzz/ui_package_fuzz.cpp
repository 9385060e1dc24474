// A UI package description as a UI bundle delivers it: the package is added through its
// resource loader, every component is made (with its children, controllers, gears and
// transitions) and put on the stage for a frame, then the package is removed.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "uitk/GComponent.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/UIPackage.h"

namespace {

// A texture as far as the toolkit cares: an object it keeps.
class Texture final : public engine::Object {
 public:
  using engine::Object::Object;
  const char* TypeName() const override { return "Texture"; }
};

engine::Engine& TheEngine() {
  static engine::Engine* e = new engine::Engine(engine::EngineOptions{});
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  TheEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  engine::Engine& e = TheEngine();
  const std::string description(fuzzsupport::AsText(data, size));
  auto loader = [&description](const std::string&, const std::string&,
                               uitk::ResourceType type) -> std::optional<uitk::PackageResource> {
    uitk::PackageResource r;
    if (type == uitk::ResourceType::Description) {
      r.bytes = description;
      return r;
    }
    if (type == uitk::ResourceType::Texture) {
      r.object = std::make_shared<Texture>("atlas");
      return r;
    }
    return std::nullopt;
  };
  if (auto package = uitk::UIPackage::AddPackage("fuzz", loader)) {
    for (const std::string& name : package->GetComponentNames()) {
      if (auto object = package->CreateObject(name)) {
        uitk::RootView::inst().AddChild(object);
        e.RunFrame();
        object->Dispose();
      }
    }
  }
  uitk::UIPackage::RemoveAllPackages();
  return 0;
}
