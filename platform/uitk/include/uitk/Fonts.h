// Fonts by family name. A dynamic font wraps an engine font object; the renderer takes
// the glyphs from it. Text fields name a family; an unknown or empty name falls back to
// the default font (UISettings::defaultFont).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace uitk {

class BaseFont {
 public:
  explicit BaseFont(std::string name) : _name(std::move(name)) {}
  virtual ~BaseFont() = default;
  const std::string& name() const { return _name; }

 private:
  std::string _name;
};

class DynamicFont final : public BaseFont {
 public:
  DynamicFont(std::string name, std::shared_ptr<engine::Object> nativeFont)
      : BaseFont(std::move(name)), _native(std::move(nativeFont)) {}
  const std::shared_ptr<engine::Object>& nativeFont() const { return _native; }

 private:
  std::shared_ptr<engine::Object> _native;
};

class FontManager {
 public:
  // Registers the font under a family name (its own name when alias is empty); a later
  // registration under the same name replaces the earlier one.
  static void RegisterFont(std::shared_ptr<BaseFont> font, std::string_view alias = {});
  static void UnregisterFont(std::string_view name);
  // The font of that family; else the default font; else null.
  static std::shared_ptr<BaseFont> GetFont(std::string_view name);
  static bool HasFont(std::string_view name);
  static void Clear();
};

}  // namespace uitk
