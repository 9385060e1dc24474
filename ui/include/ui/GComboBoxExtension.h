// The operations the scripts call on drop-down lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIDelegate.h"
#include "uitk/GComboBox.h"

namespace client {

class GComboBoxExtension {
 public:
  // The shown texts, and the values behind them.
  static void SetItems(uitk::GComboBox& box, const std::vector<std::string>& items);
  static void SetValues(uitk::GComboBox& box, const std::vector<std::string>& values);
  // -1 for none; setting it does not call the change listener.
  static void SetSelectedIndex(uitk::GComboBox& box, std::int32_t index);
  static std::int32_t GetSelectedIndex(uitk::GComboBox& box);
  // Replaces the change handlers (the player picked an item); nil clears them.
  static void AddChangeListener(uitk::GComboBox& box, UIDelegate::VoidDelegate callback);
};

}  // namespace client
